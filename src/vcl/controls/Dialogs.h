// Dialogs: common dialogs and message boxes.
//
//   TCommonDialog   a dialog the widget set runs modally
//   TFontDialog     lets the user choose a font
//   TOpenDialog     lets the user choose a file (or several) to open
//   TSaveDialog     lets the user name a file to save
//   FileFilters     the pairs of a dialog's Filter
//   TColorDialog    lets the user choose a colour
//   MessageDlg      a message box through the widget set
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The classic three-dimensional look; kept as written, Qt's dialogs
    // have their own.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool AValue) { FCtl3D = AValue; }
    // Run as the dialog comes up and after it went, whatever the answer.
    TNotifyEvent OnShow() const { return FOnShow; }
    void SetOnShow(const TNotifyEvent& AEvent) { FOnShow = AEvent; }
    TNotifyEvent OnClose() const { return FOnClose; }
    void SetOnClose(const TNotifyEvent& AEvent) { FOnClose = AEvent; }
    // Runs the dialog through the widget set, with OnShow before and
    // OnClose after; true when the user accepted.
    virtual bool Execute();

private:
    int FHelpContext = 0;
    bool FCtl3D = true;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnClose;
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

// ---------------------------------------------------------------------------
// File dialogs

// The classic options of both designers; the widget set follows those a
// file dialog of its own can (multiple selection, files that must exist,
// the overwrite question, hidden files), the others are kept as written.
enum TOpenOption : std::uint8_t {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofNoResolveLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden,
    ofViewDetail,
    ofAutoPreview,
};
using TOpenOptions = TSet<TOpenOption, std::uint32_t>;
VCL_ENUM_INFO(OpenOptionInfo, "TOpenOption",
              {ofReadOnly, "ofReadOnly"}, {ofOverwritePrompt, "ofOverwritePrompt"}, {ofHideReadOnly, "ofHideReadOnly"},
              {ofNoChangeDir, "ofNoChangeDir"}, {ofShowHelp, "ofShowHelp"}, {ofNoValidate, "ofNoValidate"},
              {ofAllowMultiSelect, "ofAllowMultiSelect"}, {ofExtensionDifferent, "ofExtensionDifferent"},
              {ofPathMustExist, "ofPathMustExist"}, {ofFileMustExist, "ofFileMustExist"},
              {ofCreatePrompt, "ofCreatePrompt"}, {ofShareAware, "ofShareAware"},
              {ofNoReadOnlyReturn, "ofNoReadOnlyReturn"}, {ofNoTestFileCreate, "ofNoTestFileCreate"},
              {ofNoNetworkButton, "ofNoNetworkButton"}, {ofNoLongNames, "ofNoLongNames"},
              {ofOldStyleDialog, "ofOldStyleDialog"}, {ofNoDereferenceLinks, "ofNoDereferenceLinks"},
              {ofNoResolveLinks, "ofNoResolveLinks"}, {ofEnableIncludeNotify, "ofEnableIncludeNotify"},
              {ofEnableSizing, "ofEnableSizing"}, {ofDontAddToRecent, "ofDontAddToRecent"},
              {ofForceShowHidden, "ofForceShowHidden"}, {ofViewDetail, "ofViewDetail"},
              {ofAutoPreview, "ofAutoPreview"});
// The options a new file dialog has (the declared default).
inline constexpr TOpenOptions DefaultOpenOptions{ofHideReadOnly, ofEnableSizing};

enum TOpenOptionEx : std::uint8_t { ofExNoPlacesBar };
using TOpenOptionsEx = TSet<TOpenOptionEx, std::uint8_t>;
VCL_ENUM_INFO(OpenOptionExInfo, "TOpenOptionEx", {ofExNoPlacesBar, "ofExNoPlacesBar"});

enum TFileEditStyle : std::uint8_t { fsEdit, fsComboBox };
VCL_ENUM_INFO(FileEditStyleInfo, "TFileEditStyle", {fsEdit, "fsEdit"}, {fsComboBox, "fsComboBox"});

// One entry of a dialog's Filter: the name the user sees and its masks.
struct TFileFilter {
    std::string Name;
    std::vector<std::string> Masks;
    friend bool operator==(const TFileFilter&, const TFileFilter&) = default;
};
// The entries of AFilter, the classic 'Name|mask;mask|Name|mask' text: a
// name without its masks (the last, odd one) is left out, and so are empty
// masks.
std::vector<TFileFilter> FileFilters(std::string_view AFilter);

using TCloseQueryEvent = TEvent<bool&>;

