// The standard classes on screen: a form read from its description shows
// its combo and list boxes, memo, page control, status bar, splitter and
// shape through their Qt peers, what the user does there reaches the
// model, and its timer fires in the event loop.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

#include "qt/QtTesting.h"
#include "vcl/Framework.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Grids.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/stream/Stream.h"

using namespace vcl;
using namespace easier::test;

namespace {

// A form with a timer handler to bind: counts the ticks; at StopAfter
// ticks it disables the timer (or destroys it) from inside the handler.
class TTimerForm : public TForm {
    VCL_CLASS(TTimerForm, TForm)
    using TForm::TForm;

    // Counts first and compares afterwards, so StopAfter = 2 acts inside the second tick, and the
    // StopAfter of -1 set below matches no count, because Ticks is already 1 at the first
    // comparison.
    void Timer1Timer(TObject* ASender)
    {
        ++Ticks;
        if (Ticks != StopAfter)
            return;
        // The sender may be freed here while its own event is still being handled, so nothing
        // after this point touches ASender or relies on the timer.
        if (DestroyOnStop)
            delete ASender;
        else
            static_cast<TTimer*>(ASender)->SetEnabled(false);
    }

    // Notes the grid's first non-fixed cell shown, (LeftCol, TopRow).
    void StringGrid1TopLeftChanged(TObject* ASender)
    {
        // The cast is unchecked: bind this handler to a grid's event only, as ScrollGridForm does.
        const auto& grid = *static_cast<TCustomDrawGrid*>(ASender);
        // The pair is column first, then row, the reverse of the (row, column) order of Qt's model
        // indexes used in the same tests.
        TopLefts.emplace_back(grid.LeftCol(), grid.TopRow());
    }

    int Ticks = 0;
    int StopAfter = -1;
    bool DestroyOnStop = false;
    // Grows by one entry per notification; the grid test clears it before each step so that an
    // entry can be tied to one change.
    std::vector<std::pair<int, int>> TopLefts;
};

}  // namespace

// The descriptions name their handlers as plain text, such as OnTimer = Timer1Timer, so a handler
// used there has to be listed here under the same name.
VCL_BEGIN_CLASS(TTimerForm)
    VCL_METHOD(Timer1Timer)
    VCL_METHOD(StringGrid1TopLeftChanged)
VCL_END_CLASS()

namespace {

// ActivePage names TabSheet2 before that sheet is described, so reading it also covers a reference
// forward. The timer test searches this text for the Interval line, spaces included, so keep that
// line's exact form when editing.
const char* const StandardForm = R"(object Form1: TTimerForm
  Left = 40
  Top = 30
  Width = 600
  Height = 440
  object ComboBox1: TComboBox
    Left = 8
    Top = 8
    Width = 150
    Style = csDropDownList
    ItemIndex = 1
    Items.Strings = (
      'Apple'
      'Pear'
      'Plum')
  end
  object ComboBox2: TComboBox
    Left = 170
    Top = 8
    Width = 150
    AutoComplete = False
    Text = 'Kiwi'
    Items.Strings = (
      'Apple')
  end
  object ListBox1: TListBox
    Left = 8
    Top = 40
    Width = 150
    Height = 80
    Items.Strings = (
      'One'
      'Two'
      'Three')
  end
  object Memo1: TMemo
    Left = 170
    Top = 40
    Width = 200
    Height = 80
    Lines.Strings = (
      'First line'
      'Second line')
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 130
    Width = 360
    Height = 200
    ActivePage = TabSheet2
    object TabSheet1: TTabSheet
      Caption = 'General'
      object Button1: TButton
        Left = 8
        Top = 8
        Caption = 'On the first page'
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Advanced'
    end
    object TabSheet3: TTabSheet
      Caption = 'Hidden'
      TabVisible = False
    end
  end
  object Panel1: TPanel
    Left = 380
    Top = 130
    Width = 200
    Height = 200
    BevelOuter = bvNone
    object Side1: TPanel
      Width = 60
      Align = alLeft
    end
    object Splitter1: TSplitter
      Left = 100
      Width = 5
      ResizeStyle = rsUpdate
    end
    object Shape1: TShape
      Left = 100
      Top = 10
      Width = 80
      Height = 50
      Brush.Color = clYellow
      Pen.Color = clRed
      Pen.Width = 4
    end
  end
  object StatusBar1: TStatusBar
    SimpleText = 'Ready'
    Panels = <
      item
        Text = 'Line 1'
        Width = 80
      end
      item
        Text = 'Saved'
        Alignment = taRightJustify
      end>
  end
  object Timer1: TTimer
    Interval = 10
    OnTimer = Timer1Timer
  end
end
)";

// Joins the two sides of each test: the form's model and the Qt widgets made for it carry the same
// names, so Model and Widget look up both halves of one control with one string.
class StandardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader creates objects from the class names in the text, so the framework's classes
        // and the test's own form class must be registered before Read runs.
        RegisterFrameworkClasses();
        RegisterClass(TTimerForm::StaticClass());
    }
    // Frees the form before the next test starts. Window() searches the whole application for a
    // window named Form1, so one left over could be mistaken for the next test's window.
    void TearDown() override { Form.reset(); }

    // Builds the form without showing it, which leaves room for a test to fill cells or attach
    // handlers before Show. A form read earlier is freed once the new one has been built.
    void Read(const std::string& AText = StandardForm)
    {
        std::unique_ptr<TComponent> root = CreateComponent(AText, nullptr, TReadOptions{});
        // Ownership passes from the returned root to Form. The static cast holds because each
        // description in these tests has a TTimerForm at its root; another root class would need a
        // different fixture.
        Form.reset(static_cast<TTimerForm*>(root.release()));
    }
    void Show()
    {
        // Qt may show a window only after events have run, so this waits until it is visible. The
        // ASSERT leaves this helper, not the calling test.
        Form->Show();
        ASSERT_TRUE(WaitFor([&] { return Window() && Window()->isVisible(); }));
    }
    QWidget* Window() const
    {
        // Goes by the object name, so a description's root must be called Form1. Gives null while
        // no such window exists, which lets Show poll it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Form1")
                return w;
        return nullptr;
    }
    template <class W>
    W* Widget(const char* AName) const
    {
        // Searches at any depth below the window and matches both name and class, so a widget of
        // another class gives null just as a missing one does. The window itself is not among the
        // results.
        return Window() ? Window()->findChild<W*>(AName) : nullptr;
    }
    template <class T>
    T& Model(const char* AName) const
    {
        // Dereferences without a check: the name must exist and be of class T. For a component
        // that may already be gone, the tests call FindComponent directly and compare with null.
        return *dynamic_cast<T*>(Form->FindComponent(AName));
    }
    static QStringList Items(const QComboBox& ACombo)
    {
        QStringList items;
        for (int i = 0; i < ACombo.count(); ++i)
            items << ACombo.itemText(i);
        return items;
    }

    std::unique_ptr<TTimerForm> Form;
};

