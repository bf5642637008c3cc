// The standard published properties of the controls: each read and written
// back (defaults left out, other values kept), the Parent... flags, size
// constraints, the anchor and Align layouts with their spacing, the bounds
// a layout leaves explicit, keys, closing, pop-ups and actions.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vcl/Framework.h"
#include "vcl/controls/ActnList.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

namespace vcl {
// googletest finds this overload by argument-dependent lookup, so it has to stand in TRect's own
// namespace. It prints edges, not sizes: Bounds(20, 10, 50, 30) appears in a failure as (20,
// 10)-(70, 40).
void PrintTo(const TRect& ARect, std::ostream* AOut)
{
    *AOut << "(" << ARect.Left << ", " << ARect.Top << ")-(" << ARect.Right << ", " << ARect.Bottom << ")";
}
}  // namespace vcl

namespace {

// Shared base of the tests below. Its static helpers build and read component text, and its one
// data member keeps the headless scope alive from before SetUp until after the test body's locals
// are gone.
struct ControlProperties : ::testing::Test {
    // Runs before each test of the fixture, so the registration is repeated within one process and
    // has to bear that. The texts name their classes as strings, which is why it comes before any
    // reading.
    void SetUp() override { RegisterFrameworkClasses(); }

    // A form holding one AClass with the lines ABody, read with its
    // handlers kept by name.
    static std::unique_ptr<TComponent> Read(const std::string& AText)
    {
        TReadOptions options;
        // The texts name handlers such as PanelDblClick for which the tests supply no code. Kept
        // as names they need no binding and can still be written back.
        options.BindEvents = false;
        return CreateComponent(AText, nullptr, options);
    }
    static std::string Child(const std::string& AClass, const std::string& ABody)
    {
        // ABody is pasted in as it stands: its lines need their own four-space indent and a
        // closing newline, or the following "end" would run into the last value. An empty body
        // gives an X with nothing stored. Tests find the control again by the name X.
        return "object Form1: TForm\n  object X: " + AClass + "\n" + ABody + "  end\nend\n";
    }

