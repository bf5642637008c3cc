// Users' form descriptions as the tools read and write them: every
// construct of the classic text syntax read strictly and tolerantly,
// written back byte for byte, and translated with only its texts changed,
// both through langtool's code and through the built program; controls
// inside unknown containers, classes mapped with --class, strict errors
// with their positions, the dialog's own settings, and harvest against the
// texts the demo form's run looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chanlang/forms/Chanlang.h"
#include "langtool/FormFiles.h"
#include "language/Language.h"
#include "support/Processes.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using namespace testing_support;

// ---------------------------------------------------------------------------
// Classes the framework does not have, as a program that registers its own
// would: binary data, floats, collections, a frame that makes its own
// components, forms derived from others. The tool, which has none of them,
// keeps their objects as written.

namespace {

// No component, so a form cannot hold it by itself. Its bytes are reached through the image that
// contains it, as Picture.Data.
class TSamplePicture : public TPersistent {
    VCL_CLASS(TSamplePicture, TPersistent)
    const TBytes& Data() const { return FData; }
    void SetData(const TBytes& A) { FData = A; }

private:
    TBytes FData;
};

class TSampleImage : public TGraphicControl {
    VCL_CLASS(TSampleImage, TGraphicControl)
    using TGraphicControl::TGraphicControl;
    // The image owns the picture as a member and offers no setter. Reading "Picture.Data" fills
    // the existing object, so the pointer stays valid as long as the image lives.
    TSamplePicture* Picture() { return &FPicture; }

private:
    TSamplePicture FPicture;
};

// Gives the columns a nested text property, Title.Caption. The collections fixture uses it to show
// that a text found in the table stays as it is when no rule covers its place.
class TSampleTitle : public TPersistent {
    VCL_CLASS(TSampleTitle, TPersistent)
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& A) { FCaption = A; }

private:
    std::string FCaption;
};

// Items are made by the collection and handed to it in the constructor; they have no name in the
// form, where they appear as "item ... end".
class TSampleColumn : public TCollectionItem {
    VCL_CLASS(TSampleColumn, TCollectionItem)
    explicit TSampleColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& A) { FFieldName = A; }
    int Width() const { return FWidth; }
    void SetWidth(int A) { FWidth = A; }
    TSampleTitle* Title() { return &FTitle; }

private:
    std::string FFieldName;
    // The same 64 stands in VCL_PROP_INT_D(Width, 64) below; change both together.
    int FWidth = 64;
    TSampleTitle FTitle;
};

class TSampleGrid : public TCustomControl {
    VCL_CLASS(TSampleGrid, TCustomControl)
    using TCustomControl::TCustomControl;
    TCollection* Columns() { return &FColumns; }
    TCollection* Panels() { return &FPanels; }

private:
    // A constructor template cannot be given its type in angle brackets, so the item class is
    // passed as an empty std::type_identity value. Both collections use the same item class; the
    // fixture fills Columns and leaves Panels as "<>".
    TCollection FColumns{std::type_identity<TSampleColumn>(), this};
    TCollection FPanels{std::type_identity<TSampleColumn>(), this};
};

// Covers floats and a string list. Marks takes strings alone, so the fixture that puts False, 3
// and 1.5 into the list is refused by a strict read and kept as written by a tolerant one.
class TSampleGauge : public TGraphicControl {
    VCL_CLASS(TSampleGauge, TGraphicControl)
    using TGraphicControl::TGraphicControl;
    double Progress() const { return FProgress; }
    void SetProgress(double A) { FProgress = A; }
    double Scale() const { return FScale; }
    void SetScale(double A) { FScale = A; }
    const std::vector<std::string>& Marks() const { return FMarks; }
    void SetMarks(const std::vector<std::string>& A) { FMarks = A; }

private:
    double FProgress = 0;
    // The same 1 stands in VCL_PROP_FLOAT_D(Scale, 1) below; change both together.
    double FScale = 1;
    std::vector<std::string> FMarks;
};

// A frame: it makes its own components, which a form that holds it
// writes as `inherited`, and owns what is read inside it.
class TSampleFrame : public TCustomControl {
    VCL_CLASS(TSampleFrame, TCustomControl)
    explicit TSampleFrame(TComponent* AOwner) : TCustomControl(AOwner)
    {
        // The frame is the label's owner, which frees it. The name has to be Label9, because the
        // inline frame fixture refers to it as "inherited Label9".
        auto* label = new TLabel(this);
        label->SetName("Label9");
        // This caption is not among the texts of kTexts, so the fixture's 'Namn' can come only
        // from the 'Name' that the form stores over it.
        label->SetCaption("Frame label");
        label->SetParent(this);
    }
    // In the inline frame fixture this makes Button1, which the form adds inside the frame, a
    // component of the frame and not of the form.
    TComponent* GetChildOwner() override { return this; }
};

// The class named in kAncestor. The test forms derive from it through TSampleChildForm, giving the
// two levels that an `inherited` description needs.
class TSampleBaseForm : public TForm {
    VCL_CLASS(TSampleBaseForm, TForm)
    using TForm::TForm;
};

// Read creates this class itself when an ancestor is given, and reads both descriptions into that
// one object.
class TSampleChildForm : public TSampleBaseForm {
    VCL_CLASS(TSampleChildForm, TSampleBaseForm)
    using TSampleBaseForm::TSampleBaseForm;
};

}  // namespace

// The names in these blocks are those the fixtures write. A dotted name needs one entry at each
// level: Picture.Data takes Picture from TSampleImage and Data from TSamplePicture, and
// Bitmap.Data fails at its first part, since no Bitmap is listed.
VCL_BEGIN_CLASS(TSamplePicture)
    VCL_PROP_BINARY(Data)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleImage)
    VCL_PROP_OBJ(Picture)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleTitle)
    VCL_PROP_STR(Caption)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleColumn)
    VCL_PROP_STR(FieldName)
    VCL_PROP_INT_D(Width, 64)
    VCL_PROP_OBJ(Title)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleGrid)
    VCL_PROP_OBJ(Columns)
    VCL_PROP_OBJ(Panels)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleGauge)
    VCL_PROP_FLOAT(Progress)
    VCL_PROP_FLOAT_D(Scale, 1)
    VCL_PROP_STRLIST(Marks)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleFrame)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleBaseForm)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TSampleChildForm)
