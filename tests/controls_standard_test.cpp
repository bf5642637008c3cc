// The standard classes real forms use most: memos, list and combo boxes,
// page controls and their sheets, status bars, tool bars and their
// buttons, splitters, shapes, timers, file and colour dialogs, cell grids, progress and track bars. Each read from a description and written back (values kept,
// defaults left out), and what each does in the model.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Framework.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Grids.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

namespace vcl {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in TRect's own namespace;
// moved into the unnamed one below, a failed comparison would fall back to the default printing.
// It prints corners, not sizes: Bounds(4, 24, 392, 272) shows as (4, 24)-(396, 296).
void PrintTo(const TRect& ARect, std::ostream* AOut)
{
    *AOut << "(" << ARect.Left << ", " << ARect.Top << ")-(" << ARect.Right << ", " << ARect.Bottom << ")";
}
}  // namespace vcl

namespace {

// What the tests share: a headless scope, the registered classes, and helpers that go from text to
// component and back to a typed reference. GoogleTest makes a new fixture for each test, and a
// test's local forms are destroyed before the fixture is, so FScope outlives them.
struct StandardClasses : ::testing::Test {
    // Read names classes by text, so they have to be registered before a test body runs. This runs
    // once for each test in the same process, so registering again must do no harm.
    void SetUp() override { RegisterFrameworkClasses(); }

    // Builds the tree a text describes, without an owner, so the returned pointer alone owns the
    // root and the root takes its components with it. A read error is not caught here: it reaches
    // the caller, which the tests of bad input rely on.
    static std::unique_ptr<TComponent> Read(const std::string& AText)
    {
        TReadOptions options;
        // The texts name handlers such as Memo1Change that no object here has. Without binding, a
        // name is just kept, and the round-trip cases can find it in what is written.
        options.BindEvents = false;
        return CreateComponent(AText, nullptr, options);
    }
    static std::string Child(const std::string& AClass, const std::string& ABody)
    {
        return "object Form1: TForm\n  object X: " + AClass + "\n" + ABody + "  end\nend\n";
    }
    // Looks a component up by name and returns it as a T. A wrong name or class throws with the
    // name in the message, so the test fails there instead of going on with a null reference.
    template <class T>
    static T& Find(TComponent& ARoot, const char* AName)
    {
        // A dynamic_cast of null gives null, so the one check below covers both a name that is not
        // there and a component of another class.
        auto* found = dynamic_cast<T*>(ARoot.FindComponent(AName));
        if (!found)
            throw std::runtime_error(std::string("no ") + AName);
        return *found;
    }