    // Tests reach through it to steer modal forms (ModalResponder) and to look at the pop-up menus
    // shown (Popups). Each test gets its own, so nothing recorded carries over.
    THeadlessScope FScope;
};

// Each row goes through two checks. The kept value must appear in the written text, and that text
// must survive another read and write unchanged. The default value must leave the text exactly as
// if its line had never been there.
TEST_F(ControlProperties, StandardValuesAreKeptAndDefaultsLeftOut)
{
    struct Case {
        const char* Class;
        const char* Context;  // lines the value needs (a font of its own)
        const char* Kept;     // written back as it is
        // Empty where a row has no default to check, as with the events and DesignSize; the second
        // half of the loop is then skipped.
        const char* Default;  // read, and left out as the default
    };
    const Case cases[] = {
        {"TLabel", "ParentFont = False", "Font.Charset = RUSSIAN_CHARSET", "Font.Charset = DEFAULT_CHARSET"},
        {"TLabel", "ParentFont = False", "Font.Pitch = fpFixed", "Font.Pitch = fpDefault"},
        {"TLabel", "ParentFont = False", "Font.Quality = fqClearTypeNatural", "Font.Quality = fqDefault"},
        {"TLabel", "ParentFont = False", "Font.Orientation = 900", "Font.Orientation = 0"},
        {"TLabel", "", "Layout = tlCenter", "Layout = tlTop"},
        {"TLabel", "", "AutoSize = False", "AutoSize = True"},
        {"TLabel", "", "ParentColor = False", "ParentColor = True"},
        {"TLabel", "", "ParentShowHint = False", "ParentShowHint = True"},
        {"TLabel", "", "Cursor = crHandPoint", "Cursor = crDefault"},
        {"TLabel", "", "DragMode = dmAutomatic", "DragMode = dmManual"},
        {"TLabel", "", "StyleElements = [seFont]", "StyleElements = [seFont, seClient, seBorder]"},
        {"TLabel", "", "HelpType = htKeyword", "HelpType = htContext"},
        {"TLabel", "", "HelpKeyword = 'topic'", "HelpKeyword = ''"},
        {"TPanel", "", "BevelOuter = bvSpace", "BevelOuter = bvRaised"},
        {"TPanel", "", "BevelInner = bvSpace", "BevelInner = bvNone"},
        {"TPanel", "", "Align = alCustom", "Align = alNone"},
        {"TPanel", "", "ParentBackground = False", "ParentBackground = True"},
        {"TPanel", "", "Anchors = [akLeft, akTop, akRight]", "Anchors = [akLeft, akTop]"},
        {"TPanel", "", "Constraints.MinWidth = 200", "Constraints.MinWidth = 0"},
        {"TPanel", "", "BorderSpacing.Around = 6", "BorderSpacing.Around = 0"},
        {"TPanel", "", "BorderSpacing.CellAlignHorizontal = ccaCenter", "BorderSpacing.CellAlignHorizontal = ccaFill"},
        {"TPanel", "", "ChildSizing.Layout = cclLeftToRightThenTopToBottom", "ChildSizing.Layout = cclNone"},
        {"TPanel", "", "Margins.Left = 0", "Margins.Left = 3"},
        {"TPanel", "", "Padding.Top = 5", "Padding.Top = 0"},
        {"TPanel", "", "AlignWithMargins = True", "AlignWithMargins = False"},
        {"TPanel", "", "Ctl3D = False", ""},
        {"TPanel", "", "ParentCtl3D = False", "ParentCtl3D = True"},
        {"TPanel", "", "DoubleBuffered = True", "DoubleBuffered = False"},
        {"TPanel", "", "BiDiMode = bdRightToLeft", ""},
        {"TPanel", "", "ParentBiDiMode = False", "ParentBiDiMode = True"},
        {"TPanel", "", "VerticalAlignment = taAlignTop", "VerticalAlignment = taVerticalCenter"},
        {"TPanel", "", "ShowCaption = False", "ShowCaption = True"},
        {"TPanel", "", "DesignSize = (\n      185\n      41)", ""},
        {"TPanel", "", "ExplicitWidth = 100", "ExplicitWidth = 185"},
        {"TPanel", "", "OnDblClick = PanelDblClick", ""},
        {"TPanel", "", "OnKeyDown = PanelKeyDown", ""},
        {"TPanel", "", "OnMouseDown = PanelMouseDown", ""},
        {"TButton", "", "WordWrap = True", "WordWrap = False"},
        {"TButton", "", "TabStop = False", "TabStop = True"},
        {"TButton", "", "ImeName = 'Russian'", "ImeName = ''"},
        {"TButton", "", "OnKeyPress = ButtonKeyPress", ""},
        {"TBitBtn", "", "NumGlyphs = 2", "NumGlyphs = 1"},
        {"TBitBtn", "", "Style = bsNew", "Style = bsAutoDetect"},
        {"TSpeedButton", "", "Flat = True", "Flat = False"},
        {"TSpeedButton", "", "NumGlyphs = 4", "NumGlyphs = 1"},
        {"TEdit", "", "CharCase = ecUpperCase", "CharCase = ecNormal"},
        {"TEdit", "", "PasswordChar = '*'", "PasswordChar = ''"},
        {"TEdit", "", "TextHint = 'Your name'", ""},
        {"TEdit", "", "ParentColor = True", "ParentColor = False"},
        {"TEdit", "", "ImeMode = imClose", "ImeMode = imDontCare"},
        {"TEdit", "", "OnUTF8KeyPress = EditKeyPress", ""},
        {"TCheckBox", "", "Color = cl3DLight", ""},
        {"TCheckBox", "", "Color = clMenuHighlight", ""},
        {"TCheckBox", "", "Color = clInfoBk", ""},
        {"TCheckBox", "", "Color = clDefault", ""},
        {"TCheckBox", "", "Color = clNone", ""},
        {"TScrollBox", "", "HorzScrollBar.Range = 500", "HorzScrollBar.Range = 0"},
        {"TScrollBox", "", "VertScrollBar.Visible = False", "VertScrollBar.Visible = True"},
        {"TDBGrid", "", "Options = [dgTitles, dgIndicator, dgTitleClick, dgColumnMove]", ""},
        {"TDBGrid", "", "Options = [dgEditing, dgMultiSelect, dgTitleHotTrack, dgAutoSizeColumns]", ""},
        {"TDBGrid", "", "TitleFont.Charset = EASTEUROPE_CHARSET", "TitleFont.Charset = DEFAULT_CHARSET"},
        {"TDBGrid", "", "ParentColor = True", "ParentColor = False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Class) + ": " + c.Kept);
        // A context line gets the indent and newline that Child expects. An empty one must add
        // nothing at all, not even a blank line.
        const std::string context = *c.Context ? std::string("    ") + c.Context + "\n" : "";
        auto kept = Read(Child(c.Class, context + "    " + c.Kept + "\n"));
        const std::string written = WriteComponent(*kept);
        // The leading newline and four spaces tie the match to a whole line at X's depth. Without
        // them "Color = clNone" would also be found inside a longer path such as "Font.Color =
        // clNone". The multi-line DesignSize value carries the deeper indent of its inner lines
        // itself.
        EXPECT_NE(written.find(std::string("\n    ") + c.Kept + "\n"), std::string::npos) << written;
        // Read back, the written form is written again the same.
        EXPECT_EQ(WriteComponent(*Read(written)), written);
        if (!*c.Default)
            continue;
        auto defaulted = Read(Child(c.Class, context + "    " + c.Default + "\n"));
        // The comparison text keeps the context line, so the two readings differ in the default
        // line alone. Comparing whole texts also catches a default that makes some other property
        // appear.
        const std::string plain = WriteComponent(*Read(Child(c.Class, context)));
        EXPECT_EQ(WriteComponent(*defaulted), plain);
    }
}

// Each property line of a description as "Object.Path.Property = value",
// with the object path from the root; values that span lines are left out.
std::set<std::string> PropertyLines(const std::string& AText)
{
    // A set drops the order of the lines, so a text that stores Height before Top can be compared
    // with one that stores them the other way round.
    std::set<std::string> lines;
    std::vector<std::string> path;
    std::istringstream in(AText);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines have no first character to find and are skipped; otherwise the erase below
        // would be given npos as its count.
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        line.erase(0, start);
        if (line.starts_with("object ")) {
            // 7 is the length of "object ". In "object Form1: TForm" the colon is at index 12, so
            // 12 - 7 = 5 characters give "Form1". The search relies on the indent having been
            // erased already.
            path.push_back(line.substr(7, line.find(':') - 7));
        } else if (line == "end") {
            // Needs an earlier "object" line for each "end": popping an empty path would be
            // undefined behaviour.
            path.pop_back();
        } else if (line.find(" = ") != std::string::npos && !line.ends_with("(") && !line.ends_with("<")) {
            // The condition above drops the opening line of a list, such as "DesignSize = (", and
            // the lines "492" and "41)" after it fall out because they hold no " = ". For Button1
            // inside Panel1 the prefix becomes "Form1.Panel1.Button1.".
            std::string prefix;
            for (const std::string& name : path)
                prefix += name + ".";
            lines.insert(prefix + line);
        }
    }
    return lines;
}

// What forms of the classic designers store, with the standard properties
// they use most at values other than their defaults: Delphi's and
// Lazarus's.
const char* const DelphiForm = R"(object Form1: TForm
  Left = 192
  Top = 107
  Width = 500
  Height = 360
  ActiveControl = Button1
  Caption = 'Customers'
  Color = clBtnFace
  Constraints.MinHeight = 200
  Constraints.MinWidth = 300
  Font.Charset = EASTEUROPE_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Font.Pitch = fpVariable
  Font.Quality = fqClearType
  KeyPreview = True
  OldCreateOrder = True
  Position = poMainFormCenter
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 60
    Width = 60
    Height = 13
    Caption = 'Name'
    Color = cl3DLight
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clMenuHighlight
    Font.Height = -12
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
  end
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 492
    Height = 41
    Align = alTop
    BevelOuter = bvSpace
    Constraints.MaxHeight = 60
    Constraints.MaxWidth = 800
    ParentBackground = False
    TabOrder = 0
    DesignSize = (
      492
      41)
    object Button1: TButton
      Left = 404
      Top = 8
      Width = 80
      Height = 25
      Action = Action1
      Anchors = [akTop, akRight]
      ImeName = 'Russian'
      TabOrder = 0
      OnKeyPress = Button1KeyPress
    end
    object BitBtn1: TBitBtn
      Left = 8
      Top = 8
      Width = 80
      Height = 25
      Caption = 'Save'
      NumGlyphs = 2
      TabOrder = 1
    end
  end
  object Panel2: TPanel
    Left = 100
    Top = 80
    Width = 200
    Height = 100
    Align = alCustom
    Color = clMenuHighlight
    ParentBackground = False
    TabOrder = 1
    ExplicitWidth = 180
    ExplicitHeight = 90
  end
  object DBGrid1: TDBGrid
    Left = 0
    Top = 200
    Width = 492
    Height = 133
    Align = alBottom
    Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgTitleClick, dgColumnMove]
    ParentColor = True
    TabOrder = 2
    TitleFont.Charset = RUSSIAN_CHARSET
    TitleFont.Color = clWindowText
    TitleFont.Height = -11
    TitleFont.Name = 'MS Sans Serif'
    TitleFont.Style = []
  end
  object ActionList1: TActionList
    Left = 320
    Top = 8
    object Action1: TAction
      Caption = 'Open'
      Hint = 'Opens a file'
    end
  end
