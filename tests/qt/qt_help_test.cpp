// Message boxes, common dialogs and help on the Qt widget set: the help
// window at the contents and at a context, F1 on a highlighted menu item, a
// missing help file named in a message box.
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

#include <QTextBlock>
#include <QTextCursor>

#include <climits>
#include <fstream>

#include "qt/QtTesting.h"
#include "support/TempFolder.h"
#include "vcl/Framework.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"

using namespace vcl;
using namespace easier::test;

namespace {

QWidget* HelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow")
            return w;
    return nullptr;
}

QTextBrowser* HelpBrowser() { return HelpWindow() ? HelpWindow()->findChild<QTextBrowser*>("HelpBrowser") : nullptr; }

// Where the anchor AName shows in the help browser's viewport, in pixels
// from its top; INT_MIN when the page has no such anchor.
int AnchorShownAt(const QString& AName)
{
    QTextBrowser* browser = HelpBrowser();
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(AName)) {
                QTextCursor cursor(browser->document());
                cursor.setPosition(it.fragment().position());
                return browser->cursorRect(cursor).top();
            }
    return INT_MIN;
}

// What a message box showed, and which of its buttons was pressed.
struct TShownMessage {
    QString Text;
    QString Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

// Answers the next message box by pressing the button with text APress
// (its first button when empty), recording what it showed.
void AnswerMessage(TShownMessage& AShown, const QString& APress = {})
{
    WhenIdle([&AShown, APress] {
        auto* box = qobject_cast<QMessageBox*>(ModalWidget());
        if (!box)
            return;
        AShown.Text = box->text();
        AShown.Title = box->windowTitle();
        AShown.Icon = box->icon();
        QAbstractButton* press = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            AShown.Buttons << button->text().remove('&');
            if (!press && (APress.isEmpty() || button->text().remove('&') == APress))
                press = button;
        }
        QTest::mouseClick(press, Qt::LeftButton);
    });
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFrameworkClasses();
        Application->SetTitle("Easier");
        // A long page, so that the topic lies below the first screen, and
        // the topic at its end, as help files often have it.
        std::ofstream out(FFolder.Path() / "Demo.hlp");
        out << "<html><head><title>Demo Help</title></head><body><h1><a name=\"contents\"></a>Contents</h1>";
        for (int i = 0; i < 200; ++i)
            out << "<p>Line " << i << " of the contents.</p>";
        out << "<h2><a name=\"context-1\"></a>The Contents command</h2><p>Topic one.</p>";
        out << "</body></html>";
        out.close();
        Application->SetHelpFile((FFolder.Path() / "Demo.hlp").string());
    }
    void TearDown() override
    {
        if (QWidget* window = HelpWindow())
            window->close();
        Application->SetHelpFile({});
    }

    testing_support::TTempFolder FFolder;
};

TEST_F(HelpTest, MessageBoxShowsTextIconButtonsAndTheApplicationTitle)
{
    struct TCase {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        QString Press;
        QMessageBox::Icon Icon;
        QStringList Shown;
        TModalResult Expected;
    };
    const TCase cases[] = {
        {mtError, {mbOK}, "OK", QMessageBox::Critical, {"OK"}, mrOk},
        {mtConfirmation, mbOKCancel, "Cancel", QMessageBox::Question, {"OK", "Cancel"}, mrCancel},
        {mtWarning, mbYesNoCancel, "No", QMessageBox::Warning, {"Yes", "No", "Cancel"}, mrNo},
        {mtInformation, mbAbortRetryIgnore, "Retry", QMessageBox::Information, {"Abort", "Retry", "Ignore"}, mrRetry},
    };
    for (const TCase& c : cases) {
        TShownMessage shown;
        AnswerMessage(shown, c.Press);
        EXPECT_EQ(MessageDlg("Delete record?", c.Type, c.Buttons, 0), c.Expected) << c.Press.toStdString();
        EXPECT_EQ(shown.Text, "Delete record?");
        EXPECT_EQ(shown.Title, "Easier");
        EXPECT_EQ(shown.Icon, c.Icon);
        QStringList sortedShown = shown.Buttons;
        QStringList sortedExpected = c.Shown;
        sortedShown.sort();
        sortedExpected.sort();
        EXPECT_EQ(sortedShown, sortedExpected);
    }
}