TEST_F(StandardTest, ComboBoxesShowTheirEntriesAndTakeTheUsersChoice)
{
    Read();
    Show();
    auto* list = Widget<QComboBox>("ComboBox1");
    auto* edit = Widget<QComboBox>("ComboBox2");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Items(*list), (QStringList{"Apple", "Pear", "Plum"}));
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->currentText(), "Pear");
    EXPECT_FALSE(list->isEditable()) << "csDropDownList only chooses";
    EXPECT_TRUE(edit->isEditable());
    EXPECT_EQ(edit->currentText(), "Kiwi");

    auto& model = Model<TComboBox>("ComboBox1");
    int selected = 0;
    // Attached after the form is shown, so the count covers the key press below and not the
    // filling of the box.
    model.SetOnSelect(TNotifyEvent([&](TObject*) { ++selected; }));
    list->setFocus();
    // Down moves from entry 1, Pear, to entry 2, Plum, and the single key press must give a single
    // OnSelect.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(model.ItemIndex(), 2);
    EXPECT_EQ(model.Text(), "Plum");
    EXPECT_EQ(selected, 1);

    // The model's changes show at once.
    model.Items()->Add("Fig");
    model.SetItemIndex(0);
    // Compared without running the event loop in between, so the peer has to pass on both the
    // added entry and the new index within the model's own calls.
    EXPECT_EQ(Items(*list), (QStringList{"Apple", "Pear", "Plum", "Fig"}));
    EXPECT_EQ(list->currentText(), "Apple");

    auto& typed = Model<TComboBox>("ComboBox2");
    int changes = 0;
    typed.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    // Emptying the field removes Kiwi and must not count as a change by the user: the five changes
    // expected below are the five letters of Apple.
    edit->lineEdit()->clear();
    edit->lineEdit()->setFocus();
    // AutoComplete is off in the description, so the A typed first is not completed from the list
    // and the text grows letter by letter until it equals entry 0.
    QTest::keyClicks(edit->lineEdit(), "Apple");
    EXPECT_EQ(typed.Text(), "Apple");
    EXPECT_EQ(typed.ItemIndex(), 0) << "the entry of that text";
    EXPECT_EQ(changes, 5);
}

