// The Qt widget set with forms built by code: what the model holds shows on
// the widgets at once, and what the user does reaches the model.
#include <QCheckBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include "qt/QtTesting.h"
#include "vcl/Framework.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/controls/Tabs.h"
#include "vcl/controls/TextFit.h"

using namespace vcl;
using namespace easier::test;

namespace {

// A form built by code, shown, and destroyed after the test.
class FormTest : public ::testing::Test {
protected:
    // The form has no owner, so the unique_ptr alone frees it. Window() finds the form by the name
    // "Form1", and the centring test counts on these bounds for its expected position, so changing
    // either here breaks tests further down.
    void SetUp() override
    {
        RegisterFrameworkClasses();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("Form1");
        Form->SetBounds(50, 40, 420, 330);
    }
    // This runs after the test body has returned. Handlers that captured its locals by reference
    // are still set on the controls then, so destroying the form must not fire them.
    void TearDown() override { Form.reset(); }

    // The owner is the form even when the parent is a panel or a group box. The name is what
    // Widget() searches for, so it must be unique within the form. Bounds count from the parent's
    // corner, not from the form's.
    template <class T>
    T* Add(TWinControl* AParent, const std::string& AName, int ALeft, int ATop, int AWidth, int AHeight)
    {
        auto* control = new T(Form.get());
        control->SetName(AName);
        control->SetParent(AParent);
        control->SetBounds(ALeft, ATop, AWidth, AHeight);
        return control;
    }
    // Appends at the end of AParent, so the order of the calls is the order in the menu. Pass
    // menu->Items() for a top-level entry and another item for an entry of its drop-down. Tests
    // find the matching QAction by AName.
    TMenuItem* Item(TMenuItem* AParent, const std::string& AName, const std::string& ACaption)
    {
        auto* item = new TMenuItem(Form.get());
        item->SetName(AName);
        item->SetCaption(ACaption);
        AParent->Add(item);
        return item;
    }
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it. The test then
    // runs on, and its Widget() lookups may give nullptr.
    void Show()
    {
        Form->Show();
        ASSERT_TRUE(WaitFor([&] { return Window() && Window()->isVisible(); }));
    }
    // Looked up anew on each call, because the window need not exist before the form is first
    // shown. Hidden windows are found too, which is why Show() also asks isVisible() and why the
    // modal test can check the window after it has closed.
    QWidget* Window() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Form1")
                return w;
        return nullptr;
    }
    // The search goes down through all levels, so a control inside a panel is found by its name
    // alone. The result is nullptr when there is no window, no such name, or a widget of that name
    // that is not a W.
    template <class W>
    W* Widget(const char* AName) const
    {
        return Window() ? Window()->findChild<W*>(AName) : nullptr;
    }

    std::unique_ptr<TForm> Form;
};

// ---------------------------------------------------------------------------
// Showing the model

TEST_F(FormTest, WidgetsSitAtTheModelsBoundsWithItsFonts)
{
    auto* panel = Add<TPanel>(Form.get(), "Panel2", 8, 0, 300, 200);
    auto* label = Add<TLabel>(panel, "Label1", 8, 16, 60, 16);
    label->SetCaption("This");
    auto* small = Add<TPanel>(Form.get(), "Panel5", 0, 250, 420, 14);
    small->SetAlign(alBottom);
    // Cuts the panel off from the form's font. Without it the -13 set on the form below could
    // replace the panel's own -9.
    small->SetParentFont(false);
    small->Font()->SetName("MS Serif");
    small->Font()->SetHeight(-9);
    // Set after the label was made, so the label's 13 pixels show that a later change of the
    // form's font comes down through Panel2 to a control that set no font itself.
    Form->Font()->SetHeight(-13);
    Show();

    auto* qlabel = Widget<QLabel>("Label1");
    ASSERT_NE(qlabel, nullptr);
    // The widgets nest as the model's controls do, so the label's position is relative to the
    // panel and not to the window.
    EXPECT_EQ(qlabel->parentWidget(), Widget<QWidget>("Panel2"));
    EXPECT_EQ(qlabel->pos(), QPoint(8, 16));
    EXPECT_EQ(Widget<QWidget>("Panel2")->geometry(), QRect(8, 0, 300, 200));
    EXPECT_EQ(Widget<QWidget>("ClientArea")->size(), QSize(Form->ClientWidth(), Form->ClientHeight()));
    EXPECT_EQ(qlabel->font().pixelSize(), 13);
    EXPECT_EQ(qlabel->font().family(), "DejaVu Sans");
    // A negative height is a character height in pixels, so -9 becomes a pixel size of 9. The
    // family is mapped on the way: "MS Serif" in the model is "DejaVu Serif" on the widget.
    EXPECT_EQ(Widget<QWidget>("Panel5")->font().pixelSize(), 9);
    EXPECT_EQ(Widget<QWidget>("Panel5")->font().family(), "DejaVu Serif");

    // Moves and layout computed by the model follow.
    panel->SetAlign(alClient);
    // alClient takes what alBottom leaves: the full client width, and the client height less the
    // 14 of Panel5. Nothing runs the event loop between SetAlign and this check, so the new
    // geometry has to be on the widget when SetAlign returns.
    EXPECT_EQ(Widget<QWidget>("Panel2")->geometry(),
              QRect(0, 0, Form->ClientWidth(), Form->ClientHeight() - small->Height()));
}

