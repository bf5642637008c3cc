// ActnList: actions, their clients and action lists.
#include "vcl/controls/ActnList.h"

#include <algorithm>

#include "vcl/controls/ImgList.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TBasicAction

VCL_BEGIN_CLASS(TBasicAction)
VCL_PUBLIC()
    VCL_PROP_EVENT(OnExecute)
    VCL_PROP_EVENT(OnUpdate)
VCL_END_CLASS()
VCL_REGISTER(TBasicAction);

TBasicAction::~TBasicAction() { FClients.Clear(); }

// Unlike the property setters further down, this compares nothing with the old value: every
// assignment calls Change, even one of the same handler.
void TBasicAction::SetOnExecute(const TNotifyEvent& AEvent)
{
    FOnExecute = AEvent;
    Change();
}

bool TBasicAction::Execute()
{
    // False tells the caller that no handler ran; with a handler the result is true whatever the
    // handler did.
    if (!FOnExecute)
        return false;
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!FOnUpdate)
        return false;
    FOnUpdate(this);
    return true;
}

// ---------------------------------------------------------------------------
// TContainedAction

VCL_BEGIN_CLASS(TContainedAction)
VCL_PUBLIC()
    VCL_PROP_STR(Category)
VCL_END_CLASS()
VCL_REGISTER(TContainedAction);

// The list holds plain pointers to its actions, so an action has to leave it here, or FActions
// would keep a pointer to a destroyed object.
TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TCustomActionList* AList)
{
    if (AList == FActionList)
        return;
    // Both sides of the link change together: the action leaves the old list's FActions before it
    // joins the new one's. As the same list is turned away above, an action stands in FActions
    // only once. It joins at the end, so its Index becomes the highest of the new list.
    if (FActionList)
        std::erase(FActionList->FActions, this);
    FActionList = AList;
    if (AList)
        AList->FActions.push_back(this);
}

void TContainedAction::SetCategory(const std::string& AValue)
{
    if (ChangeValue(FCategory, AValue))
        Change();
}

int TContainedAction::Index() const { return FActionList ? FActionList->IndexOf(this) : -1; }

// The list comes first: unless its state is asNormal nothing runs, and when its OnExecute reports
// the action as handled, the action's own OnExecute is not called. Without a list, or when the
// list leaves it unhandled, the action's own handler decides the result.
bool TContainedAction::Execute()
{
    if (FActionList) {
        if (FActionList->State() != asNormal)
            return false;
        if (FActionList->ExecuteAction(*this))
            return true;
    }
    return TBasicAction::Execute();
}

bool TContainedAction::Update()
{
    if (FActionList) {
        if (FActionList->State() != asNormal)
            return false;
        if (FActionList->UpdateAction(*this))
            return true;
    }
    return TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* AParent)
{
    // The cast gives null both for a parent of another class and for no parent at all; the message
    // tells the two apart, and the action keeps the list it had.
    auto* list = dynamic_cast<TCustomActionList*>(AParent);
    if (!list)
        throw EReadError("A " + ClassName() + " must be placed inside an action list, not inside " +
                         (AParent ? "a " + AParent->ClassName() : std::string("nothing")));
    SetActionList(list);
}

// ---------------------------------------------------------------------------
// TCustomAction

VCL_BEGIN_CLASS(TCustomAction)
VCL_PUBLIC()
    VCL_PROP_BOOL(AutoCheck, false)
    VCL_PROP_STR(Caption)
    VCL_PROP_BOOL(Checked, false)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_INT_D(GroupIndex, 0)
    VCL_PROP_INT_D(HelpContext, 0)
    VCL_PROP_STR(HelpKeyword)
    VCL_PROP_STR(Hint)
    VCL_PROP_INT_D(ImageIndex, -1)
    VCL_PROP_INT_D(ShortCut, 0)
    VCL_PROP_BOOL(Visible, true)
VCL_END_CLASS()
VCL_REGISTER(TCustomAction);

void TCustomAction::SetCaption(const std::string& AValue)
{
    // The text is brought to short-string form before it is compared, so a new text that differs
    // only in what that form drops counts as no change.
    if (ChangeValue(FCaption, ShortString(AValue)))
        Change();
}

void TCustomAction::SetHint(const std::string& AValue)
{
    if (ChangeValue(FHint, ShortString(AValue)))
        Change();
}

void TCustomAction::SetEnabled(bool AValue)
{
    if (ChangeValue(FEnabled, AValue))
        Change();
}