end
)";

// This text differs from the Delphi one in more than its values: Height comes before Top, the root
// is called Owner in the anchor sides, and akTop is listed before akLeft. A literal comparison
// with the written form would therefore fail, which is why the test compares sets of lines with
// named exceptions.
const char* const LazarusForm = R"(object Form1: TForm
  Left = 300
  Height = 240
  Top = 200
  Width = 320
  BorderSpacing.Around = 4
  Caption = 'Settings'
  ClientHeight = 240
  ClientWidth = 320
  DesignTimePPI = 120
  Position = poDesktopCenter
  LCLVersion = '2.2.6.0'
  object Label1: TLabel
    AnchorSideLeft.Control = Owner
    AnchorSideTop.Control = Owner
    Left = 8
    Height = 15
    Top = 6
    Width = 40
    BorderSpacing.Left = 8
    BorderSpacing.Top = 6
    Caption = 'Name'
    ParentColor = False
  end
  object Edit1: TEdit
    AnchorSideLeft.Control = Label1
    AnchorSideLeft.Side = asrBottom
    AnchorSideTop.Control = Label1
    AnchorSideTop.Side = asrCenter
    AnchorSideRight.Control = Owner
    AnchorSideRight.Side = asrBottom
    Left = 54
    Height = 23
    Top = 2
    Width = 258
    Anchors = [akTop, akLeft, akRight]
    BorderSpacing.Left = 6
    BorderSpacing.Right = 8
    ParentFont = False
    Font.Pitch = fpFixed
    Font.Quality = fqNonAntialiased
    TabOrder = 0
    OnKeyDown = Edit1KeyDown
  end
  object Panel1: TPanel
    Left = 4
    Height = 150
    Top = 86
    Width = 312
    Align = alBottom
    BorderSpacing.Around = 4
    BevelOuter = bvSpace
    ChildSizing.LeftRightSpacing = 6
    ClientHeight = 150
    ClientWidth = 312
    TabOrder = 1
  end
end
)";