TEST_F(StandardTest, ListBoxAndMemoShowTheirTextsAndTakeTheUsers)
{
    Read();
    Show();
    auto* list = Widget<QListWidget>("ListBox1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "Three");
    auto& box = Model<TListBox>("ListBox1");
    int clicks = 0;
    box.SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    // The rectangle is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list widget around it.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    box.SetItemIndex(2);
    // Both the current row and the selection are checked, because in a Qt list they are separate
    // states and could come apart.
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(list->item(2)->isSelected());

    auto* memo = Widget<QPlainTextEdit>("Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "First line\nSecond line");
    auto& model = Model<TMemo>("Memo1");
    memo->setFocus();
    // The typing has to continue after the second line; without this move it would go in at the
    // cursor's present place.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "Third");
    // The model ends each line with a line break, the last one too, while the widget's plain text
    // has breaks only between lines. Hence the trailing break here and none in the text compared
    // below.
    EXPECT_EQ(model.Lines()->Text(), "First line\nSecond line\nThird\n");
    // Typed text goes to the model, and the model's change comes back to the widget. Setting the
    // whole text again on that way back would put the cursor at the start.
    EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size()) << "the cursor stays where the user types";
    model.Lines()->Delete(0);
    EXPECT_EQ(memo->toPlainText(), "Second line\nThird");
    model.SetWordWrap(false);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(StandardTest, PageControlShowsItsSheetsAsTabsAndTheActiveOne)
{
    Read();
    Show();
    // Looked up as a plain QWidget, so the test does not depend on which widget class stands for
    // the page control; just the tab bar inside it is required to be a QTabBar.
    auto* control = Widget<QWidget>("PageControl1");
    ASSERT_NE(control, nullptr);
    auto* bar = control->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // TabSheet3 has TabVisible = False, so three sheets give two tabs. A tab's index therefore
    // need not equal its sheet's index.
    ASSERT_EQ(bar->count(), 2) << "a sheet without a tab has none";
    EXPECT_EQ(bar->tabText(0), "General");
    EXPECT_EQ(bar->tabText(1), "Advanced");
    EXPECT_EQ(bar->currentIndex(), 1);
    auto* first = Widget<QWidget>("TabSheet1");
    auto* second = Widget<QWidget>("TabSheet2");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // In Qt a widget counts as visible only if its ancestors are too, so the button follows its
    // sheet without being hidden itself.
    EXPECT_FALSE(Widget<QWidget>("Button1")->isVisible()) << "its page does not show";
    const TRect sheet = Model<TTabSheet>("TabSheet2").BoundsRect();
    // The model's rectangle holds edges, while QRect takes a position and a size, so width and
    // height are passed and not Right and Bottom.
    EXPECT_EQ(second->geometry(), QRect(sheet.Left, sheet.Top, sheet.Width(), sheet.Height()));
    EXPECT_GE(second->geometry().top(), bar->geometry().bottom()) << "the page lies below the tabs";

    // A click on a tab asks the model, which may refuse.
    auto& pages = Model<TPageControl>("PageControl1");
    // The handler captures this flag by reference, so one handler first refuses the change and,
    // once the flag is set, lets the same click through.
    bool allow = false;
    pages.SetOnChanging(TTabChangingEvent([&](TObject*, bool& AAllow) { AAllow = allow; }));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(pages.ActivePage(), &Model<TTabSheet>("TabSheet2"));
    // A QTabBar switches its current tab by itself on the click, before the model can answer.
    // After a refusal the peer has to set the bar back, or the bar and the page would disagree.
    EXPECT_EQ(bar->currentIndex(), 1) << "the refused tab goes back";
    allow = true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(pages.ActivePage(), &Model<TTabSheet>("TabSheet1"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(Widget<QWidget>("Button1")->isVisible());

    // The model's changes show at once: captions, tabs, the active sheet.
    Model<TTabSheet>("TabSheet3").SetTabVisible(true);
    Model<TTabSheet>("TabSheet1").SetCaption("Basics");
    pages.SetActivePage(&Model<TTabSheet>("TabSheet3"));
    // TabSheet3 now has a tab as well, which puts it at index 2, and the active sheet must be
    // found under that new index.
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(0), "Basics");
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_TRUE(Widget<QWidget>("TabSheet3")->isVisible());
    EXPECT_FALSE(first->isVisible());
    pages.SetTabPosition(tpBottom);
    EXPECT_EQ(bar->shape(), QTabBar::RoundedSouth);
    // With the tabs at the bottom the order turns round: the bar begins where the page ends.
    // QRect's bottom() is the last row inside, so this allows the two to touch.
    EXPECT_GE(bar->geometry().top(), Widget<QWidget>("TabSheet3")->geometry().bottom());
}

TEST_F(StandardTest, StatusBarShowsItsPanelsOrItsSimpleText)
{
    Read();
    Show();
    auto* bar = Widget<QStatusBar>("StatusBar1");
    ASSERT_NE(bar, nullptr);
    // Collects the visible labels on each call. A QStatusBar hides its ordinary widgets while it
    // shows a temporary message, so an empty result is what simple mode should give.
    const auto panels = [bar] {
        QStringList texts;
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    };
    EXPECT_EQ(panels(), (QStringList{"Line 1", "Saved"}));
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    // QRect's bottom() is the last row of pixels inside the rectangle, so one is added to compare
    // it with a height.
    EXPECT_EQ(bar->geometry().bottom() + 1, Form->ClientHeight()) << "along the bottom";
    auto& model = Model<TStatusBar>("StatusBar1");
    model.Panels()->Items(0)->SetText("Line 2");
    EXPECT_EQ(panels(), (QStringList{"Line 2", "Saved"}));
    // Counts hidden labels too, so a label left behind by the change of text would show up here.
    // The pointers are reused below, which needs the labels to stay in place.
    const QList<QLabel*> labels = bar->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // Widths are settled when the layout runs, which can be after the window is visible, so this
    // one is waited for.
    EXPECT_TRUE(WaitFor([&] { return labels[0]->width() == 80; })) << labels[0]->width();
    EXPECT_GT(labels[1]->width(), 80) << "the last panel takes the rest";
    EXPECT_TRUE(labels[1]->alignment() & Qt::AlignRight);

    model.SetSimplePanel(true);
    // Ready was read from the description while the panels showed; the model kept it and brings it
    // up only in simple mode.
    EXPECT_EQ(bar->currentMessage(), "Ready");
    EXPECT_TRUE(panels().isEmpty());
    model.SetSimpleText("Saving...");
    EXPECT_EQ(bar->currentMessage(), "Saving...");
    model.SetSimplePanel(false);
    // Leaving simple mode brings back the panels with the text set earlier, not the one from the
    // description.
    EXPECT_EQ(panels(), (QStringList{"Line 2", "Saved"}));
}

TEST_F(StandardTest, SplitterDragsResizeTheControlBeforeIt)
{
    Read();
    Show();
    auto* bar = Widget<QWidget>("Splitter1");
    auto* side = Widget<QWidget>("Side1");
    ASSERT_NE(bar, nullptr);
    // The description says Left = 100, but alignment decides: Side1 takes columns 0 to 59 of the
    // panel, so the splitter starts at 60 and gets the panel's full height of 200.
    EXPECT_EQ(bar->geometry(), QRect(60, 0, 5, 200)) << "next to the control it resizes";
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
    int moved = 0;
    Model<TSplitter>("Splitter1").SetOnMoved(TNotifyEvent([&](TObject*) { ++moved; }));
    // The bar is gripped at x = 2 and pulled to x = 22, a drag of 20 pixels, which should widen
    // Side1 from 60 to 80.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mouseMove(bar, QPoint(22, 50));
    // With rsUpdate the bar may already have moved during the drag, so its own coordinates have
    // shifted. The release point is therefore taken from Side1, which stays put: 60 + 22 = 82. A
    // plain 22 on a bar now at 80 would mean a further 20 pixels.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(side->mapToGlobal(QPoint(82, 50))));
    EXPECT_EQ(Model<TPanel>("Side1").Width(), 80);
    EXPECT_EQ(side->width(), 80);
    EXPECT_EQ(bar->x(), 80);
    // One event for the whole drag, although the sizes may change while the mouse is still moving.
    EXPECT_EQ(moved, 1);
}

TEST_F(StandardTest, ShapePaintsWithItsBrushAndPen)
{
    Read();
    Show();
    auto* shape = Widget<QWidget>("Shape1");
    ASSERT_NE(shape, nullptr);
    // grab() renders the widget into an image, so the colours do not depend on what covers the
    // window on screen.
    const QImage image = shape->grab().toImage();
    // The shape is 80 by 50, so (40, 25) is its centre and shows the brush, while (1, 25) lies
    // within the 4-pixel pen along the left edge.
    EXPECT_EQ(QColor(image.pixel(40, 25)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(image.pixel(1, 25)), QColor(Qt::red));
    Model<TShape>("Shape1").SetShape(stEllipse);
    const QImage ellipse = shape->grab().toImage();
    EXPECT_NE(QColor(ellipse.pixel(1, 1)), QColor(Qt::red)) << "the corner lies outside an ellipse";
    EXPECT_EQ(QColor(ellipse.pixel(40, 25)), QColor(Qt::yellow));
}

TEST_F(StandardTest, TimerFiresInTheEventLoopWhileEnabled)
{
    struct Case {
        const char* Name;
        // An empty string leaves the description as it is. Otherwise it takes the place of the
        // whole Interval line, so it needs its own indentation and line break and may hold more
        // than one line.
        const char* Change;  // a line replaced in the description
        int StopAfter;
        bool Destroy;
        int Expected;  // ticks after the wait; -1: at least three
    };
    // The last two cases stop the timer from inside its own handler, once by disabling and once by
    // deleting it. Both must end at exactly two ticks.
    const Case cases[] = {
        {"enabled, it fires again and again", "", -1, false, -1},
        {"disabled, it never fires", "    Interval = 10\n    Enabled = False\n", -1, false, 0},
        {"without an interval, it never fires", "    Interval = 0\n", -1, false, 0},
        {"its handler disables it", "", 2, false, 2},
        {"its handler destroys it", "", 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = StandardForm;
        // The line is 18 characters long with its four spaces and its line break, so it goes as a
        // whole. The search has to succeed: replace() throws if given the position of a failed
        // find.
        if (*c.Change)
            text.replace(text.find("    Interval = 10\n"), 18, c.Change);
        Read(text);
        // Set after reading but before events run again, so no tick can arrive while the handler
        // still has its initial settings.
        Form->StopAfter = c.StopAfter;
        Form->DestroyOnStop = c.Destroy;
        auto* timer = &Model<TTimer>("Timer1");
        // The timer has a handle exactly in the cases where it can tick, so Expected answers this
        // too: -1 and 2 mean a handle, 0 means none. The form is not shown in this test; the timer
        // works without a window.
        EXPECT_EQ(timer->HandleAllocated(), c.Expected != 0);
        if (c.Expected < 0) {
            // How many ticks fit into a given time depends on the machine, so the endless case
            // asks for three and allows up to two seconds.
            EXPECT_TRUE(WaitFor([&] { return Form->Ticks >= 3; }, 2000));
        } else {
            // At an interval of 10 ms this wait has room for about fifteen ticks, so a count still
            // at 0 or 2 shows that the timer really is silent.
            QTest::qWait(150);
            EXPECT_EQ(Form->Ticks, c.Expected);
            if (c.Destroy) {
                // Deleting the timer in its handler must also take it off the form's list, or the
                // form would later free it a second time.
                EXPECT_EQ(Form->FindComponent("Timer1"), nullptr);
            }
        }
        // Read builds the new form before it releases the old one, so without this two forms and
        // their timers would exist side by side for a while.
        Form.reset();
    }
}


// RecentButton names RecentMenu as its drop-down menu, and that menu is described only after the
// tool bar, so the link has to be made once the menu has been read.
const char* const ToolBarForm = R"(object Form1: TTimerForm
  Width = 400
  Height = 200
  object ToolBar1: TToolBar
    ButtonWidth = 60
    ShowCaptions = True
    object OpenButton: TToolButton
      Left = 0
      Top = 2
      Width = 60
      Hint = 'Open a file'
      Caption = '&Open'
    end
    object Gap: TToolButton
      Left = 60
      Top = 2
      Width = 8
      Caption = 'Gap'
      Style = tbsSeparator
    end
    object BoldButton: TToolButton
      Left = 68
      Top = 2
      Width = 60
      Caption = 'Bold'
      Style = tbsCheck
    end
    object RecentButton: TToolButton
      Left = 128
      Top = 2
      Width = 80
      Caption = 'Recent'
      DropdownMenu = RecentMenu
      Style = tbsDropDown
    end
  end
  object RecentMenu: TPopupMenu
    object FirstFile: TMenuItem
      Caption = 'First file'
    end
  end
end
)";

TEST_F(StandardTest, ToolButtonsShowTheirCaptionsAndClick)
{
    Read(ToolBarForm);
    int opened = 0;
    Model<TToolButton>("OpenButton").SetOnClick(TNotifyEvent([&](TObject*) { ++opened; }));
    Show();
    auto* bar = Widget<QWidget>("ToolBar1");
    auto* open = Widget<QToolButton>("OpenButton");
    auto* gap = Widget<QToolButton>("Gap");
    auto* bold = Widget<QToolButton>("BoldButton");
    ASSERT_TRUE(bar && open && gap && bold);
    // The buttons lie in the bar, along its top, at the model's bounds.
    EXPECT_EQ(open->parentWidget(), bar);
    // The height of 22 is not in the description, so this checks the model's default as well as
    // the position.
    EXPECT_EQ(open->geometry(), QRect(0, 2, 60, 22));
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_EQ(bar->width(), Form->ClientWidth()) << "aligned to the top";
    // Without images a button shows its text, the accelerator mark taken
    // out; a separator shows none.
    EXPECT_EQ(open->text(), "Open");
    EXPECT_EQ(open->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(gap->text().isEmpty());
    EXPECT_EQ(open->toolTip(), "Open a file");
    Model<TToolButton>("OpenButton").SetCaption("&Load");
    // Tool button changes are waited for here, not compared at once, so the test also holds if the
    // peer updates on a later event.
    EXPECT_TRUE(WaitFor([&] { return open->text() == "Load"; }));

    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return opened == 1; }));
    // An ordinary button goes back up after the click, unlike the tbsCheck button below.
    EXPECT_FALSE(Model<TToolButton>("OpenButton").Down());

    // A check button stays down, in the model and on screen.
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return Model<TToolButton>("BoldButton").Down(); }));
    EXPECT_TRUE(bold->isChecked());
    Model<TToolButton>("BoldButton").SetDown(false);
    // This is the opposite direction: the program changes the model and the widget must follow,
    // with no click involved.
    EXPECT_TRUE(WaitFor([&] { return !bold->isChecked(); }));

    // A drop-down button clicks on its face; its arrow opens its menu
    // below it, for it.
    auto* recent = Widget<QToolButton>("RecentButton");
    ASSERT_TRUE(recent);
    int recents = 0;
    Model<TToolButton>("RecentButton").SetOnClick(TNotifyEvent([&](TObject*) { ++recents; }));
    // x = 10 is on the button's face, well clear of the arrow, so this must click and open no
    // menu.
    QTest::mouseClick(recent, Qt::LeftButton, {}, QPoint(10, recent->height() / 2));
    EXPECT_TRUE(WaitFor([&] { return recents == 1; }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Four pixels in from the right edge lies on the arrow. A press without a release is enough,
    // since the menu opens on the press.
    QTest::mousePress(recent, Qt::LeftButton, {}, QPoint(recent->width() - 4, recent->height() / 2));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "First file");
    // The menu's top left corner is a screen position, so the button's lower left corner is mapped
    // to the screen before comparing.
    EXPECT_EQ(menu->pos(), recent->mapToGlobal(QPoint(0, recent->height())));
    EXPECT_EQ(Model<TPopupMenu>("RecentMenu").PopupComponent(), &Model<TToolButton>("RecentButton"));
    EXPECT_EQ(recents, 1) << "opening the menu is not a click";
    // An open popup belongs to the whole application; left open, it would upset later checks that
    // no popup is active.
    menu->close();
}