// Checking an action unchecks the others of its group in the same list; group 0 means no group.
// With A checked and B not, both in group 2, B.SetChecked(true) stores B's value, then calls
// A.SetChecked(false). That nested call finds FChecked false and skips the loop, so it goes no
// deeper. A's Change therefore comes before B's. Unchecking an action checks no other, so a group
// may have none checked.
void TCustomAction::SetChecked(bool AValue)
{
    if (!ChangeValue(FChecked, AValue))
        return;
    if (FChecked && FGroupIndex > 0 && ActionList()) {
        TCustomActionList* list = ActionList();
        for (int i = 0; i < list->ActionCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(list->Actions(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex)
                other->SetChecked(false);
        }
    }
    Change();
}

void TCustomAction::SetGroupIndex(int AValue)
{
    if (ChangeValue(FGroupIndex, AValue))
        Change();
}

void TCustomAction::SetVisible(bool AValue)
{
    if (ChangeValue(FVisible, AValue))
        Change();
}

void TCustomAction::SetHelpContext(int AValue)
{
    if (ChangeValue(FHelpContext, AValue))
        Change();
}

void TCustomAction::SetImageIndex(int AValue)
{
    if (ChangeValue(FImageIndex, AValue))
        Change();
}

void TCustomAction::SetShortCut(std::uint16_t AValue)
{
    if (ChangeValue(FShortCut, AValue))
        Change();
}

bool TCustomAction::Execute()
{
    // Runs before Enabled is tested, so that an OnUpdate handler can still enable or disable the
    // action for this very call. Its result doesn't matter here.
    Update();
    if (!FEnabled)
        return false;
    // The toggle comes before the handlers, which therefore see the new Checked value.
    if (FAutoCheck)
        SetChecked(!FChecked);
    return TContainedAction::Execute();
}

// Declares no property of its own: each name was declared public by an ancestor and is only raised
// to published here.
VCL_BEGIN_CLASS(TAction)
    VCL_PUBLISH(AutoCheck)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Category)
    VCL_PUBLISH(Checked)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(GroupIndex)
    VCL_PUBLISH(HelpContext)
    VCL_PUBLISH(HelpKeyword)
    VCL_PUBLISH(Hint)
    VCL_PUBLISH(ImageIndex)
    VCL_PUBLISH(ShortCut)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(OnExecute)
    VCL_PUBLISH(OnUpdate)
VCL_END_CLASS()
VCL_REGISTER(TAction);

// ---------------------------------------------------------------------------
// Action lists

VCL_BEGIN_CLASS(TCustomActionList)
VCL_PUBLIC()
    VCL_PROP_COMP(Images, TCustomImageList)
    VCL_PROP_ENUM(State, ActionListStateInfo, asNormal)
    VCL_PROP_EVENT(OnChange)
    VCL_PROP_EVENT(OnExecute)
    VCL_PROP_EVENT(OnUpdate)
VCL_END_CLASS()
VCL_REGISTER(TCustomActionList);

VCL_BEGIN_CLASS(TActionList)
    VCL_PUBLISH(Images)
    VCL_PUBLISH(State)
    VCL_PUBLISH(OnChange)
    VCL_PUBLISH(OnExecute)
    VCL_PUBLISH(OnUpdate)
VCL_END_CLASS()
VCL_REGISTER(TActionList);

TCustomActionList::~TCustomActionList()
{
    // SetActionList(nullptr) erases the action from FActions, so the loop ends by emptying the
    // list; iterating over FActions instead would use invalidated iterators. The actions are
    // detached, not deleted.
    while (!FActions.empty())
        FActions.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ActionCount())
        throw EListError("Action index out of bounds (" + std::to_string(AIndex) + ")");
    return FActions[static_cast<std::size_t>(AIndex)];
}

int TCustomActionList::IndexOf(const TContainedAction* AAction) const
{
    const auto it = std::find(FActions.begin(), FActions.end(), AAction);
    return it == FActions.end() ? -1 : static_cast<int>(it - FActions.begin());
}

void TCustomActionList::SetImages(TCustomImageList* AImages)
{
    if (!ChangeValue(FImages, AImages))
        return;
    // Asks to be told when the image list is destroyed, so that Notification can drop the pointer.
    if (AImages)
        AImages->FreeNotification(this);
}

void TCustomActionList::SetState(TActionListState AValue)
{
    if (!ChangeValue(FState, AValue))
        return;
    // Walks a copy, because SetEnabled calls Change and FActions may be altered while the loop
    // runs. The earlier Enabled values are not kept: a return to asNormal does not bring them
    // back.
    if (AValue == asSuspendedEnabled)
        for (TContainedAction* action : std::vector<TContainedAction*>(FActions))
            if (auto* custom = dynamic_cast<TCustomAction*>(action))
                custom->SetEnabled(true);
    FOnChange(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction& AAction)
{
    // Stays false unless a handler sets it, and false sends TContainedAction::Execute on to the
    // action's own OnExecute.
    bool handled = false;
    FOnExecute(this, &AAction, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction& AAction)
{
    bool handled = false;
    FOnUpdate(this, &AAction, handled);
    return handled;
}

void TCustomActionList::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    // Reports the actions in list order, leaving out those whose owner is not ARoot.
    for (TContainedAction* action : FActions)
        if (action->Owner() == ARoot)
            AProc(action);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FImages)
        FImages = nullptr;
}

void RegisterActnList()
{
    RegisterClasses({&TBasicAction::StaticClass(), &TContainedAction::StaticClass(), &TCustomAction::StaticClass(),
                     &TAction::StaticClass(), &TCustomActionList::StaticClass(), &TActionList::StaticClass()});
}

}  // namespace vcl
