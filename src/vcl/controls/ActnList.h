// ActnList: actions and action lists.
//
//   TBasicAction       something to run (OnExecute) that controls and menu
//                      items link to; tells them of each change
//   TContainedAction   an action kept in an action list, by category
//   TCustomAction      with the texts and states its clients show: Caption,
//   TAction            Hint, Enabled, Checked, Visible, ImageIndex, ...
//   TCustomActionList  the actions of a form, their images and the list's
//   TActionList        own OnExecute and OnUpdate handlers
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/controls/ChangeClients.h"
#include "vcl/core/Classes.h"

namespace vcl {

class TCustomActionList;
class TCustomImageList;

class TBasicAction : public TComponent {
    VCL_CLASS(TBasicAction, TComponent)

    using TComponent::TComponent;
    // Tells its clients it goes (they forget it).
    ~TBasicAction() override;

    TNotifyEvent OnExecute() const { return FOnExecute; }
    void SetOnExecute(const TNotifyEvent& AEvent);
    TNotifyEvent OnUpdate() const { return FOnUpdate; }
    void SetOnUpdate(const TNotifyEvent& AEvent) { FOnUpdate = AEvent; }

    // Runs the action; true when something handled it. The base runs
    // OnExecute when it is assigned.
    virtual bool Execute();
    // Lets handlers bring the action's state up to date (OnUpdate); true
    // when one did.
    virtual bool Update();

    // AClient shows the action: AChanged runs after each change, until
    // UnRegisterChanges (a client registers once; again replaces).
    void RegisterChanges(TComponent* AClient, std::function<void()> AChanged)
    {
        FClients.Add(AClient, std::move(AChanged));
    }
    void UnRegisterChanges(TComponent* AClient) { FClients.Remove(AClient); }
    int ClientCount() const { return FClients.Count(); }

protected:
    // Tells every client of a change.
    void Change() { FClients.Changed(); }

private:
    TChangeClients FClients;
    TNotifyEvent FOnExecute;
    TNotifyEvent FOnUpdate;
};

class TContainedAction : public TBasicAction {
    VCL_CLASS(TContainedAction, TBasicAction)

    using TBasicAction::TBasicAction;
    ~TContainedAction() override;

    // The list the action is in (a description stores the action inside
    // it), or nullptr.
    TCustomActionList* ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* AList);
    const std::string& Category() const { return FCategory; }
    void SetCategory(const std::string& AValue);
    // Place in the list, -1 outside one.
    int Index() const;

    // The list's handlers run first and may take the action; then the
    // action's own.
    bool Execute() override;
    bool Update() override;

    bool HasParent() const override { return FActionList != nullptr; }
    TComponent* GetParentComponent() const override;
    // Raises EReadError unless AParent is an action list.
    void SetParentComponent(TComponent* AParent) override;

private:
    TCustomActionList* FActionList = nullptr;
    std::string FCategory;
};

class TCustomAction : public TContainedAction {
    VCL_CLASS(TCustomAction, TContainedAction)

    using TContainedAction::TContainedAction;

    // Texts: short strings, as the controls that show them keep.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AValue);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // Checking an action of a GroupIndex above 0 unchecks the others of
    // its list with that GroupIndex.
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue);
    // Execute toggles Checked first.
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool AValue) { FAutoCheck = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int AValue);
    const std::string& HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const std::string& AValue) { FHelpKeyword = AValue; }
    // The image of the list's Images, -1 for none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    // A TShortCut (see Menus): key code and modifiers.
    std::uint16_t ShortCut() const { return FShortCut; }
    void SetShortCut(std::uint16_t AValue);

    // Brings the state up to date, then, when enabled, toggles an
    // AutoCheck action and runs it; false for a disabled action.
    bool Execute() override;

private:
    std::string FCaption;
    std::string FHint;
    std::string FHelpKeyword;
    int FGroupIndex = 0;
    int FHelpContext = 0;
    int FImageIndex = -1;
    std::uint16_t FShortCut = 0;
    bool FEnabled = true;
    bool FChecked = false;
    bool FAutoCheck = false;
    bool FVisible = true;
};

class TAction : public TCustomAction {
    VCL_CLASS(TAction, TCustomAction)
    using TCustomAction::TCustomAction;
};

// An action list's handler: Action, Handled (set it to take the action).
using TActionEvent = TEvent<TBasicAction*, bool&>;

enum TActionListState : std::uint8_t { asNormal, asSuspended, asSuspendedEnabled };
VCL_ENUM_INFO(ActionListStateInfo, "TActionListState",
              {asNormal, "asNormal"}, {asSuspended, "asSuspended"}, {asSuspendedEnabled, "asSuspendedEnabled"});

class TCustomActionList : public TComponent {
    VCL_CLASS(TCustomActionList, TComponent)

    using TComponent::TComponent;
    // The actions leave the list (their owner destroys them).
    ~TCustomActionList() override;

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TContainedAction* Actions(int AIndex) const;  // raises EListError
    int IndexOf(const TContainedAction* AAction) const;

    // The images the actions' ImageIndex refers to; a destroyed list
    // leaves nullptr here.
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AImages);
    // Suspended lists run no action (asSuspendedEnabled also enables
    // every action when it is set).
    TActionListState State() const { return FState; }
    void SetState(TActionListState AValue);
    TActionEvent OnExecute() const { return FOnExecute; }
    void SetOnExecute(const TActionEvent& AEvent) { FOnExecute = AEvent; }
    TActionEvent OnUpdate() const { return FOnUpdate; }
    void SetOnUpdate(const TActionEvent& AEvent) { FOnUpdate = AEvent; }
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AEvent) { FOnChange = AEvent; }

    // The list's handler for AAction; true when it took the action.
    bool ExecuteAction(TBasicAction& AAction);
    bool UpdateAction(TBasicAction& AAction);

    // Its actions owned by ARoot, in list order.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
    TActionListState FState = asNormal;
    TActionEvent FOnExecute;
    TActionEvent FOnUpdate;
    TNotifyEvent FOnChange;
};

class TActionList : public TCustomActionList {
    VCL_CLASS(TActionList, TCustomActionList)
    using TCustomActionList::TCustomActionList;
};

// Registers the classes of this unit (safe to call twice).
void RegisterActnList();

}  // namespace vcl
