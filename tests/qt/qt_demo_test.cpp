// The demo "Easier" on real Qt widgets, driven as a user drives it: it comes
// up in Swedish; a right click and "Språk" translate the control under the
// mouse into the language picked; the picker can be left; the grid writes
// through; help opens; a broken demo table is reported.
#include <QAbstractItemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <filesystem>

#include "chanlang/forms/Chanlang.h"
#include "qt/QtTesting.h"
#include "support/DemoFolder.h"
#include "support/Sql.h"
#include "support/TempFolder.h"
#include "vcl/Framework.h"

using namespace vcl;
using namespace easier::test;
using chanlang::TForm1;

namespace {

// The literals hold UTF-8 bytes, written as escapes outside ASCII; QString compares as UTF-16, so
// they are decoded here before any comparison.
QString Q(const char* AUtf8) { return QString::fromUtf8(AUtf8); }

// Looks by object name among the visible top-level windows only. A hidden or deleted window gives
// nullptr, so the tests can wait for a window to come up as well as for one to go.
QWidget* TopLevel(const char* AName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == AName && w->isVisible())
            return w;
    return nullptr;
}

// The demo in a folder of its own: copies of the demo tables and help.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override { Application->SetHelpFile("Lumera.hlp"); }

    // Brings the form up in the ordinary mode. The assertion leaves only this function when the
    // window does not show within WaitFor's five seconds.
    void Start()
    {
        Application->CreateForm(FForm);
        FForm->Show();
        ASSERT_TRUE(WaitFor([] { return TopLevel("Form1") != nullptr; }));
    }

    // Needs Form1 on the screen, as the result of TopLevel is used at once. Gives nullptr when no
    // descendant has both the name and the type W, which Text relies on to tell the kinds of
    // control apart.
    template <class W = QWidget>
    W* Widget(const char* AName) const
    {
        return TopLevel("Form1")->findChild<W*>(AName);
    }
    // Tries the kinds of widget in turn, as each keeps its text in a different property; check
    // boxes and push buttons both pass as QAbstractButton. An unknown name gives an empty string
    // rather than a failure.
    QString Text(const char* AName) const
    {
        if (auto* label = Widget<QLabel>(AName))
            return label->text();
        if (auto* button = Widget<QAbstractButton>(AName))
            return button->text();
        if (auto* box = Widget<QGroupBox>(AName))
            return box->title();
        // A panel paints its caption and names it for accessibility.
        return Widget(AName) ? Widget(AName)->accessibleName() : QString();
    }
    // Read from the model, in column order, so a title counts even when its column is scrolled out
    // of view.
    QStringList GridTitles() const
    {
        QAbstractItemModel* model = Widget<QTableView>("DBGrid1")->model();
        QStringList titles;
        for (int i = 0; i < model->columnCount(); ++i)
            titles << model->headerData(i, Qt::Horizontal).toString();
        return titles;
    }
    // The texts keep their mnemonic mark, so a caller has to look for "&Hjälp" with the ampersand.
    QStringList MenuBarTexts() const
    {
        QStringList texts;
        for (QAction* action : TopLevel("Form1")->findChild<QMenuBar*>()->actions())
            texts << action->text();
        return texts;
    }

    // Right-clicks AWidget (its viewport for a scroll area) and chooses the
    // pop-up's "Language", its only item (the first of two in the
    // translator's mode); APicker answers the language picker that follows.
    void Language(QWidget* AWidget, std::function<void(QWidget& APicker)> APicker, QPoint AAt = {5, 5})
    {
        ASSERT_NE(AWidget, nullptr);
        // Tables and header views are scroll areas whose mouse and context-menu events arrive at
        // the viewport, so AAt is then a point of the viewport, not of the frame around it.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(AWidget))
            AWidget = area->viewport();
        SendContextMenu(AWidget, AAt);
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), FForm->TranslatorMode() ? 2 : 1);
        // Taken before the run, so it is in the language the form had until now, not in the one
        // being picked.
        FMenuText = menu->actions()[0]->text();
        bool answered = false;
        // Polls every 10 ms until a visible modal window is there, then answers it once. It
        // captures itself and the locals here by reference in order to post itself again, so they
        // have to live until the picker is answered.
        std::function<void()> answer = [&, APicker] {
            QWidget* picker = ModalWidget();
            if (!picker || !picker->isVisible()) {
                WhenIdle(answer, 10);
                return;
            }
            // Read before APicker runs, since that closes the picker. The strip shows the class of
            // the component the run would translate, such as TPanel or TForm1.
            FPickerStrip = picker->findChild<QWidget*>("Panel2")->accessibleName();
            APicker(*picker);
            answered = true;
        };
        // Posted before the click: the click may open the picker's modal loop and not return until
        // it ends, and then only a timer running inside that loop can answer it.
        WhenIdle(answer, 10);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
        // Waits for both: the picker answered, and no modal window left, so that the caller reads
        // the form after the run and not during it.
        ASSERT_TRUE(WaitFor([&] { return answered && !ModalWidget(); }));
    }

    // Checks the radio button with the caption ALanguage and then presses BitBtn1, which accepts.
    // With no such caption the language already checked is accepted. Only the pointer is captured,
    // so ALanguage has to outlive the function returned; a literal does.
    static std::function<void(QWidget&)> Pick(const char* ALanguage)
    {
        return [ALanguage](QWidget& APicker) {
            for (QRadioButton* button : APicker.findChildren<QRadioButton*>())
                if (button->text() == ALanguage)
                    QTest::mouseClick(button, Qt::LeftButton);
            for (QPushButton* button : APicker.findChildren<QPushButton*>())
                if (button->objectName() == "BitBtn1")
                    QTest::mouseClick(button, Qt::LeftButton);
        };
    }

    // Has to stand before FFolder and FForm, which are references into it: members are initialized
    // in the order of their declaration. Each test has its own fixture object and so its own
    // copies of the files.
    testing_support::TDemoFolder FDemo{"STRINGS.db", "ACCESSOR.db", "Lumera.hlp"};
    const testing_support::TTempFolder& FFolder = FDemo.Folder;
    TForm1*& FForm = FDemo.Form;
    // What the last call of Language saw: the pop-up's first item, and below it the strip of the
    // picker.
    QString FMenuText;
    QString FPickerStrip;
};

