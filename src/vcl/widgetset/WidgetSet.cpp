/*
 * Keeps the current widget set in a function-local static, so it exists from its first use,
 * whatever the initialization order.
 */
#include "vcl/widgetset/WidgetSet.h"

#include "vcl/widgetset/Headless.h"

namespace vcl {

namespace {

std::unique_ptr<TWidgetSet>& CurrentWidgetSet()
{
    static std::unique_ptr<TWidgetSet> current;
    return current;
}

}  // namespace

TWidgetSet& WidgetSet()
{
    std::unique_ptr<TWidgetSet>& current = CurrentWidgetSet();
    if (!current)
        current = std::make_unique<THeadlessWidgetSet>();
    return *current;
}

std::unique_ptr<TWidgetSet> SetWidgetSet(std::unique_ptr<TWidgetSet> AWidgetSet)
{
    // The old set is moved out first; assigning over it would destroy it instead of handing it
    // back.
    std::unique_ptr<TWidgetSet> previous = std::move(CurrentWidgetSet());
    CurrentWidgetSet() = std::move(AWidgetSet);
    return previous;
}

}  // namespace vcl
