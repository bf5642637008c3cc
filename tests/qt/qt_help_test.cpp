// Message boxes, common dialogs and help on the Qt widget set: the help
// window at the contents and at a context, F1 on a highlighted menu item, a
// missing help file named in a message box.
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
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

// Searches the top-level widgets afresh on each call, so no pointer is kept between steps. A
// window that has been closed but still exists is found too, so callers test isVisible()
// separately; null means that no such window exists.
QWidget* HelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow")
            return w;
    return nullptr;
}

// Null while there is no help window, so tests assert on this before they read the page or call
// AnchorShownAt.
QTextBrowser* HelpBrowser() { return HelpWindow() ? HelpWindow()->findChild<QTextBrowser*>("HelpBrowser") : nullptr; }

// Where the anchor AName shows in the help browser's viewport, in pixels
// from its top; INT_MIN when the page has no such anchor.
int AnchorShownAt(const QString& AName)
{
    // Needs an open help window, since the browser is used without a check.
    QTextBrowser* browser = HelpBrowser();
    // Anchor names sit in the character format of text fragments, so the search walks each block
    // of the document and each fragment in it.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(AName)) {
                QTextCursor cursor(browser->document());
                cursor.setPosition(it.fragment().position());
                // cursorRect is relative to the viewport: 0 is the top edge, and an anchor
                // scrolled off above gives a negative value. Tests that expect 0 or more therefore
                // also fail on INT_MIN.
                return browser->cursorRect(cursor).top();
            }
    return INT_MIN;
}

// What a message box showed, and which of its buttons was pressed.
struct TShownMessage {
    QString Text;
    QString Title;
    // NoIcon is what remains when no message box came up, and no test expects it, so the icon
    // check fails in that case.
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

// Answers the next message box by pressing the button with text APress
// (its first button when empty), recording what it showed.
void AnswerMessage(TShownMessage& AShown, const QString& APress = {})
{
    // Must be called before the code that opens the box, because that call does not return until
    // the box is answered. AShown is captured by reference and has to outlive the box; APress is
    // captured by copy, since a default argument is gone by the time this runs.
    WhenIdle([&AShown, APress] {
        auto* box = qobject_cast<QMessageBox*>(ModalWidget());
        if (!box)
            return;
        AShown.Text = box->text();
        AShown.Title = box->windowTitle();
        AShown.Icon = box->icon();
        QAbstractButton* press = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            // Strips the mnemonic mark from a copy of the label, so "&Yes" is recorded and matched
            // as "Yes". The loop goes on after a match so that the labels of all the buttons are
            // recorded.
            AShown.Buttons << button->text().remove('&');
            if (!press && (APress.isEmpty() || button->text().remove('&') == APress))
                press = button;
        }
        QTest::mouseClick(press, Qt::LeftButton);
    });
}

// Gives each test its own help page with two anchors, "contents" at the top and "context-1" at the
// end. Application is shared between the tests, so whatever is set on it here has to be undone in
// TearDown.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFrameworkClasses();
        // Message boxes are expected to carry this as their window title.
        Application->SetTitle("Easier");
        // A long page, so that the topic lies below the first screen, and
        // the topic at its end, as help files often have it.
        std::ofstream out(FFolder.Path() / "Demo.hlp");
        out << "<html><head><title>Demo Help</title></head><body><h1><a name=\"contents\"></a>Contents</h1>";
        for (int i = 0; i < 200; ++i)
            out << "<p>Line " << i << " of the contents.</p>";
        // The only context on the page is 1; the missing-topic test relies on 7 not being there.
        out << "<h2><a name=\"context-1\"></a>The Contents command</h2><p>Topic one.</p>";
        out << "</body></html>";
        // Flushes the page to disk before the help file is named to the application.
        out.close();
        Application->SetHelpFile((FFolder.Path() / "Demo.hlp").string());
    }
    void TearDown() override
    {
        // The help window is not owned by the fixture, so one left open by a test would still be
        // there in the next.
        if (QWidget* window = HelpWindow())
            window->close();
        Application->SetHelpFile({});
    }

    // Lives until after TearDown, so the folder object is still there while the help window is
    // being closed.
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
    // Each case pairs a dialog type with its icon and a button set with its labels, and presses a
    // button whose result differs from those of the other cases.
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
        // Both lists are sorted because the order in which a box reports its buttons is not part
        // of what is tested.
        QStringList sortedShown = shown.Buttons;
        QStringList sortedExpected = c.Shown;
        sortedShown.sort();
        sortedExpected.sort();
        EXPECT_EQ(sortedShown, sortedExpected);
    }
}