// All controls stand on one form, and each table entry pairs a change to the model with a way to
// read the widget. Shown looks its widget up at the time of the check, so an entry still works if
// the widget was replaced by the change.
TEST_F(FormTest, EveryTextChangeShowsAtOnce)
{
    auto* label = Add<TLabel>(Form.get(), "Label1", 8, 8, 60, 16);
    auto* panel = Add<TPanel>(Form.get(), "Panel1", 80, 8, 89, 33);
    auto* button = Add<TButton>(Form.get(), "Button1", 8, 40, 75, 25);
    auto* check = Add<TCheckBox>(Form.get(), "CheckBox1", 8, 70, 120, 17);
    auto* group = Add<TGroupBox>(Form.get(), "GroupBox1", 200, 8, 200, 100);
    auto* radio = Add<TRadioButton>(group, "RadioButton1", 8, 24, 120, 17);
    auto* header = Add<THeader>(Form.get(), "Header1", 8, 120, 300, 24);
    header->Sections()->SetStrings(std::vector<std::string>{"As", "It"});
    auto* tabs = Add<TTabSet>(Form.get(), "TabSet1", 8, 150, 300, 24);
    tabs->Tabs()->SetStrings(std::vector<std::string>{"One", "Two"});
    auto* notebook = Add<TTabbedNotebook>(Form.get(), "Notebook1", 8, 180, 300, 120);
    notebook->Pages()->SetStrings(std::vector<std::string>{"This", "Is"});
    auto* menu = new TMainMenu(Form.get());
    menu->SetName("MainMenu1");
    TMenuItem* help = Item(menu->Items(), "Help1", "&Help");
    TMenuItem* contents = Item(help, "Contents1", "&Contents");
    Form->SetMenu(menu);
    Show();

    // A QHeaderView keeps no section texts itself, so they are read from the item model behind it.
    auto headerText = [&](int AIndex) {
        auto* view = Widget<QHeaderView>("Header1");
        return view->model()->headerData(AIndex, Qt::Horizontal).toString();
    };
    auto action = [&](const char* AName) { return Window()->findChild<QAction*>(AName); };
    struct TCase {
        const char* What;
        std::function<void()> Change;
        std::function<QString()> Shown;
        QString Expected;
    };
    // An "&" marks the access key. The label is expected to show its text without the mark, "&Det"
    // as "Det", while menu actions keep it because QAction uses the same notation. A panel's plain
    // widget has no text to ask for, so its caption is read from the accessible name.
    const TCase cases[] = {
        {"form caption", [&] { Form->SetCaption("Lättare"); }, [&] { return Window()->windowTitle(); }, "Lättare"},
        {"label", [&] { label->SetCaption("&Det"); }, [&] { return Widget<QLabel>("Label1")->text(); }, "Det"},
        {"panel", [&] { panel->SetCaption("Är inte"); },
         [&] { return Widget<QWidget>("Panel1")->accessibleName(); }, "Är inte"},
        {"button", [&] { button->SetCaption("Mycket"); }, [&] { return Widget<QPushButton>("Button1")->text(); },
         "Mycket"},
        {"check box", [&] { check->SetCaption("Lika svårt"); },
         [&] { return Widget<QCheckBox>("CheckBox1")->text(); }, "Lika svårt"},
        {"group box", [&] { group->SetCaption("Faktiskt"); }, [&] { return Widget<QGroupBox>("GroupBox1")->title(); },
         "Faktiskt"},
        {"radio button", [&] { radio->SetCaption("Är"); },
         [&] { return Widget<QRadioButton>("RadioButton1")->text(); }, "Är"},
        {"header section", [&] { header->Sections()->Put(1, "Det"); }, [&] { return headerText(1); }, "Det"},
        {"tab", [&] { tabs->Tabs()->Put(0, "Ett"); }, [&] { return Widget<QTabBar>("TabSet1")->tabText(0); }, "Ett"},
        {"notebook page", [&] { notebook->Pages()->Put(1, "Är"); },
         [&] { return Widget<QTabWidget>("Notebook1")->tabText(1); }, "Är"},
        {"menu bar item", [&] { help->SetCaption("&Hjälp"); }, [&] { return action("Help1")->text(); }, "&Hjälp"},
        {"menu item", [&] { contents->SetCaption("&Innehåll"); }, [&] { return action("Contents1")->text(); },
         "&Innehåll"},
        {"menu hint", [&] { contents->SetHint("Visar hjälpen"); }, [&] { return action("Contents1")->toolTip(); },
         "Visar hjälpen"},
        {"hint", [&] { button->SetHint("Klicka"); }, [&] { return Widget<QPushButton>("Button1")->toolTip(); },
         "Klicka"},
    };
    // No events are processed between the change and the reading, so an update that was only
    // posted to the event loop would fail here. EXPECT lets the remaining entries run after a
    // failure, and the entry's name tells which one it was.
    for (const TCase& c : cases) {
        c.Change();
        EXPECT_EQ(c.Shown(), c.Expected) << c.What;
    }
}

