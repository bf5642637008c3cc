// Language_p.h: not interface. The picker step of a translation run.
#pragma once

#include <string>

#include "vcl/core/Classes.h"

namespace language::detail {

// Shows the language picker for AComponent (its class name in the top
// strip) with one radio button per entry of AColumns, the one named
// ACurrentLanguage checked. True when the user accepted; ALanguage then
// holds the checked button's caption (unchanged when none is checked).
// The picker is freed before this returns.
bool PickLanguage(vcl::TComponent* AComponent, const vcl::TStrings& AColumns, const std::string& ACurrentLanguage,
                  std::string& ALanguage);

}  // namespace language::detail