// A menu bar made of tool buttons: ToolBar1's buttons stand for items of
// a menu read after them; ToolBar2 makes a button per top-level item.
const char* const MenuBarForm = R"(object Form1: TTimerForm
  Width = 400
  Height = 200
  object ToolBar1: TToolBar
    ShowCaptions = True
    object FileButton: TToolButton
      Left = 0
      Top = 2
      Width = 60
      MenuItem = File1
    end
    object SaveButton: TToolButton
      Left = 60
      Top = 2
      Width = 60
      MenuItem = Save1
    end
  end
  object ToolBar2: TToolBar
    Top = 29
    Menu = MainMenu1
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      Hint = 'Files'
      object Open1: TMenuItem
        Caption = '&Open'
      end
      object Close1: TMenuItem
        Caption = '&Close'
      end
    end
    object Save1: TMenuItem
      Caption = '&Save'
    end
    object Edit1: TMenuItem
      Caption = '&Edit'
      Enabled = False
    end
    object Help1: TMenuItem
      Caption = '&Help'
      Visible = False
    end
  end
end
)";

// The texts of AMenu's entries.
QStringList ActionTexts(const QMenu& AMenu)
{
    // Menu entries keep their accelerator marks, so the texts expected from here read &Open,
    // whereas a tool button's text has the mark removed.
    QStringList texts;
    for (const QAction* action : AMenu.actions())
        texts << action->text();
    return texts;
}

