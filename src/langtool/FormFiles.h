// Reading and writing form descriptions the tool's way: every class of the
// framework and of the translation unit known, event handlers kept by name
// and never bound, every form read as a plain TForm that keeps its class
// name when written back.
#pragma once

#include <memory>
#include <string>

#include "vcl/core/Classes.h"

namespace langtool {

// Reads the description in APath. AClassName receives the root's class as
// the description names it. Raises EReadError (file:line:col: message).
std::unique_ptr<vcl::TComponent> ReadFormFile(const std::string& APath, std::string& AClassName);

// The description of ARoot, its root written with AClassName.
std::string WriteForm(vcl::TComponent& ARoot, const std::string& AClassName);

}  // namespace langtool