VCL_END_CLASS()

namespace {

void RegisterSampleClasses()
{
    RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    // TSamplePicture, TSampleTitle and TSampleColumn are left out because no description names
    // them as a class: the first two are members of their owners, and the collection makes the
    // third. This runs before each test, so registering the same classes again has to be harmless.
    RegisterClasses({&TSampleImage::StaticClass(), &TSampleGrid::StaticClass(), &TSampleGauge::StaticClass(),
                     &TSampleFrame::StaticClass(), &TSampleBaseForm::StaticClass(),
                     &TSampleChildForm::StaticClass()});
}

// ENG -> SWE, for every fixture below. The empty text is an empty label
// caption's translation.
const TRows kTexts = {
    {"Pictures", "Bilder"},
    {"Logo", "Logotyp"},
    {"Customers", "Kunder"},
    {"OK", "OK sv"},
    {"Cancel", "Avbryt"},
    {"Name", "Namn"},
    {"Options", "Alternativ"},
    {"One", "Ett"},
    {"Two", "Tv\xC3\xA5"},
    {"Caf\xC3\xA9", "Kaf\xC3\xA9"},
    {"Gr\xC3\xBC\xC3\x9F" "e", "H\xC3\xA4lsningar"},
    {"first part second part", "f\xC3\xB6rsta delen andra delen"},
    {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "Hej"},  // Привет
    {"File", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB"},                  // Файл
    {"", "Tom"},
};

// One construct of the syntax, in a small form as a designer writes it.
struct TConstruct {
    // Goes into the trace, so a failed expectation tells which construct it belongs to.
    const char* Name;
    // Written to disk byte for byte. Line ends, tabs, a byte order mark and single-byte characters
    // are part of what is tested.
    std::string Form;
    // The form after one run into SWE with kTexts: its texts changed, every
    // other byte as it was.
    std::string Translated;
    // The reading's code page (--encoding); empty: the default.
    std::string Encoding = {};
    // The description of the form this one derives from, which the program
    // reads first (the tool has none).
    std::string Ancestor = {};
    // "LINE:COL: message" of a strict read with the sample classes
    // registered; empty: it reads. Tolerantly it reads either way, keeping
    // what the strict read refuses.
    std::string StrictError = {};
    // The same for `langtool translate --strict`, which has no sample
    // classes and no ancestor.
    std::string ToolStrictError = {};
};

// The derived fixtures refer to Label1 and Panel1 but not to Button1, whose caption therefore
// changes in memory and has no place in their files. It has to stay above kConstructs, which
// copies it during static initialisation in order of definition.
const std::string kAncestor =
    "object SampleBase: TSampleBaseForm\n"
    "  Caption = 'Customers'\n"
    "  object Label1: TLabel\n"
    "    Caption = 'Name'\n"
    "  end\n"
    "  object Panel1: TPanel\n"
    "    object Button1: TButton\n"
    "      Caption = 'OK'\n"
    "    end\n"
    "  end\n"
    "end\n";

// Empty braces stand for members left at their defaults, so that a later one can be given. Columns
// count from 1: in "  object Image1: TSampleImage" the class starts at 18. A literal is split
// after a hex escape when the next character is a hex digit: "\x9F" "e" would otherwise read as
// one longer escape.
const TConstruct kConstructs[] = {
    {"binary data over several lines",
     "object Form1: TForm\n"
     "  Caption = 'Pictures'\n"
     "  object Image1: TSampleImage\n"
     "    Picture.Data = {\n"
     "      0A544A504547496D616765FFD8FFE000104A46\n"
     "      494600}\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Logo'\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  Caption = 'Bilder'\n"
     "  object Image1: TSampleImage\n"
     "    Picture.Data = {\n"
     "      0A544A504547496D616765FFD8FFE000104A46\n"
     "      494600}\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Logotyp'\n"
     "  end\n"
     "end\n",
     {}, {}, {}, "3:18: unknown class 'TSampleImage'"},
    {"binary data of a property the class does not have",
     "object Form1: TForm\n"
     "  object Image1: TSampleImage\n"
     "    Bitmap.Data = {\n"
     "      0100FF}\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Logo'\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  object Image1: TSampleImage\n"
     "    Bitmap.Data = {\n"
     "      0100FF}\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Logotyp'\n"
     "  end\n"
     "end\n",
     {}, {}, "3:5: unknown property 'Bitmap' of TSampleImage (in Bitmap.Data)", "2:18: unknown class 'TSampleImage'"},
    {"collections, one empty",
     "object Form1: TForm\n"
     "  Caption = 'Customers'\n"
     "  object Grid1: TSampleGrid\n"
     "    Columns = <\n"
     "      item\n"
     "        FieldName = 'NAME'\n"
     "        Title.Caption = 'Name'\n"
     "        Width = 120\n"
     "      end\n"
     "      item\n"
     "        FieldName = 'TYPE'\n"
     "      end>\n"
     "    Panels = <>\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Name'\n"
     "  end\n"
     "end\n",
     // A column title is no text the rules relabel; the label's is.
     "object Form1: TForm\n"
     "  Caption = 'Kunder'\n"
     "  object Grid1: TSampleGrid\n"
     "    Columns = <\n"
     "      item\n"
     "        FieldName = 'NAME'\n"
     "        Title.Caption = 'Name'\n"
     "        Width = 120\n"
     "      end\n"
     "      item\n"
     "        FieldName = 'TYPE'\n"
     "      end>\n"
     "    Panels = <>\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Namn'\n"
     "  end\n"
     "end\n",
     {}, {}, {}, "3:17: unknown class 'TSampleGrid'"},
    {"inherited objects and [n]",
     "inherited SampleChild: TSampleChildForm\n"
     "  Caption = 'Customers'\n"
     "  inherited Label1: TLabel\n"
     "    Caption = 'Name'\n"
     "  end\n"
     "  inherited Panel1: TPanel\n"
     "    object Button2: TButton [0]\n"
     "      Caption = 'Cancel'\n"
     "    end\n"
     "  end\n"
     "end\n",
     // Button1's caption is the ancestor's, stored in its file.
     "inherited SampleChild: TSampleChildForm\n"
     "  Caption = 'Kunder'\n"
     "  inherited Label1: TLabel\n"
     "    Caption = 'Namn'\n"
     "  end\n"
     "  inherited Panel1: TPanel\n"
     "    object Button2: TButton [0]\n"
     "      Caption = 'Avbryt'\n"
     "    end\n"
     "  end\n"
     "end\n",
     {}, kAncestor, {}, "3:13: no component 'Label1' to inherit"},
    {"[n] on new objects",
     "object Form1: TForm\n"
     "  object Button1: TButton\n"
     "    Caption = 'OK'\n"
     "  end\n"
     "  object Button2: TButton [0]\n"
     "    Caption = 'Cancel'\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  object Button1: TButton\n"
     "    Caption = 'OK sv'\n"
     "  end\n"
     "  object Button2: TButton [0]\n"
     "    Caption = 'Avbryt'\n"
     "  end\n"
     "end\n"},
    {"inline frame",
     "object Form1: TForm\n"
     "  Caption = 'Options'\n"
     "  inline Frame11: TSampleFrame\n"
     "    Left = 8\n"
     "    inherited Label9: TLabel\n"
     "      Caption = 'Name'\n"
     "    end\n"
     "    object Button1: TButton\n"
     "      Caption = 'OK'\n"
     "    end\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  Caption = 'Alternativ'\n"
     "  inline Frame11: TSampleFrame\n"
     "    Left = 8\n"
     "    inherited Label9: TLabel\n"
     "      Caption = 'Namn'\n"
     "    end\n"
     "    object Button1: TButton\n"
     "      Caption = 'OK sv'\n"
     "    end\n"
     "  end\n"
     "end\n",
     {}, {}, {}, "3:19: unknown class 'TSampleFrame'"},
    {"floats",
     "object Form1: TForm\n"
     "  object Gauge1: TSampleGauge\n"
     "    Progress = 38492.85891\n"
     "    Scale = 1.5E+2\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Logo'\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  object Gauge1: TSampleGauge\n"
     "    Progress = 38492.85891\n"
     "    Scale = 1.5E+2\n"
     "  end\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Logotyp'\n"
     "  end\n"
     "end\n",
     {}, {}, {}, "2:18: unknown class 'TSampleGauge'"},
    {"hex integers",
     "object Form1: TForm\n"
     "  Caption = 'Options'\n"
     "  Color = $00FFEEDD\n"
     "  Font.Color = $80000008\n"
     "end\n",
     "object Form1: TForm\n"
     "  Caption = 'Alternativ'\n"
     "  Color = $00FFEEDD\n"
     "  Font.Color = $80000008\n"
     "end\n"},
    {"#nnn and #$hh character codes",
     "object Form1: TForm\n"
     "  Caption = 'Caf'#233\n"
     "  object Label1: TLabel\n"
     "    Caption = #$47'r'#$FC#$DF'e'\n"
     "  end\n"
     "end\n",
     // The file writes characters outside ASCII as codes; so do its edits.
     "object Form1: TForm\n"
     "  Caption = 'Kaf'#233\n"
     "  object Label1: TLabel\n"
     "    Caption = 'H'#228'lsningar'\n"
     "  end\n"
     "end\n"},
    {"+ joins across lines",
     "object Form1: TForm\n"
     "  Caption = 'first part ' +\n"
     "    'second part'\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Lo' + 'go'\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  Caption = 'f'#246'rsta delen andra delen'\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Logotyp'\n"
     "  end\n"
     "end\n"},
    {"lists of mixed values",
     "object Form1: TForm\n"
     "  object RadioGroup1: TRadioGroup\n"
     "    Caption = 'Options'\n"
     "    Items.Strings = (\n"
     "      'One'\n"
     "      'Two')\n"
     "  end\n"
     "  object Gauge1: TSampleGauge\n"
     "    Marks = (\n"
     "      'One'\n"
     "      False\n"
     "      3\n"
     "      1.5)\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  object RadioGroup1: TRadioGroup\n"
     "    Caption = 'Alternativ'\n"
     "    Items.Strings = (\n"
     "      'Ett'\n"
     "      'Tv'#229)\n"
     "  end\n"
     "  object Gauge1: TSampleGauge\n"
     "    Marks = (\n"
     "      'One'\n"
     "      False\n"
     "      3\n"
     "      1.5)\n"
     "  end\n"
     "end\n",
     {}, {}, "11:7: expected a string in the list for Marks, found 'False'", "8:18: unknown class 'TSampleGauge'"},
    {"dotted reference to another module",
     "object Form1: TForm\n"
     "  Caption = 'Customers'\n"
     "  object DBGrid1: TDBGrid\n"
     "    DataSource = DataModule1.DataSource1\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  Caption = 'Kunder'\n"
     "  object DBGrid1: TDBGrid\n"
     "    DataSource = DataModule1.DataSource1\n"
     "  end\n"
     "end\n"},
    {"UTF-8 with a byte order mark",
     "\xEF\xBB\xBFobject Form1: TForm\n"
     "  Caption = 'Caf\xC3\xA9'\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Gr\xC3\xBC\xC3\x9F" "e'\n"
     "  end\n"
     "end\n",
     "\xEF\xBB\xBFobject Form1: TForm\n"
     "  Caption = 'Kaf\xC3\xA9'\n"
     "  object Label1: TLabel\n"
     "    Caption = 'H\xC3\xA4lsningar'\n"
     "  end\n"
     "end\n"},
    {"CRLF, and a text the file stores nowhere",
     "object Form1: TForm\r\n"
     "  Caption = 'Options'\r\n"
     "  object Label1: TLabel\r\n"
     "    Left = 8\r\n"
     "  end\r\n"
     "  object Label2: TLabel\r\n"
     "  end\r\n"
     "end\r\n",
     "object Form1: TForm\r\n"
     "  Caption = 'Alternativ'\r\n"
     "  object Label1: TLabel\r\n"
     "    Left = 8\r\n"
     "    Caption = 'Tom'\r\n"
     "  end\r\n"
     "  object Label2: TLabel\r\n"
     "    Caption = 'Tom'\r\n"
     "  end\r\n"
     "end\r\n"},
    {"names in other alphabets",
     "object \xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0" "1: TForm\n"  // Форма1
     "  Caption = 'Options'\n"
     "  object \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0" "1: TButton\n"  // Кнопка1
     "    Caption = 'OK'\n"
     "    OnClick = \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0" "1Click\n"
     "  end\n"
     "end\n",
     "object \xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0" "1: TForm\n"
     "  Caption = 'Alternativ'\n"
     "  object \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0" "1: TButton\n"
     "    Caption = 'OK sv'\n"
     "    OnClick = \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0" "1Click\n"
     "  end\n"
     "end\n"},
    {"tabs, and texts added one level in",
     "object Form1: TForm\n"
     "\tCaption = 'Options'\n"
     "\tobject Label1: TLabel\n"
     "\tend\n"
     "\tobject RadioGroup1: TRadioGroup\n"
     "\t\tItems.Strings = (\n"
     "\t\t\t'One')\n"
     "\tend\n"
     "end\n",
     "object Form1: TForm\n"
     "\tCaption = 'Alternativ'\n"
     "\tobject Label1: TLabel\n"
     "\t\tCaption = 'Tom'\n"
     "\tend\n"
     "\tobject RadioGroup1: TRadioGroup\n"
     "\t\tItems.Strings = (\n"
     "\t\t\t'Ett')\n"
     "\tend\n"
     "end\n"},
    {"cp1252, the default code page",
     "object Form1: TForm\n"
     "  Caption = 'Caf\xE9'\n"
     "  object Label1: TLabel\n"
     "    Caption = 'Gr\xFC\xDF" "e'\n"
     "  end\n"
     "  object Label2: TLabel\n"
     "    Caption = 'File'\n"
     "  end\n"
     "end\n",
     // What cp1252 cannot hold is written as codes.
     "object Form1: TForm\n"
     "  Caption = 'Kaf\xE9'\n"
     "  object Label1: TLabel\n"
     "    Caption = 'H\xE4lsningar'\n"
     "  end\n"
     "  object Label2: TLabel\n"
     "    Caption = #1060#1072#1081#1083\n"
     "  end\n"
     "end\n"},
    {"cp1251 through --encoding",
     "object Form1: TForm\n"
     "  Caption = '\xCF\xF0\xE8\xE2\xE5\xF2'\n"
     "  object Label1: TLabel\n"
     "    Caption = 'File'\n"
     "  end\n"
     "end\n",
     "object Form1: TForm\n"
     "  Caption = 'Hej'\n"
     "  object Label1: TLabel\n"
     "    Caption = '\xD4\xE0\xE9\xEB'\n"
     "  end\n"
     "end\n",
     "CP1251"},
};

// Tests here work at two levels. Read and TranslateInProcess call langtool's own code with the
// sample classes registered; Translate starts the built program, which has none of them. Both use
// the same folder and tables, so their results can be compared with one expected text.
class LangtoolForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Descriptions name classes as text, so the classes have to be registered before a test
        // reads its first form.
        RegisterSampleClasses();
        MakeTranslationTable(FFolder.Folder(), "STRINGS", {"ENG", "SWE"}, kTexts);
        // The same languages without a single row. A run against it finds nothing, which shows
        // that a form without matches comes back unchanged, and lets a test collect the texts that
        // were looked up.
        MakeTranslationTable(FFolder.Folder(), "NONE", {"ENG", "SWE"}, {});
    }

