// ExtCtrls: panels, bevels, images, radio groups and headers.
//
//   TCustomPanel, TPanel          a bevelled box with a centred caption
//   TBevel, TImage                non-windowed decorations
//   TCustomRadioGroup, TRadioGroup a group box with one TGroupButton per
//                                 entry of Items (TDBRadioGroup is a sibling)
//   TGroupButton                  the radio buttons a radio group makes
//   THeader                       sections with a width each
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/StdCtrls.h"

namespace vcl {

// bvSpace takes the room of a bevel without drawing one.
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
using TPanelBevel = TBevelCut;
VCL_ENUM_INFO(BevelCutInfo, "TBevelCut",
              {bvNone, "bvNone"}, {bvLowered, "bvLowered"}, {bvRaised, "bvRaised"}, {bvSpace, "bvSpace"});

class TCustomPanel : public TCustomControl {
    VCL_CLASS(TCustomPanel, TCustomControl)

    explicit TCustomPanel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel AValue);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel AValue);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int AValue);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment AValue);
    // Kept for the widget set: a flat look without bevels, and whether the
    // caption shows.
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool AValue) { FFullRepaint = AValue; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool AValue) { FLocked = AValue; }
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);

    // The client rectangle inset by the border (one pixel for bsSingle),
    // BorderWidth, and BevelWidth for each bevel that is not bvNone.
    TRect AlignRect() const override;

private:
    void FrameChanged();

    TAlignment FAlignment = taCenter;
    TVerticalAlignment FVerticalAlignment = taVerticalCenter;
    bool FFullRepaint = true;
    bool FLocked = false;
    bool FShowCaption = true;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
};

class TPanel : public TCustomPanel {
    VCL_CLASS(TPanel, TCustomPanel)
    using TCustomPanel::TCustomPanel;
};

enum TBevelShape : std::uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
VCL_ENUM_INFO(BevelShapeInfo, "TBevelShape",
              {bsBox, "bsBox"}, {bsFrame, "bsFrame"}, {bsTopLine, "bsTopLine"}, {bsBottomLine, "bsBottomLine"},
              {bsLeftLine, "bsLeftLine"}, {bsRightLine, "bsRightLine"});
enum TBevelStyle : std::uint8_t { bsLowered, bsRaised };
VCL_ENUM_INFO(BevelStyleInfo, "TBevelStyle", {bsLowered, "bsLowered"}, {bsRaised, "bsRaised"});

class TBevel : public TGraphicControl {
    VCL_CLASS(TBevel, TGraphicControl)

    explicit TBevel(TComponent* AOwner);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape AValue);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle AValue);

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class TImage : public TGraphicControl {
    VCL_CLASS(TImage, TGraphicControl)

    explicit TImage(TComponent* AOwner);

    bool Center() const { return FCenter; }
    void SetCenter(bool AValue);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool AValue);

    bool Proportional() const { return FProportional; }
    void SetProportional(bool AValue);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool AValue);

private:
    bool FCenter = false;
    bool FStretch = false;
    bool FProportional = false;
    bool FTransparent = false;
};

// ---------------------------------------------------------------------------
// Radio groups

class TGroupButton;

class TCustomRadioGroup : public TCustomGroupBox {
    VCL_CLASS(TCustomRadioGroup, TCustomGroupBox)

    explicit TCustomRadioGroup(TComponent* AOwner);
    ~TCustomRadioGroup() override;

    // One TGroupButton per entry, kept in step: the buttons are owned by
    // the group, lie in it and are not stored.
    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* AItems);
    // The checked entry, -1 for none; clipped to the entries.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AValue);
    int Columns() const { return FColumns; }
    void SetColumns(int AValue);  // at least 1
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TGroupButton* Buttons(int AIndex) const;  // raises EListError

    void Loaded() override;
    // The children the base stores, less the group's own buttons (which
    // it owns when it is the root of a description).
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;

protected:
    // The user checked button AIndex: ItemIndex follows, then OnClick runs;
    // when CanModify says no, the buttons go back to ItemIndex.
    virtual void ButtonClicked(int AIndex);
    virtual bool CanModify() { return true; }
    void BoundsChanged(bool ASizeChanged) override;
    void FontChanged() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TGroupButton;
    void UpdateButtons();
    void ArrangeButtons();

    std::unique_ptr<TStringList> FItems;
    std::vector<TGroupButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
    VCL_CLASS(TRadioGroup, TCustomRadioGroup)
    using TCustomRadioGroup::TCustomRadioGroup;
};

class TGroupButton : public TRadioButton {
    VCL_CLASS(TGroupButton, TRadioButton)

    explicit TGroupButton(TComponent* AOwner);
    // Runs the button's OnClick, then tells its radio group.
    void Click() override;
};

// ---------------------------------------------------------------------------
// Headers

class THeaderSections;

class THeader : public TCustomControl {
    VCL_CLASS(THeader, TCustomControl)

    // Width of a section added without one.
    static constexpr int DefaultSectionWidth = 50;

    explicit THeader(TComponent* AOwner);
    ~THeader() override;

    // The section texts; each entry carries its width.
    TStrings* Sections() const;
    void SetSections(const TStrings* ASections);
    // Raises EListError for an index out of range; a negative width is 0.
    int SectionWidth(int AIndex) const;
    void SetSectionWidth(int AIndex, int AWidth);
    // All widths, in section order: stored as SectionWidths = (24 16 ...).
    // Setting it gives the first sections their widths; widths beyond the
    // last section are ignored.
    std::vector<std::int64_t> SectionWidths() const;
    void SetSectionWidths(const std::vector<std::int64_t>& AWidths);
    // Whether the user may drag section borders.
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);

private:
    friend class THeaderSections;
    void SectionsChanged() { PeerChanged(TChange::Items); }

    std::unique_ptr<THeaderSections> FSections;
    bool FAllowResize = true;
    TBorderStyle FBorderStyle = bsSingle;
};

// Registers the classes of this unit (safe to call twice).
void RegisterExtCtrls();

}  // namespace vcl