    // Tests reach the headless set through this member: DialogResponder plays the user of a
    // dialog, and Popups lists the menus that were opened.
    THeadlessScope FScope;
};

// Makes up to three checks for each case: the kept value is written back word for word, what was
// written reads and writes to the same text again, and the default written out gives the same text
// as no property at all.
TEST_F(StandardClasses, ValuesAreKeptAndDefaultsLeftOut)
{
    struct Case {
        // The class of the object X that the property is read into.
        const char* Class;
        const char* Kept;     // written back as it is
        const char* Default;  // read, and left out as the default
    };
    // An empty Default skips the third check. It stands for event handlers and for further values
    // of a property whose default another row already covers. Values of several lines need the
    // writer's own indentation, six spaces for list entries, because they are looked up as they
    // stand.
    const Case cases[] = {
        {"TMemo", "Lines.Strings = (\n      'First line'\n      'Second line')", "Lines.Strings = ()"},
        {"TMemo", "ScrollBars = ssVertical", "ScrollBars = ssNone"},
        {"TMemo", "ScrollBars = ssAutoBoth", ""},
        {"TMemo", "WordWrap = False", "WordWrap = True"},
        {"TMemo", "WantReturns = False", "WantReturns = True"},
        {"TMemo", "WantTabs = True", "WantTabs = False"},
        {"TMemo", "ReadOnly = True", "ReadOnly = False"},
        {"TMemo", "MaxLength = 200", "MaxLength = 0"},
        {"TMemo", "Color = clInfoBk", "Color = clWindow"},
        {"TMemo", "OnChange = Memo1Change", ""},
        {"TListBox", "Items.Strings = (\n      'One'\n      'Two')", "Items.Strings = ()"},
        {"TListBox", "MultiSelect = True", "MultiSelect = False"},
        {"TListBox", "ExtendedSelect = False", "ExtendedSelect = True"},
        {"TListBox", "Sorted = True", "Sorted = False"},
        {"TListBox", "Columns = 2", "Columns = 0"},
        {"TListBox", "ItemHeight = 20", "ItemHeight = 16"},
        {"TListBox", "IntegralHeight = True", "IntegralHeight = False"},
        {"TListBox", "Style = lbOwnerDrawFixed", "Style = lbStandard"},
        {"TListBox", "TabWidth = 8", "TabWidth = 0"},
        {"TListBox", "BorderStyle = bsNone", "BorderStyle = bsSingle"},
        {"TListBox", "OnDrawItem = ListBox1DrawItem", ""},
        {"TListBox", "OnMeasureItem = ListBox1MeasureItem", ""},
        {"TComboBox", "Style = csDropDownList", "Style = csDropDown"},
        {"TComboBox", "Text = 'Apple'", "Text = ''"},
        {"TComboBox", "DropDownCount = 12", "DropDownCount = 8"},
        {"TComboBox", "Sorted = True", "Sorted = False"},
        {"TComboBox", "CharCase = ecUpperCase", "CharCase = ecNormal"},
        {"TComboBox", "AutoComplete = False", "AutoComplete = True"},
        {"TComboBox", "ItemHeight = 18", "ItemHeight = 16"},
        {"TComboBox", "OnSelect = ComboBox1Select", ""},
        {"TComboBox", "OnDropDown = ComboBox1DropDown", ""},
        {"TPageControl", "TabPosition = tpBottom", "TabPosition = tpTop"},
        {"TPageControl", "Style = tsFlatButtons", "Style = tsTabs"},
        {"TPageControl", "MultiLine = True", "MultiLine = False"},
        {"TPageControl", "TabHeight = 30", "TabHeight = 0"},
        {"TPageControl", "TabWidth = 90", "TabWidth = 0"},
        {"TPageControl", "HotTrack = True", "HotTrack = False"},
        {"TPageControl", "OnChanging = PageControl1Changing", ""},
        {"TStatusBar", "SimplePanel = True", "SimplePanel = False"},
        {"TStatusBar", "SimpleText = 'Ready'", "SimpleText = ''"},
        {"TStatusBar", "SizeGrip = False", "SizeGrip = True"},
        {"TStatusBar", "AutoHint = True", "AutoHint = False"},
        {"TStatusBar", "UseSystemFont = False", "UseSystemFont = True"},
        {"TStatusBar", "Align = alTop", "Align = alBottom"},
        {"TStatusBar",
         "Panels = <\n      item\n        Text = 'Line 1'\n        Width = 80\n      end\n"
         "      item\n        Alignment = taCenter\n        Bevel = pbRaised\n      end>",
         "Panels = <>"},
        {"TToolBar", "ButtonHeight = 30", "ButtonHeight = 22"},
        {"TToolBar", "ButtonWidth = 40", "ButtonWidth = 23"},
        {"TToolBar", "Caption = 'Tools'", "Caption = ''"},
        {"TToolBar", "Flat = True", "Flat = False"},
        {"TToolBar", "ShowCaptions = True", "ShowCaptions = False"},
        {"TToolBar", "EdgeBorders = []", "EdgeBorders = [ebTop]"},
        {"TToolBar", "EdgeBorders = [ebLeft, ebTop, ebRight, ebBottom]", ""},
        {"TToolBar", "EdgeInner = esNone", "EdgeInner = esRaised"},
        {"TToolBar", "EdgeOuter = esRaised", "EdgeOuter = esLowered"},
        {"TToolBar", "Align = alBottom", "Align = alTop"},
        {"TToolBar", "Indent = 4", "Indent = 0"},
        {"TToolBar", "List = True", "List = False"},
        {"TToolBar", "Wrapable = False", "Wrapable = True"},
        {"TToolBar", "Transparent = True", "Transparent = False"},
        {"TToolBar", "OnResize = ToolBar1Resize", ""},
        {"TToolButton", "Caption = '&Open'", "Caption = ''"},
        {"TToolButton", "Hint = 'Open a file'", "Hint = ''"},
        {"TToolButton", "ImageIndex = 3", "ImageIndex = -1"},
        {"TToolButton", "Style = tbsCheck", "Style = tbsButton"},
        {"TToolButton", "Style = tbsDropDown", ""},
        {"TToolButton", "Style = tbsSeparator", ""},
        {"TToolButton", "Style = tbsDivider", ""},
        {"TToolButton", "Grouped = True", "Grouped = False"},
        {"TToolButton", "Down = True", "Down = False"},
        {"TToolButton", "AllowAllUp = True", "AllowAllUp = False"},
        {"TToolButton", "Wrap = True", "Wrap = False"},
        {"TToolButton", "Indeterminate = True", "Indeterminate = False"},
        {"TToolButton", "Marked = True", "Marked = False"},
        {"TToolButton", "OnClick = ToolButton1Click", ""},
        {"TSplitter", "Align = alTop", "Align = alLeft"},
        {"TSplitter", "Cursor = crVSplit", "Cursor = crHSplit"},
        {"TSplitter", "MinSize = 60", "MinSize = 30"},
        {"TSplitter", "AutoSnap = False", "AutoSnap = True"},
        {"TSplitter", "Beveled = True", "Beveled = False"},
        {"TSplitter", "ResizeStyle = rsUpdate", "ResizeStyle = rsPattern"},
        {"TSplitter", "OnMoved = Splitter1Moved", ""},
        {"TSplitter", "OnCanResize = Splitter1CanResize", ""},
        {"TShape", "Shape = stRoundRect", "Shape = stRectangle"},
        {"TShape", "Brush.Color = clYellow", "Brush.Color = clWhite"},
        {"TShape", "Brush.Style = bsDiagCross", "Brush.Style = bsSolid"},
        {"TShape", "Pen.Color = clRed", "Pen.Color = clBlack"},
        {"TShape", "Pen.Style = psDash", "Pen.Style = psSolid"},
        {"TShape", "Pen.Width = 3", "Pen.Width = 1"},
        {"TShape", "Pen.Mode = pmXor", "Pen.Mode = pmCopy"},
        {"TTimer", "Enabled = False", "Enabled = True"},
        {"TTimer", "Interval = 250", "Interval = 1000"},
        {"TTimer", "OnTimer = Timer1Timer", ""},
        {"TOpenDialog", "Title = 'Open a picture'", "Title = ''"},
        {"TOpenDialog", "Filter = 'Pictures (*.png;*.jpg)|*.png;*.jpg|All files|*.*'", "Filter = ''"},
        {"TOpenDialog", "FilterIndex = 2", "FilterIndex = 1"},
        {"TOpenDialog", "FilterIndex = 0", ""},
        {"TOpenDialog", "DefaultExt = 'png'", "DefaultExt = ''"},
        {"TOpenDialog", "FileName = 'picture.png'", "FileName = ''"},
        {"TOpenDialog", "InitialDir = '/tmp'", "InitialDir = ''"},
        {"TOpenDialog", "Options = [ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist, ofEnableSizing]",
         "Options = [ofHideReadOnly, ofEnableSizing]"},
        {"TOpenDialog", "Options = []", ""},
        {"TOpenDialog", "Options = [ofEnableSizing, ofViewDetail]", ""},
        {"TOpenDialog", "OptionsEx = [ofExNoPlacesBar]", "OptionsEx = []"},
        {"TOpenDialog", "FileEditStyle = fsComboBox", "FileEditStyle = fsEdit"},
        {"TOpenDialog", "HelpContext = 12", "HelpContext = 0"},
        {"TOpenDialog", "OnCanClose = OpenDialog1CanClose", ""},
        {"TOpenDialog", "OnClose = OpenDialog1Close", ""},
        {"TOpenDialog", "OnShow = OpenDialog1Show", ""},
        {"TOpenDialog", "OnFolderChange = OpenDialog1FolderChange", ""},
        {"TOpenDialog", "OnSelectionChange = OpenDialog1SelectionChange", ""},
        {"TOpenDialog", "OnTypeChange = OpenDialog1TypeChange", ""},
        {"TSaveDialog", "Title = 'Save the report'", "Title = ''"},
        {"TSaveDialog", "DefaultExt = 'csv'", "DefaultExt = ''"},
        {"TSaveDialog", "Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]",
         "Options = [ofHideReadOnly, ofEnableSizing]"},
        {"TSaveDialog", "FilterIndex = 3", "FilterIndex = 1"},
        {"TFontDialog", "OnShow = FontDialog1Show", ""},
        {"TFontDialog", "Ctl3D = False", "Ctl3D = True"},
        {"TOpenDialog", "Ctl3D = False", "Ctl3D = True"},
        {"TOpenDialog", "Left = 24", ""},
        {"TSaveDialog", "Top = 8", ""},
        {"TColorDialog", "Ctl3D = False", "Ctl3D = True"},
        {"TColorDialog", "Color = clRed", "Color = clBlack"},
        {"TColorDialog", "Color = 1193046", ""},
        {"TColorDialog", "CustomColors.Strings = (\n      'ColorA=FFFFFF'\n      'ColorB=00FF80')",
         "CustomColors.Strings = ()"},
        {"TColorDialog", "Options = [cdFullOpen, cdAnyColor]", "Options = []"},
        {"TColorDialog", "HelpContext = 3", "HelpContext = 0"},
        {"TColorDialog", "OnClose = ColorDialog1Close", ""},
        {"TStringGrid", "ColCount = 8", "ColCount = 5"},
        {"TStringGrid", "RowCount = 3", "RowCount = 5"},
        {"TStringGrid", "FixedCols = 0", "FixedCols = 1"},
        {"TStringGrid", "FixedRows = 2", "FixedRows = 1"},
        {"TStringGrid", "DefaultColWidth = 80", "DefaultColWidth = 64"},
        {"TStringGrid", "DefaultRowHeight = 18", "DefaultRowHeight = 24"},
        {"TStringGrid", "DefaultDrawing = False", "DefaultDrawing = True"},
        {"TStringGrid", "FixedColor = clInfoBk", "FixedColor = clBtnFace"},
        {"TStringGrid", "GridLineWidth = 0", "GridLineWidth = 1"},
        {"TStringGrid", "ScrollBars = ssVertical", "ScrollBars = ssBoth"},
        {"TStringGrid", "BorderStyle = bsNone", "BorderStyle = bsSingle"},
        {"TStringGrid", "Color = clInfoBk", "Color = clWindow"},
        {"TStringGrid",
         "Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing, goTabs]",
         "Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]"},
        {"TStringGrid", "Options = [goRowSelect, goThumbTracking, goRowHighlight, goScrollKeepVisible]", ""},
        {"TStringGrid", "Options = []", ""},
        {"TStringGrid", "ColWidths = (\n      64\n      120\n      64\n      64\n      30)", "ColWidths = ()"},
        {"TStringGrid", "RowHeights = (\n      24\n      24\n      40\n      24\n      24)", ""},
        {"TStringGrid", "TabStop = False", "TabStop = True"},
        {"TStringGrid", "OnDrawCell = StringGrid1DrawCell", ""},
        {"TStringGrid", "OnSelectCell = StringGrid1SelectCell", ""},
        {"TStringGrid", "OnSetEditText = StringGrid1SetEditText", ""},
        {"TStringGrid", "OnGetEditText = StringGrid1GetEditText", ""},
        {"TStringGrid", "OnTopLeftChanged = StringGrid1TopLeftChanged", ""},
        {"TStringGrid", "OnKeyDown = StringGrid1KeyDown", ""},
        {"TDrawGrid", "ColCount = 3", "ColCount = 5"},
        {"TDrawGrid", "Options = [goVertLine, goHorzLine]", ""},
        {"TDrawGrid", "OnDrawCell = DrawGrid1DrawCell", ""},
        {"TProgressBar", "Max = 200", "Max = 100"},
        {"TProgressBar", "Min = -10", "Min = 0"},
        {"TProgressBar", "Position = 40", "Position = 0"},
        {"TProgressBar", "Step = 5", "Step = 10"},
        {"TProgressBar", "Orientation = pbVertical", "Orientation = pbHorizontal"},
        {"TProgressBar", "Orientation = pbTopDown", ""},
        {"TProgressBar", "Smooth = True", "Smooth = False"},
        {"TProgressBar", "SmoothReverse = True", "SmoothReverse = False"},
        {"TProgressBar", "Style = pbstMarquee", "Style = pbstNormal"},
        {"TProgressBar", "MarqueeInterval = 50", "MarqueeInterval = 10"},
        {"TProgressBar", "State = pbsPaused", "State = pbsNormal"},
        {"TProgressBar", "BarColor = clLime", "BarColor = clDefault"},
        {"TProgressBar", "BackgroundColor = clBlack", "BackgroundColor = clDefault"},
        {"TProgressBar", "BarShowText = True", "BarShowText = False"},
        {"TProgressBar", "BorderWidth = 2", "BorderWidth = 0"},
        {"TProgressBar", "Align = alBottom", "Align = alNone"},
        {"TTrackBar", "Max = 20", "Max = 10"},
        {"TTrackBar", "Min = -5", "Min = 0"},
        {"TTrackBar", "Position = 3", "Position = 0"},
        {"TTrackBar", "Frequency = 5", "Frequency = 1"},
        {"TTrackBar", "LineSize = 2", "LineSize = 1"},
        {"TTrackBar", "PageSize = 5", "PageSize = 2"},
        {"TTrackBar", "Orientation = trVertical", "Orientation = trHorizontal"},
        {"TTrackBar", "TickMarks = tmBoth", "TickMarks = tmBottomRight"},
        {"TTrackBar", "TickMarks = tmTopLeft", ""},
        {"TTrackBar", "TickStyle = tsNone", "TickStyle = tsAuto"},
        {"TTrackBar", "TickStyle = tsManual", ""},
        {"TTrackBar", "PositionToolTip = ptTop", "PositionToolTip = ptNone"},
        {"TTrackBar", "ScalePos = trBottom", "ScalePos = trTop"},
        {"TTrackBar", "Reversed = True", "Reversed = False"},
        {"TTrackBar", "SelStart = 2", "SelStart = 0"},
        {"TTrackBar", "SelEnd = 4", "SelEnd = 0"},
        {"TTrackBar", "ShowSelRange = False", "ShowSelRange = True"},
        {"TTrackBar", "SliderVisible = False", "SliderVisible = True"},
        {"TTrackBar", "ThumbLength = 25", "ThumbLength = 20"},
        {"TTrackBar", "TabStop = False", "TabStop = True"},
        {"TTrackBar", "OnChange = TrackBar1Change", ""},
        {"TTrackBar", "OnKeyDown = TrackBar1KeyDown", ""},
    };
    for (const Case& c : cases) {
        // Many rows share this loop, so the class and the value are added to each failure message;
        // without them a failure would not tell its row.
        SCOPED_TRACE(std::string(c.Class) + ": " + c.Kept);
        const std::string written = WriteComponent(*Read(Child(c.Class, std::string("    ") + c.Kept + "\n")));
        // The line break and four spaces in front tie the match to a property of X itself, and the
        // break behind it to the whole value: "Columns = 2" does not match a written "Columns =
        // 20".
        EXPECT_NE(written.find(std::string("\n    ") + c.Kept + "\n"), std::string::npos) << written;
        // Reads the writer's own output. A value that is written in a form the reader takes
        // differently would pass the search above and fail here.
        EXPECT_EQ(WriteComponent(*Read(written)), written);
        // The pointer is never null, so looking at its first character is enough to tell an empty
        // text.
        if (!*c.Default)
            continue;
        // Compares whole texts instead of searching for the property, so a default that changes
        // something else fails too. For a timer, "Interval = 1000" has to write exactly what a
        // timer without an Interval line writes.
        const std::string plain = WriteComponent(*Read(Child(c.Class, "")));
        EXPECT_EQ(WriteComponent(*Read(Child(c.Class, std::string("    ") + c.Default + "\n"))), plain);
    }
}

// Each text holds one bad value on a form and has to stop the read with EReadError. An exception
// of another class, such as one that escapes from a setter, fails the test as well.
TEST_F(StandardClasses, ValuesOutsideTheirTypesAreReadErrors)
{
    // The cases mix numbers just past a limit (4294967296 is 2 to the 32nd, 2147483648 is 2 to the
    // 31st), names that belong to another type (lbStandard in a combo box), an ordinal in place of
    // an enumeration name, set members of another set, and values of the wrong shape.
    const char* cases[] = {
        "object X: TTimer\n  Interval = -1\nend\n",
        "object X: TTimer\n  Interval = 4294967296\nend\n",
        "object X: TMemo\n  ScrollBars = ssSideways\nend\n",
        "object X: TComboBox\n  Style = lbStandard\nend\n",
        "object X: TShape\n  Brush.Style = psDash\nend\n",
        "object X: TStatusBar\n  Panels = <\n    item\n      Bevel = bvSpace\n    end>\nend\n",
        "object X: TToolButton\n  Style = tbsRadio\nend\n",
        "object X: TToolButton\n  Style = 5\nend\n",
        "object X: TToolBar\n  EdgeBorders = [ebTop, ebMiddle]\nend\n",
        "object X: TToolBar\n  EdgeInner = bvRaised\nend\n",
        "object X: TToolBar\n  Images = Form1\nend\n",
        "object X: TOpenDialog\n  Options = [ofHideReadOnly, fdEffects]\nend\n",
        "object X: TOpenDialog\n  FilterIndex = 'Two'\nend\n",
        "object X: TSaveDialog\n  FileEditStyle = fsListBox\nend\n",
        "object X: TSaveDialog\n  Files = 'a.txt'\nend\n",
        "object X: TColorDialog\n  Color = clNoSuchColour\nend\n",
        "object X: TColorDialog\n  Options = [cdFullOpen, ofReadOnly]\nend\n",
        "object X: TStringGrid\n  Options = [goEditing, dgEditing]\nend\n",
        "object X: TStringGrid\n  ColCount = 'Five'\nend\n",
        "object X: TStringGrid\n  ColWidths = ('wide')\nend\n",
        "object X: TStringGrid\n  Cells = 'One'\nend\n",
        "object X: TDrawGrid\n  ScrollBars = sbBoth\nend\n",
        "object X: TProgressBar\n  Orientation = trVertical\nend\n",
        "object X: TProgressBar\n  Position = 2147483648\nend\n",
        "object X: TTrackBar\n  TickStyle = tsTabs\nend\n",
        "object X: TTrackBar\n  TickMarks = [tmBoth]\nend\n",
    };
    for (const char* text : cases) {
        // The text itself is the trace, as the rows have no names.
        SCOPED_TRACE(text);
        EXPECT_THROW(Read(std::string("object Form1: TForm\n") + text + "end\n"), EReadError);
    }
}

// ---------------------------------------------------------------------------
// File dialogs

TEST_F(StandardClasses, FileFiltersAreTheFilterPairs)
{
    // Filter is the text as a dialog stores it; Expected holds, for each pair, the name shown and
    // the list of its masks.
    struct Case {
        const char* Filter;
        std::vector<TFileFilter> Expected;
    };
    // The text alternates names and masks at each bar, and masks are split at semicolons with
    // blanks trimmed and empty ones dropped, so "*.png; *.jpg;;*.gif" gives three. A last name
    // without masks after it, such as Odd, makes no pair, while an empty name or an empty mask
    // part still does.
    const Case cases[] = {
        {"", {}},
        {"Text files", {}},
        {"Text files|*.txt", {{"Text files", {"*.txt"}}}},
        {"Text (*.txt)|*.txt|All files (*.*)|*.*", {{"Text (*.txt)", {"*.txt"}}, {"All files (*.*)", {"*.*"}}}},
        {"Pictures|*.png; *.jpg;;*.gif|Odd", {{"Pictures", {"*.png", "*.jpg", "*.gif"}}}},
        {"Nothing||Any|*", {{"Nothing", {}}, {"Any", {"*"}}}},
        {"|*.txt", {{"", {"*.txt"}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFilters(c.Filter), c.Expected) << c.Filter;
}

// Runs a save dialog twice, once cancelled and once accepted, and then calls Accept directly on an
// open dialog. The log of events shows when the file name changes in relation to OnShow and
// OnClose.
TEST_F(StandardClasses, FileDialogsRunThroughTheWidgetSetAndRecordWhatIsAccepted)
{
    // DefaultExt is given with its dot, so the comparison further down also shows that ".csv" and
    // the extension of "report.CSV" count as the same.
    auto form = Read(Child("TSaveDialog", "    DefaultExt = '.csv'\n    Filter = 'CSV|*.csv|Text|*.txt'\n"));
    auto& dialog = Find<TSaveDialog>(*form, "X");
    EXPECT_TRUE(dialog.Saving());
    EXPECT_FALSE(TOpenDialog(nullptr).Saving());
    // Each entry holds the file name at the moment of the event, which tells whether a name was
    // recorded before or after it.
    std::vector<std::string> seen;
    dialog.SetOnShow(TNotifyEvent([&](TObject*) { seen.push_back("show " + dialog.FileName()); }));
    dialog.SetOnClose(TNotifyEvent([&](TObject*) { seen.push_back("close " + dialog.FileName()); }));
    int asked = 0;
    // Refuses the first question and agrees from the second on: asked becomes 1, and 1 > 1 is
    // false; then it becomes 2, and 2 > 1 is true.
    dialog.SetOnCanClose(TCloseQueryEvent([&](TObject*, bool& ACanClose) { ACanClose = ++asked > 1; }));

    // Without a responder the headless set cancels, and nothing is recorded.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "");
    // A cancelled dialog has nothing to confirm, so OnCanClose does not run.
    EXPECT_EQ(asked, 0);

    // Plays the user. What it returns becomes the result of Execute, so it ends with the Accept
    // that succeeds. It holds references to this test's locals and must not be called after the
    // test.
    FScope->DialogResponder = [&](TCommonDialog& AShown) {
        EXPECT_EQ(&AShown, &dialog);
        // Refused by OnCanClose first, as a widget set keeps its dialog open.
        EXPECT_FALSE(dialog.Accept({"/data/report.txt"}, 2));
        // The refused name has already been compared: "txt" differs from the default "csv", so the
        // option is set although the dialog stays open. The second Accept has to clear it again.
        EXPECT_TRUE(dialog.Options().Contains(ofExtensionDifferent));
        return dialog.Accept({"/data/report.CSV"}, 1);
    };
    EXPECT_TRUE(dialog.Execute());
    // Two calls of Accept, two questions; the earlier cancelled run added none.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dialog.FileName(), "/data/report.CSV");
    EXPECT_EQ(dialog.Files()->ToVector(), std::vector<std::string>{"/data/report.CSV"});
    EXPECT_EQ(dialog.FilterIndex(), 1);
    EXPECT_FALSE(dialog.Options().Contains(ofExtensionDifferent)) << "the extension is compared without case";
    // The cancelled run shows and closes with an empty name. In the second run the name is still
    // empty at OnShow and already recorded at OnClose, so Accept has to store it before the dialog
    // reports its closing.
    EXPECT_EQ(seen, (std::vector<std::string>{"show ", "close ", "show ", "close /data/report.CSV"}));

    // Several files: FileName is the first; without DefaultExt no extension differs.
    TOpenDialog open(nullptr);
    // ofExtensionDifferent is set beforehand on purpose: the check below then proves that Accept
    // clears it, not merely that it never set it.
    open.SetOptions(open.Options() + TOpenOptions{ofAllowMultiSelect, ofExtensionDifferent});
    // Accept works without a running Execute, and with no OnCanClose handler there is nobody to
    // refuse.
    EXPECT_TRUE(open.Accept({"/a/one", "/a/two.txt"}, 1));
    EXPECT_EQ(open.FileName(), "/a/one");
    EXPECT_EQ(open.Files()->Count(), 2);
    EXPECT_FALSE(open.Options().Contains(ofExtensionDifferent));
    // The files chosen are not stored.
    EXPECT_EQ(WriteComponent(open).find("Files"), std::string::npos);
}

// Custom colours are kept as lines of a name and a hexadecimal value. The index 0 to 15 chooses
// the letter A to P at the end of the name; the test reads good and bad lines through the index
// and then checks which lines setting a colour changes.
TEST_F(StandardClasses, ColorDialogCustomColorsAreItsNamedLines)
{
    TColorDialog dialog(nullptr);
    // The lines hold a good value, one with name and digits in lower case, an empty value, one
    // with a character that is not a hexadecimal digit, a foreign name, and a value shorter than
    // six digits.
    dialog.CustomColors()->SetStrings(
        std::vector<std::string>{"ColorA=FFFFFF", "colorb=0000ff", "ColorC=", "ColorD=12G4", "Other=1", "ColorP=80"});
    struct Case {
        int Index;
        // Empty where the index has no line, the value does not parse, or the index is outside 0
        // to 15.
        std::optional<TColor> Expected;
    };
    // Index 15 is the letter P, whose "80" reads as hexadecimal 0x80, not as decimal 80. Index 4
    // would be ColorE, which has no line yet, and 16 and -1 have no letter at all.
    const Case cases[] = {
        {0, 0xFFFFFF}, {1, 0x0000FF}, {2, std::nullopt}, {3, std::nullopt},
        {4, std::nullopt}, {15, 0x80}, {16, std::nullopt}, {-1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.CustomColor(c.Index), c.Expected) << c.Index;
    // The line is found without regard to case and written anew in the standard spelling, so
    // "colorb" becomes "ColorB" in the same place.
    dialog.SetCustomColor(1, clRed);
    // No line is named ColorE, so one is added at the end; the foreign line stays where it is.
    dialog.SetCustomColor(4, 0xABCDEF);
    // Outside the sixteen colours the call changes nothing, which the list below shows by its
    // length.
    dialog.SetCustomColor(16, clRed);
    EXPECT_EQ(dialog.CustomColors()->ToVector(),
              (std::vector<std::string>{"ColorA=FFFFFF", "ColorB=0000FF", "ColorC=", "ColorD=12G4", "Other=1",
                                        "ColorP=80", "ColorE=ABCDEF"}));
}

// ---------------------------------------------------------------------------
// Grids

TEST_F(StandardClasses, StringGridKeepsItsCellsAcrossChangesOfSize)
{
    // Three columns and two rows: valid columns are 0 to 2 and valid rows 0 to 1, so (2, 1) below
    // is the last cell.
    auto form = Read(Child("TStringGrid", "    ColCount = 3\n    RowCount = 2\n"));
    auto& grid = Find<TStringGrid>(*form, "X");
    grid.SetCells(0, 0, "Name");
    grid.SetCells(2, 1, "Last");
    EXPECT_EQ(grid.Cells(2, 1), "Last");
    EXPECT_EQ(grid.Cells(1, 1), "");
    // Each pair is just outside on one side only, so each of the four limits is tested by itself,
    // for reading and for writing.
    for (auto [col, row] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_THROW(grid.Cells(col, row), EListError) << col << "," << row;
        EXPECT_THROW(grid.SetCells(col, row, "x"), EListError) << col << "," << row;
    }
    // Texts have to stay with their column and row, not with a running number. Counted row by row,
    // (2, 1) is number 5 in three columns, and number 5 would be (1, 1) once there are four.
    grid.SetColCount(4);
    grid.SetRowCount(5);
    EXPECT_EQ(grid.Cells(0, 0), "Name");
    EXPECT_EQ(grid.Cells(2, 1), "Last");
    EXPECT_EQ(grid.Cells(3, 4), "");
    // Column 2 goes and takes "Last" with it, so that the next steps can tell a text thrown away
    // from one that is merely out of reach.
    grid.SetColCount(2);
    EXPECT_THROW(grid.Cells(2, 1), EListError);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cells(2, 1), "") << "a column that went comes back empty";
    EXPECT_EQ(grid.Cells(0, 0), "Name");
    // The cells that hold a text are stored, as the Lazarus designer does.
    EXPECT_NE(WriteComponent(*form).find("    Cells = (\n      1\n      0\n      0\n      'Name')\n"),
              std::string::npos)
        << WriteComponent(*form);
}

// `Cells = (count col row 'text' ...)`, as the Lazarus designer stores a
// string grid's texts: the cells get their texts, and the form writes the
// same list back.
TEST_F(StandardClasses, StringGridReadsAndWritesTheCellsLazarusStores)
{
    // One form text and what is expected of it in both directions: the texts it puts into the
    // cells and the list the writer makes of them.
    struct Case {
        const char* Cells;                                       // the list as stored
        std::vector<std::pair<std::pair<int, int>, const char*>> Texts;  // (col, row) -> text
        const char* Written;                                     // what the writer stores, "" for nothing
    };
    // The first number counts the cells, and a column, a row and a text follow for each. A quote
    // inside a text is doubled, and #13#10 stands for carriage return and line feed between two
    // quoted parts.
    const char* const lazarus = "    Cells = (\n      3\n      0\n      0\n      'Name'\n      2\n      0\n"
                                "      'It''s'\n      1\n      2\n      'Two'#13#10'lines')\n";
    // The second row mixes layouts on purpose: all on one line, cells out of order, a hexadecimal
    // $0 and a text joined with a plus sign. The result still has to come out in the writer's one
    // layout.
    const Case cases[] = {
        {lazarus, {{{0, 0}, "Name"}, {{2, 0}, "It's"}, {{1, 2}, "Two\r\nlines"}, {{1, 1}, ""}}, lazarus},
        // Any order, any layout: written back row by row.
        {"    Cells = (2 1 2 'Last' $0 0 'Fi' + 'rst')\n",
         {{{1, 2}, "Last"}, {{0, 0}, "First"}},
         "    Cells = (\n      2\n      0\n      0\n      'First'\n      1\n      2\n      'Last')\n"},
        // No cells, or only empty ones: nothing to store.
        {"    Cells = (0)\n", {{{0, 0}, ""}}, ""},
        {"    Cells = (1 1 1 '')\n", {{{1, 1}, ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cells);
        // The sizes stand before the list, because cells are checked against the size the grid has
        // when the list is read.
        auto form = Read(Child("TStringGrid", std::string("    ColCount = 3\n    RowCount = 3\n") + c.Cells));
        auto& grid = Find<TStringGrid>(*form, "X");
        for (const auto& [cell, text] : c.Texts)
            EXPECT_EQ(grid.Cells(cell.first, cell.second), text) << cell.first << "," << cell.second;
        const std::string written = WriteComponent(*form);
        // Compares the whole end of the text. With an empty Written this proves that no Cells line
        // follows TabOrder, which a search for one layout of the list could miss.
        EXPECT_TRUE(written.ends_with(std::string("    TabOrder = 0\n") + c.Written + "  end\nend\n")) << written;
        EXPECT_EQ(WriteComponent(*Read(written)), written);
    }

    // Set in code, the list gives every cell: the ones it does not name
    // lose their texts.
    TStringGrid grid(nullptr);
    // A grid made in code has five columns and five rows, so (3, 3) here and (4, 0) below are
    // inside it.
    grid.SetCells(3, 3, "Old");
    // The same list form as in a description: one cell, column 4, row 0, then its text.
    grid.SetCells(TValueList{std::int64_t{1}, std::int64_t{4}, std::int64_t{0}, std::string("New")});
    EXPECT_EQ(grid.Cells(3, 3), "");
    EXPECT_EQ(grid.Cells(4, 0), "New");
    // Reading the list gives back what was set, and "Old" is no longer counted in it.
    EXPECT_EQ(grid.Cells(), (TValueList{std::int64_t{1}, std::int64_t{4}, std::int64_t{0}, std::string("New")}));
    // A list refused leaves every cell as it was.
    EXPECT_THROW(grid.SetCells(TValueList{std::int64_t{2}, std::int64_t{0}, std::int64_t{0}, std::string("A"),
                                          std::int64_t{5}, std::int64_t{0}, std::string("B")}),
                 EListValueError);
    // The refused list began with a valid text for (0, 0) and failed at column 5 of its second
    // cell. That (0, 0) is still empty shows the list is checked as a whole before a cell is
    // changed.
    EXPECT_EQ(grid.Cells(0, 0), "");
    EXPECT_EQ(grid.Cells(4, 0), "New");
}

// A list of cells that does not fit the grid or has another shape is a
// read error naming Cells at the item at fault; read tolerantly, it is
// kept as written and the grid has no texts.
TEST_F(StandardClasses, MalformedCellsAreReadErrorsAtTheItemAtFault)
{
    // A list, and the column and message of the error that it has to cause.
    struct Case {
        const char* Cells;  // on line 5 of the form, after ColCount = 3 and RowCount = 3
        // Counted from 1. Four spaces and "Cells = " take twelve characters, so the value starts
        // at 13 and the first item behind the bracket at 14.
        int Column;         // where the error is
        const char* Message;
    };
    // An error about the whole list points at the bracket or the count, one about a cell at the
    // item itself: in (2 0 0 'a' 1 7 'b') the row 7 stands at 26. For a huge count the message
    // says "more than 3 values" instead of giving a product. Messages are matched in part, so some
    // rows give only the telling piece.
    const Case cases[] = {
        {"Cells = ()", 13, "cannot set Cells: expected the number of cells first, found an empty list"},
        {"Cells = ('2' 0 0 'a')", 14, "cannot set Cells: expected the number of cells first, found a string"},
        {"Cells = (2 0 0 'a')", 14,
         "cannot set Cells: the count of cells is 2, so 6 values (a column, a row and a text per cell) must "
         "follow it, but 3 do"},
        {"Cells = (1 0 0 'a' 1)", 14, "the count of cells is 1, so 3 values"},
        {"Cells = (0 0)", 14, "the count of cells is 0, so 0 values (a column, a row and a text per cell) must "
                              "follow it, but 1 does"},
        {"Cells = (99999999999999 0 0 'a')", 14, "the count of cells is 99999999999999, so more than 3 values"},
        {"Cells = (-1)", 14, "cannot set Cells: the count of cells is -1, below 0"},
        {"Cells = (1 3 0 'a')", 16, "cannot set Cells: the column of cell 1 is 3, outside the grid's 3 columns"},
        {"Cells = (1 -1 0 'a')", 16, "the column of cell 1 is -1, outside the grid's 3 columns"},
        {"Cells = (2 0 0 'a' 1 7 'b')", 26, "cannot set Cells: the row of cell 2 is 7, outside the grid's 3 rows"},
        {"Cells = (1 '0' 0 'a')", 16, "cannot set Cells: expected the column of cell 1, found a string"},
        {"Cells = (1 0 'x' 'a')", 18, "cannot set Cells: expected the row of cell 1, found a string"},
        {"Cells = (1 0 0 5)", 20, "cannot set Cells: expected the text of cell 1, found the integer 5"},
        {"Cells = (2 1 1 'a' 1 1 'b')", 24,
         "cannot set Cells: cell 2 is the cell (1, 1) again, which the list already gave a text"},
        {"Cells = (1 0 0 True)", 20, "expected an integer or a string in the list for Cells, found 'True'"},
        {"Cells = (1 0 0 1.5)", 20, "expected an integer or a string in the list for Cells, found the number 1.5"},
        {"Cells = (1 0 0 ('a'))", 20, "expected an integer or a string in the list for Cells, found a list"},
        {"Cells = 'One'", 13,
         "expected a list of integers and strings (1 'a') for Cells, found the string 'One'"},
        {"Cells = [goEditing]", 13, "expected a list of integers and strings (1 'a') for Cells, found a set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cells);
        const std::string text =
            Child("TStringGrid", std::string("    ColCount = 3\n    RowCount = 3\n    ") + c.Cells + "\n");
        // EXPECT_THROW would check only the class of the exception. Catching it here gives access
        // to its text, position and path.
        try {
            Read(text);
            // Reached only if the read did not throw; the tolerant read below still runs then.
            ADD_FAILURE() << "read without error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Text().find(c.Message), std::string::npos) << e.Text();
            EXPECT_EQ(e.Line(), 5);
            EXPECT_EQ(e.Column(), c.Column);
            // The path joins the names from the root down with dots.
            EXPECT_EQ(e.Path(), "Form1.X");
        }
        // Has to live until the tolerant read is done, as the options hold only a pointer to it.
        std::vector<EReadError> kept;
        TReadOptions tolerant;
        tolerant.BindEvents = false;
        tolerant.Mode = TReadMode::Tolerant;
        tolerant.Kept = &kept;
        auto form = CreateComponent(text, nullptr, tolerant);
        // One bad list counts as one error, whatever follows the first bad item in it. The
        // assertion stops the test here, since the next line takes the first entry.
        ASSERT_EQ(kept.size(), 1u);
        // Both ways of reading have to report the same place.
        EXPECT_EQ(kept[0].Column(), c.Column);
        // Nothing of the list is applied, even where its first cell was valid, as in the rows that
        // fail at cell 2.
        EXPECT_TRUE(Find<TStringGrid>(*form, "X").Cells().empty());
    }
    // The grid's size comes first: a list read before it names cells the
    // grid does not have yet.
    EXPECT_THROW(Read(Child("TStringGrid", "    Cells = (1 5 0 'a')\n    ColCount = 6\n")), EReadError);
}

// Two rules that every change of size has to keep: at least one column and one row are not fixed,
// and the current cell is one of those. The first part checks them after reading, the second after
// setters in code.
TEST_F(StandardClasses, GridKeepsFixedCellsAndTheCurrentCellInside)
{
    struct Case {
        const char* Body;
        // The values expected after reading, once the rules have been applied to what the body
        // asked for.
        int FixedCols, FixedRows, Col, Row;
    };
    // With one column, the four fixed ones asked for come down to 0 and the current column to 0.
    // With no fixed cells in the last row, the current cell stays at (1, 1): it was already
    // allowed, so it does not move to the corner.
    const Case cases[] = {
        {"", 1, 1, 1, 1},
        // Read in any order: the size decides once the whole object is read.
        {"    FixedCols = 3\n    FixedRows = 2\n    ColCount = 4\n    RowCount = 3\n", 3, 2, 3, 2},
        {"    RowCount = 1\n", 1, 0, 1, 0},
        {"    ColCount = 1\n    FixedCols = 4\n", 0, 1, 0, 1},
        {"    FixedCols = 0\n    FixedRows = 0\n", 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        auto form = Read(Child("TStringGrid", c.Body));
        auto& grid = Find<TStringGrid>(*form, "X");
        EXPECT_EQ(grid.FixedCols(), c.FixedCols);
        EXPECT_EQ(grid.FixedRows(), c.FixedRows);
        EXPECT_EQ(grid.Col(), c.Col);
        EXPECT_EQ(grid.Row(), c.Row);
    }
    TStringGrid grid(nullptr);
    // Column 4 is the last of the default five, so the smaller grid below has to move it.
    grid.SetCol(4);
    grid.SetRow(3);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Col(), 2) << "the current cell follows a smaller grid";
    grid.SetCol(0);
    EXPECT_EQ(grid.Col(), 1) << "a fixed column is never current";
    // Four is the most that five rows allow. The current row 3 is now fixed, so it has to move on
    // to 4.
    grid.SetFixedRows(4);
    EXPECT_EQ(grid.FixedRows(), 4);
    EXPECT_EQ(grid.Row(), 4);
    // One change corrects both values: two rows leave room for one fixed row, and the current row
    // becomes 1, the only one left that is not fixed.
    grid.SetRowCount(2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Row(), 1);
}

// The list of all sizes is empty while each one is the default, which is how the writer knows to
// leave it out. As soon as one differs, the list holds every size, the defaults among them.
TEST_F(StandardClasses, GridSizesAreStoredOnlyWhenOneDiffers)
{
    TStringGrid grid(nullptr);
    EXPECT_TRUE(grid.ColWidths().empty());
    grid.SetColWidths(1, 100);
    // One column was changed, yet five values come back, so each value's place in the list is its
    // column.
    EXPECT_EQ(grid.ColWidths(), (std::vector<std::int64_t>{64, 100, 64, 64, 64}));
    // The single setters and getters check their index against 0 to 4; this and the next line go
    // one past each end.
    EXPECT_THROW(grid.SetColWidths(5, 10), EListError);
    EXPECT_THROW(grid.RowHeights(-1), EListError);
    grid.SetColCount(6);
    EXPECT_EQ(grid.ColWidths(5), 64) << "a new column has the default width";
    grid.SetDefaultColWidth(50);
    EXPECT_EQ(grid.ColWidths(1), 50) << "a new default resets every width";
    // The width of 100 is forgotten, not merely hidden, so the list is empty again.
    EXPECT_TRUE(grid.ColWidths().empty());
    // A list longer than the grid sets what it has room for.
    grid.SetRowHeights(std::vector<std::int64_t>{10, 20, 30, 40, 50, 60, 70});
    // The grid has five rows; the last two of the seven values have no row and are dropped without
    // an error.
    EXPECT_EQ(grid.RowHeights(4), 50);
    EXPECT_EQ(grid.RowHeights().size(), 5u);
}

// Follows what a widget set calls for the user. The log shows which requests reach a handler at
// all: those for fixed cells, for cells outside the grid and without goEditing are refused before
// a handler is asked.
TEST_F(StandardClasses, GridAsksBeforeTheUserSelectsOrEditsACell)
{
    TStringGrid grid(nullptr);
    std::vector<std::string> seen;
    grid.SetOnSelectCell(TSelectCellEvent([&](TObject*, int ACol, int ARow, bool& ACanSelect) {
        seen.push_back("select " + std::to_string(ACol) + "," + std::to_string(ARow));
        // Refuses column 3 whatever the row, so a refusal by the handler can be told from one by
        // the grid.
        ACanSelect = ACol != 3;
    }));
    grid.SetOnSetEditText(TSetEditEvent([&](TObject*, int ACol, int ARow, const std::string& AText) {
        // Reads the cell while the handler runs, which shows whether the new text is stored before
        // or after the call.
        seen.push_back("edit " + AText + " over " + grid.Cells(ACol, ARow));
    }));
    EXPECT_TRUE(grid.SelectCell(2, 4));
    EXPECT_FALSE(grid.SelectCell(3, 1)) << "refused by OnSelectCell";
    EXPECT_FALSE(grid.SelectCell(0, 2)) << "a fixed cell";
    EXPECT_FALSE(grid.SelectCell(5, 2)) << "outside the grid";
    // Still the cell of the one request that succeeded; the three refused ones did not move it.
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 4);

    EXPECT_FALSE(grid.EditCell(2, 2, "No")) << "without goEditing";
    // Adds to the options and keeps the others, as a plain assignment of goEditing would drop the
    // defaults.
    grid.SetOptions(grid.Options() + TGridOptions{goEditing});
    EXPECT_FALSE(grid.EditCell(2, 0, "No")) << "a fixed cell";
    EXPECT_TRUE(grid.EditCell(2, 2, "Yes"));
    EXPECT_EQ(grid.Cells(2, 2), "Yes");
    // "Yes over Yes" means the cell already held the new text when the handler ran. There are two
    // select entries for four requests, and one edit entry for three.
    EXPECT_EQ(seen, (std::vector<std::string>{"select 2,4", "select 3,1", "edit Yes over Yes"}));

    // A draw grid keeps no text: it tells its handler only.
    TDrawGrid draw(nullptr);
    draw.SetOptions(draw.Options() + TGridOptions{goEditing});
    std::string told;
    draw.SetOnSetEditText(TSetEditEvent([&](TObject*, int, int, const std::string& AText) { told = AText; }));
    EXPECT_TRUE(draw.EditCell(1, 1, "Typed"));
    EXPECT_EQ(told, "Typed");
    // The typed text went to the handler and nowhere else, so the draw grid still has nothing to
    // show for the cell.
    EXPECT_EQ(draw.CellText(1, 1), "");
}

// Covers the first column and row shown, which have to stay inside the grid and beyond the fixed
// cells, with one event for each real change, and then the text that an editor starts from.
TEST_F(StandardClasses, GridTellsItsFirstCellsShownAndTheTextAnEditStartsFrom)
{
    TStringGrid grid(nullptr);
    std::vector<std::pair<int, int>> told;
    // Records the position at the time of the event, so a call that told its handler between two
    // changes would leave a half-changed pair here.
    grid.SetOnTopLeftChanged(TNotifyEvent([&](TObject*) { told.emplace_back(grid.LeftCol(), grid.TopRow()); }));
    EXPECT_EQ(grid.LeftCol(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
    using Told = std::vector<std::pair<int, int>>;
    // Empties the log, makes one change and returns a copy of what was told, so each expectation
    // sees its own step alone. The steps build on each other and have to stay in this order.
    const auto step = [&](auto AChange) {
        told.clear();
        AChange();
        return told;
    };
    EXPECT_EQ(step([&] { grid.SetTopRow(3); }), (Told{{1, 3}}));
    // The same row again is no change, so nothing is told.
    EXPECT_EQ(step([&] { grid.SetTopRow(3); }), Told{});
    EXPECT_EQ(step([&] { grid.SetLeftCol(0); }), Told{}) << "a fixed column is never the first non-fixed one";
    EXPECT_EQ(step([&] { grid.SetTopLeft(4, 4); }), (Told{{4, 4}})) << "both at once, one change";
    // Column 9 is cut to the last one, 4, and row -2 is raised to 1, the first that is not fixed.
    // The column was 4 before, so the row alone changed, still with one event.
    EXPECT_EQ(step([&] { grid.SetTopLeft(9, -2); }), (Told{{4, 1}})) << "kept inside the grid";
    EXPECT_EQ(step([&] { grid.SetTopRow(4); }), (Told{{4, 4}}));
    // Rows 0 to 2 are left, so the top row 4 becomes 2.
    EXPECT_EQ(step([&] { grid.SetRowCount(3); }), (Told{{4, 2}}));
    // A larger grid does not bring back the row it had before; 2 is still valid and stays.
    EXPECT_EQ(step([&] { grid.SetRowCount(8); }), Told{});
    EXPECT_EQ(step([&] { grid.SetFixedRows(0); }), (Told{{4, 0}})) << "shown from the first non-fixed row again";
    // Column 4 would still be allowed with two fixed columns, but a new count of fixed ones starts
    // the view again at the first column behind them.
    EXPECT_EQ(step([&] { grid.SetFixedCols(2); }), (Told{{2, 0}}));

    // The text an edit starts from: a string grid's cell, as the handler
    // changes it; nothing in a draw grid.
    grid.SetCells(2, 2, "Pear");
    EXPECT_EQ(grid.GetEditText(2, 2), "Pear");
    std::vector<std::string> asked;
    // The handler gets the text by reference and changes only what the editor starts from. The
    // cell itself changes when an edit is taken over, so it still reads "Pear" below.
    grid.SetOnGetEditText(TGetEditEvent([&](TObject*, int ACol, int ARow, std::string& AValue) {
        asked.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + " " + AValue);
        AValue += "!";
    }));
    EXPECT_EQ(grid.GetEditText(2, 2), "Pear!");
    EXPECT_EQ(grid.Cells(2, 2), "Pear");
    EXPECT_EQ(asked, (std::vector<std::string>{"2,2 Pear"}));
    TDrawGrid draw(nullptr);
    EXPECT_EQ(draw.GetEditText(1, 1), "");
    draw.SetOnGetEditText(TGetEditEvent([](TObject*, int, int, std::string& AValue) { AValue = "Given"; }));
    // The handler supplies the whole text, as the grid has none of its own to offer.
    EXPECT_EQ(draw.GetEditText(1, 1), "Given");

    // Read from a description, the first cells follow the fixed ones in
    // any order of the properties.
    auto form = Read(Child("TStringGrid", "    FixedCols = 3\n    FixedRows = 0\n    ColCount = 4\n"));
    auto& read = Find<TStringGrid>(*form, "X");
    // Fixed columns 0 to 2 leave column 3 as the first to show, although FixedCols was read before
    // ColCount had its value.
    EXPECT_EQ(read.LeftCol(), 3);
    EXPECT_EQ(read.TopRow(), 0);
}

// ---------------------------------------------------------------------------
// Progress bars and track bars

TEST_F(StandardClasses, BarsKeepTheirPositionInTheirRangeReadInAnyOrder)
{
    // One bar as read and the three values it must have afterwards.
    struct Case {
        const char* Class;
        const char* Body;
        int Min, Max, Position;
    };
    // Position 150 standing before Max = 200 survives, so it must not be cut to the old Max of 100
    // while the object is still being read. Without a new Max it becomes 100, and Min = 20 alone
    // lifts a position of 0 to 20.
    const Case cases[] = {
        {"TProgressBar", "", 0, 100, 0},
        {"TProgressBar", "    Position = 150\n    Max = 200\n", 0, 200, 150},
        {"TProgressBar", "    Position = 150\n", 0, 100, 100},
        {"TProgressBar", "    Position = -4\n    Min = -10\n", -10, 100, -4},
        {"TProgressBar", "    Min = 20\n", 20, 100, 20},
        {"TTrackBar", "", 0, 10, 0},
        {"TTrackBar", "    Position = 15\n    Max = 20\n", 0, 20, 15},
        {"TTrackBar", "    Position = 15\n", 0, 10, 10},
        {"TTrackBar", "    Min = 4\n", 4, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Class) + "\n" + c.Body);
        auto form = Read(Child(c.Class, c.Body));
        TComponent& bar = *form->FindComponent("X");
        // Reads through the class's property table, so one loop serves both bar classes. The
        // property has to exist and hold an integer: a missing one would be a null pointer, and
        // another type makes std::get throw.
        auto get = [&](const char* AName) {
            return std::get<std::int64_t>(bar.ClassType().FindProperty(AName)->Get(bar));
        };
        EXPECT_EQ(get("Min"), c.Min);
        EXPECT_EQ(get("Max"), c.Max);
        EXPECT_EQ(get("Position"), c.Position);
    }

    TProgressBar bar(nullptr);
    bar.SetPosition(120);
    EXPECT_EQ(bar.Position(), 100);
    // Min passes the Max of 100, so Max follows to 150 and the position of 100 is lifted with
    // them. A range turned upside down could hold no position.
    bar.SetMin(150);
    EXPECT_EQ(bar.Max(), 150) << "a Min above Max moves Max";
    EXPECT_EQ(bar.Position(), 150);
    bar.SetMax(-5);
    EXPECT_EQ(bar.Min(), -5) << "a Max below Min moves Min";
    EXPECT_EQ(bar.Position(), -5);
}

// StepIt goes round the range, whereas StepBy stops at its end. The range here is 100 wide, from 0
// to 100.
TEST_F(StandardClasses, ProgressBarStepsAroundItsRange)
{
    TProgressBar bar(nullptr);
    bar.SetStep(30);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        bar.StepIt();
        seen.push_back(bar.Position());
    }
    // After 90 the next step would be 120. That is past Max by 20, so the bar goes on from Min at
    // 20, and the step after gives 50.
    EXPECT_EQ(seen, (std::vector<int>{30, 60, 90, 20, 50}));
    // Going down from 50 by 60 gives -10, which comes round to 90, ten below Max.
    bar.SetStep(-60);
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 90) << "below Min it comes round from Max";
    // From 90 this would be 115; it is cut to 100 instead of coming round to 15.
    bar.StepBy(25);
    EXPECT_EQ(bar.Position(), 100) << "StepBy stops at Max";
    // Min and Max are both 100 now. Coming round a range of width 0 has to end where it began, so
    // the step must not depend on dividing by the width.
    bar.SetMin(100);
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 100) << "an empty range";
}

TEST_F(StandardClasses, TrackBarRunsOnChangeForEveryChangeAfterLoading)
{
    auto form = Read(Child("TTrackBar", "    Max = 20\n    Position = 30\n"));
    auto& bar = Find<TTrackBar>(*form, "X");
    EXPECT_EQ(bar.Position(), 20);
    std::vector<int> seen;
    // Set after the read, so it sees changes made in code only; the cut from 30 to 20 has already
    // happened.
    bar.SetOnChange(TNotifyEvent([&](TObject*) { seen.push_back(bar.Position()); }));
    bar.SetPosition(5);
    bar.SetPosition(5);
    bar.SetPosition(-3);
    bar.SetMin(8);
    bar.SetMax(30);
    // 5 is told once although set twice, -3 arrives as 0, and the new Min lifts 0 to 8. The new
    // Max of 30 leaves the position alone, so it tells nothing.
    EXPECT_EQ(seen, (std::vector<int>{5, 0, 8})) << "once per change, clamped moves included";
}

// ---------------------------------------------------------------------------
// Memos, list boxes, combo boxes

TEST_F(StandardClasses, MemoLinesChangeRunsOnChangeAndFollowTheCharCase)
{
    // The line list is the memo's text here. The test follows it through changes made to the list
    // itself, which the memo has to notice to run OnChange.
    auto form = Read(Child("TMemo", "    Lines.Strings = (\n      'One'\n      'Two')\n"));
    auto& memo = Find<TMemo>(*form, "X");
    EXPECT_EQ(memo.Lines()->Text(), "One\nTwo\n");
    EXPECT_FALSE(memo.AutoSize());
    int changes = 0;
    memo.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    memo.Lines()->Add("Three");
    // Takes both kinds of line end and counts as one change, although it replaces all lines.
    // Together with the Add above that makes two.
    memo.Lines()->SetText("a\r\nb\nc");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(memo.Lines()->Count(), 3);
    // Applies to the lines already there, not just to text added later.
    memo.SetCharCase(ecUpperCase);
    EXPECT_EQ(memo.Lines()->Text(), "A\nB\nC\n");
    EXPECT_EQ(memo.Text(), "") << "the one-line text stays unused";
}

TEST_F(StandardClasses, ListBoxChoosesSelectsAndSorts)
{
    // The index comes first in the text, when the list is still empty, so it cannot be checked
    // against the entries until the whole object is read.
    auto form = Read(Child("TListBox", "    ItemIndex = 1\n    Items.Strings = (\n      'pear'\n      'Apple'\n"
                                       "      'fig')\n"));
    auto& list = Find<TListBox>(*form, "X");
    EXPECT_EQ(list.ItemIndex(), 1) << "an index read before its entries";
    EXPECT_TRUE(list.Selected(1));
    EXPECT_FALSE(list.Selected(0));
    EXPECT_EQ(list.SelCount(), 1);
    // Three entries make 0 to 2 valid; the index past the end throws instead of answering false.
    EXPECT_THROW(list.Selected(3), EListError);

    int clicks = 0;
    list.SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    // Choose stands for the user's choice and runs OnClick, unlike SetItemIndex below.
    list.Choose(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    // Cut to the last entry, 2, which it already was, and without a click.
    list.SetItemIndex(7);
    EXPECT_EQ(list.ItemIndex(), 2) << "clipped";
    EXPECT_EQ(clicks, 1) << "only the user's choice clicks";

    list.SetMultiSelect(true);
    // Entry 2 stays selected from the choice before multiple selection was turned on, so this
    // makes two.
    list.SetSelected(0, true);
    EXPECT_EQ(list.SelCount(), 2);
    list.SetSelected(2, false);
    EXPECT_EQ(list.SelCount(), 1);

    list.SetSorted(true);
    // Sorted without regard to case: byte order would also put "Apple" first, but the entry added
    // next has to find its place in the same order.
    EXPECT_EQ(list.Items()->Text(), "Apple\nfig\npear\n");
    list.Items()->Add("banana");
    EXPECT_EQ(list.Items()->Text(), "Apple\nbanana\nfig\npear\n");
    list.Items()->Clear();
    // Without entries neither the index nor the selection may point at one.
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.SelCount(), 0);
}

// The text line and the chosen entry have to agree. The table checks how a description settles the
// two, and the rest of the test follows choosing, typing and setting by code, each with its own
// events.
TEST_F(StandardClasses, ComboBoxTextFollowsTheChosenEntry)
{
    struct Case {
        const char* Name;
        const char* Body;
        int ItemIndex;
        const char* Text;
    };
    // The entries are Apple and Pear. A chosen index decides the text; without one, an editable
    // box keeps any text, while a list that only chooses keeps a text only if it is an entry, and
    // then takes that entry's index.
    const Case cases[] = {
        {"an editable line keeps its text", "    Text = 'Kiwi'\n", -1, "Kiwi"},
        {"a chosen entry wins over the text", "    ItemIndex = 1\n    Text = 'Kiwi'\n", 1, "Pear"},
        {"a list that only chooses shows no other text", "    Style = csDropDownList\n    Text = 'Kiwi'\n", -1, ""},
        {"a list that only chooses finds the entry of its text", "    Style = csDropDownList\n    Text = 'Pear'\n",
         1, "Pear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The entries are put last, so ItemIndex and Text are read before there is anything to
        // compare them with.
        auto form = Read(Child("TComboBox", std::string(c.Body) + "    Items.Strings = (\n      'Apple'\n      'Pear')\n"));
        auto& combo = Find<TComboBox>(*form, "X");
        EXPECT_EQ(combo.ItemIndex(), c.ItemIndex);
        EXPECT_EQ(combo.Text(), c.Text);
    }

    TComboBox combo(nullptr);
    combo.Items()->SetText("Apple\nPear\nPlum\n");
    std::vector<std::string> events;
    combo.SetOnChange(TNotifyEvent([&](TObject*) { events.push_back("change"); }));
    combo.SetOnClick(TNotifyEvent([&](TObject*) { events.push_back("click"); }));
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.Text(), "Plum");
    EXPECT_TRUE(events.empty()) << "setting by code runs no events";
    combo.Choose(0);
    EXPECT_EQ(combo.Text(), "Apple");
    EXPECT_EQ(events, (std::vector<std::string>{"click", "change"})) << "OnChange stands in for OnSelect";
    combo.SetOnSelect(TNotifyEvent([&](TObject*) { events.push_back("select"); }));
    // Empties the log, so the next check sees the events of one choice only. With OnSelect set,
    // OnChange is no longer run for a choice.
    events.clear();
    combo.Choose(1);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "select"}));
    events.clear();
    combo.SetMaxLength(3);
    combo.SetCharCase(ecLowerCase);
    // What the user typed is cut to three characters and lowered, "PLUMS" to "plu". No entry has
    // that text, so the box has no chosen entry any more, and only OnChange runs.
    combo.TextEdited("PLUMS");
    EXPECT_EQ(combo.Text(), "plu");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));
    combo.SetText("Plum");
    EXPECT_EQ(combo.Text(), "plu") << "cut and lowered";

    // Takes the limit and the lowering off again; otherwise "Pear" below would be cut to "pea" and
    // match no entry.
    combo.SetMaxLength(0);
    combo.SetCharCase(ecNormal);
    combo.SetStyle(csDropDownList);
    // In this style, setting the text chooses the entry with that text.
    combo.SetText("Pear");
    EXPECT_EQ(combo.ItemIndex(), 1);
    combo.SetText("Kiwi");
    EXPECT_EQ(combo.Text(), "Pear") << "no entry of that text: the line stays";
    events.clear();
    // There is no line to type in with this style, so the call changes nothing and tells nobody.
    combo.TextEdited("Kiwi");
    EXPECT_EQ(combo.Text(), "Pear");
    EXPECT_TRUE(events.empty());
    // Removes the chosen entry. The index must not pass on to Plum, which moves up into its place,
    // and the text goes with the entry.
    combo.Items()->Delete(1);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
}