    std::string Write(const std::string& AName, const std::string& ABytes)
    {
        // Binary mode matters here: CRLF and bytes such as E9 have to reach the file as they
        // stand. An existing file of that name is replaced.
        std::ofstream(FFolder.Path() / AName, std::ios::binary) << ABytes;
        // The full path is for reading inside this process, where messages then start with it. The
        // program runs in the folder and gets the bare name, so its messages start with
        // "form.dfm:".
        return (FFolder.Path() / AName).string();
    }

    // `langtool translate FORM --run SWE` against ATable, with AOptions.
    TProcessResult Translate(const std::string& AForm, const std::string& ATable,
                             const std::vector<std::string>& AOptions = {})
    {
        std::vector<std::string> args = {"translate", AForm, "--database", FFolder.Path().string(), "--table", ATable,
                                         "--run", "SWE"};
        // Options follow the form and the table, so a test can add --strict, --class, --encoding
        // or -o without repeating the rest.
        args.insert(args.end(), AOptions.begin(), AOptions.end());
        return RunProgram(kLangtool, args, FFolder.Path().string());
    }

    // Reads APath as the tool does (AStrict: as the program does), after
    // AAncestor when given, into the same root, as the program reads a
    // form derived from another.
    langtool::TFormFile Read(const std::string& APath, bool AStrict, const std::string& AEncoding,
                             const std::string& AAncestor)
    {
        langtool::TFormReading reading;
        reading.Strict = AStrict;
        // An empty name leaves the reading's own default code page in place; the fixtures in
        // cp1252 depend on that.
        if (!AEncoding.empty())
            reading.Encoding = AEncoding;
        // Without an ancestor the tool's own function does the whole reading. With one, the steps
        // below are done by hand, because two descriptions have to go into the same root.
        if (AAncestor.empty())
            return langtool::ReadForm(APath, reading);
        langtool::TFormFile file;
        file.Source = TFormSource::Load(APath, reading.Encoding);
        // The root is made here and not from the class name in the file, since it must exist
        // before the ancestor's description is read into it.
        file.Root = std::make_unique<TSampleChildForm>(nullptr);
        TReadOptions options;
        // The root declares no handler methods, so event lines have nothing to be bound to.
        options.BindEvents = false;
        // This read comes first, so that the derived file finds the components it calls
        // `inherited`. It runs before SourceMap and Kept are set: the map then describes places in
        // the derived file alone, and a text that comes from the ancestor has none.
        ReadComponent(AAncestor, *file.Root, options);
        // Messages of the second read start with this name, which the strict cases compare.
        options.FileName = APath;
        options.Mode = AStrict ? TReadMode::Strict : TReadMode::Tolerant;
        // Both pointers lead into `file`, which outlives the options that hold them, and are
        // filled by the read below.
        options.SourceMap = &file.Map;
        options.Kept = &file.Kept;
        ReadComponent(file.Source, *file.Root, options);
        return file;
    }

