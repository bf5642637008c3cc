#include "vcl/controls/Tabs.h"

#include <algorithm>

#include "vcl/controls/Menus.h"

namespace vcl {

VCL_BEGIN_CLASS(TTabSet)
    VCL_PROP_ENUM(Align, AlignInfo, alNone)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_OBJ(Tabs)
    VCL_PROP_INT_D(TabIndex, -1)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnChange)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TTabSet);

TTabSet::TTabSet(TComponent* AOwner) : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>())
{
    FTabs->OnChange = [this] { TabsChanged(); };
    SetBounds(0, 0, 185, 21);
}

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
    AValue = std::clamp(AValue, -1, FTabs->Count() - 1);
    if (AValue == FTabIndex)
        return;
    FTabIndex = AValue;
    PeerChanged(TChange::State);
    FOnChange(this);
}

void TTabSet::TabsChanged()
{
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