// ---------------------------------------------------------------------------
// Page controls

const char* const PagesForm = "object Form1: TForm\n"
                              "  object PageControl1: TPageControl\n"
                              "    Width = 400\n"
                              "    Height = 300\n"
                              "    ActivePage = TabSheet2\n"
                              "    object TabSheet1: TTabSheet\n"
                              "      Caption = 'General'\n"
                              "      object Button1: TButton\n"
                              "        Left = 8\n"
                              "        Top = 8\n"
                              "      end\n"
                              "    end\n"
                              "    object TabSheet2: TTabSheet\n"
                              "      Caption = 'Advanced'\n"
                              "      ImageIndex = 1\n"
                              "    end\n"
                              "    object TabSheet3: TTabSheet\n"
                              "      Caption = 'Hidden'\n"
                              "      TabVisible = False\n"
                              "    end\n"
                              "  end\n"
                              "end\n";

// Pages count all sheets, tabs only those with TabVisible. The form's third sheet has no tab, so
// the two numberings differ, and the test checks both before it writes the form back and moves a
// sheet.
TEST_F(StandardClasses, PageControlReadsItsSheetsAndWritesThemBack)
{
    auto form = Read(PagesForm);
    auto& pages = Find<TPageControl>(*form, "PageControl1");
    auto& sheet1 = Find<TTabSheet>(*form, "TabSheet1");
    auto& sheet2 = Find<TTabSheet>(*form, "TabSheet2");
    auto& sheet3 = Find<TTabSheet>(*form, "TabSheet3");
    // Stops here if a sheet is missing, as the checks below rely on all three.
    ASSERT_EQ(pages.PageCount(), 3);
    EXPECT_EQ(sheet1.Owner(), form.get()) << "sheets belong to the form";
    EXPECT_EQ(pages.ActivePage(), &sheet2);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    EXPECT_EQ(pages.TabIndex(), 1);
    // A sheet without a tab has no tab index, though its page index is 2.
    EXPECT_EQ(sheet3.TabIndex(), -1);
    EXPECT_EQ(pages.TabSheet(1), &sheet2);
    // There are two tabs, 0 and 1. The third page is not reachable as a tab, and the answer is
    // null instead of an error.
    EXPECT_EQ(pages.TabSheet(2), nullptr);
    // Every sheet fills the page area below the tabs.
    EXPECT_EQ(sheet1.BoundsRect(), Bounds(4, 24, 392, 272));
    // The sheet without a tab is laid out too, so it has its size when it is shown. A border of 4
    // on each side leaves 400 - 8 = 392, and the tabs take 20 more from the height: 300 - 24 - 4 =
    // 272.
    EXPECT_EQ(sheet3.BoundsRect(), Bounds(4, 24, 392, 272));
    EXPECT_EQ(Find<TButton>(*form, "Button1").Parent(), &sheet1);

    // Sheets store no bounds; the page control stores its active page.
    const std::string written = WriteComponent(*form);
    EXPECT_EQ(WriteComponent(*Read(written)), written);
    EXPECT_NE(written.find("    ActivePage = TabSheet2\n"), std::string::npos) << written;
    // The button follows directly on the caption, so nothing such as Left or Width stands between
    // them for the sheet.
    EXPECT_NE(written.find("    object TabSheet1: TTabSheet\n      Caption = 'General'\n      object Button1"),
              std::string::npos)
        << written;
    // The page control reads TabIndex but does not write it, since ActivePage already names the
    // sheet.
    EXPECT_EQ(written.find("TabIndex"), std::string::npos) << written;

    // Moving a sheet moves it in the description too.
    sheet3.SetPageIndex(0);
    EXPECT_EQ(pages.Pages(0), &sheet3);
    // The order goes from 1, 2, 3 to 3, 1, 2, which puts the second sheet last.
    EXPECT_EQ(sheet2.PageIndex(), 2);
    const std::string moved = WriteComponent(*form);
    EXPECT_LT(moved.find("TabSheet3: TTabSheet"), moved.find("TabSheet1: TTabSheet")) << moved;
}