// Reads each form, turns both the original and the written text into sets of full property paths,
// and looks up every original line in the written set. The check runs in one direction: further
// lines in the written text do not fail it, but a lost or altered value does.
TEST_F(ControlProperties, FormsOfTheClassicDesignersReadStrictlyAndWriteTheirValuesBack)
{
    struct Case {
        const char* Name;
        const char* Text;
        // Lines read but not written again (the normal form says them
        // otherwise).
        std::set<std::string> NotWritten;
        // Searched for in the raw text, because PropertyLines leaves out values that span lines.
        // The Lazarus row uses it for a single line instead: it shows that the excepted "Control =
        // Owner" comes back as "Control = Form1".
        const char* Spanning;  // a value over several lines, written back
    };
    const Case cases[] = {
        // A form's colour at its default.
        {"Delphi", DelphiForm, {"Form1.Color = clBtnFace"}, "    DesignSize = (\n      492\n      41)\n"},
        // The form stores its client size; a panel's follows from its size;
        // the root is named by its name; set members in their type's order.
        {"Lazarus",
         LazarusForm,
         {"Form1.Height = 240", "Form1.Width = 320", "Form1.Panel1.ClientHeight = 150",
          "Form1.Panel1.ClientWidth = 312", "Form1.Label1.AnchorSideLeft.Control = Owner",
          "Form1.Label1.AnchorSideTop.Control = Owner", "Form1.Edit1.AnchorSideRight.Control = Owner",
          "Form1.Edit1.Anchors = [akTop, akLeft, akRight]"},
         "    AnchorSideTop.Control = Form1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TReadOptions options;
        options.BindEvents = false;
        options.FileName = std::string(c.Name) + ".dfm";
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its
        // own. If reading throws, the assertion leaves the test, so the null pointer is not
        // dereferenced below.
        std::unique_ptr<TComponent> form;
        ASSERT_NO_THROW(form = CreateComponent(c.Text, nullptr, options));
        const std::string written = WriteComponent(*form);
        const std::set<std::string> out = PropertyLines(written);
        for (const std::string& line : PropertyLines(c.Text)) {
            if (!c.NotWritten.contains(line)) {
                EXPECT_TRUE(out.contains(line)) << line << " is not written back:\n" << written;
            }
        }
        EXPECT_NE(written.find(c.Spanning), std::string::npos) << written;
        // The written form reads as the same form.
        EXPECT_EQ(WriteComponent(*CreateComponent(written, nullptr, options)), written);
    }
}

// The same two checks as for the controls, made on the root object itself, whose properties stand
// at an indent of two spaces.
TEST_F(ControlProperties, FormValuesAreKeptAndDefaultsLeftOut)
{
    struct Case {
        const char* Kept;
        const char* Default;
    };
    const Case cases[] = {
        {"OldCreateOrder = True", "OldCreateOrder = False"},
        {"KeyPreview = True", "KeyPreview = False"},
        {"LCLVersion = '2.2.6.0'", "LCLVersion = ''"},
        {"DesignTimePPI = 120", "DesignTimePPI = 96"},
        {"Scaled = False", "Scaled = True"},
        {"Position = poDesktopCenter", "Position = poDesigned"},
        {"Position = poMainFormCenter", ""},
        {"Position = poOwnerFormCenter", ""},
        {"Position = poWorkAreaCenter", ""},
        {"FormStyle = fsStayOnTop", "FormStyle = fsNormal"},
        {"ShowInTaskBar = stAlways", "ShowInTaskBar = stDefault"},
        {"AlphaBlend = True", "AlphaBlend = False"},
        {"AlphaBlendValue = 200", "AlphaBlendValue = 255"},
        {"DefaultMonitor = dmMainForm", "DefaultMonitor = dmActiveForm"},
        {"HelpFile = 'app.hlp'", "HelpFile = ''"},
        {"BorderWidth = 4", "BorderWidth = 0"},
        {"Color = clForm", "Color = clBtnFace"},
        {"OnCloseQuery = FormCloseQuery", ""},
        {"OnKeyDown = FormKeyDown", ""},
        {"OnPaint = FormPaint", ""},
    };
    // An empty argument must yield the bare form without a blank property line, since that text is
    // the reference for the defaults.
    const auto form = [](const std::string& ALine) {
        return "object Form1: TForm\n" + (ALine.empty() ? std::string() : "  " + ALine + "\n") + "end\n";
    };
    // One reference serves all rows because they share the same root and need no context lines.
    const std::string plain = WriteComponent(*Read(form("")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kept);
        const std::string written = WriteComponent(*Read(form(c.Kept)));
        EXPECT_NE(written.find(std::string("\n  ") + c.Kept + "\n"), std::string::npos) << written;
        if (*c.Default) {
            EXPECT_EQ(WriteComponent(*Read(form(c.Default))), plain);
        }
    }
}

// CentredBounds is given the screen and work area as arguments, so the expected places do not
// depend on the machine. Each row centres a 200 x 100 form at start + (outer size - form size) / 2
// in both directions.
TEST_F(ControlProperties, PositionCentresOnTheScreenTheWorkAreaOrAnotherForm)
{
    const TRect screen = Bounds(0, 0, 1000, 800);
    // The work area starts 40 down and is 700 high, so its centre differs from the screen's
    // vertically: 40 + (700 - 100) / 2 = 340, against (800 - 100) / 2 = 350. Horizontally both
    // give (1000 - 200) / 2 = 400.
    const TRect work = Bounds(0, 40, 1000, 700);
    TForm* main = nullptr;
    // poMainFormCenter has to find its form by way of Application, so this one is created there,
    // while the owner form can be a local. Centring on it gives 100 + (400 - 200) / 2 = 200 across
    // and 100 + (300 - 100) / 2 = 200 down.
    Application->CreateForm(main);
    main->SetBounds(100, 100, 400, 300);
    TForm owner(nullptr);
    // Centring on the owner gives 500 + (300 - 200) / 2 = 550 across and 400 + (200 - 100) / 2 =
    // 450 down.
    owner.SetBounds(500, 400, 300, 200);
    struct Case {
        TPosition Position;
        bool OthersShown;
        // No value means that the position does not centre at all, which is something other than
        // centring on the place the form already has.
        std::optional<TRect> Expected;  // for a 200 x 100 form
    };
    const Case cases[] = {
        {poDesigned, true, std::nullopt},
        {poDefault, true, std::nullopt},
        {poScreenCenter, true, Bounds(400, 350, 200, 100)},
        {poDesktopCenter, true, Bounds(400, 350, 200, 100)},
        {poWorkAreaCenter, true, Bounds(400, 340, 200, 100)},
        {poMainFormCenter, true, Bounds(200, 200, 200, 100)},
        {poOwnerFormCenter, true, Bounds(550, 450, 200, 100)},
        // Nothing shown to centre on: the screen.
        {poMainFormCenter, false, Bounds(400, 350, 200, 100)},
        {poOwnerFormCenter, false, Bounds(400, 350, 200, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PositionInfo.NameOf(c.Position)) + (c.OthersShown ? "" : ", others hidden"));
        // Visibility is set anew for each row, before the form is made, because a hidden main or
        // owner form must not be centred on.
        main->SetVisible(c.OthersShown);
        owner.SetVisible(c.OthersShown);
        // Owned by the owner form, which poOwnerFormCenter centres on. As a local of the loop body
        // it is destroyed before its owner, so the owner has nothing left to free.
        TForm form(&owner);
        form.SetBounds(0, 0, 200, 100);
        form.SetPosition(c.Position);
        EXPECT_EQ(form.CentredBounds(screen, work), c.Expected);
    }
    // main is a plain pointer that no scope here frees. Deleting it keeps the form from outliving
    // this test and turning up in later ones.
    delete main;
}

// Older spellings are accepted on reading, but the written text holds the present name or the
// derived value, so a form changes to the normal form on its first save.
TEST_F(ControlProperties, OlderNamesAndSizesReadAsTheirValues)
{
    auto form = Read(Child("TLabel", "    Color = clLtGray\n    Cursor = crSize\n    ParentFont = False\n"
                                     "    Font.Size = 12\n"));
    auto* label = static_cast<TLabel*>(form->FindComponent("X"));
    EXPECT_EQ(label->Color(), clSilver);
    EXPECT_EQ(label->Cursor(), crSizeAll);
    // A size in points becomes a negative height in pixels: -(12 * 96 / 72) = -16 at 96 pixels per
    // inch. The height is what gets stored, hence no Font.Size line in the written text.
    EXPECT_EQ(label->Font()->Height(), -16);
    const std::string written = WriteComponent(*form);
    EXPECT_NE(written.find("Color = clSilver\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Cursor = crSizeAll\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("Font.Size"), std::string::npos) << written;
}

// The form owns all the controls and frees them, while the parent chain runs form, panel, label. A
// value set on the form therefore has to pass through the panel, which follows it too, before it
// reaches the label.
TEST_F(ControlProperties, ParentFlagsFollowTheParentUntilAValueIsSet)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetShowHint(true);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    auto* edit = new TEdit(&form);
    edit->SetParent(panel);
    EXPECT_EQ(panel->Color(), clWhite);
    EXPECT_EQ(label->Color(), clWhite);
    EXPECT_EQ(edit->Color(), clWindow) << "an edit has a colour of its own";
    EXPECT_TRUE(label->ShowHint());

    // Changing the form's values after the controls exist shows that followers are updated later
    // on as well, not just when they get their parent. Following must not clear the flag, as the
    // ParentColor check confirms.
    form.SetColor(clYellow);
    form.SetShowHint(false);
    EXPECT_EQ(label->Color(), clYellow);
    EXPECT_FALSE(label->ShowHint());
    EXPECT_TRUE(label->ParentColor());

    // A colour set directly ends the following: the flag drops by itself, and the next change of
    // the form's colour passes the label by.
    label->SetColor(clRed);
    EXPECT_FALSE(label->ParentColor());
    form.SetColor(clAqua);
    EXPECT_EQ(label->Color(), clRed);
    // Turning the flag on again replaces the label's own red at once with the parent's present
    // colour, without waiting for the next change.
    label->SetParentColor(true);
    EXPECT_EQ(label->Color(), clAqua);

    // Set on the panel in the middle of the chain, these values reach its children without the
    // form being involved.
    panel->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
    panel->SetCtl3D(false);
    EXPECT_FALSE(edit->Ctl3D());
}

TEST_F(ControlProperties, ConstraintsKeepTheSizeWithinTheirLimits)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 100, 100);
    // A new limit acts on the present size at once: the width drops from 100 to 80 without any
    // call to set bounds.
    panel.Constraints()->SetMaxWidth(80);
    EXPECT_EQ(panel.Width(), 80);
    panel.Constraints()->SetMinHeight(150);
    EXPECT_EQ(panel.Height(), 150);
    // Both sizes are allowed here: 10 is under the maximum width of 80 with no minimum set, and
    // 500 is over the minimum height of 150. The maximum height was left at its default, which
    // sets no limit.
    panel.SetBounds(0, 0, 10, 500);
    EXPECT_EQ(panel.Width(), 10);
    EXPECT_EQ(panel.Height(), 500);
    panel.SetWidth(300);
    EXPECT_EQ(panel.Width(), 80);
    // A minimum above the maximum wins.
    panel.Constraints()->SetMinWidth(120);
    // The maximum of 80 still stands, yet the width rises from 80 to 120.
    EXPECT_EQ(panel.Width(), 120);
}