TEST_F(DemoTest, ComesUpInSwedish)
{
    Start();
    EXPECT_EQ(TopLevel("Form1")->windowTitle(), "Enklare");
    EXPECT_EQ(Text("Label1"), "Detta");
    EXPECT_EQ(Text("Panel1"), Q("\xC3\x84r inte"));
    EXPECT_EQ(Text("CheckBox1"), Q("S\xC3\xA5 sv\xC3\xA5rt"));
    EXPECT_EQ(Text("BitBtn1"), "Mycket");
    EXPECT_EQ(Text("GroupBox1"), "Faktiskt");
    auto* header = Widget<QHeaderView>("Header1");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal).toString(), "Verkar");
    // The start-up gives every section 60 pixels; the widths stored with the form differ, as the
    // test of the broken table shows with 24, 16, 69 and 26.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(header->sectionSize(i), 60);
    const QStringList menus = MenuBarTexts();
    EXPECT_TRUE(menus.contains("Faktiskt")) << menus.join('|').toStdString();
    EXPECT_TRUE(menus.contains(Q("&Hj\xC3\xA4lp"))) << menus.join('|').toStdString();
    EXPECT_EQ(GridTitles(), (QStringList{"Id", "Namn", "Typ"}));
    auto* tabs = Widget<QWidget>("TabbedNotebook1")->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(1), Q("\xC3\x84r"));
}