class TOpenDialog : public TCommonDialog {
    VCL_CLASS(TOpenDialog, TCommonDialog)

    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // The dialog's caption; the widget set's own ("Open", "Save As") when empty.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& AValue) { FTitle = AValue; }
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& AValue) { FFilter = AValue; }
    // The filter shown, counted from 1; the one the user chose once
    // Execute answers true.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int AValue) { FFilterIndex = AValue; }
    // Added (without its dot) to a name the user types without extension.
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& AValue) { FDefaultExt = AValue; }
    // The file offered, and the (first) one chosen once Execute answers true.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& AValue) { FFileName = AValue; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& AValue) { FInitialDir = AValue; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions AValue) { FOptions = AValue; }
    TOpenOptionsEx OptionsEx() const { return FOptionsEx; }
    void SetOptionsEx(TOpenOptionsEx AValue) { FOptionsEx = AValue; }
    TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
    void SetFileEditStyle(TFileEditStyle AValue) { FFileEditStyle = AValue; }
    // Every file chosen, in the dialog's order (one without
    // ofAllowMultiSelect).
    TStrings* Files() const { return FFiles.get(); }

    // Asked when the user accepts, with FileName and Files already set:
    // CanClose false keeps the dialog open.
    TCloseQueryEvent OnCanClose() const { return FOnCanClose; }
    void SetOnCanClose(const TCloseQueryEvent& AEvent) { FOnCanClose = AEvent; }
    TNotifyEvent OnFolderChange() const { return FOnFolderChange; }
    void SetOnFolderChange(const TNotifyEvent& AEvent) { FOnFolderChange = AEvent; }
    TNotifyEvent OnSelectionChange() const { return FOnSelectionChange; }
    void SetOnSelectionChange(const TNotifyEvent& AEvent) { FOnSelectionChange = AEvent; }
    TNotifyEvent OnTypeChange() const { return FOnTypeChange; }
    void SetOnTypeChange(const TNotifyEvent& AEvent) { FOnTypeChange = AEvent; }

    // Whether the dialog names a file to write (a TSaveDialog).
    virtual bool Saving() const { return false; }
    // What the widget set calls as the user accepts AFiles: records them
    // (FileName the first; ofExtensionDifferent set when its extension is
    // not DefaultExt), takes AFilterIndex (from 1) and asks OnCanClose.
    // False keeps the dialog open.
    bool Accept(const std::vector<std::string>& AFiles, int AFilterIndex);

private:
    std::string FTitle;
    std::string FFilter;
    std::string FDefaultExt;
    std::string FFileName;
    std::string FInitialDir;
    std::unique_ptr<TStrings> FFiles;
    TCloseQueryEvent FOnCanClose;
    TNotifyEvent FOnFolderChange;
    TNotifyEvent FOnSelectionChange;
    TNotifyEvent FOnTypeChange;
    int FFilterIndex = 1;
    TOpenOptions FOptions = DefaultOpenOptions;
    TOpenOptionsEx FOptionsEx;
    TFileEditStyle FFileEditStyle = fsEdit;
};

class TSaveDialog : public TOpenDialog {
    VCL_CLASS(TSaveDialog, TOpenDialog)
    using TOpenDialog::TOpenDialog;

    bool Saving() const override { return true; }
};

// ---------------------------------------------------------------------------
// Colour dialogs

// Kept for the widget set: Qt's colour dialog always shows its whole face.
enum TColorDialogOption : std::uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption, std::uint8_t>;
VCL_ENUM_INFO(ColorDialogOptionInfo, "TColorDialogOption",
              {cdFullOpen, "cdFullOpen"}, {cdPreventFullOpen, "cdPreventFullOpen"}, {cdShowHelp, "cdShowHelp"},
              {cdSolidColor, "cdSolidColor"}, {cdAnyColor, "cdAnyColor"});

class TColorDialog : public TCommonDialog {
    VCL_CLASS(TColorDialog, TCommonDialog)

    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;

    // The colour offered, and the one chosen once Execute answers true (a
    // fixed RGB colour then).
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; }
    // The user's own colours, the classic way: lines `ColorA=BBGGRR`
    // through `ColorP=...`, the value in hexadecimal as a TColor holds it.
    TStrings* CustomColors() const { return FCustomColors.get(); }
    void SetCustomColors(const TStrings* AValue) { if (AValue) FCustomColors->Assign(*AValue); }
    TColorDialogOptions Options() const { return FOptions; }
    void SetOptions(TColorDialogOptions AValue) { FOptions = AValue; }

    // How many custom colours a dialog keeps (A to P).
    static constexpr int CustomColorCount = 16;
    // Custom colour AIndex (0 for ColorA) as CustomColors holds it; none
    // when it has no such line or its value is no hexadecimal number.
    std::optional<TColor> CustomColor(int AIndex) const;
    // Sets the line of custom colour AIndex, adding it when there is none.
    void SetCustomColor(int AIndex, TColor AColor);

private:
    std::unique_ptr<TStrings> FCustomColors;
    TColor FColor = clBlack;
    TColorDialogOptions FOptions;
};

// Registers the classes of this unit (safe to call twice).
void RegisterDialogs();

}  // namespace vcl
