// DBCtrls: data-aware controls.
//
//   TFieldDataLink  a control's link to one field of a data source
//   TDBCheckBox     a check box showing a field (sibling of TCheckBox)
//   TDBRadioGroup   a radio group showing a field (sibling of TRadioGroup)
//   TDBNavigator    ten buttons that move through and edit a data set;
//                   a TCustomPanel, not a TPanel
//   TNavButton      one navigator button
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/Db.h"

namespace vcl {

// Follows one field, by name, of a data source's data set.
class TFieldDataLink : public TDataLink {
public:
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& AName);
    // The field of that name while the data set is open, else nullptr.
    TField* Field() const;

    // Called when the field's value, the record or the data set changed,
    // and when the link became active or inactive.
    std::function<void()> OnDataChange;

protected:
    void ActiveChanged() override { DataChanged(); }
    void LayoutChanged() override { DataChanged(); }
    void RecordChanged(TField* AField) override;

private:
    void DataChanged()
    {
        if (OnDataChange)
            OnDataChange();
    }

    std::string FFieldName;
};

class TDBCheckBox : public TCustomCheckBox {
    VCL_CLASS(TDBCheckBox, TCustomCheckBox)

    explicit TDBCheckBox(TComponent* AOwner);
    ~TDBCheckBox() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* ASource);
    const std::string& DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const std::string& AName);
    TField* Field() const { return FDataLink->Field(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool AValue) { FDataLink->SetReadOnly(AValue); }
    // The field texts that mean checked and unchecked; several may be
    // given, separated by ';' (compared without regard to case). Checking
    // writes the first.
    const std::string& ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const std::string& AValue);
    const std::string& ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const std::string& AValue);

    // The user's click: only when the data set can be edited, and then
    // the field takes the new value.
    void Toggle() override;

protected:
    bool IsValueCheckedStored() const { return FValueChecked != "True"; }
    bool IsValueUncheckedStored() const { return FValueUnchecked != "False"; }

private:
    void DataChange();

    std::unique_ptr<TFieldDataLink> FDataLink;
    std::string FValueChecked = "True";
    std::string FValueUnchecked = "False";
};

class TDBRadioGroup : public TCustomRadioGroup {
    VCL_CLASS(TDBRadioGroup, TCustomRadioGroup)

    explicit TDBRadioGroup(TComponent* AOwner);
    ~TDBRadioGroup() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* ASource);
    const std::string& DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const std::string& AName);
    TField* Field() const { return FDataLink->Field(); }
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool AValue) { FDataLink->SetReadOnly(AValue); }
    // The field value of each entry, by position; without Values the
    // entries' texts are the values.
    TStrings* Values() const { return FValues.get(); }
    void SetValues(const TStrings* AValues);
    // The value of the checked entry ("" for none).
    std::string Value() const;

protected:
    bool CanModify() override;
    void ButtonClicked(int AIndex) override;

private:
    void DataChange();
    std::string ValueOf(int AIndex) const;

    std::unique_ptr<TFieldDataLink> FDataLink;
    std::unique_ptr<TStringList> FValues;
    bool FInDataChange = false;
};

// ---------------------------------------------------------------------------
// The navigator

enum TNavigateBtn : std::uint8_t { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TButtonSet = TSet<TNavigateBtn, std::uint16_t>;
VCL_ENUM_INFO(NavigateBtnInfo, "TNavigateBtn",
              {nbFirst, "nbFirst"}, {nbPrior, "nbPrior"}, {nbNext, "nbNext"}, {nbLast, "nbLast"},
              {nbInsert, "nbInsert"}, {nbDelete, "nbDelete"}, {nbEdit, "nbEdit"}, {nbPost, "nbPost"},
              {nbCancel, "nbCancel"}, {nbRefresh, "nbRefresh"});
inline constexpr int NavButtonCount = 10;
inline constexpr TButtonSet AllNavButtons = TButtonSet::FromBits(0x3FF);

class TDBNavigator;

class TNavButton : public TSpeedButton {
    VCL_CLASS(TNavButton, TSpeedButton)

    explicit TNavButton(TComponent* AOwner);

    TNavigateBtn Index() const { return FIndex; }
    void SetIndex(TNavigateBtn AValue) { FIndex = AValue; }
    // Runs its OnClick, then the navigator's action for the button.
    void Click() override;

private:
    TNavigateBtn FIndex = nbFirst;
};

class TDBNavigator : public TCustomPanel {
    VCL_CLASS(TDBNavigator, TCustomPanel)

    // Creates its ten buttons (owned by it, not stored) with their default
    // hints.
    explicit TDBNavigator(TComponent* AOwner);
    ~TDBNavigator() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* ASource);
    TButtonSet VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TButtonSet AValue);
    // Asks before nbDelete deletes.
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool AValue) { FConfirmDelete = AValue; }
    // Kept for the widget set: buttons without a raised frame.
    bool Flat() const { return FFlat; }
    void SetFlat(bool AValue)
    {
        if (ChangeValue(FFlat, AValue))
            PeerChanged(TChange::State);
    }
    // Hints for the buttons by position. Setting it copies the list;
    // entry i is button i's hint, an empty or missing entry leaves that
    // button its default hint.
    TStrings* Hints() const { return FHints.get(); }
    void SetHints(const TStrings* AHints);

    TNavButton* Buttons(TNavigateBtn AButton) const { return FButtons[AButton]; }
    static const char* DefaultHint(TNavigateBtn AButton);

    // What pressing AButton does to the data set (nbDelete asks first when
    // ConfirmDelete); then OnClick runs. Raises what the data set raises.
    void BtnClick(TNavigateBtn AButton);

    // The children the base stores, less the navigator's own buttons
    // (which it owns when it is the root of a description).
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;

protected:
    void BoundsChanged(bool ASizeChanged) override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    class TNavDataLink;
    void HintsChanged();
    void ArrangeButtons();
    void UpdateButtons();

    std::array<TNavButton*, NavButtonCount> FButtons{};
    std::unique_ptr<TNavDataLink> FDataLink;
    std::unique_ptr<TStringList> FHints;
    TButtonSet FVisibleButtons = AllNavButtons;
    bool FConfirmDelete = true;
    bool FFlat = false;
};

// Registers the classes of this unit (safe to call twice).
void RegisterDBCtrls();

}  // namespace vcl