    // One run of AFile's root into SWE with kTexts, and the file written
    // back as translate writes it; AProblems gets what could not be
    // written.
    std::string TranslateInProcess(const langtool::TFormFile& AFile, std::ostream& AProblems)
    {
        language::TLanguageDialog dialog(nullptr);
        dialog.SetDatabase(FFolder.Folder());
        dialog.SetTable("STRINGS");
        dialog.SetLanguage("SWE");
        // Has to be made before the run. Execute changes the texts in the components themselves,
        // so what they were must be taken down first for Edit to tell which ones changed.
        const langtool::TTextChanges changes(*AFile.Root);
        // Afterwards the root holds the Swedish texts, so a form that was read once serves for one
        // run; the callers read it again for another.
        EXPECT_TRUE(dialog.Execute(AFile.Root.get()));
        // Edit starts from the bytes of the source and replaces the changed texts at the places in
        // the map, which is why comments on layout, number formats and unknown parts do not enter
        // into it.
        return changes.Edit(AFile, AProblems);
    }

    THeadlessScope FHeadless;
    TTempFolder FFolder;
};

// ---------------------------------------------------------------------------
// The constructs

TEST_F(LangtoolForms, EveryConstructReadsBothWaysAndTranslatesItsTextsOnly)
{
    for (const TConstruct& c : kConstructs) {
        SCOPED_TRACE(c.Name);
        // Each round writes over the same file, so the name in the messages stays the same for all
        // constructs.
        const std::string path = Write("form.dfm", c.Form);
        const std::vector<std::string> encoding =
            c.Encoding.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--encoding", c.Encoding};

        // Through langtool's code, with the sample classes: strictly (as
        // the program reads) and tolerantly (as the tool reads).
        for (const bool strict : {true, false}) {
            SCOPED_TRACE(strict ? "strict" : "tolerant");
            // A construct that the strict read must refuse ends its strict round here; the
            // tolerant round still follows and has to translate it.
            if (strict && !c.StrictError.empty()) {
                try {
                    Read(path, true, c.Encoding, c.Ancestor);
                    // Reached when the read did not throw, which is the failure this case is
                    // looking for.
                    ADD_FAILURE() << "read strictly";
                } catch (const EReadError& e) {
                    // A prefix check, so StrictError may stop before the end of the message. The
                    // position is part of it: "3:5" for Bitmap is its line and column in the file.
                    EXPECT_EQ(std::string(e.what()).rfind(path + ":" + c.StrictError, 0), 0u) << e.what();
                }
                continue;
            }
            const langtool::TFormFile file = Read(path, strict, c.Encoding, c.Ancestor);
            // What a tolerant read keeps as written is just what a strict read refuses, so one is
            // empty when the other is. In the strict round only constructs without an error get
            // here, and nothing may have been kept.
            EXPECT_EQ(file.Kept.empty(), c.StrictError.empty()) << file.Kept.size() << " kept";
            // An edit without changes has to give back the file's own bytes, including the parts
            // that were kept. Were this to fail, the translated text below could not be right
            // either.
            EXPECT_EQ(TSourceEdit(file.Map).Result(), c.Form);
            std::ostringstream problems;
            // New texts follow the way the file writes characters. The a with two dots in
            // "Hälsningar" is expected as #228 in a file that uses codes, as the bytes C3 A4 in
            // UTF-8 with a byte order mark, and as the single byte E4 in cp1252.
            EXPECT_EQ(TranslateInProcess(file, problems), c.Translated);
        }

        // Through the program, which knows none of the sample classes and
        // no ancestor: tolerantly the same texts change.
        TProcessResult result = Translate("form.dfm", "STRINGS", encoding);
        // Unknown classes do not count as a failure in the tolerant mode: they are kept, and the
        // status is still 0.
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, c.Translated);
        // A table that knows none of the texts gives the file back as it is.
        result = Translate("form.dfm", "NONE", encoding);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, c.Form);

        // A strict read with the encoding kept: without it the cp1251 form would be read in the
        // default code page and its texts would not be found.
        std::vector<std::string> strict = encoding;
        strict.push_back("--strict");
        result = Translate("form.dfm", "STRINGS", strict);
        // The program may stop earlier than the strict read above. For Bitmap.Data that one gets
        // as far as the property at 3:5, while the program, without TSampleImage, already stops at
        // the class name at 2:18.
        if (c.ToolStrictError.empty()) {
            EXPECT_EQ(result.ExitCode, 0) << result.Err;
            EXPECT_EQ(result.Out, c.Translated);
        } else {
            EXPECT_EQ(result.ExitCode, 3);
            // An error must leave stdout empty, so that a redirected result is not mistaken for a
            // form.
            EXPECT_EQ(result.Out, "");
            EXPECT_EQ(result.Err.rfind("form.dfm:" + c.ToolStrictError, 0), 0u) << result.Err;
        }
    }
}