TEST_F(HelpTest, FontDialogAnswersWithTheChosenFont)
{
    TFontDialog dialog(nullptr);
    struct TCase {
        const char* What;
        std::function<void(QFontDialog&)> Choose;
        QDialogButtonBox::StandardButton Press;
        bool Accepted;
        std::string Name;
        int Height;
        bool Bold;
    };
    const TCase cases[] = {
        {"unchanged", [](QFontDialog&) {}, QDialogButtonBox::Ok, true, "System", -13, false},
        {"cancelled", [](QFontDialog& d) { d.setCurrentFont(QFont("DejaVu Serif", 20)); }, QDialogButtonBox::Cancel,
         false, "System", -13, false},
        {"bold serif",
         [](QFontDialog& d) {
             QFont font("DejaVu Serif");
             font.setPixelSize(16);
             font.setBold(true);
             d.setCurrentFont(font);
         },
         QDialogButtonBox::Ok, true, "DejaVu Serif", -16, true},
    };
    for (const TCase& c : cases) {
        WhenIdle([&] {
            auto* shown = qobject_cast<QFontDialog*>(ModalWidget());
            if (!shown)
                return;
            c.Choose(*shown);
            QTest::mouseClick(shown->findChild<QDialogButtonBox*>()->button(c.Press), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.Execute(), c.Accepted) << c.What;
        EXPECT_EQ(dialog.Font()->Name(), c.Name) << c.What;
        EXPECT_EQ(dialog.Font()->Height(), c.Height) << c.What;
        EXPECT_EQ(dialog.Font()->Style().Contains(fsBold), c.Bold) << c.What;
    }
}

TEST_F(HelpTest, HelpWindowOpensAtTheContentsAndAtAContext)
{
    ASSERT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
    ASSERT_NE(HelpBrowser(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpWindow()->windowTitle(), "Demo Help");
    EXPECT_EQ(HelpBrowser()->source().fragment(), "contents");
    EXPECT_TRUE(HelpBrowser()->toPlainText().contains("Line 0 of the contents."));
    const int atContents = HelpBrowser()->verticalScrollBar()->value();

    ASSERT_TRUE(Application->HelpContext(1));
    EXPECT_EQ(HelpBrowser()->source().fragment(), "context-1");
    const int atTopic = HelpBrowser()->verticalScrollBar()->value();
    EXPECT_GT(atTopic, atContents + HelpBrowser()->viewport()->height()) << "the topic is scrolled to";
    // At the top of the window, though it is the last of the page.
    const int shownAt = AnchorShownAt("context-1");
    EXPECT_GE(shownAt, 0);
    EXPECT_LT(shownAt, HelpBrowser()->fontMetrics().height()) << "the topic's heading is the first line shown";

    // Back to the contents.
    ASSERT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
    EXPECT_EQ(HelpBrowser()->verticalScrollBar()->value(), atContents);

    ASSERT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
    EXPECT_FALSE(HelpWindow()->isVisible());
}

TEST_F(HelpTest, MissingHelpFileOrTopicIsNamedInAMessageBox)
{
    struct TCase {
        std::string File;
        int Command;
        QString Part;
    };
    const TCase cases[] = {
        {"Missing.hlp", HELP_CONTENTS, "\"Missing.hlp\""},
        {(FFolder.Path() / "Demo.hlp").string(), HELP_CONTEXT, "help context 7"},
    };
    for (const TCase& c : cases) {
        Application->SetHelpFile(c.File);
        TShownMessage shown;
        AnswerMessage(shown);
        EXPECT_FALSE(Application->HelpCommand(c.Command, 7)) << c.File;
        EXPECT_TRUE(shown.Text.contains(c.Part)) << shown.Text.toStdString();
        EXPECT_EQ(shown.Icon, QMessageBox::Critical);
    }
}

TEST_F(HelpTest, F1OnTheHighlightedMenuItemOpensItsContext)
{
    TForm form(nullptr);
    form.SetName("Form1");
    form.SetBounds(200, 150, 400, 300);
    auto* menu = new TMainMenu(&form);
    menu->SetName("MainMenu1");
    auto* help = new TMenuItem(&form);
    help->SetName("Help1");
    help->SetCaption("&Help");
    menu->Items()->Add(help);
    auto* contents = new TMenuItem(&form);
    contents->SetName("Contents1");
    contents->SetCaption("&Contents");
    contents->SetHelpContext(1);
    contents->SetOnClick(TNotifyEvent([](TObject*) { Application->HelpCommand(HELP_CONTENTS, 0); }));
    help->Add(contents);
    form.SetMenu(menu);
    form.Show();

    QMenuBar* bar = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Form1")
            bar = w->findChild<QMenuBar*>("MainMenu1");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
    QAction* helpAction = bar->actions().value(0);
    auto openHelpMenu = [&]() -> QMenu* {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(helpAction).center());
        if (!WaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };

    // F1 on the highlighted "Contents": the help of context 1.
    QMenu* popup = openHelpMenu();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Down);
    ASSERT_EQ(popup->activeAction(), popup->actions().value(0));
    QTest::keyClick(popup, Qt::Key_F1);
    ASSERT_NE(HelpBrowser(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpBrowser()->source().fragment(), "context-1");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu closes";
    // Its topic at the top, the window over the form.
    const int shownAt = AnchorShownAt("context-1");
    EXPECT_GE(shownAt, 0);
    EXPECT_LT(shownAt, HelpBrowser()->fontMetrics().height());
    const QRect formFrame = bar->window()->frameGeometry();
    const QRect helpFrame = HelpWindow()->frameGeometry();
    // Centred as far as the window's frame is known before it first shows.
    EXPECT_LE((helpFrame.center() - formFrame.center()).manhattanLength(), 12)
        << "form " << formFrame.x() << "," << formFrame.y() << " help " << helpFrame.x() << "," << helpFrame.y();

    // Choosing "Contents" opens the contents.
    popup = openHelpMenu();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions().value(0)).center());
    EXPECT_EQ(HelpBrowser()->source().fragment(), "contents");
}

}  // namespace

EASIER_QT_TEST_MAIN()