TEST_F(HelpTest, FontDialogAnswersWithTheChosenFont)
{
    // One dialog serves all the cases, so their order matters: "cancelled" must still give the
    // font left by "unchanged", and "bold serif" comes last because it changes that font.
    TFontDialog dialog(nullptr);
    struct TCase {
        const char* What;
        // Runs on the Qt dialog while it is up, before the button is pressed.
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
             // Set in pixels rather than points, so the result does not depend on the screen's
             // resolution. A Height below zero gives the size in pixels: 16 here comes back as
             // -16.
             font.setPixelSize(16);
             font.setBold(true);
             d.setCurrentFont(font);
         },
         QDialogButtonBox::Ok, true, "DejaVu Serif", -16, true},
    };
    for (const TCase& c : cases) {
        // Queued before Execute, which blocks until the dialog closes; the references captured
        // here stay valid because Execute returns within the same pass of the loop.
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

// Presses a file dialog's Open or Save button.
void PressAccept(QFileDialog& ADialog)
{
    // The box holds either an Open or a Save button depending on the accept mode, and asking for
    // the other one would give null.
    QPushButton* button = ADialog.findChild<QDialogButtonBox*>("buttonBox")->button(
        ADialog.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    // A disabled button would ignore the click and leave the dialog up. A failed assertion returns
    // from this function only, not from the test that called it.
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// A file dialog comes up as Qt's, with the model's title, filters and
// folder; what the user types and accepts comes back in FileName, Files
// and FilterIndex, and OnCanClose can keep the dialog open.
TEST_F(HelpTest, FileDialogsAnswerWithTheChosenFiles)
{
    // Separate from the fixture's folder, so the help page is not among the files.
    testing_support::TTempFolder folder;
    for (const char* name : {"one.txt", "two.txt", "data.csv"})
        std::ofstream(folder.Path() / name) << "x";
    const std::string dir = folder.Path().string();
    struct TCase {
        const char* What;
        bool Save;
        TOpenOptions Options;
        const char* Typed;  // nullptr: cancel
        // Counts from 1, as FilterIndex does.
        int ChooseFilter;   // 0: the one offered
        bool Accepted;
        std::vector<std::string> Files;
        int FilterIndex;
    };
    // Filter 2 is offered each time. "cancelled" picks filter 3 first, yet FilterIndex must stay
    // 2. "report" is saved under filter 1, the CSV one, and still gets ".txt", because the
    // extension comes from SetDefaultExt and not from the filter.
    const TCase cases[] = {
        {"cancelled", false, DefaultOpenOptions, nullptr, 3, false, {}, 2},
        {"one file", false, DefaultOpenOptions + TOpenOptions{ofFileMustExist}, "one.txt", 0, true, {dir + "/one.txt"},
         2},
        {"several files", false, DefaultOpenOptions + TOpenOptions{ofAllowMultiSelect}, "\"one.txt\" \"data.csv\"", 3,
         true, {dir + "/one.txt", dir + "/data.csv"}, 3},
        {"a new name, given the default extension", true, DefaultOpenOptions, "report", 1, true,
         {dir + "/report.txt"}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TOpenDialog> dialog =
            c.Save ? std::make_unique<TSaveDialog>(nullptr) : std::make_unique<TOpenDialog>(nullptr);
        dialog->SetTitle("Pick a file");
        // Pairs of label and masks split by bars, with semicolons between masks. Qt is expected to
        // show the second pair as "Text files (*.txt *.text)".
        dialog->SetFilter("CSV files|*.csv|Text files|*.txt;*.text|All files|*");
        dialog->SetFilterIndex(2);
        dialog->SetInitialDir(dir);
        dialog->SetDefaultExt("txt");
        dialog->SetOptions(c.Options);
        QString title;
        QStringList filters;
        QString selectedFilter;
        QString shownDir;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        WhenIdle([&] {
            auto* shown = qobject_cast<QFileDialog*>(ModalWidget());
            if (!shown)
                return;
            title = shown->windowTitle();
            filters = shown->nameFilters();
            selectedFilter = shown->selectedNameFilter();
            shownDir = shown->directory().absolutePath();
            mode = shown->acceptMode();
            // Turns the 1-based choice into a list index: 3 takes nameFilters()[2], "All files
            // (*)".
            if (c.ChooseFilter)
                shown->selectNameFilter(shown->nameFilters()[c.ChooseFilter - 1]);
            if (!c.Typed) {
                shown->reject();
                return;
            }
            // Several files are typed as quoted names separated by a space, which is how Qt's file
            // name box takes a multiple selection.
            shown->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromUtf8(c.Typed));
            PressAccept(*shown);
        });
        EXPECT_EQ(dialog->Execute(), c.Accepted);
        EXPECT_EQ(title, "Pick a file");
        EXPECT_EQ(filters, (QStringList{"CSV files (*.csv)", "Text files (*.txt *.text)", "All files (*)"}));
        // Shown as the form names it (Qt keeps the masks out of sight).
        EXPECT_TRUE(selectedFilter.startsWith("Text files")) << selectedFilter.toStdString();
        EXPECT_EQ(shownDir.toStdString(), dir);
        EXPECT_EQ(mode, c.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A cancelled dialog must leave Files and FileName empty; otherwise FileName is the first
        // entry of Files.
        EXPECT_EQ(dialog->Files()->ToVector(), c.Files);
        EXPECT_EQ(dialog->FileName(), c.Files.empty() ? std::string() : c.Files.front());
        EXPECT_EQ(dialog->FilterIndex(), c.FilterIndex);
    }

    // OnCanClose refuses the first name: the dialog stays up for another.
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir);
    std::vector<std::string> asked;
    // The handler reads FileName, so the candidate must already be in the dialog when it is asked.
    // The first call makes the size 1 and refuses; the second makes it 2 and allows the close.
    dialog.SetOnCanClose(TCloseQueryEvent([&](TObject*, bool& ACanClose) {
        asked.push_back(dialog.FileName());
        ACanClose = asked.size() > 1;
    }));
    bool stayedUp = false;
    WhenIdle([&] {
        auto* shown = qobject_cast<QFileDialog*>(ModalWidget());
        if (!shown)
            return;
        shown->selectFile("one.txt");
        PressAccept(*shown);
        // The click is handled before mouseClick returns, so the refusal has already taken effect
        // here and the same dialog can be given a second name.
        stayedUp = shown->isVisible();
        shown->selectFile("two.txt");
        PressAccept(*shown);
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(asked, (std::vector<std::string>{dir + "/one.txt", dir + "/two.txt"}));
    EXPECT_EQ(dialog.FileName(), dir + "/two.txt");
}

TEST_F(HelpTest, ColorDialogAnswersWithTheChosenColor)
{
    TColorDialog dialog(nullptr);
    // Entries are named by slot: ColorA is Qt's custom colour 0 and ColorC is number 2. Values are
    // hex in the order blue, green, red.
    dialog.CustomColors()->SetStrings(std::vector<std::string>{"ColorA=00FF00"});
    struct TCase {
        const char* What;
        TColor Offer;
        bool Accept;  // else cancel
        TColor Color;
        std::vector<std::string> Custom;
    };
    // The dialog is shared, so custom colours build up. In "cancelled" slot 2 is set in Qt but
    // must not reach the list; "blue" accepts it, and the last case still has it although it is
    // cancelled. Pure blue comes back as 0xFF0000, since blue is the high byte.
    const TCase cases[] = {
        {"cancelled", clRed, false, clRed, {"ColorA=00FF00"}},
        {"blue", clRed, true, 0xFF0000, {"ColorA=00FF00", "ColorC=563412"}},
        {"a system colour offered", clBtnFace, false, clBtnFace, {"ColorA=00FF00", "ColorC=563412"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        dialog.SetColor(c.Offer);
        QColor offered;
        QColor customA;
        WhenIdle([&] {
            auto* shown = qobject_cast<QColorDialog*>(ModalWidget());
            if (!shown)
                return;
            offered = shown->currentColor();
            customA = QColorDialog::customColor(0);
            shown->setCurrentColor(QColor(0, 0, 255));
            // Red 12, green 34, blue 56 is expected back as "ColorC=563412".
            QColorDialog::setCustomColor(2, QColor(0x12, 0x34, 0x56));
            const auto press = c.Accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
            QTest::mouseClick(shown->findChild<QDialogButtonBox*>()->button(press), Qt::LeftButton);
        });
        // Resolves a system colour such as clBtnFace to plain RGB, which is what Qt must have been
        // offered. Color() itself must still return the system constant after a cancel.
        const std::uint32_t offer = ColorToRGB(c.Offer);  // 0x00BBGGRR
        EXPECT_EQ(dialog.Execute(), c.Accept);
        // Takes red from the low byte and blue from the third: 0x0000FF gives qRgb(255, 0, 0).
        EXPECT_EQ(offered.rgb(), qRgb(int(offer & 0xFF), int((offer >> 8) & 0xFF), int(offer >> 16)));
        EXPECT_EQ(customA.rgb(), qRgb(0, 0xFF, 0));
        EXPECT_EQ(dialog.Color(), c.Color);
        EXPECT_EQ(dialog.CustomColors()->ToVector(), c.Custom);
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
    // Kept as the reference for both the jump to the topic and the return from it.
    const int atContents = HelpBrowser()->verticalScrollBar()->value();

    ASSERT_TRUE(Application->HelpContext(1));
    EXPECT_EQ(HelpBrowser()->source().fragment(), "context-1");
    const int atTopic = HelpBrowser()->verticalScrollBar()->value();
    // More than one viewport height further down, so the topic could not have been in view from
    // the contents.
    EXPECT_GT(atTopic, atContents + HelpBrowser()->viewport()->height()) << "the topic is scrolled to";
    // At the top of the window, though it is the last of the page.
    const int shownAt = AnchorShownAt("context-1");
    EXPECT_GE(shownAt, 0);
    EXPECT_LT(shownAt, HelpBrowser()->fontMetrics().height()) << "the topic's heading is the first line shown";

    // Back to the contents.
    ASSERT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
    EXPECT_EQ(HelpBrowser()->verticalScrollBar()->value(), atContents);

    ASSERT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
    // Quitting hides the window but does not destroy it, as HelpWindow() is still used here.
    EXPECT_FALSE(HelpWindow()->isVisible());
}

TEST_F(HelpTest, MissingHelpFileOrTopicIsNamedInAMessageBox)
{
    struct TCase {
        std::string File;
        int Command;
        QString Part;
    };
    // The first case names a file that does not exist, the second an existing file without the
    // topic. Both pass 7, but only the context command is expected to name it in the message.
    const TCase cases[] = {
        {"Missing.hlp", HELP_CONTENTS, "\"Missing.hlp\""},
        {(FFolder.Path() / "Demo.hlp").string(), HELP_CONTEXT, "help context 7"},
    };
    for (const TCase& c : cases) {
        Application->SetHelpFile(c.File);
        TShownMessage shown;
        // With no button named, the first one is pressed.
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
    // The menu and its items are created with the form as owner, so the test does not delete them.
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
    // The click leads to "contents" while the help context leads to "context-1", so the fragment
    // shown tells which of the two paths was taken.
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
    // Clicks the bar's first entry and waits for its popup; null when none appears in time, which
    // the callers assert on.
    auto openHelpMenu = [&]() -> QMenu* {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(helpAction).center());
        if (!WaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };

    // F1 on the highlighted "Contents": the help of context 1.
    QMenu* popup = openHelpMenu();
    ASSERT_NE(popup, nullptr);
    // Opening the menu by mouse need not highlight an item, and F1 takes its context from the
    // highlighted one, so Down selects "Contents" first.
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
    // The menu bar's top-level window is the form's own widget, so this is the form's frame on the
    // screen.
    const QRect formFrame = bar->window()->frameGeometry();
    const QRect helpFrame = HelpWindow()->frameGeometry();
    // Centred as far as the window's frame is known before it first shows.
    EXPECT_LE((helpFrame.center() - formFrame.center()).manhattanLength(), 12)
        << "form " << formFrame.x() << "," << formFrame.y() << " help " << helpFrame.x() << "," << helpFrame.y();

    // Choosing "Contents" opens the contents.
    popup = openHelpMenu();
    // F1 closed the first popup, so the menu has to be opened again and the earlier pointer must
    // not be reused.
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions().value(0)).center());
    // The window still showed "context-1" from F1, so this change proves that the click ran
    // OnClick.
    EXPECT_EQ(HelpBrowser()->source().fragment(), "contents");
}

}  // namespace

EASIER_QT_TEST_MAIN()