TEST_F(FormTest, MenuBarSitsAboveTheClientAreaWithABlankEntry)
{
    auto* menu = new TMainMenu(Form.get());
    menu->SetName("MainMenu1");
    Item(menu->Items(), "Customer1", "In fact");
    // A caption of blanks serves as a spacer that pushes "&Help" to the right. It is an ordinary
    // item with a name, so its action can be found and measured.
    Item(menu->Items(), "N1", std::string(62, ' '));
    TMenuItem* help = Item(menu->Items(), "Help1", "&Help");
    Item(help, "Contents1", "&Contents");
    Form->SetMenu(menu);
    Show();

    auto* bar = Window()->findChild<QMenuBar*>("MainMenu1");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), Window());
    // The bar takes its room from the window, not from the client area: the client area moves down
    // by the bar's height and keeps the size the model reports.
    EXPECT_EQ(Widget<QWidget>("ClientArea")->y(), bar->height());
    EXPECT_EQ(Widget<QWidget>("ClientArea")->size(), QSize(Form->ClientWidth(), Form->ClientHeight()));
    QAction* blank = Window()->findChild<QAction*>("N1");
    QAction* helpAction = Window()->findChild<QAction*>("Help1");
    EXPECT_GT(bar->actionGeometry(blank).width(), 100) << "62 blanks are a wide entry";
    EXPECT_GT(bar->actionGeometry(helpAction).left(), bar->actionGeometry(blank).left());
    ASSERT_NE(helpAction->menu(), nullptr);
    EXPECT_EQ(helpAction->menu()->actions().size(), 1);

    // Too narrow for all 62 blanks: the blank entry gives way, "&Help"
    // stays in sight at the right.
    const int wide = bar->actionGeometry(blank).width();
    // The window's new width has to reach the bar's layout before SetWidth returns, since the
    // geometries are read straight after it.
    Form->SetWidth(260);
    EXPECT_LT(bar->actionGeometry(blank).width(), wide);
    // The blank entry shrinks but does not vanish, so there is still a visible gap before "&Help".
    EXPECT_GT(bar->actionGeometry(blank).width(), 20);
    EXPECT_LT(bar->actionGeometry(helpAction).right(), bar->width());
    EXPECT_GT(bar->actionGeometry(helpAction).left(), bar->actionGeometry(blank).right());
    Form->SetWidth(420);
    // The width comes back exactly, so the shrinking must not be written into the item's caption:
    // the 62 blanks have to be there still when there is room again.
    EXPECT_EQ(bar->actionGeometry(blank).width(), wide);

    // Taking the menu away gives its room back to nobody: the client area stays.
    Form->SetMenu(nullptr);
    // The bar must be gone as soon as SetMenu returns. One merely marked with deleteLater() would
    // still be a child of the window and be found here.
    EXPECT_EQ(Window()->findChild<QMenuBar*>("MainMenu1"), nullptr);
    EXPECT_EQ(Widget<QWidget>("ClientArea")->y(), 0);
    // With no bar above it the client area fills the window, so the window has become lower by the
    // height of the bar.
    EXPECT_EQ(Window()->height(), Form->ClientHeight());
}

// ---------------------------------------------------------------------------
// What the user does