// Each row takes a fresh parent, grows it and shrinks it back. A side that is anchored keeps its
// distance to the parent's edge; a direction with neither side anchored keeps the control's centre
// in proportion.
TEST_F(ControlProperties, AnchoredControlsKeepTheirDistancesWhenTheParentResizes)
{
    struct Case {
        TAnchors Anchors;
        TRect Expected;  // for a parent grown from 200x100 to 300x160
    };
    // The parent grows by 100 across and 60 down. A right anchor alone moves the child to 20 + 100
    // = 120; with the left one too it widens to 50 + 100 = 150. With no vertical anchor the centre
    // 10 + 15 = 25 scales to 25 * 160 / 100 = 40, so the top is 40 - 15 = 25. With no horizontal
    // one, 45 * 300 / 200 = 67.5 less 25 gives 42 after dropping the fraction.
    const Case cases[] = {
        {TAnchors{akLeft, akTop}, Bounds(20, 10, 50, 30)},
        {TAnchors{akTop, akRight}, Bounds(120, 10, 50, 30)},
        {TAnchors{akLeft, akTop, akRight}, Bounds(20, 10, 150, 30)},
        {TAnchors{akLeft, akRight, akTop, akBottom}, Bounds(20, 10, 150, 90)},
        {TAnchors{akRight, akBottom}, Bounds(120, 70, 50, 30)},
        {TAnchors{akLeft}, Bounds(20, 25, 50, 30)},  // centred vertically in proportion
        {TAnchors{}, Bounds(42, 25, 50, 30)},
    };
    for (const Case& c : cases) {
        TPanel parent(nullptr);
        parent.SetBounds(0, 0, 200, 100);
        auto* child = new TButton(&parent);
        child->SetParent(&parent);
        child->SetBounds(20, 10, 50, 30);
        // Set after the bounds, so the distances are those of the 200 x 100 parent: 130 free on
        // the right and 60 below.
        child->SetAnchors(c.Anchors);
        parent.SetBounds(0, 0, 300, 160);
        EXPECT_EQ(child->BoundsRect(), c.Expected) << c.Anchors.Bits();
        // Back to the first size, back to the first place.
        parent.SetBounds(0, 0, 200, 100);
        // This needs the layout to work from the remembered first bounds. For the row without
        // anchors, starting again from the cut-off 42 would give a centre of 67 * 200 / 300 = 44
        // in whole numbers and a left of 19 instead of 20.
        EXPECT_EQ(child->BoundsRect(), Bounds(20, 10, 50, 30)) << c.Anchors.Bits();
    }
}