// Three ways to say, or leave unsaid, which sheet is shown, each read from the same form with one
// line exchanged.
TEST_F(StandardClasses, LazarusTabIndexAndAFirstSheetStandInForAnActivePage)
{
    struct Case {
        const char* Name;
        const char* Line;
        const char* Active;
    };
    const Case cases[] = {
        {"the tab index of Lazarus", "    TabIndex = 1\n", "TabSheet2"},
        {"neither: the first sheet with a tab", "", "TabSheet1"},
        {"a sheet without a tab can be the active one", "    ActivePage = TabSheet3\n", "TabSheet3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = PagesForm;
        // 27 is the length of the line taken out, its indentation and line break included. If that
        // line in PagesForm changes, the number has to change with it.
        text.replace(text.find("    ActivePage = TabSheet2\n"), 27, c.Line);
        auto form = Read(text);
        EXPECT_EQ(Find<TPageControl>(*form, "PageControl1").ActivePage(), form->FindComponent(c.Active));
    }
}

// Compares a change by code, which only hides and shows sheets, with one by the user through
// SelectTab, which asks first and reports afterwards. Then it follows the active page as sheets
// lose tabs, are destroyed or belong elsewhere.
TEST_F(StandardClasses, ChangingPagesRunsTheirEventsAndAsksFirstWhenTheUserDoes)
{
    auto form = Read(PagesForm);
    auto& pages = Find<TPageControl>(*form, "PageControl1");
    auto& sheet1 = Find<TTabSheet>(*form, "TabSheet1");
    auto& sheet2 = Find<TTabSheet>(*form, "TabSheet2");
    std::vector<std::string> events;
    bool allow = true;
    for (TTabSheet* sheet : {&sheet1, &sheet2}) {
        // Takes the sheet pointer by value, because the loop variable is gone when the event runs;
        // the log is taken by reference.
        sheet->SetOnShow(TNotifyEvent([&events, sheet](TObject*) { events.push_back("show " + sheet->Name()); }));
        sheet->SetOnHide(TNotifyEvent([&events, sheet](TObject*) { events.push_back("hide " + sheet->Name()); }));
    }
    // Answers with the flag above, so the same handler can refuse one change and allow the next.
    pages.SetOnChanging(TTabChangingEvent([&](TObject*, bool& AAllow) {
        events.push_back("changing");
        AAllow = allow;
    }));
    pages.SetOnChange(TNotifyEvent([&](TObject*) { events.push_back("change"); }));

    pages.SetActivePage(&sheet1);
    EXPECT_EQ(events, (std::vector<std::string>{"hide TabSheet2", "show TabSheet1"})) << "by code: no asking";
    events.clear();
    allow = false;
    EXPECT_FALSE(pages.SelectTab(1));
    EXPECT_EQ(pages.ActivePage(), &sheet1);
    // The refusal comes before a sheet is hidden, so no other event follows the question.
    EXPECT_EQ(events, (std::vector<std::string>{"changing"}));
    events.clear();
    allow = true;
    EXPECT_TRUE(pages.SelectTab(1));
    // The order matters to handlers: the question, the old sheet hidden, the new one shown, and
    // the report last, when the new page is active.
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "hide TabSheet1", "show TabSheet2", "change"}));
    EXPECT_FALSE(pages.SelectTab(2)) << "the sheet without a tab has no tab";
    // From tab 1, the last, forward leads to tab 0. The third sheet is passed over, as it has no
    // tab.
    pages.SelectNextPage(true);
    EXPECT_EQ(pages.ActivePage(), &sheet1) << "round the tabs shown";
    pages.SelectNextPage(false);
    EXPECT_EQ(pages.ActivePage(), &sheet2);

    // A sheet that loses its tab gives the page to the next with one; a
    // destroyed one leaves the pages.
    sheet2.SetTabVisible(false);
    EXPECT_EQ(pages.ActivePage(), &sheet1);
    // The reference sheet1 must not be used after this. The page control has to drop the sheet
    // from its pages by itself.
    delete &sheet1;
    EXPECT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.ActivePage(), nullptr) << "no sheet with a tab is left";
    // With no active page, a sheet that gets its tab becomes the active one at once.
    sheet2.SetTabVisible(true);
    EXPECT_EQ(pages.ActivePage(), &sheet2);
    // Null is allowed and leaves no sheet active, even though one has a tab.
    pages.SetActivePage(nullptr);
    EXPECT_EQ(pages.ActivePage(), nullptr);
    // A sheet of another page control is not shown.
    TPageControl other(nullptr);
    pages.SetActivePage(&sheet2);
    // Owned by the other page control, which also frees it; the call below has to leave the first
    // control as it was.
    auto* foreign = new TTabSheet(&other);
    foreign->SetPageControl(&other);
    pages.SetActivePage(foreign);
    EXPECT_EQ(pages.ActivePage(), &sheet2);
}