TEST_F(FormTest, ClickedControlsWriteToTheModel)
{
    // Two group boxes, because radio buttons exclude each other by parent: A and B share one, C
    // stands alone in the other.
    auto* group1 = Add<TGroupBox>(Form.get(), "GroupBox1", 8, 8, 180, 100);
    auto* group2 = Add<TGroupBox>(Form.get(), "GroupBox2", 200, 8, 180, 100);
    auto* a = Add<TRadioButton>(group1, "A", 8, 24, 120, 17);
    auto* b = Add<TRadioButton>(group1, "B", 8, 48, 120, 17);
    auto* c = Add<TRadioButton>(group2, "C", 8, 24, 120, 17);
    auto* check = Add<TCheckBox>(Form.get(), "CheckBox1", 8, 120, 120, 17);
    auto* button = Add<TButton>(Form.get(), "Button1", 8, 150, 75, 25);
    auto* edit = Add<TEdit>(Form.get(), "Edit1", 200, 120, 121, 24);
    // "Hej du" typed below is six characters long, so the last one has to be refused.
    edit->SetMaxLength(5);
    auto* tabs = Add<TTabSet>(Form.get(), "TabSet1", 200, 150, 200, 24);
    tabs->Tabs()->SetStrings(std::vector<std::string>{"One", "Two", "Three"});
    int clicks = 0;
    button->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    Show();

    QTest::mouseClick(Widget<QRadioButton>("A"), Qt::LeftButton);
    QTest::mouseClick(Widget<QRadioButton>("C"), Qt::LeftButton);
    EXPECT_TRUE(a->Checked());
    EXPECT_TRUE(c->Checked()) << "another parent is another group";
    QTest::mouseClick(Widget<QRadioButton>("B"), Qt::LeftButton);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    // The click on B must clear A on both sides. The model's state is checked above, the widget's
    // here.
    EXPECT_FALSE(Widget<QRadioButton>("A")->isChecked());
    QTest::mouseClick(Widget<QRadioButton>("B"), Qt::LeftButton);
    EXPECT_TRUE(b->Checked()) << "clicking the checked one keeps it checked";
    EXPECT_TRUE(Widget<QRadioButton>("B")->isChecked());

    // The model may clear every button of a group; the widgets follow.
    b->SetChecked(false);
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so a plain
    // setChecked(false) on the widget would leave B checked. The widget set has to get round that
    // rule for changes that come from the model.
    EXPECT_FALSE(Widget<QRadioButton>("B")->isChecked());

    QTest::mouseClick(Widget<QCheckBox>("CheckBox1"), Qt::LeftButton);
    EXPECT_TRUE(check->Checked());
    QTest::mouseClick(Widget<QCheckBox>("CheckBox1"), Qt::LeftButton);
    EXPECT_FALSE(check->Checked());

    QTest::mouseClick(Widget<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    auto* line = Widget<QLineEdit>("Edit1");
    // QTest sends the keys to the line edit itself and as single key presses, so each character
    // passes through the length limit as it would when typed.
    line->setFocus();
    QTest::keyClicks(line, "Hej du");
    EXPECT_EQ(edit->Text(), "Hej d") << "at most MaxLength characters";
    EXPECT_EQ(line->text(), "Hej d");
    // The other direction: a text set in the model replaces what was typed.
    edit->SetText("Ny");
    EXPECT_EQ(line->text(), "Ny");

    auto* bar = Widget<QTabBar>("TabSet1");
    // Tabs have no widgets of their own. The click goes to the bar at the middle of the rectangle
    // of tab 2, counted from 0, which is "Three".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(tabs->TabIndex(), 2);
    tabs->SetTabIndex(0);
    EXPECT_EQ(bar->currentIndex(), 0);
}

TEST_F(FormTest, MenuItemStateShowsOnItsAction)
{
    auto* menu = new TMainMenu(Form.get());
    menu->SetName("MainMenu1");
    TMenuItem* file = Item(menu->Items(), "File1", "&File");
    TMenuItem* open = Item(file, "Open1", "&Open");
    Item(file, "N2", "-");
    Form->SetMenu(menu);
    Show();
    // The pointer is kept through all the cases below, so a change of state has to alter this
    // action in place. Replacing the action would leave the pointer dangling.
    QAction* action = Window()->findChild<QAction*>("Open1");
    ASSERT_NE(action, nullptr);
    // A caption of a single "-" makes the item a separator.
    EXPECT_TRUE(Window()->findChild<QAction*>("N2")->isSeparator());

    struct TCase {
        const char* What;
        std::function<void()> Change;
        std::function<bool()> Shown;
    };
    // The order matters. Each state is followed by its opposite, because "enabled", "unchecked"
    // and "shown" hold from the start and prove something only after the case before them. All
    // cases work on the same item.
    const TCase cases[] = {
        {"disabled", [&] { open->SetEnabled(false); }, [&] { return !action->isEnabled(); }},
        {"enabled", [&] { open->SetEnabled(true); }, [&] { return action->isEnabled(); }},
        {"checked", [&] { open->SetChecked(true); }, [&] { return action->isCheckable() && action->isChecked(); }},
        {"unchecked", [&] { open->SetChecked(false); }, [&] { return !action->isChecked(); }},
        {"hidden", [&] { open->SetVisible(false); }, [&] { return !action->isVisible(); }},
        {"shown", [&] { open->SetVisible(true); }, [&] { return action->isVisible(); }},
        {"short cut", [&] { open->SetShortCut(scCtrl | 'O'); },
         [&] { return action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_O); }},
    };
    for (const TCase& c : cases) {
        c.Change();
        EXPECT_TRUE(c.Shown()) << c.What;
    }

    // Items added and removed while shown come and go in their place.
    auto* save = new TMenuItem(Form.get());
    save->SetName("Save1");
    save->SetCaption("&Save");
    // Position 1 counts from 0, so the drop-down reads Open, Save, separator afterwards.
    file->Insert(1, save);
    QMenu* drop = Window()->findChild<QAction*>("File1")->menu();
    // An assertion that ends the test, because value(1) gives a null pointer when the list is too
    // short and the next line calls text() on it.
    ASSERT_EQ(drop->actions().size(), 3);
    EXPECT_EQ(drop->actions().value(1)->text(), "&Save");
    // Deleting the item is enough to take its action out of the shown menu, without removing it
    // from its parent first. Open and the separator remain.
    delete save;
    EXPECT_EQ(drop->actions().size(), 2);
}

TEST_F(FormTest, FocusStartsAndMovesInTheModelsTabOrder)
{
    auto* first = Add<TButton>(Form.get(), "Button1", 8, 8, 75, 25);
    auto* panel = Add<TPanel>(Form.get(), "Panel1", 8, 40, 200, 60);
    Add<TButton>(panel, "Button3", 8, 8, 75, 25);
    auto* second = Add<TButton>(Form.get(), "Button2", 100, 8, 75, 25);
    // The orders start as Button1 0, Panel1 1, Button2 2, as the controls were added. Moving
    // Button2 to 0 pushes the others to 1 and 2. Moving the panel to 1 then pushes Button1 to 2.
    // Button3 is counted within the panel and takes no number here.
    second->SetTabOrder(0);
    panel->SetTabOrder(1);
    ASSERT_EQ(first->TabOrder(), 2);
    Show();
    // Focus comes only once the window is active, which can be later than its becoming visible.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), Widget<QWidget>("Button2"));
    // Each Tab goes to whichever widget has the focus now, so the steps build on each other:
    // Button2, then Button3 inside the panel, then Button1. The order in which the controls were
    // created would give a different path.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Widget<QWidget>("Button3")) << "the panel's controls come with the panel";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Widget<QWidget>("Button1"));
}