TEST_F(StandardTest, ToolButtonsShowTheirMenuItemsClickThemAndDropTheirSubItemsDown)
{
    Read(MenuBarForm);
    int files = 0;
    int opens = 0;
    int saves = 0;
    Model<TMenuItem>("File1").SetOnClick(TNotifyEvent([&](TObject*) { ++files; }));
    Model<TMenuItem>("Open1").SetOnClick(TNotifyEvent([&](TObject*) { ++opens; }));
    Model<TMenuItem>("Save1").SetOnClick(TNotifyEvent([&](TObject*) { ++saves; }));
    Show();
    auto* file = Widget<QToolButton>("FileButton");
    auto* save = Widget<QToolButton>("SaveButton");
    ASSERT_TRUE(file && save);
    EXPECT_EQ(file->text(), "File");
    EXPECT_EQ(file->toolTip(), "Files");
    EXPECT_EQ(save->text(), "Save");
    // The button follows its item.
    Model<TMenuItem>("File1").SetCaption("&Datei");
    EXPECT_TRUE(WaitFor([&] { return file->text() == "Datei"; }));
    Model<TMenuItem>("Save1").SetEnabled(false);
    EXPECT_TRUE(WaitFor([&] { return !save->isEnabled(); }));
    // Save1 has to be enabled again before the click below, because a disabled widget ignores the
    // mouse.
    Model<TMenuItem>("Save1").SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return save->isEnabled(); }));

    // A click runs the item's handler.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return saves == 1; }));
    // Save1 has no sub-items, so its button is a plain click and drops nothing down.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A press drops the item's sub-items down below the button, which
    // stays down while they show; choosing one runs its handler.
    QTest::mousePress(file, Qt::LeftButton, {}, QPoint(10, file->height() / 2));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(ActionTexts(*menu), (QStringList{"&Open", "&Close"}));
    EXPECT_EQ(menu->pos(), file->mapToGlobal(QPoint(0, file->height())));
    EXPECT_TRUE(file->isDown());
    EXPECT_EQ(files, 1) << "the item clicks as its submenu opens";
    // The entry's rectangle is relative to the menu, so the click is sent to the menu itself;
    // entry 0 is Open1.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    EXPECT_TRUE(WaitFor([&] { return opens == 1; }));
    EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_FALSE(file->isDown());
    // Opening the menu counted as the one click on File1; choosing an entry in it must not add
    // another, nor reach Save1.
    EXPECT_EQ(files, 1);
    EXPECT_EQ(saves, 1);

    // Once the item is freed the button drops nothing and clicks nothing.
    delete Form->FindComponent("File1");
    // The button must let go of the freed item by itself. A pointer left in place would be used by
    // the press that follows.
    EXPECT_EQ(Model<TToolButton>("FileButton").MenuItem(), nullptr);
    QTest::mousePress(file, Qt::LeftButton, {}, QPoint(10, file->height() / 2));
    QTest::mouseRelease(file, Qt::LeftButton, {}, QPoint(10, file->height() / 2));
    // Something that must not happen cannot be waited for, so the events get 50 ms in which a late
    // popup could still appear.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(file->text(), "Datei") << "the button keeps what it showed";
}

