// Controls: TControl, TWinControl and the Align layout.
//
//   TControl      bounds, texts, font, pop-up step, parent, peer
//   TWinControl   children lists, tab order, layout, peers of children
#include "vcl/controls/Controls.h"

#include <algorithm>
#include <climits>

#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TControl

VCL_BEGIN_CLASS(TControl)
    VCL_PROP_INT(Left)
    VCL_PROP_INT(Top)
    VCL_PROP_INT(Width)
    VCL_PROP_INT(Height)
    VCL_PROP_STR(Hint)
VCL_END_CLASS()
VCL_REGISTER(TControl);

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    FFont->OnChange = [this] { FontChanged(); };
}

TControl::~TControl()
{
    FPeer.reset();
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    PeerChanged(TChange::Bounds);
    BoundsChanged(sized);
    // An aligned control that moves or grows on its own is put back in
    // its place by the parent's layout.
    if (FParent && FAlign != alNone && !FParent->FAligning)
        FParent->Realign();
}

void TControl::SetCaption(const std::string& AValue)
{
    std::string value = ShortString(AValue);
    if (value == FCaption)
        return;
    FCaption = std::move(value);
    PeerChanged(TChange::Caption);
    CaptionChanged();
}

void TControl::SetHint(const std::string& AValue)
{
    std::string value = ShortString(AValue);
    if (value == FHint)
        return;
    FHint = std::move(value);
    PeerChanged(TChange::Hint);
}

void TControl::SetShowHint(bool AValue)
{
    if (ChangeValue(FShowHint, AValue))
        PeerChanged(TChange::Hint);
}

void TControl::SetVisible(bool AValue)
{
    if (AValue == FVisible)
        return;
    FVisible = AValue;
    PeerChanged(TChange::Visible);
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::SetEnabled(bool AValue)
{
    if (ChangeValue(FEnabled, AValue))
        PeerChanged(TChange::Enabled);
}

void TControl::SetAlign(TAlign AValue)
{
    if (AValue == FAlign)
        return;
    FAlign = AValue;
    if (FParent)
        FParent->Realign();
}

void TControl::SetColor(TColor AValue)
{
    if (ChangeValue(FColor, AValue))
        PeerChanged(TChange::Color);
}

void TControl::SetParentFont(bool AValue)
{
    if (AValue == FParentFont)
        return;
    FParentFont = AValue;
    if (FParentFont)
        UpdateParentFont();
}

void TControl::UpdateParentFont()
{
    if (!FParentFont || !FParent)
        return;
    FFollowingParent = true;
    try {
        FFont->Assign(*FParent->Font());
    } catch (...) {
        FFollowingParent = false;
        throw;
    }
    FFollowingParent = false;
}

void TControl::FontChanged()
{
    if (!FFollowingParent)
        FParentFont = false;
    PeerChanged(TChange::Font);
}

void TControl::SetPopupMenu(TPopupMenu* AMenu)
{
    if (AMenu == FPopupMenu)
        return;
    // NOTE: the old menu stays linked for free notification; the link may
    // serve another reference between the two (the menu's PopupComponent).
    FPopupMenu = AMenu;
    if (AMenu)
        AMenu->FreeNotification(this);
}

namespace {

// The levels of AControl's tree, itself included (1 for a control without
// children); walked without recursion.
int TreeLevels(const TControl& AControl)
{
    const auto* root = dynamic_cast<const TWinControl*>(&AControl);
    if (!root || root->ControlCount() == 0)
        return 1;
    int levels = 1;
    std::vector<std::pair<const TWinControl*, int>> stack{{root, 1}};
    while (!stack.empty()) {
        const auto [control, level] = stack.back();
        stack.pop_back();
        levels = std::max(levels, level);
        for (int i = 0, n = control->ControlCount(); i < n; ++i) {
            if (const auto* windowed = dynamic_cast<const TWinControl*>(control->Controls(i)))
                stack.emplace_back(windowed, level + 1);
            else
                levels = std::max(levels, level + 1);
        }
    }
    return levels;
}

}  // namespace

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent && FIsWinControl && static_cast<TWinControl*>(this)->ContainsControl(AParent))
        throw EInvalidOperation("A control cannot be placed inside itself");
    if (AParent) {
        int levels = TreeLevels(*this);
        for (const TControl* control = AParent; control && levels <= MaxControlNesting; control = control->Parent())
            ++levels;
        if (levels > MaxControlNesting)
            throw EInvalidOperation("Controls nest at most " + std::to_string(MaxControlNesting) +
                                    " levels deep; " + (Name().empty() ? ClassName() : Name()) +
                                    " cannot be placed inside " + (AParent->Name().empty() ? AParent->ClassName() : AParent->Name()));
    }
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::Click() { FOnClick(this); }