TEST_F(ControlProperties, ADesignSizeAnchorsAsDesignedWhenTheFormLoadsAtAnotherSize)
{
    // Designed in a 400 x 300 client area, stored in a smaller panel: the
    // button keeps its distance to the right edge as designed.
    auto form = Read("object Form1: TForm\n"
                     "  object Panel1: TPanel\n"
                     "    Width = 300\n"
                     "    Height = 300\n"
                     "    DesignSize = (\n      400\n      300)\n"
                     "    object Button1: TButton\n"
                     "      Left = 310\n"
                     "      Top = 8\n"
                     "      Anchors = [akTop, akRight]\n"
                     "    end\n"
                     "  end\n"
                     "end\n");
    auto* button = static_cast<TButton*>(form->FindComponent("Button1"));
    // The panel is 300 - 400 = -100 wider than designed, so the button moves from 310 to 210. Its
    // own width cancels out, and the height of 300 matches the design, so nothing moves
    // vertically.
    EXPECT_EQ(button->Left(), 210);
    // The stored position stays available as the explicit one, though the layout has moved the
    // button.
    EXPECT_EQ(button->ExplicitLeft(), 310);
}

// One panel is aligned to the top with a height of 20 and another fills what is left of a 200 x
// 100 parent. Each row adds spacing from one source and gives the resulting bounds of both.
TEST_F(ControlProperties, AlignKeepsSpacingMarginsAndPaddingFree)
{
    struct Case {
        const char* Name;
        // Lambdas without captures convert to this plain function pointer, so a row can touch
        // nothing but the three panels passed in.
        void (*Prepare)(TPanel& AParent, TPanel& ATop, TPanel& AClient);
        TRect Top;
        TRect Client;
    };
    // Spacing of 4 around the top panel leaves 200 - 2 * 4 = 192 for its width. It also counts
    // below the panel, so the client starts at 4 + 20 + 4 = 28 and keeps 72 of the height.
    const Case cases[] = {
        {"plain", [](TPanel&, TPanel&, TPanel&) {}, Bounds(0, 0, 200, 20), Bounds(0, 20, 200, 80)},
        {"border spacing around", [](TPanel&, TPanel& ATop, TPanel&) { ATop.BorderSpacing()->SetAround(4); },
         Bounds(4, 4, 192, 20), Bounds(0, 28, 200, 72)},
        {"border spacing top and left",
         [](TPanel&, TPanel& ATop, TPanel&) {
             // Single sides act alone: the client starts at 3 + 20 = 23 with nothing added below
             // the top panel, and the left space of 5 narrows only the top panel, to 195.
             ATop.BorderSpacing()->SetTop(3);
             ATop.BorderSpacing()->SetLeft(5);
         },
         Bounds(5, 3, 195, 20), Bounds(0, 23, 200, 77)},
        {"margins only with AlignWithMargins",
         [](TPanel&, TPanel& ATop, TPanel& AClient) {
             // Has no effect on the result, because the top panel's AlignWithMargins stays False.
             ATop.Margins()->SetLeft(10);
             // Brings the default margins of 3 on all sides into play: the client starts at 20 + 3
             // = 23 and measures 200 - 6 = 194 by 80 - 6 = 74.
             AClient.SetAlignWithMargins(true);
         },
         Bounds(0, 0, 200, 20), Bounds(3, 23, 194, 74)},
        {"padding of the parent",
         [](TPanel& AParent, TPanel&, TPanel&) {
             // Padding shrinks the area for both children: each starts at 2 and is 198 wide, and
             // the client begins at 6 + 20 = 26.
             AParent.Padding()->SetLeft(2);
             AParent.Padding()->SetTop(6);
         },
         Bounds(2, 6, 198, 20), Bounds(2, 26, 198, 74)},
        {"child sizing of the parent, the larger space counts",
         [](TPanel& AParent, TPanel& ATop, TPanel&) {
             // The parent's 6 and the top panel's own 2 are not added up: the larger one, 6, holds
             // at the sides, giving 200 - 12 = 188. Above and below the top panel its own 2
             // remains, so the client starts at 2 + 20 + 2 = 24.
             AParent.ChildSizing()->SetLeftRightSpacing(6);
             ATop.BorderSpacing()->SetAround(2);
         },
         Bounds(6, 2, 188, 20), Bounds(6, 24, 188, 76)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPanel parent(nullptr);
        // The default bevel, bvRaised, would take room along the edges; without it the aligned
        // area is the full 200 x 100.
        parent.SetBevelOuter(bvNone);
        parent.SetBounds(0, 0, 200, 100);
        auto* top = new TPanel(&parent);
        top->SetParent(&parent);
        top->SetHeight(20);
        auto* client = new TPanel(&parent);
        client->SetParent(&parent);
        // Runs before either Align is set, so the spacing is in place when the first aligned
        // layout is made.
        c.Prepare(parent, *top, *client);
        top->SetAlign(alTop);
        client->SetAlign(alClient);
        EXPECT_EQ(top->BoundsRect(), c.Top);
        EXPECT_EQ(client->BoundsRect(), c.Client);
    }
}

TEST_F(ControlProperties, ALayoutLeavesTheExplicitBoundsAsGiven)
{
    TPanel parent(nullptr);
    parent.SetBevelOuter(bvNone);
    parent.SetBounds(0, 0, 300, 200);
    auto* child = new TPanel(&parent);
    child->SetParent(&parent);
    child->SetBounds(10, 20, 100, 40);
    // The layout takes the height of 40 from the child and the rest from the parent: top 200 - 40
    // = 160, width 300. The bounds given before stay behind as the explicit ones.
    child->SetAlign(alBottom);
    EXPECT_EQ(child->BoundsRect(), Bounds(0, 160, 300, 40));
    EXPECT_EQ(child->ExplicitLeft(), 10);
    EXPECT_EQ(child->ExplicitTop(), 20);
    EXPECT_EQ(child->ExplicitWidth(), 100);
    child->SetName("Child");
    parent.SetName("Parent");
    const std::string written = WriteComponent(parent);
    // The four spaces place these lines in the child, one level below the root, and the single
    // search string also demands that they follow one another in this order.
    EXPECT_NE(written.find("    ExplicitLeft = 10\n    ExplicitTop = 20\n    ExplicitWidth = 100\n"), std::string::npos)
        << written;
    // The bottom alignment left the height at 40, the same as the explicit one, so there is no
    // difference to store.
    EXPECT_EQ(written.find("ExplicitHeight"), std::string::npos) << written;
}

TEST_F(ControlProperties, KeyPreviewGivesTheFormEachKeyFirst)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::string> seen;
    // Setting the key to 0 marks it as used up. Escape therefore ends at the form, while other
    // keys go on to the edit.
    form.SetOnKeyDown(TKeyEvent([&](TObject* ASender, std::uint16_t& AKey, TShiftState) {
        seen.push_back(ASender == &form ? "form" : "?");
        if (AKey == VK_ESCAPE)
            AKey = 0;
    }));
    edit->SetOnKeyDown(TKeyEvent([&](TObject* ASender, std::uint16_t&, TShiftState AShift) {
        seen.push_back(ASender == edit && AShift.Contains(ssCtrl) ? "edit+ctrl" : "edit");
    }));
    // The replaced character has to reach the UTF-8 handler below, which records what it receives:
    // 'a' goes in and "Ä" comes out.
    edit->SetOnKeyPress(TKeyPressEvent([&](TObject*, char32_t& AKey) { AKey = U'Ä'; }));
    std::string typed;
    edit->SetOnUTF8KeyPress(TUTF8KeyPressEvent([&](TObject*, std::string& AKey) { typed = AKey; }));

    std::uint16_t key = 'A';
    // The result tells whether a handler used up the key. None did, so key still holds 'A' for the
    // next call.
    EXPECT_FALSE(edit->DoKeyDown(key, TShiftState{ssCtrl}));
    EXPECT_EQ(seen, (std::vector<std::string>{"edit+ctrl"})) << "no preview without KeyPreview";
    seen.clear();
    form.SetKeyPreview(true);
    EXPECT_FALSE(edit->DoKeyDown(key, {}));
    key = VK_ESCAPE;
    EXPECT_TRUE(edit->DoKeyDown(key, {}));
    // The letter visits the form and then the edit; Escape adds a single "form", since it was set
    // to 0 there. The sender is the form itself in its own handler, not the edit that received the
    // key.
    EXPECT_EQ(seen, (std::vector<std::string>{"form", "edit", "form"}));
    char32_t character = U'a';
    EXPECT_FALSE(edit->DoKeyPress(character));
    EXPECT_EQ(character, U'Ä');
    EXPECT_EQ(typed, "Ä");
}