TEST_F(FormTest, HeaderDragsAndNotebookTabsReachTheModel)
{
    auto* header = Add<THeader>(Form.get(), "Header1", 8, 8, 300, 24);
    header->Sections()->SetStrings(std::vector<std::string>{"As", "It"});
    header->SetSectionWidths({60, 60});
    auto* notebook = Add<TTabbedNotebook>(Form.get(), "Notebook1", 8, 60, 300, 120);
    notebook->Pages()->SetStrings(std::vector<std::string>{"This", "Is", "It"});
    Show();

    auto* view = Widget<QHeaderView>("Header1");
    // Guards the numbers of the drag below: the border is expected at the end of a section 60
    // pixels wide.
    EXPECT_EQ(view->sectionSize(0), 60);
    // The user drags the border between the sections 25 pixels right.
    const int border = view->sectionViewportPosition(0) + view->sectionSize(0) - 1;
    // The section's last pixel lies within the strip where Qt starts a resize instead of a click.
    // With section 0 at 0 and 60 wide that is x = 59, and the drag ends at x = 84.
    const int y = view->height() / 2;
    // A header view is a scroll area, so its mouse events arrive at the viewport. Press, move and
    // release must all go there, in this order, for Qt to see one drag.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(border, y));
    QTest::mouseMove(view->viewport(), QPoint(border + 25, y));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(border + 25, y));
    EXPECT_EQ(header->SectionWidth(0), view->sectionSize(0));
    // 60 + 25 = 85. The check above only says that model and widget agree; this one says that they
    // agree on the right width.
    EXPECT_EQ(header->SectionWidth(0), 85);
    header->SetSectionWidth(1, 40);
    EXPECT_EQ(view->sectionSize(1), 40);

    auto* tabs = Widget<QTabWidget>("Notebook1");
    ASSERT_EQ(tabs->count(), 3);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(notebook->PageIndex(), 2);
    notebook->SetPageIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Removes "This", so "Is" moves up from index 1 to 0 and two pages remain.
    notebook->Pages()->Delete(0);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Is");
}

TEST_F(FormTest, ScrollBoxScrollsWhenChildrenReachBeyondIt)
{
    auto* box = Add<TScrollBox>(Form.get(), "ScrollBox1", 10, 10, 175, 130);
    // Without a border all 130 pixels of the height are there for the children, which the sums
    // below count on.
    box->SetBorderStyle(bsNone);
    // The button tops are 30 apart and each button is 17 high. The fourth, index 3, ends at 10 +
    // 90 + 17 = 117 and fits in 130. The fifth, index 4, ends at 147 and does not.
    auto addButton = [&](int AIndex) {
        auto* radio = new TRadioButton(box);
        radio->SetParent(box);
        radio->SetBounds(10, 10 + 30 * AIndex, 80, 17);
        radio->SetCaption("L" + std::to_string(AIndex));
    };
    for (int i = 0; i < 4; ++i)
        addButton(i);
    Show();
    auto* area = Widget<QScrollArea>("ScrollBox1");
    ASSERT_NE(area, nullptr);
    // One round of the event loop, since the scroll area may settle its layout and its scroll bars
    // in posted events.
    QTest::qWait(0);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "four languages fit";
    addButton(4);
    QTest::qWait(0);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "the fifth scrolls";
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    // The buttons have no names, so they are counted. The fifth must be a child of the scrolled
    // widget, not of the scroll area itself, or it would not move with the rest.
    EXPECT_EQ(area->widget()->findChildren<QRadioButton*>().size(), 5);
}

// ---------------------------------------------------------------------------
// The right button

TEST_F(FormTest, ContextMenuEventRunsThePopUpStepBeforeTheMenuShows)
{
    auto* menu = new TPopupMenu(Form.get());
    menu->SetName("PopupMenu1");
    TMenuItem* language = Item(menu->Items(), "Language1", "Language");
    auto* panel = Add<TPanel>(Form.get(), "Panel2", 8, 0, 300, 200);
    auto* label = Add<TLabel>(panel, "Label1", 8, 16, 40, 16);
    label->SetCaption("This");
    auto* plain = Add<TLabel>(panel, "Label3", 8, 60, 40, 16);
    plain->SetCaption("Plain");
    auto* header = Add<THeader>(panel, "Header1", 8, 100, 200, 24);
    header->Sections()->SetStrings(std::vector<std::string>{"As"});
    auto* lonely = Add<TLabel>(Form.get(), "Label4", 8, 220, 40, 16);
    lonely->SetCaption("None");
    // Only the panel and Label1 carry the menu. Label3 and Header1 have to find it through their
    // parent, and Label4 sits on the form itself, where there is none to find.
    panel->SetPopupMenu(menu);
    label->SetPopupMenu(menu);

    TComponent* recorded = nullptr;
    // Starts as true, the failing value, so that a handler which never runs cannot pass for one
    // that ran in time.
    bool menuVisibleAtPopup = true;
    int popups = 0;
    // The handler takes its readings while OnPopup is running, the only moment that shows whether
    // the menu is already up. It looks for the menu by name and for any other active popup as
    // well.
    menu->SetOnPopup(TNotifyEvent([&](TObject*) {
        ++popups;
        recorded = menu->PopupComponent();
        QMenu* shown = Window()->findChild<QMenu*>("PopupMenu1");
        menuVisibleAtPopup = (shown && shown->isVisible()) || QApplication::activePopupWidget();
    }));
    int languageClicks = 0;
    language->SetOnClick(TNotifyEvent([&](TObject*) { ++languageClicks; }));
    Show();

    struct TCase {
        const char* Widget;
        QContextMenuEvent::Reason Reason;
        TComponent* Expected;
    };
    // The expected component is the control that carries the menu, not the one under the mouse: a
    // right click on Label3 reports the panel. The keyboard case shows that the reason for the
    // event makes no difference.
    const TCase cases[] = {
        {"Label1", QContextMenuEvent::Mouse, label},
        {"Label3", QContextMenuEvent::Mouse, panel},  // no menu of its own: its parent's
        {"Header1", QContextMenuEvent::Mouse, panel},
        {"Panel2", QContextMenuEvent::Keyboard, panel},
    };
    for (const TCase& c : cases) {
        recorded = nullptr;
        menuVisibleAtPopup = true;
        QWidget* target = Widget<QWidget>(c.Widget);
        ASSERT_NE(target, nullptr) << c.Widget;
        // Header1 is shown by a scroll area, whose viewport covers it and is the widget a real
        // right click would hit. Other widgets take the event themselves.
        QWidget* at = qobject_cast<QAbstractScrollArea*>(target) ? static_cast<QAbstractScrollArea*>(target)->viewport()
                                                                : target;
        EXPECT_TRUE(SendContextMenu(at, QPoint(3, 3), c.Reason)) << c.Widget;
        EXPECT_EQ(recorded, c.Expected) << c.Widget;
        EXPECT_FALSE(menuVisibleAtPopup) << c.Widget << ": OnPopup runs before the menu shows";
        // The menu may appear only after the event has been handled, so the test waits for it
        // instead of checking at once.
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << c.Widget;
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->actions().value(0)->text(), "Language");
        // Closed before the next round, where an open menu would be taken for the new one and
        // would set menuVisibleAtPopup.
        shown->close();
    }
    // One OnPopup for each of the four cases: passing the request up from child to parent must not
    // run it twice.
    EXPECT_EQ(popups, 4);

    // Choosing the item runs its OnClick.
    SendContextMenu(Widget<QWidget>("Label1"), QPoint(3, 3));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The click goes to the menu widget at the rectangle of its first action, since actions have
    // no widgets of their own.
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(shown->actions().value(0)).center());
    EXPECT_EQ(languageClicks, 1);
    EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    // Nothing on the way carries a menu: nothing shows.
    recorded = nullptr;
    SendContextMenu(Widget<QWidget>("Label4"), QPoint(3, 3));
    EXPECT_EQ(recorded, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Four from the table and one for the item chosen above. The attempt on Label4 adds none.
    EXPECT_EQ(popups, 5);
}