bool TControl::ContextPopup(int X, int Y)
{
    for (TControl* control = this; control; control = control->Parent()) {
        TPopupMenu* menu = control->PopupMenu();
        if (menu && menu->AutoPopup()) {
            menu->SetPopupComponent(control);
            menu->Popup(X, Y);
            return true;
        }
    }
    return false;
}

void TControl::HandleNeeded()
{
    if (!FPeer)
        FPeer = WidgetSet().CreatePeer(*this);
}

void TControl::DestroyHandle() { FPeer.reset(); }

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* AParent)
{
    auto* parent = dynamic_cast<TWinControl*>(AParent);
    if (!parent)
        throw EReadError("A " + ClassName() + " must be placed inside a windowed control, not inside " +
                         (AParent ? "a " + AParent->ClassName() : std::string("nothing")));
    SetParent(parent);
}

void TControl::Loaded() { TComponent::Loaded(); }

void TControl::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

// ---------------------------------------------------------------------------
// TWinControl

VCL_BEGIN_CLASS(TWinControl)
    VCL_PROP_INT_D(HelpContext, 0)
VCL_END_CLASS()
VCL_REGISTER(TWinControl);

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { FIsWinControl = true; }

TWinControl::~TWinControl()
{
    FDestroyingChildren = true;
    DestroyHandle();
    DestroyComponents();
    for (TControl* control : FControls)
        control->FParent = nullptr;
    for (TWinControl* control : FWinControls)
        control->FParent = nullptr;
    FControls.clear();
    FWinControls.clear();
    FTabList.clear();
    if (FParent)
        FParent->RemoveControl(this);
}

TControl* TWinControl::Controls(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ControlCount())
        throw EListError("Control index out of bounds (" + std::to_string(AIndex) + ")");
    const auto index = static_cast<std::size_t>(AIndex);
    return index < FControls.size() ? FControls[index] : FWinControls[index - FControls.size()];
}

bool TWinControl::ContainsControl(const TControl* AControl) const
{
    for (const TControl* control = AControl; control; control = control->Parent())
        if (control == this)
            return true;
    return false;
}

