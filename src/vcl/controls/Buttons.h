// Buttons: bitmap buttons and speed buttons.
//
//   TBitBtn       a TButton of a standard kind (OK, Cancel, ...) that
//                 sets its caption, default/cancel role and modal result
//   TSpeedButton  a flat button drawn on its parent (no window)
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "vcl/controls/StdCtrls.h"

namespace vcl {

enum TBitBtnKind : std::uint8_t { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
VCL_ENUM_INFO(BitBtnKindInfo, "TBitBtnKind",
              {bkCustom, "bkCustom"}, {bkOK, "bkOK"}, {bkCancel, "bkCancel"}, {bkHelp, "bkHelp"}, {bkYes, "bkYes"},
              {bkNo, "bkNo"}, {bkClose, "bkClose"}, {bkAbort, "bkAbort"}, {bkRetry, "bkRetry"},
              {bkIgnore, "bkIgnore"}, {bkAll, "bkAll"});

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
VCL_ENUM_INFO(ButtonLayoutInfo, "TButtonLayout",
              {blGlyphLeft, "blGlyphLeft"}, {blGlyphRight, "blGlyphRight"}, {blGlyphTop, "blGlyphTop"},
              {blGlyphBottom, "blGlyphBottom"});

enum TButtonStyle : std::uint8_t { bsAutoDetect, bsWin31, bsNew };
VCL_ENUM_INFO(ButtonStyleInfo, "TButtonStyle", {bsAutoDetect, "bsAutoDetect"}, {bsWin31, "bsWin31"}, {bsNew, "bsNew"});

// What TBitBtn and TSpeedButton share: where the glyph sits beside the
// caption, and how many images it holds. A setter stores a changed value
// and only then tells the peer.
template <class TBase>
class TGlyphButton : public TBase {
public:
    using TBase::TBase;

    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout AValue)
    {
        if (ChangeValue(FLayout, AValue))
            this->PeerChanged(TChange::State);
    }
    // -1: the glyph centred with the text (a value below is -1).
    int Margin() const { return FMargin; }
    void SetMargin(int AValue)
    {
        if (ChangeValue(FMargin, std::max(AValue, -1)))
            this->PeerChanged(TChange::State);
    }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int AValue)
    {
        if (ChangeValue(FSpacing, AValue))
            this->PeerChanged(TChange::State);
    }
    // Kept for the widget set: how many images the glyph holds (1 to 4:
    // up, disabled, down, held down; other values are clamped).
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int AValue) { FNumGlyphs = std::clamp(AValue, 1, 4); }

private:
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    int FNumGlyphs = 1;
};

class TBitBtn : public TGlyphButton<TButton> {
    VCL_CLASS(TBitBtn, TButton)

    explicit TBitBtn(TComponent* AOwner);

    // A kind other than bkCustom sets Default (OK, Yes), Cancel (Cancel,
    // No) and ModalResult, and the kind's standard caption: always, but
    // while loading only when the caption is still empty. The widget set
    // shows the kind's standard icon.
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind AValue);
    // Kept for the widget set: the look of the button.
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle AValue) { FStyle = AValue; }

    // bkClose closes the button's form; bkHelp asks for the button's help
    // context; the other kinds click as a TButton does.
    void Click() override;

    // The standard caption and modal result of AKind ("" and mrNone for
    // bkCustom).
    static const char* KindCaption(TBitBtnKind AKind);
    static TModalResult KindModalResult(TBitBtnKind AKind);

protected:
    bool IsCustom() const { return FKind == bkCustom; }

private:
    TBitBtnKind FKind = bkCustom;
    TButtonStyle FStyle = bsAutoDetect;
};

class TSpeedButton : public TGlyphButton<TGraphicControl> {
    VCL_CLASS(TSpeedButton, TGraphicControl)

    explicit TSpeedButton(TComponent* AOwner);

    // Buttons of one GroupIndex (not 0) in one parent are down one at a
    // time; AllowAllUp lets the last one come up again.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool AValue) { FAllowAllUp = AValue; }
    bool Down() const { return FDown; }
    void SetDown(bool AValue);
    bool Flat() const { return FFlat; }
    void SetFlat(bool AValue);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool AValue);
    // A grouped button goes down (or up, with AllowAllUp), then OnClick.
    void Click() override;

private:
    bool FFlat = false;
    bool FTransparent = true;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
};

// Registers the classes of this unit (safe to call twice).
void RegisterButtons();

}  // namespace vcl