// Checks the area left for the sheet on each side the tabs can be, and that a sheet outside a page
// control is a read error.
TEST_F(StandardClasses, SheetsFollowTheTabPositionAndLiveOnlyInPageControls)
{
    struct Case {
        TTabPosition Position;
        int TabHeight;
        TRect Sheet;
    };
    // A TabHeight of 0 means tabs of 20 here, and there is a border of 4 all round. Tabs at the
    // left leave 400 - 24 - 4 = 372 by 300 - 8 = 292. On the right with 30 the width is 400 - 4 -
    // 30 - 4 = 362 and the left edge stays at 4.
    const Case cases[] = {
        {tpTop, 0, Bounds(4, 24, 392, 272)},
        {tpBottom, 0, Bounds(4, 4, 392, 272)},
        {tpLeft, 0, Bounds(24, 4, 372, 292)},
        {tpRight, 30, Bounds(4, 4, 362, 292)},
    };
    for (const Case& c : cases) {
        // A new control for each row, so that no position or height is left over from the row
        // before.
        TPageControl pages(nullptr);
        pages.SetBounds(0, 0, 400, 300);
        auto* sheet = new TTabSheet(&pages);
        sheet->SetPageControl(&pages);
        pages.SetTabPosition(c.Position);
        pages.SetTabHeight(c.TabHeight);
        EXPECT_EQ(sheet->BoundsRect(), c.Sheet) << TabPositionInfo.NameOf(c.Position);
        EXPECT_EQ(pages.ActivePage(), sheet) << "the first sheet shows";
    }
    EXPECT_THROW(Read("object Form1: TForm\n  object Panel1: TPanel\n    object TabSheet1: TTabSheet\n    end\n"
                      "  end\nend\n"),
                 EReadError);
    // Caught by hand because the message matters: it has to name the class a sheet needs around
    // it.
    try {
        Read("object Form1: TForm\n  object TabSheet1: TTabSheet\n  end\nend\n");
        ADD_FAILURE() << "a sheet on a form was read";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("TPageControl"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Status bars

TEST_F(StandardClasses, StatusBarShowsItsPanelsOrItsSimpleText)
{
    // The second panel gives only its text, so its width and bevel show the defaults of a new
    // panel.
    auto form = Read(Child("TStatusBar", "    Panels = <\n      item\n        Text = 'One'\n        Width = 80\n      end\n"
                                         "      item\n        Text = 'Two'\n      end>\n"
                                         "    SimpleText = 'Ready'\n"));
    auto& bar = Find<TStatusBar>(*form, "X");
    ASSERT_EQ(bar.Panels()->Count(), 2);
    EXPECT_EQ(bar.Panels()->Items(0)->Text(), "One");
    EXPECT_EQ(bar.Panels()->Items(0)->Width(), 80);
    EXPECT_EQ(bar.Panels()->Items(1)->Width(), 50);
    EXPECT_EQ(bar.Panels()->Items(1)->Bevel(), pbLowered);
    // A panel goes by its text where its collection is listed.
    EXPECT_EQ(bar.Panels()->Items(1)->DisplayName(), "Two");
    EXPECT_FALSE(bar.ShowsSimpleText());
    // The flag wins over the panels, which are kept and shown again when it is turned off.
    bar.SetSimplePanel(true);
    EXPECT_TRUE(bar.ShowsSimpleText());
    bar.SetSimplePanel(false);
    bar.Panels()->Clear();
    EXPECT_TRUE(bar.ShowsSimpleText()) << "a bar without panels shows its simple text";

    // Along the bottom of the form.
    TForm parent(nullptr);
    parent.SetClientWidth(300);
    parent.SetClientHeight(200);
    auto* status = new TStatusBar(&parent);
    status->SetParent(&parent);
    // Takes the full width of 300 and sits at 200 - 19 = 181. The test sets neither a size nor an
    // alignment, so both come from the class.
    EXPECT_EQ(status->BoundsRect(), Bounds(0, 181, 300, 19));
}

// ---------------------------------------------------------------------------
// Tool bars

// As the writer writes it: non-visual components first, every button's
// bounds, defaults left out.
const char* const ToolBarForm = R"(object Form1: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 16
  object ImageList1: TImageList
    Left = 8
    Top = 40
  end
  object PopupMenu1: TPopupMenu
    Left = 40
    Top = 40
  end
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 392
    Height = 29
    ButtonWidth = 40
    Images = ImageList1
    ShowCaptions = True
    TabOrder = 0
    object OpenButton: TToolButton
      Left = 0
      Top = 2
      Width = 40
      Height = 22
      Hint = 'Open a file'
      Caption = '&Open'
      DropdownMenu = PopupMenu1
      ImageIndex = 0
      Style = tbsDropDown
    end
    object Gap: TToolButton
      Left = 40
      Top = 2
      Width = 8
      Height = 22
      Style = tbsSeparator
    end
    object BoldButton: TToolButton
      Left = 48
      Top = 2
      Width = 40
      Height = 22
      Caption = 'Bold'
      Grouped = True
      Style = tbsCheck
    end
    object ItalicButton: TToolButton
      Left = 88
      Top = 2
      Width = 40
      Height = 22
      Caption = 'Italic'
      Down = True
      Grouped = True
      Style = tbsCheck
    end
    object PlainButton: TToolButton
      Left = 128
      Top = 2
      Width = 40
      Height = 22
      Caption = 'Plain'
      Style = tbsCheck
    end
  end
end
)";

// Reads a form written exactly as the writer writes it, so the text can be compared as a whole,
// and then frees what the bar and its button refer to.
TEST_F(StandardClasses, ToolBarReadsItsButtonsAndWritesThemBack)
{
    auto form = Read(ToolBarForm);
    auto& bar = Find<TToolBar>(*form, "ToolBar1");
    ASSERT_EQ(bar.ButtonCount(), 5);
    EXPECT_EQ(bar.Buttons(0)->Name(), "OpenButton");
    EXPECT_EQ(bar.Buttons(4)->Name(), "PlainButton");
    EXPECT_THROW(bar.Buttons(5), EListError);
    // Images has a more specific type than FindComponent returns, so it is converted to compare
    // both as the same pointer type.
    EXPECT_EQ(static_cast<TComponent*>(bar.Images()), form->FindComponent("ImageList1"));
    EXPECT_EQ(bar.Align(), alTop);
    auto& open = Find<TToolButton>(*form, "OpenButton");
    EXPECT_EQ(open.ToolBar(), &bar);
    EXPECT_EQ(static_cast<TComponent*>(open.DropdownMenu()), form->FindComponent("PopupMenu1"));
    EXPECT_EQ(open.Style(), tbsDropDown);
    EXPECT_EQ(open.ImageIndex(), 0);
    EXPECT_EQ(open.Hint(), "Open a file");
    // Read bounds are kept, not laid out again.
    EXPECT_EQ(open.BoundsRect(), Bounds(0, 2, 40, 22));
    EXPECT_EQ(Find<TToolButton>(*form, "Gap").BoundsRect(), Bounds(40, 2, 8, 22));
    EXPECT_TRUE(Find<TToolButton>(*form, "ItalicButton").Down());

    // Written back as read: defaults (Style = tbsButton, ImageIndex = -1,
    // ButtonHeight, EdgeBorders...) left out, each other value kept.
    const std::string written = WriteComponent(*form);
    // Any added, missing or reordered line fails here, so ToolBarForm has to change together with
    // the writer's order of properties.
    EXPECT_EQ(written, ToolBarForm);
    EXPECT_EQ(WriteComponent(*Read(written)), written);

    // A destroyed menu or image list leaves no dangling reference.
    delete form->FindComponent("PopupMenu1");
    // The button has to be told when its menu goes. Otherwise this would still be the old address,
    // and opening the menu would use freed memory.
    EXPECT_EQ(open.DropdownMenu(), nullptr);
    delete form->FindComponent("ImageList1");
    EXPECT_EQ(bar.Images(), nullptr);
}

// Goes through the click rules of each style, the drop-down arrow, and where a button lands when
// it is added to a loaded bar. The counts run on through the test, so the order of the steps is
// part of it.
TEST_F(StandardClasses, ToolButtonsClickAsTheirStyleSays)
{
    auto form = Read(ToolBarForm);
    auto& bold = Find<TToolButton>(*form, "BoldButton");
    auto& italic = Find<TToolButton>(*form, "ItalicButton");
    auto& plain = Find<TToolButton>(*form, "PlainButton");
    auto& gap = Find<TToolButton>(*form, "Gap");
    auto& open = Find<TToolButton>(*form, "OpenButton");
    int clicks = 0;
    for (TToolButton* button : {&bold, &italic, &plain, &gap, &open})
        button->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));

    // The grouped check buttons next to each other are one group; the
    // ungrouped check button after them is not in it.
    EXPECT_EQ(bold.GroupOf(), (std::vector<TToolButton*>{&bold, &italic}));
    // The group ends where Grouped ends, even though this button has the same style and stands
    // next to the others.
    EXPECT_EQ(plain.GroupOf(), (std::vector<TToolButton*>{&plain}));
    bold.Click();
    EXPECT_TRUE(bold.Down());
    EXPECT_FALSE(italic.Down()) << "one button of a group is down";
    // The second click changes nothing about the button's state, yet it still runs OnClick.
    bold.Click();
    EXPECT_TRUE(bold.Down()) << "the last button of a group stays down";
    // Set on one button of the group, it lets that button come up and leave the group with none
    // down.
    bold.SetAllowAllUp(true);
    bold.Click();
    EXPECT_FALSE(bold.Down());
    plain.Click();
    EXPECT_TRUE(plain.Down());
    plain.Click();
    EXPECT_FALSE(plain.Down()) << "an ungrouped check button comes up again";
    // Three clicks on the first button and two on the ungrouped one; each counted, whether or not
    // a button moved.
    EXPECT_EQ(clicks, 5);

    gap.Click();
    EXPECT_EQ(clicks, 5) << "a separator does not click";
    open.Click();
    EXPECT_EQ(clicks, 6);
    EXPECT_FALSE(open.Down()) << "only a check button stays down";

    // Its arrow opens the drop-down menu for it, where the widget set says
    // (below the button); without a menu, or disabled, it opens nothing.
    auto& menu = Find<TPopupMenu>(*form, "PopupMenu1");
    int popups = 0;
    menu.SetOnPopup(TNotifyEvent([&](TObject*) { ++popups; }));
    EXPECT_TRUE(open.DropDown(10, 50));
    EXPECT_EQ(popups, 1);
    // The menu remembers the button it was opened for, so that its handler can ask.
    EXPECT_EQ(menu.PopupComponent(), &open);
    EXPECT_EQ(clicks, 6) << "opening the menu is not a click";
    open.SetEnabled(false);
    EXPECT_FALSE(open.DropDown(10, 50));
    open.SetEnabled(true);
    // This button has no menu. The count below stays at 1 after this call and the one on the
    // disabled button.
    EXPECT_FALSE(plain.DropDown(10, 50));
    EXPECT_EQ(popups, 1);
    // A button may be down in one style and then be given another. The plain style cannot stay
    // down, so the change of style has to bring it up.
    open.SetDown(true);
    open.SetStyle(tbsButton);
    EXPECT_FALSE(open.Down());

    // A button put in after loading goes after the last one, of the bar's
    // button size; a separator 8 pixels wide.
    auto& bar = Find<TToolBar>(*form, "ToolBar1");
    auto* more = new TToolButton(form.get());
    more->SetParent(&bar);
    // The last button ends at 128 + 40 = 168. The width of 40 is the bar's ButtonWidth from the
    // form, the height of 22 its default.
    EXPECT_EQ(more->BoundsRect(), Bounds(168, 0, 40, 22));
    auto* divider = new TToolButton(form.get());
    // Set before the parent, so the bar already knows it is placing a separator and gives it 8
    // pixels, from 168 + 40 = 208.
    divider->SetStyle(tbsDivider);
    divider->SetParent(&bar);
    EXPECT_EQ(divider->BoundsRect(), Bounds(208, 0, 8, 22));
    bar.SetButtonHeight(30);
    // A new button height reaches the buttons already on the bar, not only later ones.
    EXPECT_EQ(more->Height(), 30);
    delete more;
    // Five buttons read, two added, one destroyed. The divider moves up into the place of the
    // button that went.
    EXPECT_EQ(bar.ButtonCount(), 6);
    EXPECT_EQ(bar.Buttons(5), divider);
}

