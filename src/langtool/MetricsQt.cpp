// Text metrics through the Qt widget set (a build with Qt).
#include <cstdlib>

#include "langtool/Metrics.h"
#include "vcl/qt/QtWidgetSet.h"

namespace langtool {

std::unique_ptr<vcl::TWidgetSet> MakeTextMetrics()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_unique<vcl::TQtWidgetSet>();
}

}  // namespace langtool