TEST_F(LangtoolForms, ALargeFormHasEachComponentLocatedAndOnlyItsTextsChanged)
{
    // Enough components for the source map to grow many times; every other
    // panel of a class the tool does not know.
    constexpr int kPanels = 400;
    std::string form = "object Form1: TForm\r\n  Caption = 'Customers'\r\n";
    std::string translated = "object Form1: TForm\r\n  Caption = 'Kunder'\r\n";
    for (int i = 0; i < kPanels; ++i) {
        const std::string n = std::to_string(i);
        // Odd numbers get TRzPanel, even ones TPanel. Both names lead to the same number of lines,
        // so the line arithmetic below holds for either.
        const std::string open =
            "  object Panel" + n + (i % 2 ? ": TRzPanel\r\n    Left = " : ": TPanel\r\n    Left = ") + n + "\r\n";
        // Builds the rest of a panel from two captions. The form and the expected result come from
        // the same code and differ in these captions alone, so any other difference is the edit's
        // doing.
        const auto body = [&](const char* AOk, const char* ACancel) {
            return "    object Button" + n + ": TButton\r\n      Caption = '" + AOk + "'\r\n    end\r\n" +
                   "    object Label" + n + ": TLabel\r\n      Caption = '" + ACancel + "'\r\n    end\r\n  end\r\n";
        };
        form += open + body("OK", "Cancel");
        translated += open + body("OK sv", "Avbryt");
    }
    form += "end\r\n";
    translated += "end\r\n";
    const std::string path = Write("large.dfm", form);
    // Tolerantly, since a strict read would stop at the first TRzPanel.
    const langtool::TFormFile file = Read(path, false, {}, {});

    // Each button's caption stands three lines below its panel's header.
    for (int i = 0; i < kPanels; ++i) {
        SCOPED_TRACE(i);
        // Asked of the form, also for buttons inside an unknown panel: being kept as written does
        // not take a container's children away from the form.
        const TComponent* button = file.Root->FindComponent("Button" + std::to_string(i));
        ASSERT_NE(button, nullptr);
        const std::optional<TSourceLocation> where = file.Map.Locate(*button, "Caption");
        ASSERT_TRUE(where.has_value());
        EXPECT_EQ(where->Line, 3 + 9 * i + 3);
        // Six spaces and the ten characters of "Caption = " put the opening quote in column 17.
        EXPECT_EQ(where->Column, 17);
        EXPECT_TRUE(where->Literal);
    }
    // A component that was not read from the file must not be found in the map, however many
    // entries it has.
    const TButton stranger(nullptr);
    EXPECT_FALSE(file.Map.Contains(stranger));

    std::ostringstream problems;
    EXPECT_EQ(TranslateInProcess(file, problems), translated);
    // Each changed text found its place in the file, also those inside the unknown panels.
    EXPECT_EQ(problems.str(), "");
}