TEST_F(FormTest, ShiftF10OpensThePopUpOfTheFocusedControlAsTheMenuKeyDoes)
{
    auto* menu = new TPopupMenu(Form.get());
    menu->SetName("PopupMenu1");
    Item(menu->Items(), "Language1", "Language");
    auto* panel = Add<TPanel>(Form.get(), "Panel2", 8, 0, 300, 200);
    panel->SetPopupMenu(menu);
    auto* button = Add<TButton>(panel, "Button1", 8, 16, 80, 25);
    button->SetCaption("Much");
    auto* check = Add<TCheckBox>(panel, "CheckBox1", 8, 60, 120, 17);
    check->SetCaption("As difficult");
    check->SetPopupMenu(menu);
    Add<TButton>(Form.get(), "Button2", 8, 220, 80, 25)->SetCaption("None");  // no menu on its way up
    TComponent* recorded = nullptr;
    menu->SetOnPopup(TNotifyEvent([&](TObject*) { recorded = menu->PopupComponent(); }));
    Show();

    struct TCase {
        const char* Focus;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        TComponent* Expected;  // nullptr: no menu opens
    };
    // The modifiers must match exactly: F10 alone opens nothing, and neither does Shift+F10 with
    // Ctrl held as well. Button1 shows that the search through the parents works for the key as it
    // does for the mouse.
    const TCase cases[] = {
        {"CheckBox1", Qt::Key_F10, Qt::ShiftModifier, check},
        {"Button1", Qt::Key_F10, Qt::ShiftModifier, panel},  // no menu of its own: its parent's
        {"CheckBox1", Qt::Key_F10, Qt::NoModifier, nullptr},
        {"CheckBox1", Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, nullptr},
        {"Button2", Qt::Key_F10, Qt::ShiftModifier, nullptr},
    };
    for (const TCase& c : cases) {
        // Cleared each time, or the component left from an earlier case would make the cases that
        // expect nullptr fail.
        recorded = nullptr;
        QWidget* focus = Widget<QWidget>(c.Focus);
        ASSERT_NE(focus, nullptr) << c.Focus;
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, c.Key, c.Modifiers);
        EXPECT_EQ(recorded, c.Expected) << c.Focus << " " << c.Modifiers.toInt();
        if (!c.Expected) {
            // Together with the null component above this means that neither OnPopup ran nor a
            // menu opened.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.Focus;
            continue;
        }
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << c.Focus;
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->actions().value(0)->text(), "Language");
        // The menu opens at the focused control.
        EXPECT_TRUE(QRect(focus->mapToGlobal(QPoint()), focus->size()).contains(shown->pos())) << c.Focus;
        shown->close();
        // The next case may expect that no popup is active, so this one has to be gone first.
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
}