namespace {

// Erases AItem from AList, searching from the end, where removals mostly
// happen (owners destroy the last created first).
template <class T>
bool EraseFromEnd(std::vector<T*>& AList, const TControl* AItem)
{
    for (std::size_t i = AList.size(); i-- > 0;) {
        if (AList[i] == AItem) {
            AList.erase(AList.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

}  // namespace

void TWinControl::InsertControl(TControl* AControl)
{
    if (!AControl || AControl->FParent == this)
        return;
    if (AControl->FParent)
        AControl->FParent->RemoveControl(AControl);
    AControl->FParent = this;
    if (AControl->FIsWinControl) {
        auto* control = static_cast<TWinControl*>(AControl);
        FWinControls.push_back(control);
        control->FTabIndex = static_cast<int>(FTabList.size());
        FTabList.push_back(control);
    } else {
        FControls.push_back(AControl);
    }
    AControl->UpdateParentFont();
    ChildInserted(*AControl);
    if (AControl->FAlign != alNone)
        Realign();
    if (HandleAllocated()) {
        AControl->HandleNeeded();
        PeerChanged(TChange::Children);
    }
}

void TWinControl::RemoveControl(TControl* AControl)
{
    if (!AControl || AControl->FParent != this)
        return;
    AControl->DestroyHandle();
    if (AControl->FIsWinControl) {
        auto* control = static_cast<TWinControl*>(AControl);
        EraseFromEnd(FWinControls, control);
        const auto index = static_cast<std::size_t>(control->FTabIndex);
        if (index < FTabList.size() && FTabList[index] == control) {
            FTabList.erase(FTabList.begin() + static_cast<std::ptrdiff_t>(index));
            RenumberTabs(index);
        } else if (EraseFromEnd(FTabList, control)) {
            RenumberTabs(0);
        }
    } else {
        EraseFromEnd(FControls, AControl);
    }
    AControl->FParent = nullptr;
    if (!FDestroyingChildren) {
        ChildRemoved(*AControl);
        if (AControl->FAlign != alNone)
            Realign();
    }
    PeerChanged(TChange::Children);
}

void TWinControl::RenumberTabs(std::size_t AFrom)
{
    for (std::size_t i = AFrom; i < FTabList.size(); ++i)
        FTabList[i]->FTabIndex = static_cast<int>(i);
}

void TWinControl::SetTabOrder(int AValue)
{
    if (Loading()) {
        FStoredTabOrder = AValue;
        return;
    }
    if (!FParent)
        return;
    std::vector<TWinControl*>& list = FParent->FTabList;
    const int last = static_cast<int>(list.size()) - 1;
    const int target = (AValue < 0 || AValue > last) ? last : AValue;
    const int current = FTabIndex;
    if (target == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + target, this);
    FParent->RenumberTabs(static_cast<std::size_t>(std::min(target, current)));
    FParent->PeerChanged(TChange::Children);
}

void TWinControl::FixupTabList()
{
    const bool stored = std::any_of(FTabList.begin(), FTabList.end(),
                                    [](const TWinControl* c) { return c->FStoredTabOrder >= 0; });
    if (!stored)
        return;
    const auto key = [](const TWinControl* c) { return c->FStoredTabOrder >= 0 ? c->FStoredTabOrder : INT_MAX; };
    std::stable_sort(FTabList.begin(), FTabList.end(),
                     [&](const TWinControl* a, const TWinControl* b) { return key(a) < key(b); });
    for (TWinControl* control : FTabList)
        control->FStoredTabOrder = -1;
    RenumberTabs(0);
}

void TWinControl::SetChildOrder(TComponent* AChild, int AOrder)
{
    const auto move = [&](auto& AList, auto* AItem) {
        const auto it = std::find(AList.begin(), AList.end(), AItem);
        if (it == AList.end())
            return false;
        AList.erase(it);
        const std::size_t place = std::min(static_cast<std::size_t>(std::max(AOrder, 0)), AList.size());
        AList.insert(AList.begin() + static_cast<std::ptrdiff_t>(place), AItem);
        return true;
    };
    auto* control = dynamic_cast<TControl*>(AChild);
    if (!control || control->FParent != this)
        return;
    const bool moved = control->FIsWinControl ? move(FWinControls, static_cast<TWinControl*>(control))
                                              : move(FControls, control);
    if (moved && HandleAllocated())
        PeerChanged(TChange::Children);
}

void TWinControl::MoveWinControlBefore(TWinControl* AChild, TWinControl* ABefore)
{
    auto it = std::find(FWinControls.begin(), FWinControls.end(), AChild);
    if (it == FWinControls.end() || AChild == ABefore)
        return;
    FWinControls.erase(it);
    FWinControls.insert(std::find(FWinControls.begin(), FWinControls.end(), ABefore), AChild);
    PeerChanged(TChange::Children);
}

void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0 && --FAlignLevel == 0)
        Realign();
}

void TWinControl::Realign()
{
    if (FAlignLevel > 0 || FAligning || FDestroyingChildren || Loading())
        return;
    AlignControls();
}

void TWinControl::AlignControls()
{
    const auto aligned = [](const TControl* c) { return c->FAlign != alNone; };
    if (std::none_of(FControls.begin(), FControls.end(), aligned) &&
        std::none_of(FWinControls.begin(), FWinControls.end(), aligned))
        return;

    // Delphi's order of insertion: a control goes before the first one
    // already listed that it precedes.
    const auto precedes = [](const TControl* a, const TControl* b, TAlign AAlign) {
        switch (AAlign) {
        case alTop:
            return a->Top() < b->Top();
        case alBottom:
            return a->Top() + a->Height() >= b->Top() + b->Height();
        case alLeft:
            return a->Left() < b->Left();
        case alRight:
            return a->Left() + a->Width() >= b->Left() + b->Width();
        default:
            return false;
        }
    };

    struct TAligningGuard {
        bool& Flag;
        explicit TAligningGuard(bool& AFlag) : Flag(AFlag) { Flag = true; }
        ~TAligningGuard() { Flag = false; }
    } guard(FAligning);

    TRect rect = AlignRect();
    std::vector<TControl*> list;
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        list.clear();
        for (int i = 0, n = ControlCount(); i < n; ++i) {
            TControl* control = Controls(i);
            if (control->FAlign != kind || !control->FVisible)
                continue;
            auto at = list.begin();
            while (at != list.end() && !precedes(control, *at, kind))
                ++at;
            list.insert(at, control);
        }
        for (TControl* control : list) {
            const int width = std::max(rect.Width(), 0);
            const int height = std::max(rect.Height(), 0);
            switch (kind) {
            case alTop:
                control->SetBounds(rect.Left, rect.Top, width, control->Height());
                rect.Top += control->Height();
                break;
            case alBottom:
                rect.Bottom -= control->Height();
                control->SetBounds(rect.Left, rect.Bottom, width, control->Height());
                break;
            case alLeft:
                control->SetBounds(rect.Left, rect.Top, control->Width(), height);
                rect.Left += control->Width();
                break;
            case alRight:
                rect.Right -= control->Width();
                control->SetBounds(rect.Right, rect.Top, control->Width(), height);
                break;
            default:
                control->SetBounds(rect.Left, rect.Top, width, height);
                break;
            }
        }
    }
}

void TWinControl::BoundsChanged(bool ASizeChanged)
{
    if (ASizeChanged)
        Realign();
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* control : FControls)
        control->UpdateParentFont();
    for (TWinControl* control : FWinControls)
        control->UpdateParentFont();
}