TEST_F(LangtoolForms, InheritedTextsStoredInTheAncestorAreNamedNotWritten)
{
    // Read after its ancestor, the derived form holds Button1 with the
    // ancestor's caption; the derived file stores none for it and gets no
    // line for it, and an inherited object's own text that its file
    // leaves to the ancestor is named.
    const std::string path = Write("form.dfm",
                                   "inherited SampleChild: TSampleChildForm\n"
                                   "  inherited Label1: TLabel\n"
                                   "    Left = 16\n"
                                   "  end\n"
                                   "end\n");
    const langtool::TFormFile file = Read(path, true, {}, kAncestor);
    std::ostringstream problems;
    // The run changes the captions of the form, Label1 and Button1 in memory, but the file stores
    // none of them, so its bytes must come back as they were.
    EXPECT_EQ(TranslateInProcess(file, problems), file.Source->Bytes());
    const std::string why = ": the object is inherited; its text is in the description it derives from\n";
    // Each message stands at the header of the object: 1:1 for the form, 2:3 for Label1 after two
    // spaces. Button1 gets none, because the derived file does not mention it.
    EXPECT_EQ(problems.str(), path + ":1:1: not written: SampleChild.Caption" + why + path +
                                  ":2:3: not written: SampleChild.Label1.Caption" + why);
}

// ---------------------------------------------------------------------------
// Classes the tool does not have

TEST_F(LangtoolForms, ControlsInsideUnknownContainersAreTranslatedTheContainersLeftAlone)
{
    // 'Customers' and 'Logo' are both in the table. That they stay in English is due to their
    // unknown classes, which have no rules for texts, and not to a lack of translations.
    const std::string form =
        "object Form1: TForm\n"
        "  Caption = 'Options'\n"
        "  object PageControl1: TRzPageControl\n"
        "    ActivePage = TabSheet1\n"
        "    object TabSheet1: TRzTabSheet\n"
        "      Caption = 'Customers'\n"
        "      object Label1: TLabel\n"
        "        Caption = 'Name'\n"
        "      end\n"
        "      object ToolBar1: TRzToolBar\n"
        "        Caption = 'Logo'\n"
        "      end\n"
        "    end\n"
        "  end\n"
        "end\n";
    Write("form.dfm", form);
    TProcessResult result = Translate("form.dfm", "STRINGS");
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "object Form1: TForm\n"
              "  Caption = 'Alternativ'\n"
              "  object PageControl1: TRzPageControl\n"
              "    ActivePage = TabSheet1\n"
              "    object TabSheet1: TRzTabSheet\n"
              "      Caption = 'Customers'\n"
              "      object Label1: TLabel\n"
              "        Caption = 'Namn'\n"
              "      end\n"
              "      object ToolBar1: TRzToolBar\n"
              "        Caption = 'Logo'\n"
              "      end\n"
              "    end\n"
              "  end\n"
              "end\n");
    // Each unknown class is named once, with where it first stands.
    for (const char* kept : {"form.dfm:3:24: unknown class 'TRzPageControl': kept as written, with 1 object",
                             "form.dfm:5:23: unknown class 'TRzTabSheet': kept as written, with 1 object",
                             "form.dfm:10:24: unknown class 'TRzToolBar': kept as written, with 1 object"})
        EXPECT_NE(result.Err.find(kept), std::string::npos) << result.Err;

    // Harvest goes by the same rules as the run: the captions of the unknown classes are left out,
    // while the label inside them is listed with its path through both containers. The location is
    // that of the opening quote, 8:19 after eight spaces and "Caption = ".
    result = RunProgram(kLangtool, {"harvest", "form.dfm"}, FFolder.Path().string());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "text,location,path\r\n"
              "Options,form.dfm:2:13,Form1.Caption\r\n"
              "Name,form.dfm:8:19,Form1.PageControl1.TabSheet1.Label1.Caption\r\n");
}