TEST_F(StandardTest, ToolBarMenuShowsAButtonPerTopLevelItem)
{
    Read(MenuBarForm);
    int opens = 0;
    Model<TMenuItem>("Open1").SetOnClick(TNotifyEvent([&](TObject*) { ++opens; }));
    Show();
    auto* bar = Widget<QWidget>("ToolBar2");
    ASSERT_TRUE(bar);
    // The list is fetched again on each call, because buttons come and go with the menu. Only
    // direct children count, so tool buttons nested deeper are left out.
    const auto buttons = [&] { return bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly); };
    // The bar's buttons have no names: each is known by its text.
    const auto button = [&](const QString& AText) -> QToolButton* {
        for (QToolButton* widget : buttons())
            if (widget->text() == AText)
                return widget;
        return nullptr;
    };
    auto& model = Model<TToolBar>("ToolBar2");
    // The hidden item Help1 gets a button too, so there are four in the model and four on screen,
    // one of them hidden.
    ASSERT_EQ(model.ButtonCount(), 4);
    ASSERT_EQ(buttons().size(), 4);
    // Each at its model's bounds, side by side, showing its item's caption;
    // the disabled item's button disabled, the invisible one's hidden.
    const QStringList texts = {"File", "Save", "Edit", "Help"};
    for (int i = 0; i < model.ButtonCount(); ++i) {
        const TToolButton& item = *model.Buttons(i);
        QToolButton* widget = button(texts[i]);
        ASSERT_TRUE(widget) << texts[i].toStdString();
        // Index 3 is Help, with Visible = False, and index 2 is Edit, with Enabled = False. Both
        // states come from the menu items, not from the tool bar's description.
        EXPECT_EQ(widget->isVisible(), i != 3) << i;
        EXPECT_EQ(widget->isEnabled(), i != 2) << i;
        if (i == 3)
            continue;  // laid out once it shows
        EXPECT_EQ(widget->geometry(), QRect(item.Left(), item.Top(), item.Width(), item.Height())) << i;
        EXPECT_GE(widget->width(), widget->sizeHint().width()) << "room for the caption " << i;
    }
    EXPECT_EQ(button("File")->x(), 0);
    // QRect's right() is the last column inside, so the neighbour starts one further on, without a
    // gap.
    EXPECT_EQ(button("Save")->x(), button("File")->geometry().right() + 1);
    EXPECT_EQ(button("Edit")->x(), button("Save")->geometry().right() + 1);

    // A longer caption: a wider button, the next one moved on screen.
    QToolButton* file = button("File");
    Model<TMenuItem>("File1").SetCaption("&Archive and more");
    EXPECT_TRUE(WaitFor([&] { return file->text() == "Archive and more"; }));
    // The width follows from the caption, so Save must move although nothing about Save itself has
    // changed.
    EXPECT_TRUE(WaitFor([&] { return button("Save")->x() == file->geometry().right() + 1; }));
    EXPECT_GE(file->width(), file->sizeHint().width());

    QTest::mousePress(file, Qt::LeftButton, {}, QPoint(10, file->height() / 2));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(ActionTexts(*menu), (QStringList{"&Open", "&Close"}));
    EXPECT_EQ(menu->pos(), file->mapToGlobal(QPoint(0, file->height())));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    EXPECT_TRUE(WaitFor([&] { return opens == 1; }));

    // The menu has to be gone before the next press, or that press could go to the open popup and
    // not to the button.
    EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    // The item's handler may take the bar's buttons away, the pressed one
    // with its widget: nothing drops down.
    Model<TMenuItem>("File1").SetOnClick(TNotifyEvent([&](TObject*) { model.SetMenu(nullptr); }));
    // This press runs a handler that removes the tool bar's menu, and with it the very button
    // being pressed. The pointer file is not valid after this and must not be used again.
    QTest::mousePress(file, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(WaitFor([&] { return buttons().isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(model.ButtonCount(), 0);

    // The menu freed takes the bar's buttons, on screen too.
    model.SetMenu(&Model<TMainMenu>("MainMenu1"));
    // Setting the menu again builds four new buttons, which shows that the removal during the
    // press left the bar usable.
    EXPECT_TRUE(WaitFor([&] { return buttons().size() == 4; }));
    delete Form->FindComponent("MainMenu1");
    EXPECT_EQ(model.ButtonCount(), 0);
    EXPECT_TRUE(WaitFor([&] { return buttons().isEmpty(); }));
}

// No FixedCols or FixedRows are given, so the grid's defaults apply; the test relies on one of
// each. Likewise the row height of 24 checked below is a default, while the column widths are
// listed.
const char* const GridForm = R"(object Form1: TTimerForm
  Width = 500
  Height = 300
  object StringGrid1: TStringGrid
    Left = 8
    Top = 8
    Width = 400
    Height = 200
    ColCount = 3
    RowCount = 4
    FixedColor = clYellow
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing]
    ColWidths = (
      40
      120
      64)
  end
end
)";

TEST_F(StandardTest, StringGridShowsItsCellsAndTakesTheUsersEditsAndMoves)
{
    Read(GridForm);
    auto& grid = Model<TStringGrid>("StringGrid1");
    // The grid takes the column first and then the row. Qt's index() takes them the other way
    // round, so the cell (1, 2) set here is index(2, 1) in the table.
    grid.SetCells(1, 0, "Name");
    grid.SetCells(1, 2, "Pear");
    Show();
    auto* table = Widget<QTableView>("StringGrid1");
    ASSERT_TRUE(table);
    QAbstractItemModel& cells = *table->model();
    auto text = [&](int ARow, int ACol) { return cells.index(ARow, ACol).data().toString(); };
    auto flags = [&](int ARow, int ACol) { return cells.flags(cells.index(ARow, ACol)); };
    EXPECT_EQ(cells.columnCount(), 3);
    EXPECT_EQ(cells.rowCount(), 4);
    EXPECT_EQ(table->columnWidth(0), 40);
    EXPECT_EQ(table->columnWidth(1), 120);
    EXPECT_EQ(table->rowHeight(3), 24);
    EXPECT_EQ(text(0, 1), "Name");
    EXPECT_EQ(text(2, 1), "Pear");
    // Fixed cells: the fixed colour, neither selectable nor editable.
    EXPECT_EQ(cells.index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    // Ordinary cells give no background at all, which leaves their colour to the view.
    EXPECT_FALSE(cells.index(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(flags(0, 1) & Qt::ItemIsEditable);
    EXPECT_FALSE(flags(2, 0) & Qt::ItemIsSelectable);
    EXPECT_TRUE(flags(2, 1) & Qt::ItemIsEditable);
    // The current cell starts at the first one that is not fixed, which is column 1, row 1.
    EXPECT_EQ(table->currentIndex(), cells.index(1, 1));

    // The model's changes show at once.
    grid.SetCells(2, 3, "Plum");
    EXPECT_EQ(text(3, 2), "Plum");
    grid.SetColCount(4);
    EXPECT_EQ(cells.columnCount(), 4);
    // Adding a column must not shift or lose the texts already in the cells.
    EXPECT_EQ(text(2, 1), "Pear");

    // The user's edit goes into the cell, then to OnSetEditText.
    std::vector<std::string> edits;
    grid.SetOnSetEditText(TSetEditEvent([&](TObject*, int ACol, int ARow, const std::string& AText) {
        // Notes the text handed over and, at the same moment, what the cell holds. The entry 1,2
        // Fig Fig thus proves the cell was written before the event was raised.
        edits.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + " " + AText + " " +
                        grid.Cells(ACol, ARow));
    }));
    table->setCurrentIndex(cells.index(2, 1));
    table->edit(cells.index(2, 1));
    // Qt creates the cell editor as a child of the viewport when editing starts, so it can be
    // found only after edit().
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Fig");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits the edit on Return through the event queue, so the new text is
    // not there at once.
    EXPECT_TRUE(WaitFor([&] { return grid.Cells(1, 2) == "Fig"; }));
    EXPECT_EQ(edits, (std::vector<std::string>{"1,2 Fig Fig"}));
    EXPECT_EQ(text(2, 1), "Fig");

    // Moves to a cell ask OnSelectCell; one refused leaves the current cell.
    grid.SetOnSelectCell(TSelectCellEvent([](TObject*, int ACol, int, bool& ACanSelect) { ACanSelect = ACol != 3; }));
    QTest::keyClick(table, Qt::Key_Down);
    // The current cell was in row 2, so Down leads to row 3, the last of the four; the handler
    // allows it because the column is 1.
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 1);
    // Column 3 exists because the column count was raised to 4 above, so it is the handler that
    // turns this move down and not the edge of the grid.
    table->setCurrentIndex(cells.index(3, 3));
    EXPECT_EQ(grid.Col(), 1) << "refused";
    // The table has already moved its own current cell when the model refuses, so the peer must
    // move it back.
    EXPECT_EQ(table->currentIndex().column(), 1);
    grid.SetCol(2);
    EXPECT_EQ(table->currentIndex().column(), 2);
}

// The editor opens with the text OnGetEditText gives, asked as the user
// starts editing, never to paint.
TEST_F(StandardTest, StringGridEditorsOpenWithTheTextTheHandlerGives)
{
    Read(GridForm);
    auto& grid = Model<TStringGrid>("StringGrid1");
    grid.SetCells(1, 0, "Name");
    grid.SetCells(1, 2, "Pear");
    std::vector<std::string> asked;
    grid.SetOnGetEditText(TGetEditEvent([&](TObject*, int ACol, int ARow, std::string& AValue) {
        // Records the value before changing it, which shows that the handler is given the cell's
        // present text to start from.
        asked.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + " " + AValue);
        AValue = "<" + AValue + ">";
    }));
    Show();
    auto* table = Widget<QTableView>("StringGrid1");
    ASSERT_TRUE(table);
    QAbstractItemModel& cells = *table->model();
    // repaint() paints before it returns, so a question asked for the sake of painting would
    // already be in the list when it is checked.
    table->viewport()->repaint();
    EXPECT_EQ(cells.index(2, 1).data().toString(), "Pear");
    EXPECT_EQ(cells.index(0, 1).data(Qt::EditRole).toString(), "Name") << "a fixed cell has no editor";
    // front() on an empty vector is not allowed, but the message part is evaluated only if the
    // check fails, and then there is an entry.
    EXPECT_TRUE(asked.empty()) << asked.front();

    table->setCurrentIndex(cells.index(2, 1));
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "<Pear>");
    EXPECT_EQ(asked, (std::vector<std::string>{"1,2 Pear"}));
    QTest::keyClick(editor, Qt::Key_Return);
    // The brackets were added by the handler and not typed. Return without an edit stores them, so
    // the cell ends up with the editor's full text.
    EXPECT_TRUE(WaitFor([&] { return grid.Cells(1, 2) == "<Pear>"; })) << "the edit starts from the handler's text";
    EXPECT_EQ(asked.size(), 1u) << "not asked again as the edit is kept";

    // A draw grid keeps no text: the editor opens with the handler's.
    auto* draw = new TDrawGrid(Form.get());
    // The grid belongs to the form, which was given as its owner and frees it, so there is no
    // delete here.
    draw->SetName("DrawGrid1");
    // The form is already showing, so a control added now needs its widget straight away; the
    // lookup below does not wait for it.
    draw->SetParent(Form.get());
    draw->SetOptions(draw->Options() + TGridOptions{goEditing});
    draw->SetOnGetEditText(TGetEditEvent([](TObject*, int ACol, int ARow, std::string& AValue) {
        AValue = "cell " + std::to_string(ACol) + "," + std::to_string(ARow);
    }));
    auto* drawTable = Widget<QTableView>("DrawGrid1");
    ASSERT_TRUE(drawTable);
    // Row 3 and column 2 in Qt's order, hence the handler's text cell 2,3. The sizes are not set,
    // so the test relies on a new grid having at least that many cells.
    drawTable->setCurrentIndex(drawTable->model()->index(3, 2));
    QTest::keyClick(drawTable, Qt::Key_F2);
    auto* drawEditor = drawTable->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(drawEditor);
    EXPECT_EQ(drawEditor->text(), "cell 2,3");
}