TEST_F(FormTest, TextsAreMeasuredInTheControlsFontAsQtDrawsThem)
{
    auto* button = Add<TButton>(Form.get(), "Button1", 8, 8, 89, 33);
    auto* check = Add<TCheckBox>(Form.get(), "CheckBox1", 8, 50, 129, 17);
    auto* radio = Add<TRadioButton>(Form.get(), "RadioButton1", 8, 80, 60, 17);
    auto* header = Add<THeader>(Form.get(), "Header1", 8, 110, 300, 33);
    header->Sections()->SetStrings(std::vector<std::string>{"As", "Seems to"});
    header->SetSectionWidth(0, 60);
    header->SetSectionWidth(1, 60);
    auto* bold = new TFont;
    // 20 pixels and bold for the check box alone. Measuring in the form's font instead of the
    // control's own would give wrong widths for its two cases.
    bold->SetHeight(-20);
    bold->SetStyle(TFontStyles{fsBold});
    check->SetFont(bold);
    // The font is deleted as soon as it has been handed over, so the test relies on SetFont taking
    // over the font's values and not keeping the pointer.
    delete bold;
    Show();

    // Each case: a text known to fit and one known not to, by Qt's own
    // measure of the widget showing it.
    struct TCase {
        TControl* Control;
        const char* Widget;
        const char* Property;
        const char* Text;
    };
    // The cases come in pairs for each control, first a text that fits and then one that does not.
    // "Sections[1]" names a single string of the header, so its room is that of the section.
    const TCase cases[] = {
        {button, "Button1", "Caption", "Much"},
        {button, "Button1", "Caption", "Tatsächlich nicht so"},
        {check, "CheckBox1", "Caption", "So"},
        {check, "CheckBox1", "Caption", "Aussi difficile"},
        {radio, "RadioButton1", "Caption", "Alls"},
        {radio, "RadioButton1", "Caption", "Überhaupt"},
        {header, "Header1", "Sections[1]", "Verkar"},
        {header, "Header1", "Sections[1]", "Seems to"},
    };
    int fits = 0;
    for (const TCase& c : cases) {
        QWidget* widget = Widget<QWidget>(c.Widget);
        ASSERT_NE(widget, nullptr);
        // The text is passed in and need not be the control's present caption, so a text can be
        // measured before it is set.
        const std::optional<TTextFit> fit = MeasureTextFit(*c.Control, c.Property, c.Text);
        ASSERT_TRUE(fit.has_value()) << c.Text;
        const QString shown = QString::fromUtf8(c.Text);
        // The width in the font the widget shows, the room by the style's
        // own size for that text.
        EXPECT_EQ(fit->Width, widget->fontMetrics().horizontalAdvance(shown)) << c.Text;
        int needed = 0;
        // This test must come first: a QPushButton is a QAbstractButton too and would otherwise
        // end up in the branch for check boxes and radio buttons.
        if (auto* pushButton = qobject_cast<QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(pushButton);
            option.text = shown;
            // The style adds its margins and frame to the size of the contents. Only the width is
            // read from the result, so the height of 1 is a filler.
            needed = pushButton->style()
                         ->sizeFromContents(QStyle::CT_PushButton, &option,
                                            QSize(widget->fontMetrics().horizontalAdvance(shown), 1), pushButton)
                         .width();
        } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
            // Sets the text on the widget only, behind the model's back, so that sizeHint() counts
            // the indicator and its spacing along with the text.
            box->setText(shown);
            needed = box->sizeHint().width();
        } else {
            QStyleOptionHeader option;
            option.initFrom(widget);
            option.text = shown;
            needed = widget->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), widget).width();
        }
        // A caption has the whole width of its control, while a header text has only its section:
        // 60, not the header's 300.
        const int available = std::string(c.Property) == "Caption" ? c.Control->Width() : header->SectionWidth(1);
        EXPECT_EQ(fit->Fits(), needed <= available) << c.Text << ": Qt needs " << needed << " of " << available;
        // How far it overflows, to a pixel or two of rounding (where it
        // fits, the style's minimum sizes may weigh in).
        if (!fit->Fits()) {
            // Room is the width left for the text alone, while needed includes the style's extras,
            // so both differences should give the same overflow. Say a text of 70 with extras of
            // 20 in a control of 60: needed is 90, which is 30 too many, and the room is 40, which
            // 70 exceeds by 30.
            EXPECT_NEAR(fit->Width - fit->Room, needed - available, 2) << c.Text;
        }
        fits += fit->Fits();
    }
    EXPECT_EQ(fits, 4) << "every second case overflows";

    // An outline lies over the whole control, on top, and goes again.
    WidgetSet().OutlineControl(*header, true);
    // The outline is a child of the control's own widget, so its geometry is in that widget's
    // coordinates and is compared with rect(), not with geometry().
    auto* outline = Widget<QWidget>("Header1")->findChild<QWidget*>("Outline");
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(outline->geometry(), Widget<QWidget>("Header1")->rect());
    // Mouse events pass through to the header, so an outlined control can still be used.
    EXPECT_TRUE(outline->testAttribute(Qt::WA_TransparentForMouseEvents));
    header->SetWidth(200);
    // The outline follows a resize of its control without a second call to OutlineControl.
    EXPECT_EQ(outline->width(), 200);
    WidgetSet().OutlineControl(*header, false);
    // It has to be destroyed within the call. One waiting for deleteLater() would still be found.
    EXPECT_EQ(Widget<QWidget>("Header1")->findChild<QWidget*>("Outline"), nullptr);
}

// ---------------------------------------------------------------------------
// Modal forms