TEST_F(LangtoolForms, AClassMappedWithClassGetsThatClasssRules)
{
    // FrameColor is there because TButton has no such property: once the class is mapped, the
    // object is read as a TButton and this one line has to be kept by itself.
    const std::string form =
        "object Form1: TForm\n"
        "  object Button1: TRzButton\n"
        "    Caption = 'OK'\n"
        "    FrameColor = clRed\n"
        "  end\n"
        "  object Panel1: TRzPanel\n"
        "    Caption = 'Options'\n"
        "    object Label1: TRzLabel\n"
        "      Caption = 'Name'\n"
        "    end\n"
        "  end\n"
        "end\n";
    Write("form.dfm", form);
    // Unmapped, none of them has rules: nothing changes.
    TProcessResult result = Translate("form.dfm", "STRINGS");
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, form);

    // Class names compare ignoring case, as descriptions do.
    result = Translate("form.dfm", "STRINGS",
                       {"--class", "TRzButton=TButton", "--class=trzpanel=TPanel", "--class", "TRzLabel=tlabel"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The mapping affects how the objects are read and which rules they get. The file keeps its
    // own class names.
    EXPECT_EQ(result.Out,
              "object Form1: TForm\n"
              "  object Button1: TRzButton\n"
              "    Caption = 'OK sv'\n"
              "    FrameColor = clRed\n"
              "  end\n"
              "  object Panel1: TRzPanel\n"
              "    Caption = 'Alternativ'\n"
              "    object Label1: TRzLabel\n"
              "      Caption = 'Namn'\n"
              "    end\n"
              "  end\n"
              "end\n");
    EXPECT_NE(result.Err.find("form.dfm:4:5: unknown property 'FrameColor' of TButton: kept as written"),
              std::string::npos)
        << result.Err;

    // Strictly, what the mapped class does not have is an error.
    result = Translate("form.dfm", "STRINGS", {"--strict", "--class", "TRzButton=TButton"});
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Err.rfind("form.dfm:4:5: unknown property 'FrameColor' of TButton", 0), 0u) << result.Err;
    result = Translate("form.dfm", "STRINGS", {"--strict"});
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Err.rfind("form.dfm:2:19: unknown class 'TRzButton'", 0), 0u) << result.Err;

    // In order: no '=', nothing after it, nothing before it, a class that does not exist, and a
    // name with a space in it. Each is bad usage, status 2, and the message repeats the argument
    // so that the wrong one of several can be found.
    for (const char* bad : {"TRzButton", "TRzButton=", "=TButton", "TRzButton=TNoSuchClass", "TRz Button=TButton"}) {
        result = Translate("form.dfm", "STRINGS", {"--class", bad});
        EXPECT_EQ(result.ExitCode, 2) << bad;
        EXPECT_NE(result.Err.find(std::string("--class ") + bad + ":"), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "") << bad;
    }
}

TEST_F(LangtoolForms, OutputReplacesTheFormWholeOrNotAtAll)
{
    const std::string form = "object Form1: TForm\r\n  Caption = 'Gr\xFC\xDF" "e'\r\nend\r\n";
    Write("form.dfm", form);
    // Input and output are the same file, so the form has to be read completely before the output
    // replaces it.
    TProcessResult result = Translate("form.dfm", "STRINGS", {"-o", "form.dfm"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    // The new text is in the file's code page, one byte E4 for the a with two dots, and the CRLF
    // line ends are kept.
    EXPECT_EQ(ReadFile((FFolder.Path() / "form.dfm").string()),
              "object Form1: TForm\r\n  Caption = 'H\xE4lsningar'\r\nend\r\n");
    // Nothing is left beside it.
    std::size_t files = 0;
    // The variable is there just to count. A temporary file left over from the replacement would
    // make the number four.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(FFolder.Path()))
        ++files;
    EXPECT_EQ(files, 3u);  // the form and the two tables

    // The first run has replaced the form, so the original is put back for the failing one.
    Write("form.dfm", form);
    result = Translate("form.dfm", "STRINGS", {"-o", "missing/form.dfm"});
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("cannot write missing/form.dfm"), std::string::npos) << result.Err;
    // The output folder does not exist. The run must fail without touching the form it read.
    EXPECT_EQ(ReadFile((FFolder.Path() / "form.dfm").string()), form);
}

// ---------------------------------------------------------------------------
// The run's own settings

TEST_F(LangtoolForms, TheDialogsSettingsAreNotWritten)
{
    // The form's own dialog runs, pointed at the tool's table in the
    // language the tool names; the file keeps what it had for them.
    const std::string form =
        "object Form1: TForm\n"
        "  Caption = 'Options'\n"
        "  object LanguageDialog1: TLanguageDialog\n"
        "    Database = 'C:\\Program Files\\App\\'\n"
        "    Table = 'OLD'\n"
        "    NativeLanguage = 'ENG'\n"
        "  end\n"
        "  object LanguageDialog2: TLanguageDialog\n"
        "  end\n"
        "end\n";
    // The first dialog names a folder and a table that the test does not have, so the translation
    // below can come only from the table given on the command line. The second stores no settings
    // and must not gain a line for them.
    Write("form.dfm", form);
    const TProcessResult result = Translate("form.dfm", "STRINGS");
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "object Form1: TForm\n"
              "  Caption = 'Alternativ'\n"
              "  object LanguageDialog1: TLanguageDialog\n"
              "    Database = 'C:\\Program Files\\App\\'\n"
              "    Table = 'OLD'\n"
              "    NativeLanguage = 'ENG'\n"
              "  end\n"
              "  object LanguageDialog2: TLanguageDialog\n"
              "  end\n"
              "end\n");
    // The whole of stderr: one run, although the form holds two dialogs, and no "not written"
    // lines for the settings that differ from the file.
    EXPECT_EQ(result.Err, "run 1: Form1 -> SWE: translated\n");
}

// ---------------------------------------------------------------------------
// Harvest