// The header does not stand for itself: a click on it takes in the whole panel around it, so its
// neighbours change with it, while the window's title, the grid and the menu stay Swedish.
TEST_F(DemoTest, HeaderTranslatesItsPanelIntoThePickedLanguage)
{
    Start();
    Language(Widget("Header1"), Pick("FIN"));
    // Still Swedish, as the menu was read before the run into Finnish.
    EXPECT_EQ(FMenuText, Q("Spr\xC3\xA5k"));
    EXPECT_EQ(FPickerStrip, "TPanel");
    EXPECT_EQ(Text("Label1"), Q("T\xC3\xA4m\xC3\xA4"));
    EXPECT_EQ(Text("Panel1"), "Ei ole");
    EXPECT_EQ(Text("GroupBox1"), "Itse asiassa");
    EXPECT_EQ(Text("Label2"), "Se");
    EXPECT_EQ(Widget<QHeaderView>("Header1")->model()->headerData(0, Qt::Horizontal).toString(), "Kuten");
    // Nothing outside the panel.
    EXPECT_EQ(TopLevel("Form1")->windowTitle(), "Enklare");
    EXPECT_EQ(GridTitles(), (QStringList{"Id", "Namn", "Typ"}));
    EXPECT_TRUE(MenuBarTexts().contains("Faktiskt"));
}

TEST_F(DemoTest, NotebookTabsTranslateTheWholeForm)
{
    Start();
    auto* tabs = Widget<QWidget>("TabbedNotebook1")->findChild<QTabBar*>();
    // The click goes to the middle of the first tab, so that it surely falls on a tab and not
    // beside one.
    Language(tabs, Pick("DEU"), tabs->tabRect(0).center());
    EXPECT_EQ(FPickerStrip, "TForm1");
    EXPECT_EQ(TopLevel("Form1")->windowTitle(), "Einfacher");
    // The literal is in two pieces because a hex escape takes in every hex digit after it, and the
    // "c" of "chlich" is one.
    EXPECT_TRUE(MenuBarTexts().contains(Q("Tats\xC3\xA4" "chlich"))) << MenuBarTexts().join('|').toStdString();
    EXPECT_EQ(Text("Label1"), "Dies");
    EXPECT_EQ(GridTitles(), (QStringList{"Kennung", "Name", "Typ"}));
    EXPECT_EQ(tabs->tabText(0), "Dies");
}

// The strip names the grid itself, so the run ends at its column titles; a label and the window's
// title show that nothing else moved.
TEST_F(DemoTest, GridTranslatesOnlyItsTitles)
{
    Start();
    Language(Widget("DBGrid1"), Pick("FIN"));
    EXPECT_EQ(FPickerStrip, "TDBGrid");
    EXPECT_EQ(GridTitles(), (QStringList{"Tunnus", "Nimi", "Tyyppi"}));
    EXPECT_EQ(Text("Label1"), "Detta");
    EXPECT_EQ(TopLevel("Form1")->windowTitle(), "Enklare");
}

TEST_F(DemoTest, LeavingThePickerChangesNothing)
{
    Start();
    // The three ways out: the button BitBtn2, the Escape key, and closing the window.
    const std::function<void(QWidget&)> leave[] = {
        [](QWidget& APicker) {
            for (QPushButton* button : APicker.findChildren<QPushButton*>())
                if (button->objectName() == "BitBtn2")
                    QTest::mouseClick(button, Qt::LeftButton);
        },
        [](QWidget& APicker) { QTest::keyClick(&APicker, Qt::Key_Escape); },
        [](QWidget& APicker) { APicker.close(); },
    };
    for (const auto& how : leave) {
        // FIN is checked before leaving, so a way out that accepted the choice by mistake would
        // show as "Ei ole" in the panel. As nothing changes, each round starts from Swedish again.
        Language(Widget("Panel1"), [&](QWidget& APicker) {
            for (QRadioButton* button : APicker.findChildren<QRadioButton*>())
                if (button->text() == "FIN")
                    QTest::mouseClick(button, Qt::LeftButton);
            how(APicker);
        });
        EXPECT_EQ(Text("Panel1"), Q("\xC3\x84r inte"));
        EXPECT_EQ(FForm->LanguageDialog1->CurrentLanguage(), "SWE");
    }
}