TEST_F(FormTest, ModalFormEndsByEscEnterClosingOrItsButtons)
{
    auto* bar = Add<TPanel>(Form.get(), "Panel1", 0, 168, 205, 38);
    auto* accept = Add<TBitBtn>(bar, "BitBtn1", 6, 6, 94, 26);
    // The kind is set before the caption because in the VCL it brings a caption of its own, which
    // would replace "Accept". Nothing else here sets a modal result or a default button, so the
    // results expected below come from the kinds.
    accept->SetKind(bkOK);
    accept->SetCaption("Accept");
    auto* cancel = Add<TBitBtn>(bar, "BitBtn2", 104, 6, 94, 26);
    cancel->SetKind(bkCancel);
    cancel->SetCaption("Cancel");
    auto* radio = Add<TRadioButton>(Form.get(), "RadioButton1", 10, 10, 80, 17);
    (void)radio;

    // Sends a key where a real keyboard would: to the focused widget if it lies inside the modal
    // window, otherwise to the window itself. Focus left in some other window is ignored.
    auto focusOrWindow = [] {
        QWidget* modal = ModalWidget();
        QWidget* focus = QApplication::focusWidget();
        return focus && modal && modal->isAncestorOf(focus) ? focus : modal;
    };
    struct TCase {
        const char* What;
        std::function<void()> Act;
        TModalResult Expected;
    };
    // Qt tells the main Return key from the keypad's Enter, and the table uses one of each. The
    // radio button case shows that Enter reaches the default button even when the focus is on a
    // control that does not handle the key.
    const TCase cases[] = {
        {"Esc", [&] { QTest::keyClick(focusOrWindow(), Qt::Key_Escape); }, mrCancel},
        {"Enter", [&] { QTest::keyClick(focusOrWindow(), Qt::Key_Return); }, mrOk},
        {"Enter on a radio button",
         [&] {
             Widget<QRadioButton>("RadioButton1")->setFocus();
             QTest::keyClick(Widget<QRadioButton>("RadioButton1"), Qt::Key_Enter);
         },
         mrOk},
        {"closing the window", [&] { ModalWidget()->close(); }, mrCancel},
        {"clicking Accept", [&] { QTest::mouseClick(Widget<QPushButton>("BitBtn1"), Qt::LeftButton); }, mrOk},
        {"clicking Cancel", [&] { QTest::mouseClick(Widget<QPushButton>("BitBtn2"), Qt::LeftButton); }, mrCancel},
    };
    for (const TCase& c : cases) {
        bool acted = false;
        // Queued before ShowModal, which does not return until something ends the form: the action
        // has to run from inside its event loop. The lambda holds references to acted and c, which
        // both live until ShowModal is back.
        WhenIdle([&] {
            if (ModalWidget() && ModalWidget()->objectName() == "Form1") {
                acted = true;
                c.Act();
            }
        });
        // The same form is shown modally for each case in turn, so a run must leave no old result
        // behind that would end the next one or be returned by it.
        EXPECT_EQ(Form->ShowModal(), c.Expected) << c.What;
        EXPECT_TRUE(acted) << c.What << ": the form was not modal";
        // Closing only hides the window. It must still exist here, and the next case and the
        // checks after the loop use it again.
        EXPECT_FALSE(Window()->isVisible()) << c.What;
    }
    EXPECT_FALSE(Widget<QPushButton>("BitBtn1")->icon().isNull()) << "bkOK shows its standard icon";
    EXPECT_TRUE(Widget<QPushButton>("BitBtn1")->isDefault());
}

TEST_F(FormTest, PositionCentresTheWindowOnceOnTheScreenOrTheOwnerForm)
{
    // The owner form is shown first, so that it has its place at 50, 40 when the poOwnerFormCenter
    // dialog is centred on it.
    Show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    struct TCase {
        TPosition Position;
        QPoint Expected;  // of a 200 x 100 form
    };
    // The owner case works out to 50 + 110 = 160 and 40 + 115 = 155. The work area leaves out the
    // room taken by panels and docks, so its centre can differ from the screen's. poDesigned keeps
    // the 7, 9 given to SetBounds.
    const TCase cases[] = {
        {poScreenCenter, screen.topLeft() + QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2)},
        {poDesktopCenter, screen.topLeft() + QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2)},
        {poWorkAreaCenter, work.topLeft() + QPoint((work.width() - 200) / 2, (work.height() - 100) / 2)},
        {poOwnerFormCenter, QPoint(50 + (420 - 200) / 2, 40 + (330 - 100) / 2)},
        {poDesigned, QPoint(7, 9)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(PositionInfo.NameOf(c.Position));
        auto* dialog = new TForm(Form.get());
        dialog->SetName("Dialog");
        dialog->SetBounds(7, 9, 200, 100);
        dialog->SetPosition(c.Position);
        dialog->Show();
        QWidget* window = nullptr;
        // The dialog is a window of its own and not a child of Form1's, so it is searched for
        // among the top-level widgets, as Window() does for the form.
        ASSERT_TRUE(WaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "Dialog" && w->isVisible())
                    window = w;
            return window != nullptr;
        }));
        // Centring is written back to the model: Left and Top must give the new place, not the 7,
        // 9 set before.
        EXPECT_EQ(QPoint(dialog->Left(), dialog->Top()), c.Expected);
        EXPECT_EQ(window->pos(), c.Expected);
        // Moved later, it stays where it was moved.
        dialog->SetLeft(c.Expected.x() + 5);
        // Only Left was changed, so the window moves 5 to the right and keeps its height on the
        // screen. Centring again at this point would undo the move.
        EXPECT_EQ(window->pos(), c.Expected + QPoint(5, 0));
        // Deleted in each round, although the form owns it, so that the search by name in the next
        // round cannot find the old dialog.
        delete dialog;
    }
}

}  // namespace

EASIER_QT_TEST_MAIN()