// A menu bar made of tool buttons. ToolBar1's buttons stand for items of a
// menu read after them (the reader's fix-ups link them); ToolBar2 makes a
// button per top-level item itself. The form does not show the menu as
// its own menu bar.
const char* const MenuBarForm = R"(object Form1: TForm
  Width = 400
  Height = 300
  object ToolBar1: TToolBar
    object FileButton: TToolButton
      Left = 0
      Top = 2
      Width = 60
      Caption = 'Stale'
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
    Indent = 4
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
      Checked = True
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

// A linked button takes caption, hint, enabled, visible and checked from its item, when the link
// is made and whenever the item changes. The test then moves and cuts the link to show that the
// old item no longer reaches the button.
TEST_F(StandardClasses, ToolButtonShowsItsMenuItemAndFollowsItsChanges)
{
    auto form = Read(MenuBarForm);
    auto& file = Find<TToolButton>(*form, "FileButton");
    auto& save = Find<TToolButton>(*form, "SaveButton");
    auto& file1 = Find<TMenuItem>(*form, "File1");
    auto& save1 = Find<TMenuItem>(*form, "Save1");
    // The item stands further down in the text than the button, so the link can only be made once
    // both exist.
    ASSERT_EQ(file.MenuItem(), &file1);
    EXPECT_EQ(file.Caption(), "&File") << "the item's caption replaces the stored one";
    EXPECT_EQ(file.Hint(), "Files");
    EXPECT_TRUE(save.Down()) << "a checked item shows as a button down";
    EXPECT_TRUE(save.Enabled());

    // A change to an item, and a question that is true once the button shows it.
    struct Case {
        const char* Name;
        std::function<void()> Change;
        std::function<bool()> Shown;
    };
    // The rows run in order on the same two items: "Checked again" needs the row before it to have
    // cleared the mark.
    const Case cases[] = {
        {"Caption", [&] { file1.SetCaption("&Datei"); }, [&] { return file.Caption() == "&Datei"; }},
        {"Hint", [&] { file1.SetHint("Dateien"); }, [&] { return file.Hint() == "Dateien"; }},
        {"Enabled", [&] { save1.SetEnabled(false); }, [&] { return !save.Enabled(); }},
        {"Visible", [&] { save1.SetVisible(false); }, [&] { return !save.Visible(); }},
        {"Checked", [&] { save1.SetChecked(false); }, [&] { return !save.Down(); }},
        {"Checked again", [&] { save1.SetChecked(true); }, [&] { return save.Down(); }},
    };
    for (const Case& c : cases) {
        c.Change();
        EXPECT_TRUE(c.Shown()) << c.Name;
    }
    EXPECT_EQ(save.Caption(), "&Save") << "only the item's own button follows it";

    // Linked to another item, the button shows that one and no longer
    // follows the first.
    file.SetMenuItem(&save1);
    // The button takes over the new item's values at once, without waiting for that item to
    // change.
    EXPECT_EQ(file.Caption(), "&Save");
    file1.SetCaption("&File");
    EXPECT_EQ(file.Caption(), "&Save");
    file.SetMenuItem(nullptr);
    save1.SetCaption("Store");
    EXPECT_EQ(file.Caption(), "&Save") << "an unlinked button keeps what it showed";
    // The other button is still linked to the same item; cutting one link leaves the other in
    // place.
    EXPECT_EQ(save.Caption(), "Store");
}