void TWinControl::HandleNeeded()
{
    TControl::HandleNeeded();
    for (int i = 0, n = ControlCount(); i < n; ++i)
        Controls(i)->HandleNeeded();
}

void TWinControl::DestroyHandle()
{
    for (int i = 0, n = ControlCount(); i < n; ++i)
        Controls(i)->DestroyHandle();
    TControl::DestroyHandle();
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    for (int i = 0, n = ControlCount(); i < n; ++i) {
        TControl* control = Controls(i);
        if (control->Owner() == ARoot)
            AProc(control);
    }
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    FixupTabList();
    if (FStoredTabOrder >= 0 && (!FParent || !FParent->Loading())) {
        const int order = FStoredTabOrder;
        FStoredTabOrder = -1;
        SetTabOrder(order);
    }
    Realign();
}

// ---------------------------------------------------------------------------

VCL_BEGIN_CLASS(TGraphicControl)
VCL_END_CLASS()
VCL_REGISTER(TGraphicControl);

VCL_BEGIN_CLASS(TCustomControl)
VCL_END_CLASS()
VCL_REGISTER(TCustomControl);

TCustomForm* GetParentForm(const TControl* AControl)
{
    for (const TControl* control = AControl; control; control = control->Parent())
        if (auto* form = dynamic_cast<const TCustomForm*>(control))
            return const_cast<TCustomForm*>(form);
    return nullptr;
}

void RegisterControls()
{
    RegisterClasses({&TControl::StaticClass(), &TWinControl::StaticClass(), &TGraphicControl::StaticClass(),
                     &TCustomControl::StaticClass()});
}

}  // namespace vcl