TEST_F(DemoTest, PickerListsFiveLanguagesAndScrolls)
{
    Start();
    QStringList offered;
    bool scrolls = false;
    QString checked;
    // Everything is copied out while the picker is open, because its widgets may be gone once
    // Language returns.
    Language(Widget("Panel1"), [&](QWidget& APicker) {
        for (QRadioButton* button : APicker.findChildren<QRadioButton*>()) {
            offered << button->text();
            if (button->isChecked())
                checked = button->text();
        }
        auto* area = APicker.findChild<QScrollArea*>("ScrollBoxLanguages");
        // A scroll bar has a maximum above 0 only when the content is higher than the viewport.
        scrolls = area && area->verticalScrollBar()->maximum() > 0;
        QTest::keyClick(&APicker, Qt::Key_Escape);
    });
    EXPECT_EQ(FPickerStrip, "TPanel");
    EXPECT_EQ(offered, (QStringList{"ENG", "SWE", "FIN", "DEU", "FRA"}));
    EXPECT_EQ(checked, "SWE");
    EXPECT_TRUE(scrolls);
}

// Qt's warnings ("QWidget::setMinimumSize: ... Negative sizes"), collected
// instead of printed; but for the offscreen platform's own notes on what
// it cannot do, which the pop-up menu raises and no display shows.
class TWarnings {
public:
    // The handler is one for the whole process; the previous one is kept and put back by the
    // destructor, so two of these have to end in the reverse order of their start.
    TWarnings() { FPrevious = qInstallMessageHandler(&Collect); }
    ~TWarnings() { qInstallMessageHandler(FPrevious); }
    // Static, because Qt takes a plain function as its handler and Collect has no object to write
    // to. The list is not emptied between objects: a second one would begin with the messages of
    // the first.
    static QStringList& Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    // Keeps warnings and worse. Debug and info messages are dropped, as are the notes that start
    // with the platform plugin's phrase.
    static void Collect(QtMsgType AType, const QMessageLogContext&, const QString& AMessage)
    {
        if (AType != QtDebugMsg && AType != QtInfoMsg && !AMessage.startsWith("This plugin does not support"))
            Messages() << AMessage;
    }
    QtMessageHandler FPrevious = nullptr;
};

// One row of the picker, top to bottom.
struct TPickerRow {
    QString Code, Name, Share;  // the radio button's caption and its labels
    bool Checked = false;
    bool Visible = false;  // the button whole inside the scroll area's viewport
    // "FRA français 100%".
    QString Texts() const { return Code + ' ' + Name + ' ' + Share; }
};

QStringList Texts(const std::vector<TPickerRow>& ARows)
{
    QStringList texts;
    for (const TPickerRow& row : ARows)
        texts << row.Texts();
    return texts;
}

// The checked rows' codes, "(hidden)" after one out of view.
QStringList Checked(const std::vector<TPickerRow>& ARows)
{
    // Exactly one entry is expected of a picker; "FRA (hidden)" would mean that the checked row
    // was not scrolled into view.
    QStringList checked;
    for (const TPickerRow& row : ARows)
        if (row.Checked)
            checked << row.Code + (row.Visible ? "" : " (hidden)");
    return checked;
}

