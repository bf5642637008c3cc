// The text metrics `langtool check` measures with.
#pragma once

#include <memory>

#include "vcl/widgetset/WidgetSet.h"

namespace langtool {

// A widget set that measures texts as the program on screen would: Qt's
// font metrics and style on the offscreen platform (no display needed,
// none used) where the build has the Qt widget set; null in a build
// without Qt, whose callers fall back to the headless estimate.
std::unique_ptr<vcl::TWidgetSet> MakeTextMetrics();

}  // namespace langtool
