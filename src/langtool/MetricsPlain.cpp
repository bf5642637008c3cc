// Text metrics in a build without Qt: none, so the headless estimate
// measures.
#include "langtool/Metrics.h"

namespace langtool {

std::unique_ptr<vcl::TWidgetSet> MakeTextMetrics()
{
    return nullptr;
}

}  // namespace langtool
