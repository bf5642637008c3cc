// Dialogs: common dialogs and message boxes.
//
//   TCommonDialog   a dialog the widget set runs modally
//   TFontDialog     lets the user choose a font
//   MessageDlg      a message box through the widget set
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/controls/Graphics.h"
#include "vcl/core/Classes.h"
#include "vcl/widgetset/WidgetSet.h"

namespace vcl {

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

VCL_ENUM_INFO(MsgDlgTypeInfo, "TMsgDlgType",
              {mtWarning, "mtWarning"}, {mtError, "mtError"}, {mtInformation, "mtInformation"},
              {mtConfirmation, "mtConfirmation"}, {mtCustom, "mtCustom"});

// Shows AMessage with an icon for AType and the buttons AButtons; answers
// the modal result of the button pressed. AHelpContext is the topic of the
// Help button.
TModalResult MessageDlg(std::string_view AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, int AHelpContext);
// A plain message with an OK button.
void ShowMessage(std::string_view AMessage);

class TCommonDialog : public TComponent {
    VCL_CLASS(TCommonDialog, TComponent)

    using TComponent::TComponent;

    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int AValue) { FHelpContext = AValue; }
    // Runs the dialog through the widget set; true when the user accepted.
    virtual bool Execute();

private:
    int FHelpContext = 0;
};

enum TFontDialogOption : std::uint8_t {
    fdAnsiOnly,
    fdTrueTypeOnly,
    fdEffects,
    fdFixedPitchOnly,
    fdForceFontExist,
    fdNoFaceSel,
    fdNoOEMFonts,
    fdNoSimulations,
    fdNoSizeSel,
    fdNoStyleSel,
    fdNoVectorFonts,
    fdShowHelp,
    fdWysiwyg,
    fdLimitSize,
    fdScalableOnly,
};
using TFontDialogOptions = TSet<TFontDialogOption, std::uint16_t>;
VCL_ENUM_INFO(FontDialogOptionInfo, "TFontDialogOption",
              {fdAnsiOnly, "fdAnsiOnly"}, {fdTrueTypeOnly, "fdTrueTypeOnly"}, {fdEffects, "fdEffects"},
              {fdFixedPitchOnly, "fdFixedPitchOnly"}, {fdForceFontExist, "fdForceFontExist"},
              {fdNoFaceSel, "fdNoFaceSel"}, {fdNoOEMFonts, "fdNoOEMFonts"}, {fdNoSimulations, "fdNoSimulations"},
              {fdNoSizeSel, "fdNoSizeSel"}, {fdNoStyleSel, "fdNoStyleSel"}, {fdNoVectorFonts, "fdNoVectorFonts"},
              {fdShowHelp, "fdShowHelp"}, {fdWysiwyg, "fdWysiwyg"}, {fdLimitSize, "fdLimitSize"},
              {fdScalableOnly, "fdScalableOnly"});

class TFontDialog : public TCommonDialog {
    VCL_CLASS(TFontDialog, TCommonDialog)

    explicit TFontDialog(TComponent* AOwner);

    // The font offered, and chosen once Execute answers true.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* AFont) { if (AFont) FFont->Assign(*AFont); }
    // Point sizes the dialog offers (with fdLimitSize); 0 for no limit.
    int MinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(int AValue) { FMinFontSize = AValue; }
    int MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(int AValue) { FMaxFontSize = AValue; }
    TFontDialogOptions Options() const { return FOptions; }
    void SetOptions(TFontDialogOptions AValue) { FOptions = AValue; }

private:
    std::unique_ptr<TFont> FFont;
    int FMinFontSize = 0;
    int FMaxFontSize = 0;
    TFontDialogOptions FOptions{fdEffects};
};

// Registers the classes of this unit (safe to call twice).
void RegisterDialogs();

}  // namespace vcl