// Close asks the query once per call, and a refusal leaves the form visible. The handler reads
// allow by reference, so the test changes the answer between calls without setting a new handler.
TEST_F(ControlProperties, CloseQueryKeepsAFormOpen)
{
    TForm form(nullptr);
    bool allow = false;
    int asked = 0;
    form.SetOnCloseQuery(TCloseQueryEvent([&](TObject*, bool& ACanClose) {
        ++asked;
        ACanClose = allow;
    }));
    form.Show();
    form.Close();
    EXPECT_TRUE(form.Visible());
    allow = true;
    form.Close();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(asked, 2);

    // A modal form asked to close stays until the query agrees.
    allow = false;
    int answers = 0;
    // Stands in for the user of the modal form and answers mrOk each time. At the first answer the
    // query still refuses, so the form stays open and the responder is called again; the second
    // call lets the query agree, and ShowModal returns.
    FScope->ModalResponder = [&](TCustomForm&) {
        if (++answers == 2)
            allow = true;
        return mrOk;
    };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(answers, 2);
}

TEST_F(ControlProperties, ContextPopupHandledKeepsTheMenuAway)
{
    TForm form(nullptr);
    auto* menu = new TPopupMenu(&form);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    form.SetPopupMenu(menu);
    bool handle = true;
    TPoint where;
    panel->SetOnContextPopup(TContextPopupEvent([&](TObject*, TPoint APos, bool& AHandled) {
        where = APos;
        AHandled = handle;
    }));
    // False means that the handler dealt with the request, so no menu may be recorded. The
    // position reaches the handler as it was given.
    EXPECT_FALSE(panel->ContextPopup(5, 6));
    EXPECT_EQ(where, (TPoint{5, 6}));
    EXPECT_TRUE(FScope->Popups().empty());
    handle = false;
    // The panel has no menu of its own, so the form's is shown and the form, not the panel, is
    // recorded as PopupComponent.
    EXPECT_TRUE(panel->ContextPopup(5, 6));
    // Has to be an ASSERT: with an empty list the test must stop before the first entry is read.
    ASSERT_EQ(FScope->Popups().size(), 1u);
    EXPECT_EQ(FScope->Popups()[0].PopupComponent, &form);
}