// Rows are found through their numbered labels, from 1 up to the first number that lacks a name or
// a share, so a gap in the numbers would end the list early.
std::vector<TPickerRow> PickerRows(QWidget& APicker)
{
    auto* area = APicker.findChild<QScrollArea*>("ScrollBoxLanguages");
    std::vector<TPickerRow> rows;
    for (int i = 1;; ++i) {
        auto* name = area->findChild<QLabel*>("LanguageName" + QString::number(i));
        auto* share = area->findChild<QLabel*>("LanguageShare" + QString::number(i));
        if (!name || !share)
            break;
        TPickerRow row{{}, name->text(), share->text()};
        // The button is matched to its row by position: the tops are equal in the coordinates of
        // the parent, so button and labels need the same parent. A row without a match keeps an
        // empty code.
        for (QRadioButton* button : area->findChildren<QRadioButton*>())
            if (button->geometry().top() == name->geometry().top()) {
                row.Code = button->text();
                row.Checked = button->isChecked();
                // The button's own geometry does not tell whether it is scrolled away, so it is
                // mapped to the viewport. It has to fit whole: a button 20 high that starts at 90
                // in a viewport 100 high counts as hidden.
                const QRect shown(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
                row.Visible = area->viewport()->rect().contains(shown);
            }
        rows.push_back(row);
    }
    return rows;
}

// The texts in the picker that do not show whole: buttons, labels and
// painted strips narrower than their text.
QStringList CutTexts(QWidget& APicker)
{
    QStringList cut;
    // A button's size hint includes its indicator or frame, so it is compared with the full width;
    // a label is measured by its bare text against the room inside its margins.
    for (QAbstractButton* button : APicker.findChildren<QAbstractButton*>())
        if (button->sizeHint().width() > button->width())
            cut << button->text();
    for (QLabel* label : APicker.findChildren<QLabel*>())
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << label->text();
    // The strips are no labels and paint their captions themselves, so the text is taken from the
    // accessible name.
    for (const char* strip : {"Panel2", "Panel5"}) {
        QWidget* panel = APicker.findChild<QWidget*>(strip);
        // The strips paint in the picker's design font.
        const QFontMetrics metrics(panel->font());
        if (metrics.horizontalAdvance(panel->accessibleName()) > panel->width())
            cut << panel->accessibleName();
    }
    return cut;
}

TEST_F(DemoTest, PickerShowsTheCheckedLanguageNamesAndShares)
{
    // The header's panel holds 13 texts; one of them has no German.
    testing_support::ExecSql((FFolder.Path() / "STRINGS.db").string(), "UPDATE STRINGS SET DEU = '' WHERE ENG = 'As'");
    Start();
    // The whole form in French: the last of five, out of view at first.
    auto* tabs = Widget<QWidget>("TabbedNotebook1")->findChild<QTabBar*>();
    Language(tabs, Pick("FRA"), tabs->tabRect(0).center());
    // An assertion, since all that follows expects a form in French.
    ASSERT_EQ(FForm->LanguageDialog1->CurrentLanguage(), "FRA");

    // Made only now, so that just the messages raised from the second picker on are collected.
    TWarnings warnings;
    std::vector<TPickerRow> rows;
    QString caption;
    QStringList buttons, cut;
    Language(Widget("Header1"), [&](QWidget& APicker) {
        rows = PickerRows(APicker);
        caption = APicker.windowTitle();
        for (const char* name : {"BitBtn1", "BitBtn2"})
            buttons << APicker.findChild<QPushButton*>(name)->text();
        cut = CutTexts(APicker);
        QTest::keyClick(&APicker, Qt::Key_Escape);
    });
    EXPECT_EQ(FMenuText, "Langue");
    // The row without German leaves 12 of the 13 texts: 12 / 13 is 92.3 percent, shown as 92%.
    EXPECT_EQ(Texts(rows), (QStringList{"ENG English 100%", "SWE svenska 100%", "FIN suomi 100%",
                                        "DEU Deutsch 92%", Q("FRA fran\xC3\xA7" "ais 100%")}));
    // No "(hidden)": the picker has scrolled down to its last row by itself.
    EXPECT_EQ(Checked(rows), QStringList{"FRA"});
    // The picker's own texts in the current language.
    EXPECT_EQ(caption, "Langue");
    EXPECT_EQ(buttons, (QStringList{"Accepter", "Annuler"}));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('|').toStdString();
    EXPECT_TRUE(TWarnings::Messages().isEmpty()) << TWarnings::Messages().join('\n').toStdString();
}

TEST_F(DemoTest, PickerOfAControlWithoutTextsShowsNoShares)
{
    Start();
    std::vector<TPickerRow> rows;
    QString caption;
    // A panel without a caption holds no text a run looks up.
    FForm->Panel1->SetCaption("");
    Language(Widget("Panel1"), [&](QWidget& APicker) {
        rows = PickerRows(APicker);
        caption = APicker.windowTitle();
        QTest::keyClick(&APicker, Qt::Key_Escape);
    });
    // The share labels exist but are empty, so each text ends in the space that TPickerRow puts
    // before the share.
    EXPECT_EQ(Texts(rows), (QStringList{"ENG English ", "SWE svenska ", "FIN suomi ", "DEU Deutsch ",
                                        Q("FRA fran\xC3\xA7" "ais ")}));
    EXPECT_EQ(Checked(rows), QStringList{"SWE"});
    EXPECT_EQ(caption, Q("Spr\xC3\xA5k"));
}

// The cells of the demo table's rows whose English text is AText (no
// quote in it), as "ENG;SWE;FIN;DEU;FRA", rows joined by '|'.
QString StringsRows(const std::filesystem::path& AFolder, const std::string& AText)
{
    // In SQLite a NULL joined with || makes the whole result NULL, so "Is not;;;;" proves four
    // empty strings and not NULLs. A row recorded twice would show as a second part after '|'.
    return Q(testing_support::QuerySql((AFolder / "STRINGS.db").string(),
                                       "SELECT ENG || ';' || SWE || ';' || FIN || ';' || DEU || ';' || FRA "
                                       "FROM STRINGS WHERE ENG = '" + AText + "' ORDER BY rowid")
                 .c_str());
}

TEST_F(DemoTest, TranslatorRecordsAMissAndAnEditIsSavedShownAndKept)
{
    testing_support::ExecSql((FFolder.Path() / "STRINGS.db").string(), "DELETE FROM STRINGS WHERE ENG = 'Is not'");
    // Start is not used here, because the mode has to go on between the creation of the form and
    // Show, for the run on the way up to record the miss.
    Application->CreateForm(FForm);
    FForm->SetTranslatorMode(true);
    FForm->Show();
    ASSERT_TRUE(WaitFor([] { return TopLevel("Form1") != nullptr; }));
    // The miss: a new source row, the control left as it was.
    EXPECT_EQ(StringsRows(FFolder.Path(), "Is not"), QString("Is not;;;;"));
    EXPECT_EQ(Text("Panel1"), "Is not");

    // Right click, the pop-up's second item, the dialog answered.
    SendContextMenu(Widget("Panel1"), {5, 5});
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), Q("Redigera \xC3\xB6vers\xC3\xA4ttning..."));
    QStringList sources, places;
    bool answered = false;
    // Works as the answer in Language does, polling from a timer, but for the translator's own
    // dialog, which opens from the second item.
    std::function<void()> answer = [&] {
        QWidget* dialog = ModalWidget();
        if (!dialog || !dialog->isVisible()) {
            WhenIdle(answer, 10);
            return;
        }
        for (QLabel* label : dialog->findChildren<QLabel*>())
            (label->text().contains('.') ? places : sources) << label->text();
        // The first edit belongs to Swedish: what is typed here ends up in the SWE column, the
        // second cell of the row.
        auto* edit = dialog->findChild<QLineEdit*>("EditTranslation1");
        edit->setFocus();
        QTest::keyClicks(edit, Q("\xC3\x84r inte"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtnSave"), Qt::LeftButton);
        answered = true;
    };
    WhenIdle(answer, 10);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
    ASSERT_TRUE(WaitFor([&] { return answered && !ModalWidget(); }));
    EXPECT_TRUE(places.contains("Panel2.Panel1.Caption")) << places.join('|').toStdString();
    EXPECT_TRUE(sources.contains("Is not")) << sources.join('|').toStdString();
    // Relabelled at once, written.
    EXPECT_EQ(Text("Panel1"), Q("\xC3\x84r inte"));
    EXPECT_EQ(StringsRows(FFolder.Path(), "Is not"), Q("Is not;\xC3\x84r inte;;;"));

    // Runs apply it: into English and back into Swedish.
    Language(Widget("Panel1"), Pick("ENG"));
    EXPECT_EQ(Text("Panel1"), "Is not");
    Language(Widget("Panel1"), Pick("SWE"));
    EXPECT_EQ(Text("Panel1"), Q("\xC3\x84r inte"));

    // A restart, without the mode: the start-up run finds the new row.
    delete FForm;
    // FForm is a reference to the pointer in FDemo, so this clears it there too and nothing is
    // left pointing to the deleted form; Start then fills it anew.
    FForm = nullptr;
    // The old window has to be gone first, or the wait in Start could be met by it instead of the
    // new one.
    ASSERT_TRUE(WaitFor([] { return TopLevel("Form1") == nullptr; }));
    Start();
    EXPECT_EQ(Text("Panel1"), Q("\xC3\x84r inte"));
    EXPECT_EQ(StringsRows(FFolder.Path(), "Is not"), Q("Is not;\xC3\x84r inte;;;"));
}

TEST_F(DemoTest, TranslatorOutlinesTheTextsThatDoNotFit)
{
    Application->CreateForm(FForm);
    FForm->SetTranslatorMode(true);
    FForm->Show();
    ASSERT_TRUE(WaitFor([] { return TopLevel("Form1") != nullptr; }));
    // Asks whether the control has a child named Outline at all, not whether it is visible.
    const auto outlined = [&](const char* AName) { return Widget(AName)->findChild<QWidget*>("Outline") != nullptr; };
    // Swedish fits; "Seems to" does not in a 60-pixel section.
    EXPECT_FALSE(outlined("Header1"));
    Language(Widget("Header1"), Pick("ENG"));
    EXPECT_TRUE(outlined("Header1"));
    EXPECT_FALSE(outlined("Panel1"));
    Language(Widget("Header1"), Pick("FIN"));
    // The shorter Finnish texts take the outline away again, so it is worked out anew by each run.
    EXPECT_FALSE(outlined("Header1"));
    // The mode off: no outlines.
    Language(Widget("Header1"), Pick("ENG"));
    ASSERT_TRUE(outlined("Header1"));
    FForm->SetTranslatorMode(false);
    EXPECT_FALSE(outlined("Header1"));
}

TEST_F(DemoTest, GridEditIsWrittenToTheDemoTable)
{
    Start();
    auto* grid = Widget<QTableView>("DBGrid1");
    QAbstractItemModel* model = grid->model();
    // The column is found by its Swedish title, so the test does not depend on the order of the
    // columns.
    int nameColumn = -1;
    for (int i = 0; i < model->columnCount(); ++i)
        if (model->headerData(i, Qt::Horizontal).toString() == "Namn")
            nameColumn = i;
    ASSERT_GE(nameColumn, 0);
    const QModelIndex cell = model->index(0, nameColumn);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // The grid's focus widget becomes the cell's editor once that is open; until then it is the
    // grid itself or nothing.
    ASSERT_TRUE(WaitFor([&] { return grid->focusWidget() && grid->focusWidget() != grid; }));
    QWidget* editor = grid->focusWidget();
    // Selects the old text, so that the typing replaces it instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Edited by a test");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return model->data(cell).toString() == "Edited by a test"; }));

    // Read from the file and not through the grid, whose model could show the new text without
    // having stored it. Exactly one row may have changed.
    EXPECT_EQ(testing_support::QueryInteger((FFolder.Path() / "ACCESSOR.db").string(),
                                            "SELECT count(*) FROM ACCESSOR WHERE NAME = 'Edited by a test'"),
              1);
}

TEST_F(DemoTest, ContentsOpensTheHelpWindow)
{
    Start();
    QAction* contents = TopLevel("Form1")->findChild<QAction*>("Contents1");
    ASSERT_NE(contents, nullptr);
    // Triggers the action itself, without going through the menu; the next test takes the way by
    // mouse and keys.
    contents->trigger();
    ASSERT_TRUE(WaitFor([] { return TopLevel("HelpWindow") != nullptr; }));
    auto* browser = TopLevel("HelpWindow")->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Easier")) << browser->toPlainText().toStdString();
    // Closed, because the next test waits for a visible HelpWindow and could otherwise take this
    // one for its own.
    TopLevel("HelpWindow")->close();
}

TEST_F(DemoTest, F1OnContentsShowsItsTopicAtTheTopOverTheForm)
{
    Start();
    QWidget* window = TopLevel("Form1");
    auto* bar = window->findChild<QMenuBar*>();
    QAction* help = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == Q("&Hj\xC3\xA4lp"))
            help = action;
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help).center());
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* popup = QApplication::activePopupWidget();
    // Moves the highlight to the menu's first item, Contents; F1 then asks for help on the
    // highlighted item.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_F1);
    ASSERT_TRUE(WaitFor([] { return TopLevel("HelpWindow") != nullptr; }));
    QWidget* helpWindow = TopLevel("HelpWindow");
    auto* browser = helpWindow->findChild<QTextBrowser*>();
    EXPECT_EQ(browser->source().fragment(), "context-1");
    // The topic's heading is the first line shown, though the topic ends
    // the page.
    QTextCursor heading = browser->document()->find("The Contents command");
    ASSERT_FALSE(heading.isNull());
    // The rectangle is in the viewport's coordinates, so 0 is the top edge of what is shown. Less
    // than two line heights below it leaves room for a margin but not for another paragraph above
    // the heading.
    const int top = browser->cursorRect(heading).top();
    EXPECT_GE(top, 0);
    EXPECT_LT(top, 2 * browser->fontMetrics().height());
    // Over the form, not in a corner of the screen.
    EXPECT_TRUE(window->frameGeometry().contains(helpWindow->frameGeometry().center()));
    helpWindow->close();
}

