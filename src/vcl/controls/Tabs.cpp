/*
 * Implements a row of tabs over a string list with one selected index. Edits to the list come back
 * through its OnChange into TabsChanged, which pulls the index into range and notifies the peer.
 * During loading the index is stored unchecked, and Loaded clips it.
 */
#include "vcl/controls/Tabs.h"

#include <algorithm>

#include "vcl/controls/Menus.h"

namespace vcl {

VCL_BEGIN_CLASS(TTabSet)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PROP_OBJ(Tabs)
    VCL_PROP_INT_D(TabIndex, -1)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH_CONTROL()
    VCL_PROP_EVENT(OnChange)
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TTabSet);

TTabSet::TTabSet(TComponent* AOwner) : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>())
{
    FTabs->OnChange = [this] { TabsChanged(); };
    SetBounds(0, 0, 185, 21);
}

// Unhooks the list before the members are destroyed, so that it cannot call TabsChanged on a
// half-destroyed control.
TTabSet::~TTabSet() { FTabs->OnChange = nullptr; }

void TTabSet::SetTabs(const TStrings* ATabs)
{
    if (ATabs)
        FTabs->Assign(*ATabs);
}

void TTabSet::SetTabIndex(int AValue)
{
    if (Loading()) {
        FTabIndex = AValue;  // the tabs may follow; Loaded clips it
        return;
    }
    // With three tabs, 7 becomes 2 and -5 becomes -1. An empty list makes both bounds -1, which is
    // still a valid range.
    AValue = std::clamp(AValue, -1, FTabs->Count() - 1);
    if (!ChangeValue(FTabIndex, AValue))
        return;
    PeerChanged(TChange::State);
    FOnChange(this);
}

void TTabSet::TabsChanged()
{
    // If the list shrinks from five tabs to three with index 4 selected, the index becomes 2,
    // without an OnChange. While loading it is left alone, as the tabs may come later.
    if (!Loading() && FTabIndex >= FTabs->Count()) {
        FTabIndex = FTabs->Count() - 1;
        PeerChanged(TChange::State);
    }
    PeerChanged(TChange::Items);
}

void TTabSet::Loaded()
{
    TCustomControl::Loaded();
    FTabIndex = std::clamp(FTabIndex, -1, FTabs->Count() - 1);
}

void RegisterTabs() { RegisterClass(TTabSet::StaticClass()); }

}  // namespace vcl
