// The Qt widget set: the application, the message loop, message boxes,
// help, and the peer registry. Forms and menus are in QtWSForms.cpp and
// QtWSMenus.cpp.
#include "vcl/qt/QtWidgetSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include <cstdlib>
#include <map>

#include "vcl/controls/Dialogs.h"
#include "vcl/core/TypInfo.h"
#include "vcl/qt/QtDialogs_p.h"
#include "vcl/qt/QtGraphics_p.h"
#include "vcl/help/Help.h"
#include "vcl/qt/QtHelp_p.h"
#include "vcl/qt/QtWSControls_p.h"
#include "vcl/qt/QtWSForms_p.h"
#include "vcl/qt/QtWidgetSet_p.h"

namespace vcl {

namespace qt {

namespace {

std::map<const TClassInfo*, TPeerFactory>& Registry()
{
    static std::map<const TClassInfo*, TPeerFactory> registry;
    return registry;
}

// Set once the program is past main: Qt's own statics may be gone, so the
// widget set then leaves its Qt objects to the process's end.
bool Exiting = false;

int DefaultArgc = 1;
char DefaultArg0[] = "easier";
char* DefaultArgv[] = {DefaultArg0, nullptr};

QMessageBox::Icon IconOf(TMsgDlgType AType)
{
    switch (AType) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

struct TButtonMap {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;
    TModalResult Result;
};
constexpr TButtonMap ButtonMap[] = {
    {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},             {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbHelp, QMessageBox::Help, mrNone},       {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
};
static_assert(std::size(ButtonMap) == mbAll + 1, "one entry per TMsgDlgBtn");

}  // namespace

void RegisterWSComponent(const TClassInfo& AClass, TPeerFactory AFactory) { Registry()[&AClass] = AFactory; }

TPeerFactory FindWSComponent(const TClassInfo& AClass)
{
    const auto& registry = Registry();
    for (const TClassInfo* c = &AClass; c; c = c->Parent) {
        auto found = registry.find(c);
        if (found != registry.end())
            return found->second;
    }
    return nullptr;
}

QWidget* DialogParent()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    return window;
}

void BringToFront(QWidget* AWindow)
{
    // The offscreen platform has no stacking and says so on every raise.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        AWindow->raise();
    AWindow->activateWindow();
}

}  // namespace qt

using namespace qt;

TQtWidgetSet::TQtWidgetSet() : TQtWidgetSet(DefaultArgc, DefaultArgv) {}

TQtWidgetSet::TQtWidgetSet(int& AArgc, char** AArgv) : d(std::make_unique<TQtWidgetSetPrivate>())
{
    if (!QApplication::instance())
        d->OwnApplication = new QApplication(AArgc, AArgv);
    // NOTE: the holder of the widget set in use must exist before the exit
    // handler is registered, so that the handler runs before the holder
    // destroys this widget set at exit.
    (void)WidgetSet();
    static const bool registered = (std::atexit([] { Exiting = true; }), true);
    (void)registered;
    // The model decides when the program ends: its main form's closing
    // terminates the application.
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterQtWSComponents();
}

TQtWidgetSet::~TQtWidgetSet()
{
    if (Exiting) {
        (void)d->HelpWindow.release();
        return;
    }
    d->HelpWindow.reset();
    // Widgets that peers still hold would outlive a deleted application;
    // then it stays until the process ends.
    if (d->OwnApplication && QApplication::allWidgets().isEmpty())
        delete d->OwnApplication;
}

std::unique_ptr<TWSPeer> TQtWidgetSet::CreatePeer(TComponent& AComponent)
{
    TPeerFactory factory = FindWSComponent(AComponent.ClassType());
    return factory ? factory(AComponent) : nullptr;
}

void TQtWidgetSet::ShowForm(TCustomForm& AForm) { ShowFormWindow(AForm); }

void TQtWidgetSet::HideForm(TCustomForm& AForm) { HideFormWindow(AForm); }

TModalResult TQtWidgetSet::ShowModal(TCustomForm& AForm) { return RunModalForm(AForm, d->Terminated); }

void TQtWidgetSet::Popup(TPopupMenu& AMenu, int X, int Y) { ShowPopupMenu(AMenu, X, Y); }

void TQtWidgetSet::PopupItems(TMenuItem& AItem, int X, int Y) { ShowItemsPopup(AItem, X, Y); }

TModalResult TQtWidgetSet::MessageDlg(std::string_view AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                      int AHelpContext)
{
    QMessageBox box(IconOf(AType), ApplicationTitle(), ToQString(AMessage), QMessageBox::NoButton, DialogParent());
    box.setObjectName(QStringLiteral("MessageDlg"));
    if (AButtons.Empty())
        AButtons = {mbOK};
    for (const TButtonMap& b : ButtonMap)
        if (AButtons.Contains(b.Button))
            box.addButton(b.Standard);
    // The Help button asks for the message's help and keeps the box open.
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        QMessageBox::StandardButton pressed = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
        if (pressed == QMessageBox::Help) {
            if (AHelpContext != 0)
                ApplicationHelpContext(AHelpContext);
            continue;
        }
        for (const TButtonMap& b : ButtonMap)
            if (b.Standard == pressed)
                return b.Result;
        return mrCancel;  // closed without a button
    }
}

bool TQtWidgetSet::Help(const std::string& AFile, int ACommand, std::int64_t AData)
{
    THelpTopic topic;
    try {
        topic = ResolveHelpCommand(AFile, ACommand, AData);
    } catch (const EHelpError& e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        return false;
    }
    if (topic.Action == THelpAction::Quit) {
        if (d->HelpWindow)
            d->HelpWindow->close();
        return true;
    }
    if (!d->HelpWindow)
        d->HelpWindow = std::make_unique<THelpWindow>();
    d->HelpWindow->ShowTopic(topic, MainFormWindow());
    return true;
}

void TQtWidgetSet::Run(TApplication& AApplication)
{
    (void)AApplication;
    if (d->Terminated) {
        d->Terminated = false;
        return;
    }
    ++d->RunDepth;
    QEventLoop loop;
    loop.exec();
    --d->RunDepth;
    d->Terminated = false;
}

void TQtWidgetSet::Terminate()
{
    d->Terminated = true;
    // Ends every running loop: the main one and the modal ones in it.
    QCoreApplication::exit(0);
}

bool TQtWidgetSet::Terminated() const { return d->Terminated; }

void TQtWidgetSet::ProcessMessages() { QApplication::processEvents(); }

bool TQtWidgetSet::ExecuteDialog(TCommonDialog& ADialog)
{
    if (auto* fileDialog = dynamic_cast<TOpenDialog*>(&ADialog))
        return qt::ExecuteFileDialog(*fileDialog);
    if (auto* fontDialog = dynamic_cast<TFontDialog*>(&ADialog))
        return qt::ExecuteFontDialog(*fontDialog);
    if (auto* colorDialog = dynamic_cast<TColorDialog*>(&ADialog))
        return qt::ExecuteColorDialog(*colorDialog);
    return false;
}

int TQtWidgetSet::TextWidth(const TFont& AFont, std::string_view AText) const
{
    return QFontMetrics(ToQFont(AFont)).horizontalAdvance(ToQString(AText));
}

int TQtWidgetSet::FrameWidth(TTextFrame AFrame, const TFont& AFont) const
{
    QStyle* style = QApplication::style();
    const QFont font = ToQFont(AFont);
    const QFontMetrics metrics(font);
    // What a style adds to contents far wider than any minimum it keeps.
    constexpr int wide = 10000;
    const QSize contents(wide, metrics.height());
    switch (AFrame) {
    case TTextFrame::PushButton: {
        QStyleOptionButton option;
        option.fontMetrics = metrics;
        option.text = QStringLiteral("M");
        return style->sizeFromContents(QStyle::CT_PushButton, &option, contents, nullptr).width() - wide;
    }
    case TTextFrame::ButtonGlyph:
        // QPushButton puts its icon and four pixels before the text.
        return style->pixelMetric(QStyle::PM_ButtonIconSize) + 4;
    case TTextFrame::CheckBox:
    case TTextFrame::RadioButton: {
        QStyleOptionButton option;
        option.fontMetrics = metrics;
        option.text = QStringLiteral("M");
        const auto type = AFrame == TTextFrame::CheckBox ? QStyle::CT_CheckBox : QStyle::CT_RadioButton;
        return style->sizeFromContents(type, &option, contents, nullptr).width() - wide;
    }
    case TTextFrame::HeaderSection: {
        QStyleOptionHeader option;
        option.fontMetrics = metrics;
        option.text = QStringLiteral("M");
        const int needed = style->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), nullptr).width();
        return needed - metrics.size(0, option.text).width();
    }
    case TTextFrame::GroupBoxTitle: {
        QStyleOptionGroupBox option;
        option.fontMetrics = metrics;
        option.text = QStringLiteral("M");
        option.rect = QRect(0, 0, wide, 10 * metrics.height());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = Qt::AlignLeft;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, nullptr);
        // The title's offset from the left edge, kept on the right too,
        // and what the label adds around its text.
        return 2 * label.left() + label.width() - metrics.horizontalAdvance(option.text);
    }
    case TTextFrame::ScrollBar:
        return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    case TTextFrame::ToolButton: {
        // QToolButton gives its text a space's width on each side, then
        // the style its frame; it measures the text's box, which may stand
        // a pixel out of the text's advance.
        QStyleOptionToolButton option;
        option.fontMetrics = metrics;
        option.text = QStringLiteral("M");
        option.toolButtonStyle = Qt::ToolButtonTextOnly;
        return style->sizeFromContents(QStyle::CT_ToolButton, &option, contents, nullptr).width() - wide +
               2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 1;
    }
    }
    return 0;
}

void TQtWidgetSet::OutlineControl(TControl& AControl, bool AOn)
{
    if (qt::TQtControlPeer* peer = qt::PeerOf(&AControl))
        peer->SetOutlined(AOn);
}

}  // namespace vcl