TEST_F(DemoTest, BrokenDemoTableIsReportedAndTheFormStillComesUp)
{
    std::filesystem::remove(FFolder.Path() / "ACCESSOR.db");
    QStringList messages;
    // Presses OK on each message box, or closes one that has no such button, and posts itself
    // again until two have been answered. The text is noted first, as the box may go with the
    // click.
    std::function<void()> answer = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(ModalWidget())) {
            messages << box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        }
        if (messages.size() < 2)
            WhenIdle(answer, 10);
    };
    // Posted before Start, because the boxes come up while the form does and their modal loops
    // would hold Start until answered.
    WhenIdle(answer, 10);
    Start();
    ASSERT_TRUE(WaitFor([&] { return messages.size() == 2; }));
    // The first message is about the missing table and names it; the second is the language run's
    // own, in Finnish whatever the language of the form.
    EXPECT_TRUE(messages[0].contains("ACCESSOR")) << messages[0].toStdString();
    EXPECT_EQ(messages[1], Q("Taulusaraketta ei l\xC3\xB6ydy !"));
    // The start-up run has not taken place: the title is the English one of the design, and the
    // sections keep the widths stored with the form instead of 60 each.
    EXPECT_EQ(TopLevel("Form1")->windowTitle(), "Easier");
    auto* header = Widget<QHeaderView>("Header1");
    const int stored[] = {24, 16, 69, 26};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(header->sectionSize(i), stored[i]);
}

}  // namespace

// Supplies main, which installs the Qt widget set before the tests run and takes it down after
// them.
EASIER_QT_TEST_MAIN()
