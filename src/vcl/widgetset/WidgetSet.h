// The widget-set interface: the one place where the object model meets a
// screen. The model is always the truth; a widget set shows it.
//
//   TChange        what changed in a component, for its peer to show
//   TWSPeer        a component's native counterpart (a window, a menu item)
//   TWidgetSet     creates peers, runs modal forms and the message loop,
//                  shows message boxes, menus and help
//   WidgetSet()    the widget set in use (the headless one until another is set)
//
// Setters store the value first and then, only when the component has a
// peer, call Peer->Changed(...). Creating a peer pushes the whole state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/core/TypInfo.h"

namespace vcl {

class TComponent;
class TControl;
class TCustomForm;
class TMenuItem;
class TPopupMenu;
class TApplication;
class TCommonDialog;
class TFont;

enum class TChange : std::uint8_t {
    Bounds,    // Left, Top, Width, Height (and the layout that follows)
    Caption,   // Caption or Text
    Hint,      // Hint or ShowHint
    Visible,
    Enabled,
    Font,
    Color,
    Items,     // a string list the control shows: items, sections, tabs, pages, hints
    State,     // checked, active page, section widths, modal result, ...
    Layout,    // a data set's fields or labels
    Data,      // a data set's rows or current record
    Children,  // a child was added or removed
    Menu,      // a menu item's caption, hint, sub-items, or a form's menu
};

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : std::uint8_t { mbYes, mbNo, mbOK, mbCancel, mbHelp, mbAbort, mbRetry, mbIgnore, mbAll };
using TMsgDlgButtons = TSet<TMsgDlgBtn, std::uint16_t>;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;

// Help commands, with the classic values.
inline constexpr int HELP_CONTEXT = 1;
inline constexpr int HELP_QUIT = 2;
inline constexpr int HELP_CONTENTS = 3;
inline constexpr int HELP_INDEX = 3;

// What stands beside a control's text on its line, for measuring how much
// room the control leaves the text.
enum class TTextFrame : std::uint8_t {
    PushButton,     // a push button's frame and margins, left and right
    ButtonGlyph,    // a button's glyph and the gap after it
    CheckBox,       // a check box's box and the gap after it
    RadioButton,    // a radio button's circle and the gap after it
    HeaderSection,  // a header section's margins, left and right
    GroupBoxTitle,  // what a group box's frame keeps beside its title
    ScrollBar,      // the width of a vertical scroll bar
    ToolButton,     // a tool button's frame and margins around its caption, left and right
};

// What a form's window adds around its client area, in pixels.
struct TFrameExtents {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TWSPeer {
public:
    virtual ~TWSPeer() = default;
    // The model changed; show it.
    virtual void Changed(TChange AChange) = 0;
};

class TWidgetSet {
public:
    virtual ~TWidgetSet() = default;

    // The native counterpart of a control or a menu item, or nullptr when
    // this widget set shows nothing for it.
    virtual std::unique_ptr<TWSPeer> CreatePeer(TComponent& AComponent) = 0;

    // Shows or hides a form whose peers exist.
    virtual void ShowForm(TCustomForm& AForm) = 0;
    virtual void HideForm(TCustomForm& AForm) = 0;
    // Shows AForm modally and returns when its ModalResult is no longer
    // mrNone (a button, Esc, Enter, closing the window).
    virtual TModalResult ShowModal(TCustomForm& AForm) = 0;

    // A message box; returns the button pressed as a modal result.
    virtual TModalResult MessageDlg(std::string_view AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                    int AHelpContext) = 0;
    // Shows AMenu at screen position X, Y. The model has already recorded
    // its PopupComponent and called its OnPopup.
    virtual void Popup(TPopupMenu& AMenu, int X, int Y) = 0;
    // Shows the sub-items of AItem, an item of any menu or of none, as a
    // pop-up menu at screen position X, Y (a menu bar's drop-down made of
    // a tool button); choosing one runs its Click. Nothing for an item
    // without sub-items.
    virtual void PopupItems(TMenuItem& AItem, int X, int Y) = 0;
    // A help command for AFile (HELP_CONTENTS, HELP_CONTEXT with the
    // context number, HELP_QUIT). False when the help could not be shown.
    virtual bool Help(const std::string& AFile, int ACommand, std::int64_t AData) = 0;

    // Runs the message loop until Terminate; returns at once when nothing
    // can wait for the user (headless).
    virtual void Run(TApplication& AApplication) = 0;
    virtual void Terminate() = 0;
    virtual void ProcessMessages() = 0;

    // The frame between a form's outer size (Width, Height) and its client
    // size (ClientWidth, ClientHeight). The model converts one into the
    // other with it, so it must not change while forms exist. The default
    // is a classic sizeable window: a 4-pixel border and a 19-pixel caption.
    virtual TFrameExtents FormFrame() const { return {4, 23, 4, 4}; }
    // Runs a common dialog (a font dialog) modally; false when the user
    // cancelled or the widget set has none to show.
    virtual bool ExecuteDialog(TCommonDialog& /*ADialog*/) { return false; }

    // Text measuring, in pixels, as this widget set draws: how wide AText
    // (UTF-8, one line, drawn as it stands) is in AFont, and how wide a
    // part AFrame of a control is whose text is in AFont.
    virtual int TextWidth(const TFont& AFont, std::string_view AText) const = 0;
    virtual int FrameWidth(TTextFrame AFrame, const TFont& AFont) const = 0;
    // Draws a red outline around AControl, on top of it (AOn), or takes it
    // away. It goes with the control's peer; the headless set keeps a list
    // for tests to see.
    virtual void OutlineControl(TControl& AControl, bool AOn) = 0;
};

// The widget set in use. Until SetWidgetSet is called it is a
// THeadlessWidgetSet.
TWidgetSet& WidgetSet();
// Installs AWidgetSet; returns the one that was in use.
std::unique_ptr<TWidgetSet> SetWidgetSet(std::unique_ptr<TWidgetSet> AWidgetSet);

}  // namespace vcl