// The handler is bound before the fixed cells are read: reading them, and
// showing the grid, tell it nothing.
const char* const ScrollGridForm = R"(object Form1: TTimerForm
  Width = 500
  Height = 300
  object StringGrid1: TStringGrid
    Left = 8
    Top = 8
    Width = 400
    Height = 200
    ColCount = 20
    RowCount = 40
    OnTopLeftChanged = StringGrid1TopLeftChanged
    FixedCols = 0
    FixedRows = 2
  end
end
)";

// OnTopLeftChanged: once for each change of the first non-fixed cell
// shown, whether the user scrolls (the scroll bars, the keys that move the
// current cell out of sight) or the program moves TopRow and LeftCol.
TEST_F(StandardTest, GridTellsEachChangeOfItsFirstCellsShown)
{
    Read(ScrollGridForm);
    auto& grid = Model<TStringGrid>("StringGrid1");
    EXPECT_EQ(grid.LeftCol(), 0);
    // Rows 0 and 1 are fixed, so the first row that counts is 2, while no column is fixed and
    // counting starts at 0.
    EXPECT_EQ(grid.TopRow(), 2);
    Show();
    auto* table = Widget<QTableView>("StringGrid1");
    ASSERT_TRUE(table);
    QScrollBar* rows = table->verticalScrollBar();
    QScrollBar* cols = table->horizontalScrollBar();
    // The scroll ranges are known only after the layout. The steps below need room to reach row 20
    // and column 3, so the test starts once both bars reach far enough.
    ASSERT_TRUE(WaitFor([&] { return rows->maximum() > 20 && cols->maximum() > 5; }));
    // Gives late notifications time to arrive, so that the empty list checked next means
    // something.
    QTest::qWait(20);
    std::vector<std::pair<int, int>>& told = Form->TopLefts;
    EXPECT_TRUE(told.empty()) << "read and shown";
    EXPECT_EQ(rows->value(), 0) << "the fixed rows show";
    using Told = std::vector<std::pair<int, int>>;
    // Makes one change and returns what was told because of it. Clearing first separates the
    // steps, processing events brings in notifications still queued, and the result is a copy that
    // the next step cannot alter.
    const auto step = [&](auto AChange) {
        told.clear();
        AChange();
        QCoreApplication::processEvents();
        return told;
    };

    // The user's scrolls.
    EXPECT_EQ(step([&] { rows->setValue(10); }), (Told{{0, 10}}));
    // One unit of the scroll bar is one row, so a single step from 10 gives 11.
    EXPECT_EQ(step([&] { rows->triggerAction(QAbstractSlider::SliderSingleStepAdd); }), (Told{{0, 11}}));
    // The fixed rows are part of the scrolled range: at 1 the view begins with fixed row 1, and
    // the first non-fixed row after it is 2. Going on to 0 shows one more fixed row and leaves the
    // answer at 2, so nothing is told.
    EXPECT_EQ(step([&] { rows->setValue(1); }), (Told{{0, 2}})) << "a fixed row shows, the first non-fixed next";
    EXPECT_EQ(step([&] { rows->setValue(0); }), Told{}) << "the same first non-fixed row";
    EXPECT_EQ(step([&] { cols->setValue(3); }), (Told{{3, 2}}));
    EXPECT_EQ(grid.LeftCol(), 3);
    EXPECT_EQ(grid.TopRow(), 2);

    // The program's moves scroll the view.
    EXPECT_EQ(step([&] { grid.SetTopRow(15); }), (Told{{3, 15}}));
    EXPECT_EQ(rows->value(), 15);
    // Setting the row it already has must stay silent.
    EXPECT_EQ(step([&] { grid.SetTopRow(15); }), Told{});
    EXPECT_EQ(step([&] { grid.SetLeftCol(0); }), (Told{{0, 15}}));
    EXPECT_EQ(cols->value(), 0);
    // Column and row change together, yet one event carries both; setting them separately would
    // give two.
    EXPECT_EQ(step([&] { grid.SetTopLeft(2, 20); }), (Told{{2, 20}}));
    EXPECT_EQ(step([&] { grid.SetColWidths(1, 100); }), Told{}) << "laid out again, not moved";
    QTest::qWait(20);
    EXPECT_EQ(rows->value(), 20);
    EXPECT_EQ(cols->value(), 2);
    EXPECT_TRUE(told.empty());
    // Past the end: the grid keeps its last row, the view scrolls as far as it can.
    EXPECT_EQ(step([&] { grid.SetTopLeft(0, 1000); }), (Told{{0, 39}}));
    // The grid limits 1000 to its last row, 39, but the view stops as soon as that row is fully in
    // sight. TopRow can therefore be larger than the scroll bar's value.
    EXPECT_EQ(rows->value(), rows->maximum());

    // Keys that move the current cell out of sight scroll: each row told once.
    EXPECT_EQ(step([&] { grid.SetTopRow(2); }), (Told{{0, 2}}));
    // Scrolling has not touched the current cell, which is still in row 2, so fifteen presses of
    // Down lead to row 17.
    EXPECT_EQ(grid.Row(), 2);
    told.clear();
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Row(), 17);
    ASSERT_FALSE(told.empty());
    // The first presses move within the rows in sight and tell nothing. The first entry comes when
    // the view has to scroll, so it lies beyond row 2.
    EXPECT_GT(told.front().second, 2);
    for (std::size_t i = 1; i < told.size(); ++i)
        EXPECT_GT(told[i].second, told[i - 1].second) << "told once per change";
    EXPECT_EQ(told.back(), std::make_pair(0, grid.TopRow()));
    EXPECT_EQ(rows->value(), grid.TopRow());

    // A smaller grid, new fixed rows: the first cells move inside it.
    EXPECT_EQ(step([&] { grid.SetTopRow(30); }), (Told{{0, 30}}));
    // Ten rows end at row 9, so the first row shown falls from 30 to 9.
    EXPECT_EQ(step([&] { grid.SetRowCount(10); }), (Told{{0, 9}}));
    // With one fixed row the first row that counts is 1, and the grid returns there from 9.
    EXPECT_EQ(step([&] { grid.SetFixedRows(1); }), (Told{{0, 1}}));
    QTest::qWait(20);
    EXPECT_EQ(rows->value(), 0);
    // The list still holds the last step's single entry, since nothing has cleared it, so the
    // layout during the wait must not have added another.
    EXPECT_EQ(told, (Told{{0, 1}})) << "laid out again, not moved";
}

