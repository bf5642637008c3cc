/*
 * Replaces a screen with in-memory records and scripted answers. Calls that show something append
 * to a record, while modal forms, message boxes and common dialogs go to an installed responder or
 * fall back to a fixed default, so no event loop is run. THeadlessScope swaps a new set in through
 * SetWidgetSet and puts the former one back when it ends, so nested scopes must end in reverse
 * order.
 */
#include "vcl/widgetset/Headless.h"

#include "vcl/controls/Graphics.h"
#include "vcl/controls/Menus.h"

namespace vcl {

TModalResult ModalResultOf(TMsgDlgBtn AButton)
{
    switch (AButton) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbHelp:
        break;
    }
    return mrNone;
}

// Responders and HelpResult stay as they are; only what was recorded is dropped.
void THeadlessWidgetSet::ClearRecords()
{
    FMessages.clear();
    FHelpRequests.clear();
    FPopups.clear();
    FShownForms.clear();
    FModalForms.clear();
    FOutlined.clear();
    FTerminated = false;
    FRunCount = 0;
}

std::unique_ptr<TWSPeer> THeadlessWidgetSet::CreatePeer(TComponent&) { return nullptr; }

void THeadlessWidgetSet::ShowForm(TCustomForm& AForm) { FShownForms.push_back(&AForm); }

void THeadlessWidgetSet::HideForm(TCustomForm&) {}

TModalResult THeadlessWidgetSet::ShowModal(TCustomForm& AForm)
{
    FModalForms.push_back(&AForm);
    return ModalResponder ? ModalResponder(AForm) : mrCancel;
}

TModalResult THeadlessWidgetSet::MessageDlg(std::string_view AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                            int AHelpContext)
{
    TMessageRecord record{std::string(AMessage), AType, AButtons, AHelpContext, mrNone};
    if (MessageResponder) {
        record.Result = MessageResponder(record);
    } else {
        // With mbOK and mbCancel the loop stops at mbOK and answers mrOk. An empty set, or Help
        // alone, leaves mrNone.
        for (TMsgDlgBtn button : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll}) {
            if (AButtons.Contains(button)) {
                record.Result = ModalResultOf(button);
                break;
            }
        }
    }
    FMessages.push_back(record);
    return record.Result;
}

void THeadlessWidgetSet::Popup(TPopupMenu& AMenu, int X, int Y)
{
    FPopups.push_back({&AMenu, AMenu.PopupComponent(), X, Y});
}

void THeadlessWidgetSet::PopupItems(TMenuItem& AItem, int X, int Y)
{
    if (AItem.Count() > 0)
        FPopups.push_back({nullptr, nullptr, X, Y, &AItem});
}

bool THeadlessWidgetSet::Help(const std::string& AFile, int ACommand, std::int64_t AData)
{
    FHelpRequests.push_back({AFile, ACommand, AData});
    return HelpResult;
}

void THeadlessWidgetSet::Run(TApplication&) { ++FRunCount; }

void THeadlessWidgetSet::Terminate() { FTerminated = true; }

bool THeadlessWidgetSet::ExecuteDialog(TCommonDialog& ADialog)
{
    return DialogResponder ? DialogResponder(ADialog) : false;
}

// Adding 2 before the integer division rounds to nearest: size 11 gives 35 / 5 = 7, for 6.6.
int HeadlessCharWidth(const TFont& AFont) { return (3 * AFont.PixelSize() + 2) / 5; }

int THeadlessWidgetSet::TextWidth(const TFont& AFont, std::string_view AText) const
{
    int characters = 0;
    // "\xC3\x84r" is three bytes but counts as two characters, because 0x84 is a continuation
    // byte.
    for (unsigned char c : AText)
        if ((c & 0xC0) != 0x80)  // not a continuation byte
            ++characters;
    return characters * HeadlessCharWidth(AFont);
}

int THeadlessWidgetSet::FrameWidth(TTextFrame AFrame, const TFont&) const
{
    return HeadlessFrameWidths[static_cast<std::size_t>(AFrame)];
}

void THeadlessWidgetSet::OutlineControl(TControl& AControl, bool AOn)
{
    if (AOn)
        FOutlined.insert(&AControl);
    else
        FOutlined.erase(&AControl);
}

THeadlessScope::THeadlessScope()
{
    auto set = std::make_unique<THeadlessWidgetSet>();
    FSet = set.get();
    FPrevious = SetWidgetSet(std::move(set));
}

// FPrevious is null when no set was in use before; the next WidgetSet() call then builds a new
// default.
THeadlessScope::~THeadlessScope() { SetWidgetSet(std::move(FPrevious)); }

}  // namespace vcl