// A bar with a menu makes and owns one button per top-level item. The test checks their place and
// width, that they follow their items, that they are not written with the form, and that they go
// when the menu is changed.
TEST_F(StandardClasses, ToolBarMenuMakesAButtonPerTopLevelItem)
{
    auto form = Read(MenuBarForm);
    auto& bar = Find<TToolBar>(*form, "ToolBar2");
    auto& menu = Find<TMainMenu>(*form, "MainMenu1");
    ASSERT_EQ(bar.Menu(), &menu);
    // The invisible item has its button too, so that it can appear later without the bar being
    // built again.
    ASSERT_EQ(bar.ButtonCount(), 4);
    EXPECT_TRUE(bar.ShowCaptions());
    // Widths are worked out from the headless set's own measures, not written as pixels, so the
    // test does not depend on the values chosen there.
    const int charWidth = HeadlessCharWidth(*bar.Font());
    const int frame = HeadlessFrameWidths[static_cast<int>(TTextFrame::ToolButton)];
    // Side by side from the indent, each as wide as its caption; the
    // invisible one takes no room.
    const std::vector<TRect> bounds = {Bounds(4, 0, 4 * charWidth + frame, 22),
                                       Bounds(4 + 4 * charWidth + frame, 0, 4 * charWidth + frame, 22),
                                       Bounds(4 + 8 * charWidth + 2 * frame, 0, 4 * charWidth + frame, 22)};
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        TToolButton& button = *bar.Buttons(i);
        // Owned by the bar and not by the form, which is how the writer and SetMenu can tell these
        // buttons from those in the description.
        EXPECT_EQ(button.Owner(), &bar) << i;
        EXPECT_EQ(button.MenuItem(), menu.Items()->Items(i)) << i;
        EXPECT_EQ(button.Caption(), menu.Items()->Items(i)->Caption()) << i;
        EXPECT_TRUE(button.Grouped()) << i;
        EXPECT_TRUE(button.AutoSize()) << i;
        // The fourth button is invisible, so there is no position to check for it.
        if (i < 3) {
            EXPECT_EQ(button.BoundsRect(), bounds[static_cast<std::size_t>(i)]) << i;
        }
    }
    EXPECT_FALSE(bar.Buttons(2)->Enabled());
    EXPECT_FALSE(bar.Buttons(3)->Visible());

    // A longer caption widens its button and moves those after it.
    Find<TMenuItem>(*form, "File1").SetCaption("&Archive");
    // "Archive" without the ampersand has seven characters.
    EXPECT_EQ(bar.Buttons(0)->Width(), 7 * charWidth + frame);
    EXPECT_EQ(bar.Buttons(1)->Left(), 4 + 7 * charWidth + frame);
    Find<TMenuItem>(*form, "Help1").SetVisible(true);
    EXPECT_EQ(bar.Buttons(3)->Left(), bar.Buttons(2)->Left() + bar.Buttons(2)->Width());

    // The description keeps the links, not the bar's own buttons: read
    // again, the bar makes them again, once.
    const std::string written = WriteComponent(*form);
    EXPECT_NE(written.find("    Menu = MainMenu1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("      MenuItem = File1\n"), std::string::npos) << written;
    std::size_t objects = 0;
    for (std::size_t at = written.find(": TToolButton"); at != std::string::npos; at = written.find(": TToolButton", at + 1))
        ++objects;
    // Only the two buttons of the first bar, which the form owns. If the bar's own were written
    // too, reading them back and making them anew would double them.
    EXPECT_EQ(objects, 2u) << written;
    auto again = Read(written);
    EXPECT_EQ(Find<TToolBar>(*again, "ToolBar2").ButtonCount(), 4);
    EXPECT_EQ(WriteComponent(*again), written);

    // Another menu (or none) takes the place of the bar's buttons; those
    // the form owns stay.
    auto& bar1 = Find<TToolBar>(*form, "ToolBar1");
    bar1.SetMenu(&menu);
    // Two buttons of the form and four made for the menu. Both bars can show the same menu at
    // once, each with its own buttons.
    EXPECT_EQ(bar1.ButtonCount(), 6);
    // The two buttons read are 60 wide each, so the new ones start at 120.
    EXPECT_EQ(bar1.Buttons(2)->Left(), 120) << "after the bar's other buttons";
    bar1.SetMenu(nullptr);
    EXPECT_EQ(bar1.ButtonCount(), 2);
    EXPECT_EQ(bar1.ComponentCount(), 0);
    bar.SetMenu(nullptr);
    EXPECT_EQ(bar.ButtonCount(), 0);
}

// A click on a linked button runs either its own handler or the item's, never both, and a press
// may open the item's submenu. The last part lets a handler remove the very button that is being
// pressed.
TEST_F(StandardClasses, ToolButtonClicksItsMenuItemAndDropsItsSubItemsDown)
{
    auto form = Read(MenuBarForm);
    auto& file = Find<TToolButton>(*form, "FileButton");
    auto& save = Find<TToolButton>(*form, "SaveButton");
    auto& file1 = Find<TMenuItem>(*form, "File1");
    auto& save1 = Find<TMenuItem>(*form, "Save1");
    int saves = 0;
    int files = 0;
    // The handler gets a name, so that a button's handler of the same name can be recognised as
    // the item's own. It also checks that the sender is the item, not the button.
    save1.SetOnClick(TNotifyEvent([&](TObject* ASender) { saves += ASender == &save1; }, "Save1Click"));
    file1.SetOnClick(TNotifyEvent([&](TObject*) { ++files; }));

    // A click clicks the item; a handler of the button's own runs instead,
    // unless it is the item's.
    save.Click();
    EXPECT_EQ(saves, 1);
    int own = 0;
    // Has no name, so it counts as the button's own and takes the place of the item's handler.
    save.SetOnClick(TNotifyEvent([&](TObject*) { ++own; }));
    save.Click();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(saves, 1);
    save.SetOnClick(TNotifyEvent([&](TObject*) { ++own; }, "Save1Click"));
    save.Click();
    // The button's handler now bears the name of the item's, so the click goes through the item
    // and this function is not called, although it is a different one.
    EXPECT_EQ(own, 1);
    EXPECT_EQ(saves, 2) << "the item's handler, once";
    save1.SetEnabled(false);
    save.Click();
    EXPECT_EQ(saves, 2) << "a disabled item does not click";
    save1.SetEnabled(true);

    // A press on a button whose item has sub-items clicks the item (as its
    // submenu opens) and drops them down where the widget set says.
    EXPECT_FALSE(save.CheckMenuDropdown(60, 24)) << "an item without sub-items drops nothing";
    EXPECT_TRUE(FScope->Popups().empty());
    EXPECT_TRUE(file.CheckMenuDropdown(10, 24));
    ASSERT_EQ(FScope->Popups().size(), 1u);
    EXPECT_EQ(FScope->Popups()[0].Item, &file1);
    // The popup is recorded by its item. No pop-up menu component is involved, unlike DropDown
    // with a DropdownMenu.
    EXPECT_EQ(FScope->Popups()[0].Menu, nullptr);
    EXPECT_EQ(FScope->Popups()[0].X, 10);
    EXPECT_EQ(FScope->Popups()[0].Y, 24);
    EXPECT_EQ(files, 1);
    auto& bar = Find<TToolBar>(*form, "ToolBar2");
    // The second bar's first button is linked to the same item, so this press runs the item's
    // handler a second time.
    EXPECT_TRUE(bar.Buttons(0)->CheckMenuDropdown(4, 53));
    EXPECT_EQ(FScope->Popups().size(), 2u);
    file1.SetEnabled(false);
    EXPECT_FALSE(file.CheckMenuDropdown(10, 24)) << "a disabled item drops nothing";
    // The two presses that opened something; the refused one did not reach the handler.
    EXPECT_EQ(files, 2);
    file1.SetEnabled(true);

    // The item's handler may take the bar's buttons away, the pressed one
    // with them: nothing more is shown, nothing touched.
    file1.SetOnClick(TNotifyEvent([&](TObject*) { bar.SetMenu(nullptr); }));
    // The press counts as handled although nothing opens, and the list of popups keeps its two
    // entries.
    EXPECT_TRUE(bar.Buttons(0)->CheckMenuDropdown(4, 53));
    EXPECT_EQ(bar.ButtonCount(), 0);
    EXPECT_EQ(FScope->Popups().size(), 2u);
}

// Frees the item, a button and the menu in turn. Items and buttons refer to each other, so
// whichever goes first has to be forgotten by the one that stays.
TEST_F(StandardClasses, ToolButtonsForgetAFreedMenuItemAndAFreedMenuTakesTheBarsButtons)
{
    auto form = Read(MenuBarForm);
    auto& file = Find<TToolButton>(*form, "FileButton");
    auto& bar = Find<TToolBar>(*form, "ToolBar2");
    // Kept as a plain pointer; that is valid below because the bar keeps this button when only its
    // item is freed.
    TToolButton* barFile = bar.Buttons(0);
    delete form->FindComponent("File1");
    EXPECT_EQ(file.MenuItem(), nullptr);
    EXPECT_EQ(barFile->MenuItem(), nullptr);
    EXPECT_EQ(file.Caption(), "&File") << "the button keeps what it showed";
    EXPECT_FALSE(file.CheckMenuDropdown(10, 24));
    // Without an item and without a handler a click has nothing to run, and it must not reach for
    // the freed item.
    file.Click();
    EXPECT_EQ(bar.ButtonCount(), 4) << "the bar's button stays";

    // A button freed first leaves nothing behind in its item.
    auto& save1 = Find<TMenuItem>(*form, "Save1");
    delete form->FindComponent("SaveButton");
    // The item tells its buttons of the change. The freed one must no longer be among them, while
    // the second bar's button still follows.
    save1.SetCaption("Store");
    EXPECT_EQ(bar.Buttons(1)->Caption(), "Store");

    // The menu goes with its items and the bar's buttons.
    delete form->FindComponent("MainMenu1");
    EXPECT_EQ(bar.Menu(), nullptr);
    EXPECT_EQ(bar.ButtonCount(), 0);
    EXPECT_EQ(bar.ComponentCount(), 0);
    // The menu's items go with it, so the name can no longer be found on the form.
    EXPECT_EQ(form->FindComponent("Save1"), nullptr);
}

// A link is resolved by name after the objects are read, so two things can go wrong: the name is
// not there, or it belongs to a component of another class. Both have to end as read errors.
TEST_F(StandardClasses, ToolBarMenuAndMenuItemNamesAreCheckedWhenRead)
{
    struct Case {
        const char* Body;
        const char* Message;  // part of the error
    };
    // Form1 exists but is no menu item, so the second row passes the lookup and fails at the
    // class.
    const Case cases[] = {
        {"    MenuItem = Nothing1\n", "unknown component 'Nothing1'"},
        {"    MenuItem = Form1\n", "needs a TMenuItem"},
    };
    for (const Case& c : cases) {
        try {
            Read(Child("TToolButton", c.Body));
            ADD_FAILURE() << c.Body;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
    try {
        // The menu stands after the bar, so its class is known only when the link is made; a
        // pop-up menu is not accepted where a main menu is needed.
        Read("object Form1: TForm\n  object ToolBar1: TToolBar\n    Menu = PopupMenu1\n  end\n"
             "  object PopupMenu1: TPopupMenu\n  end\nend\n");
        ADD_FAILURE() << "a pop-up menu as a tool bar's menu";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("needs a TMainMenu"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Splitters

TEST_F(StandardClasses, SplitterResizesTheControlBeforeItWithinItsLimits)
{
    // One drag: the side, the distance, and the size the neighbouring control must have
    // afterwards.
    struct Case {
        const char* Name;
        TAlign Align;
        int Delta;
        bool AutoSnap;
        int Expected;  // the size of the control before the splitter (was 100)
    };
    // In a 400 x 300 parent: the control (100), the splitter (3), the rest
    // aligned to the client.
    const Case cases[] = {
        {"left, dragged right", alLeft, 40, true, 140},
        {"left, dragged left", alLeft, -40, true, 60},
        {"right, dragged left grows it", alRight, -40, true, 140},
        {"top, dragged down", alTop, 25, true, 125},
        {"bottom, dragged down shrinks it", alBottom, 25, true, 75},
        {"below MinSize it snaps shut", alLeft, -80, true, 0},
        {"below MinSize without AutoSnap it stops", alLeft, -80, false, 30},
        {"the rest keeps MinSize", alLeft, 500, true, 400 - 3 - 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPanel parent(nullptr);
        // Without the bevel the whole 400 x 300 is there for the children, which the expected
        // sizes count on.
        parent.SetBevelOuter(bvNone);
        parent.SetBounds(0, 0, 400, 300);
        auto* client = new TPanel(&parent);
        client->SetParent(&parent);
        client->SetAlign(alClient);
        auto* side = new TPanel(&parent);
        side->SetParent(&parent);
        side->SetBounds(0, 0, 100, 100);
        side->SetAlign(c.Align);
        auto* splitter = new TSplitter(&parent);
        // Placed beyond the control, as a designer leaves it: the Align
        // layout puts it next to the control.
        const bool vertical = c.Align == alLeft || c.Align == alRight;
        // For left and top, 200 lies past the control's 100; for right and bottom, 0 does, since
        // the control sits at the far side.
        const int beyond = c.Align == alLeft || c.Align == alTop ? 200 : 0;
        if (vertical)
            splitter->SetBounds(beyond, 0, 3, 300);
        else
            splitter->SetBounds(0, beyond, 400, 3);
        splitter->SetAlign(c.Align);
        // The parent comes last, when bounds and alignment are set, so the first layout already
        // places the splitter on the proper side of the control.
        splitter->SetParent(&parent);
        splitter->SetAutoSnap(c.AutoSnap);
        // Stops the row here if the splitter found another control, as the sizes below would then
        // mean nothing.
        ASSERT_EQ(splitter->ResizeControl(), side);
        int moved = 0;
        splitter->SetOnMoved(TNotifyEvent([&](TObject*) { ++moved; }));
        EXPECT_TRUE(splitter->MoveBy(c.Delta));
        EXPECT_EQ(vertical ? side->Width() : side->Height(), c.Expected);
        EXPECT_EQ(moved, 1);
        // The splitter follows the control it resizes.
        const TRect s = splitter->BoundsRect();
        const TRect r = side->BoundsRect();
        // One shared edge is enough, and which one it is depends on the side, so all four are
        // allowed.
        EXPECT_TRUE(s.Left == r.Right || s.Right == r.Left || s.Top == r.Bottom || s.Bottom == r.Top)
            << "splitter at " << s.Left << "," << s.Top;
    }
}

// The handler is asked with the size a drag would give. It can change that size, which is then
// used, or refuse it, which leaves control and splitter alone.
TEST_F(StandardClasses, SplitterOnCanResizeChangesOrRefusesTheSize)
{
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    auto* side = new TPanel(&parent);
    side->SetParent(&parent);
    side->SetWidth(100);
    side->SetAlign(alLeft);
    auto* splitter = new TSplitter(&parent);
    // Puts the splitter to the right of the control, whose width is 100, before the first layout
    // decides their order.
    splitter->SetLeft(300);
    splitter->SetParent(&parent);
    int moved = 0;
    splitter->SetOnMoved(TNotifyEvent([&](TObject*) { ++moved; }));
    // Whole-number division rounds down to a multiple of 50: a drag by 60 asks for 160, and 160 /
    // 50 * 50 is 150. The next drag asks for 150 + 100 = 250, which is above 200 and refused.
    splitter->SetOnCanResize(TSplitterCanResizeEvent([](TObject*, int& ASize, bool& AAccept) {
        if (ASize > 200)
            AAccept = false;
        else
            ASize = ASize / 50 * 50;
    }));
    EXPECT_TRUE(splitter->MoveBy(60));
    EXPECT_EQ(side->Width(), 150);
    EXPECT_FALSE(splitter->MoveBy(100));
    EXPECT_EQ(side->Width(), 150);
    // The refused drag does not count as a move.
    EXPECT_EQ(moved, 1);
    // Nothing aligned beside it: nothing to resize.
    side->SetAlign(alNone);
    // A splitter looks for its control each time, so it notices that the alignment has gone and
    // MoveBy reports that nothing was done.
    EXPECT_EQ(splitter->ResizeControl(), nullptr);
    EXPECT_FALSE(splitter->MoveBy(10));
}

// ---------------------------------------------------------------------------
// Shapes and timers

TEST_F(StandardClasses, ShapeDrawsSquareKindsInTheLargestCentredSquare)
{
    struct Case {
        TShapeType Shape;
        TRect Rect;
    };
    // All six kinds of shape are listed with the same 100 x 60 control, so each row differs only
    // in its kind.
    const Case cases[] = {
        {stRectangle, Bounds(0, 0, 100, 60)}, {stRoundRect, Bounds(0, 0, 100, 60)},
        {stEllipse, Bounds(0, 0, 100, 60)},   {stSquare, Bounds(20, 0, 60, 60)},
        {stRoundSquare, Bounds(20, 0, 60, 60)}, {stCircle, Bounds(20, 0, 60, 60)},
    };
    for (const Case& c : cases) {
        TShape shape(nullptr);
        shape.SetBounds(0, 0, 100, 60);
        shape.SetShape(c.Shape);
        EXPECT_EQ(shape.ShapeRect(), c.Rect) << ShapeTypeInfo.NameOf(c.Shape);
    }
    TShape shape(nullptr);
    EXPECT_EQ(shape.BoundsRect(), Bounds(0, 0, 65, 65));
    shape.Pen()->SetWidth(-2);
    // A negative width is raised to 0 instead of being kept or refused.
    EXPECT_EQ(shape.Pen()->Width(), 0);
}

// Without real timers, the test calls Timer itself, which is the step a widget set would take when
// the interval is over.
TEST_F(StandardClasses, TimerRunsOnTimerAndTimesNothingHeadless)
{
    auto form = Read(Child("TTimer", "    Interval = 50\n    OnTimer = Timer1Timer\n"));
    auto& timer = Find<TTimer>(*form, "X");
    EXPECT_EQ(timer.Interval(), 50u);
    // The timer is enabled and has an interval and a handler name, so it is the widget set alone
    // that keeps it without a handle.
    EXPECT_FALSE(timer.HandleAllocated()) << "the headless widget set has no timers";
    int fired = 0;
    // Set in code, since the name in the text was not bound to anything when the form was read.
    timer.SetOnTimer(TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, &timer);
        ++fired;
    }));
    timer.Timer();
    EXPECT_EQ(fired, 1);
}

}  // namespace