const char* const BarsForm = R"(object Form1: TTimerForm
  Width = 500
  Height = 300
  object ProgressBar1: TProgressBar
    Left = 8
    Top = 8
    Width = 200
    Max = 50
    Position = 20
    Orientation = pbRightToLeft
  end
  object TrackBar1: TTrackBar
    Left = 8
    Top = 40
    Width = 300
    Min = 10
    Max = 30
    Position = 12
    Frequency = 5
    TickMarks = tmBoth
  end
end
)";

TEST_F(StandardTest, ProgressAndTrackBarsShowTheirPositionAndTheUsersDragMovesIt)
{
    Read(BarsForm);
    auto& progress = Model<TProgressBar>("ProgressBar1");
    auto& track = Model<TTrackBar>("TrackBar1");
    std::vector<int> changes;
    // Attached before the form is shown, so a change caused merely by setting up the slider would
    // be recorded and caught below.
    track.SetOnChange(TNotifyEvent([&](TObject*) { changes.push_back(track.Position()); }));
    Show();
    auto* bar = Widget<QProgressBar>("ProgressBar1");
    auto* slider = Widget<QSlider>("TrackBar1");
    ASSERT_TRUE(bar && slider);
    EXPECT_EQ(bar->maximum(), 50);
    EXPECT_EQ(bar->value(), 20);
    // pbRightToLeft becomes two Qt properties: the bar stays horizontal and its appearance is
    // inverted.
    EXPECT_TRUE(bar->invertedAppearance());
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    progress.StepIt();
    // The description gives no step, so the default of 10 applies: 20 + 10 = 30, within the
    // maximum of 50.
    EXPECT_EQ(bar->value(), 30);
    progress.SetStyle(pbstMarquee);
    // Qt shows a running busy bar when minimum and maximum are both 0, so the range of 50 is
    // dropped on screen for the marquee.
    EXPECT_EQ(bar->maximum(), 0) << "a marquee runs without a range";

    EXPECT_EQ(slider->minimum(), 10);
    EXPECT_EQ(slider->maximum(), 30);
    EXPECT_EQ(slider->value(), 12);
    EXPECT_EQ(slider->tickInterval(), 5);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBothSides);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_TRUE(changes.empty()) << "showing it changes nothing";

    // The user drags the handle to the far end.
    QStyleOptionSlider option;
    // The style needs the slider's full state to say where the handle is. QSlider's own function
    // for filling this option is protected, so the fields are copied by hand.
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderGroove;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    ASSERT_TRUE(handle.isValid());
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    // Moves in steps of 20 pixels, as a real drag would, which gives the model positions on the
    // way. The last step can stop short of the edge, so the move after the loop goes to the final
    // column.
    for (int x = handle.center().x(); x <= slider->width(); x += 20)
        QTest::mouseMove(slider, QPoint(x, handle.center().y()));
    QTest::mouseMove(slider, QPoint(slider->width() - 1, handle.center().y()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, handle.center().y()));
    EXPECT_TRUE(WaitFor([&] { return track.Position() == 30; })) << track.Position();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 30);
    // Equal neighbours would pass, a step back would not, so a position sent back to the slider
    // during the drag must not make it jump.
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end())) << "the drag moves one way";

    // Keys move it by LineSize, and the model's moves show.
    const std::size_t before = changes.size();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    // From 30 one step to the left gives 29, with the default LineSize of 1, and it is told once.
    EXPECT_EQ(track.Position(), 29);
    EXPECT_EQ(changes.size(), before + 1);
    track.SetPosition(15);
    EXPECT_EQ(slider->value(), 15);
    track.SetOrientation(trVertical);
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    // Qt puts the minimum of a vertical slider at the bottom, so the peer has to invert it when
    // the orientation changes.
    EXPECT_TRUE(slider->invertedAppearance()) << "Min at the top, as the classic bar has it";
}

}  // namespace

EASIER_QT_TEST_MAIN()
