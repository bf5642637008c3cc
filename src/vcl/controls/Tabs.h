// Tabs: a row of tabs (TTabSet).
#pragma once

#include <memory>

#include "vcl/controls/Controls.h"

namespace vcl {

class TTabSet : public TCustomControl {
    VCL_CLASS(TTabSet, TCustomControl)

    explicit TTabSet(TComponent* AOwner);
    ~TTabSet() override;

    // The tab texts.
    TStrings* Tabs() const { return FTabs.get(); }
    void SetTabs(const TStrings* ATabs);
    // The selected tab, -1 for none; clipped to the tabs. A change runs
    // OnChange.
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int AValue);
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AEvent) { FOnChange = AEvent; }

    void Loaded() override;

private:
    void TabsChanged();

    std::unique_ptr<TStringList> FTabs;
    int FTabIndex = -1;
    TNotifyEvent FOnChange;
};

// Registers the classes of this unit (safe to call twice).
void RegisterTabs();

}  // namespace vcl