TEST_F(ControlProperties, CanResizeMayChangeOrRefuseASize)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 100, 100);
    // The handler gets the proposed size by reference before it takes effect and may alter it or
    // refuse it. The first bounds were set earlier and did not pass through it.
    panel.SetOnCanResize(TCanResizeEvent([](TObject*, int& AWidth, int&, bool& AResize) {
        if (AWidth > 500)
            AResize = false;
        else
            AWidth = AWidth / 10 * 10;
    }));
    // Whole-number division rounds down to tens: 123 / 10 * 10 = 120.
    panel.SetWidth(123);
    EXPECT_EQ(panel.Width(), 120);
    // Over 500 the change is refused as a whole, so the panel keeps its 120 and is not cut down to
    // 500.
    panel.SetWidth(900);
    EXPECT_EQ(panel.Width(), 120);
}

// Follows one action and two linked buttons through loading, writing, changes, clicks and the
// action's deletion. Button1 takes everything from the action; Button2 stores a caption of its
// own.
TEST_F(ControlProperties, ActionsGiveTheirClientsTextsStatesAndClicks)
{
    const std::string text = "object Form1: TForm\n"
                             "  object ActionList1: TActionList\n"
                             "    object Action1: TAction\n"
                             "      Caption = 'Open'\n"
                             "      Hint = 'Opens a file'\n"
                             "    end\n"
                             "  end\n"
                             "  object Button1: TButton\n"
                             "    Action = Action1\n"
                             "  end\n"
                             "  object Button2: TButton\n"
                             "    Action = Action1\n"
                             "    Caption = 'Mine'\n"
                             "  end\n"
                             "end\n";
    auto form = Read(text);
    auto* action = static_cast<TAction*>(form->FindComponent("Action1"));
    auto* linked = static_cast<TButton*>(form->FindComponent("Button1"));
    auto* own = static_cast<TButton*>(form->FindComponent("Button2"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->ActionList(), form->FindComponent("ActionList1"));
    EXPECT_EQ(linked->Caption(), "Open");
    EXPECT_EQ(linked->Hint(), "Opens a file");
    EXPECT_EQ(own->Caption(), "Mine") << "a stored caption wins while loading";
    // Only what differs from the action is stored.
    const std::string written = WriteComponent(*form);
    // Equal first and last positions mean that the text occurs no more than once, so Button1 does
    // not repeat the caption it takes from the action.
    EXPECT_EQ(written.find("Caption = 'Open'\n"), written.rfind("Caption = 'Open'\n")) << written;
    EXPECT_NE(written.find("Caption = 'Mine'\n"), std::string::npos) << written;

    // A later change of the action goes to both buttons. Button2's "Mine" is overwritten as well:
    // a stored caption holds against the action during loading, not against changes made
    // afterwards.
    action->SetCaption("Open...");
    action->SetEnabled(false);
    EXPECT_EQ(linked->Caption(), "Open...");
    EXPECT_FALSE(linked->Enabled());
    EXPECT_EQ(own->Caption(), "Open...");

    int executed = 0;
    action->SetOnExecute(TNotifyEvent([&](TObject*) { ++executed; }));
    linked->Click();
    EXPECT_EQ(executed, 0) << "a disabled action does not run";
    action->SetEnabled(true);
    // With AutoCheck the action turns its Checked state over when it runs, so the single click
    // below both counts an execution and leaves it checked.
    action->SetAutoCheck(true);
    linked->Click();
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(action->Checked());
    int clicks = 0;
    // Button2 is still linked to the action, but its own handler takes the click, and the count of
    // executions stays at 1.
    own->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }, "OwnClick"));
    own->Click();
    EXPECT_EQ(clicks, 1) << "another OnClick runs instead of the action";
    EXPECT_EQ(executed, 1);

    // Deleting the action also takes it out of the form, so it is not freed twice. The button's
    // link must become null instead of dangling, while the texts it took over remain.
    delete action;
    EXPECT_EQ(linked->Action(), nullptr);
    EXPECT_EQ(linked->Caption(), "Open...");
}

TEST_F(ControlProperties, AnchorSidesReferToOtherControlsAndTheRoot)
{
    // Label1 names Edit1 before that control appears in the text, so the reference can be settled
    // only once Edit1 exists. Owner stands for the root and is written back under the root's name.
    const std::string text = "object Form1: TForm\n"
                             "  object Label1: TLabel\n"
                             "    AnchorSideLeft.Control = Owner\n"
                             "    AnchorSideTop.Control = Edit1\n"
                             "    AnchorSideTop.Side = asrCenter\n"
                             "  end\n"
                             "  object Edit1: TEdit\n"
                             "  end\n"
                             "end\n";
    auto form = Read(text);
    auto* label = static_cast<TLabel*>(form->FindComponent("Label1"));
    EXPECT_EQ(label->AnchorSideLeft()->Control(), form.get());
    EXPECT_EQ(label->AnchorSideTop()->Side(), asrCenter);
    const std::string written = WriteComponent(*form);
    EXPECT_NE(written.find("AnchorSideLeft.Control = Form1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("AnchorSideTop.Control = Edit1\n"), std::string::npos) << written;
    // The label is not the edit's owner or parent, yet its anchor side must learn of the deletion
    // and drop the pointer, or a later layout would follow it to freed memory.
    delete form->FindComponent("Edit1");
    EXPECT_EQ(label->AnchorSideTop()->Control(), nullptr);
}

}  // namespace