// The fields of one CSV record (RFC 4180, no line breaks in fields).
std::vector<std::string> CsvFields(std::string_view ALine)
{
    // Starts with one empty field, so an empty line gives one field and "a," gives two, the last
    // of them empty.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < ALine.size(); ++i) {
        const char c = ALine[i];
        // Has to come before the test for a single quote, which would take the pair as an end and
        // a new start and lose the character. The record "a ""b"", c",x gives the two fields a
        // "b", c and x.
        if (quoted && c == '"' && i + 1 < ALine.size() && ALine[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // The quote itself is dropped. While it is open, commas belong to the field.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST_F(LangtoolForms, HarvestFindsTheComponentsOfFormsReadWithIt)
{
    // A grid's titles are the display labels of the fields its data source
    // shows; here they live in a data module, given with the form.
    Write("module.dfm",
          "object DataModule1: TDataModule1\n"
          "  object Table1: TTable\n"
          "    object Table1NAME: TStringField\n"
          "      FieldName = 'NAME'\n"
          "    end\n"
          "    object Table1CITY: TStringField\n"
          "      DisplayLabel = 'Customers'\n"
          "      FieldName = 'CITY'\n"
          "    end\n"
          "  end\n"
          "  object DataSource1: TDataSource\n"
          "    DataSet = Table1\n"
          "  end\n"
          "end\n");
    Write("form.dfm",
          "object Form2: TForm2\n"
          "  Caption = 'Options'\n"
          "  object DBGrid1: TDBGrid\n"
          "    DataSource = DataModule1.DataSource1\n"
          "  end\n"
          "end\n");
    // Table1NAME has no DisplayLabel in the file. Its title is made from the field's name, NAME to
    // "Name", and is located at the object's header, 3:5; Table1CITY's label has a literal of its
    // own at 7:22.
    const std::string rows = "text,location,path\r\n"
                             "Options,form.dfm:2:13,Form2.Caption\r\n"
                             "Name,module.dfm:3:5,DataModule1.Table1.Table1NAME.DisplayLabel\r\n"
                             "Customers,module.dfm:7:22,DataModule1.Table1.Table1CITY.DisplayLabel\r\n";
    // Both orders must give the same rows. With the form first, its reference to
    // DataModule1.DataSource1 names a module that has not been read yet, so it has to be resolved
    // once both are there.
    for (const std::vector<std::string>& forms :
         {std::vector<std::string>{"module.dfm", "form.dfm"}, std::vector<std::string>{"form.dfm", "module.dfm"}}) {
        std::vector<std::string> args = {"harvest"};
        args.insert(args.end(), forms.begin(), forms.end());
        const TProcessResult result = RunProgram(kLangtool, args, FFolder.Path().string());
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, rows) << forms[0];
    }
    // Alone, the form shows no field.
    const TProcessResult alone = RunProgram(kLangtool, {"harvest", "form.dfm"}, FFolder.Path().string());
    // The same form without its module: the reference leads nowhere, so the grid adds no titles,
    // and the caption is still listed.
    EXPECT_EQ(alone.Out, "text,location,path\r\nOptions,form.dfm:2:13,Form2.Caption\r\n");
}

TEST_F(LangtoolForms, HarvestListsTheTextsTheDemoFormsRunLooksUp)
{
    // The demo form's own run, as the program makes it, over a table that
    // knows none of its texts: every text it looks up goes to
    // OnTextNotFound, in the order of the run.
    chanlang::RegisterChanlangUnit();
    chanlang::TForm1* form = nullptr;
    Application->CreateForm(form);
    // Takes over the form so that it is destroyed at the end of the test, also when a failed
    // ASSERT returns early.
    const std::unique_ptr<chanlang::TForm1> owned(form);
    language::TLanguageDialog& dialog = *form->LanguageDialog1;
    dialog.SetDatabase(FFolder.Folder());
    dialog.SetTable("NONE");
    dialog.SetLanguage("SWE");
    // With table and language set here, the run needs no answer from a user.
    dialog.SetShowDialog(false);
    std::vector<std::pair<std::string, std::string>> lookedUp;  // text, path
    dialog.SetOnTextNotFound(language::TTextNotFoundEvent(
        [&](TObject*, TComponent*, const std::string& APath, const std::string& AText) {
            // Text first, then path: the same order as in `harvested`, since the two lists are
            // compared as they are.
            lookedUp.emplace_back(AText, APath);
        }));
    ASSERT_TRUE(dialog.Execute(form));
    // Guards the comparison at the end, which two empty lists would pass.
    ASSERT_GT(lookedUp.size(), 20u);

    const std::string demo = EASIER_SOURCE_DIR "/src/chanlang/forms/Chanlang.dfm";
    // The demo form is given by its full path, and harvest repeats the path it was given in each
    // location; the checks below count on that.
    const TProcessResult result = RunProgram(kLangtool, {"harvest", demo});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    std::istringstream lines(result.Out);
    std::string line;
    std::getline(lines, line);
    // getline takes away the line feed and leaves the carriage return of the CRLF.
    EXPECT_EQ(line, "text,location,path\r");
    std::vector<std::pair<std::string, std::string>> harvested;
    std::vector<std::string> demoLines;
    {
        std::istringstream file(ReadFile(demo));
        for (std::string l; std::getline(file, l);)
            demoLines.push_back(l);
    }
    while (std::getline(lines, line)) {
        // The test for an empty line comes first because back() on an empty string is undefined. A
        // line without its carriage return would mean that the record does not end in CRLF.
        ASSERT_FALSE(line.empty() || line.back() != '\r') << line;
        line.pop_back();
        const std::vector<std::string> fields = CsvFields(line);
        ASSERT_EQ(fields.size(), 3u) << line;
        harvested.emplace_back(fields[0], fields[2]);
        // FILE:LINE:COL of the text's literal, or of the object that would
        // hold it (a field's display label the file leaves to its name).
        const std::string& location = fields[1];
        ASSERT_EQ(location.rfind(demo + ":", 0), 0u) << location;
        // The last colon separates line and column, and the line number starts after the known
        // path. The path may contain colons of its own, as with a drive letter, so the first colon
        // is of no use. For a location ending in ":2:13" this gives 2 and 13.
        const std::size_t colon = location.rfind(':');
        const std::size_t lineNumber = std::stoul(location.substr(demo.size() + 1, colon - demo.size() - 1));
        const std::size_t column = std::stoul(location.substr(colon + 1));
        // Lines count from 1. The range is checked before the index below, and an ASSERT is needed
        // because going on would read outside the vector.
        ASSERT_TRUE(lineNumber >= 1 && lineNumber <= demoLines.size()) << location;
        const std::string at = demoLines[lineNumber - 1].substr(column - 1);
        // Cuts the property off the path: "Form1.Label1.Caption" gives "Form1.Label1", and the
        // next line takes "Label1" from it. For "Form1.Caption" no dot is left, and npos + 1 wraps
        // to 0, so the whole of "Form1" is the name.
        const std::string owner = fields[2].substr(0, fields[2].rfind('.'));
        const std::string name = owner.substr(owner.rfind('.') + 1);
        // The location must point at the quoted text itself or at the header of the object with
        // that name. The first form compares the text as it is, so it fits literals without
        // character codes or doubled quotes.
        EXPECT_TRUE(at.rfind("'" + fields[0] + "'", 0) == 0 || at.rfind("object " + name + ":", 0) == 0)
            << fields[0] << " at " << location << ": " << at;
    }
    // Compared as lists, so order and repeats count too: harvest has to list a text as often as
    // the run looks it up, and in the same sequence.
    EXPECT_EQ(harvested, lookedUp);
    // The grid's titles as it looks them up, from its fields' names.
    EXPECT_NE(result.Out.find("Name," + demo + ":"), std::string::npos);
}

}  // namespace
