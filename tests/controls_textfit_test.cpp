// Measuring where a control shows a text: the room each kind of control
// leaves, with the headless widget set's fixed-pitch estimate (8 pixels a
// character at 13 pixels, the frames of HeadlessFrameWidths).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "vcl/Framework.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/TextFit.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

namespace {

// The font of every control below: 'System', 13 pixels.
constexpr const char* kForm = R"(object Form1: TForm
  Font.Height = -13
  object Button1: TButton
    Width = 89
  end
  object BitBtn1: TBitBtn
    Width = 89
    Kind = bkOK
  end
  object CheckBox1: TCheckBox
    Width = 100
  end
  object RadioButton1: TRadioButton
    Width = 60
  end
  object GroupBox1: TGroupBox
    Width = 116
  end
  object RadioGroup1: TRadioGroup
    Width = 200
    Height = 100
    Items.Strings = (
      'One'
      'Two')
  end
  object Panel1: TPanel
    Width = 89
    BevelInner = bvLowered
    BorderWidth = 2
  end
  object Label1: TLabel
    Width = 40
    AutoSize = False
  end
  object Label2: TLabel
    Width = 8
  end
  object Label3: TLabel
    Width = 40
    AutoSize = False
    WordWrap = True
  end
  object Header1: THeader
    Width = 300
    Sections.Strings = (
      'As'
      'Seems to')
    SectionWidths = (
      24
      60)
  end
end
)";

// Each test gets a form of its own, built in SetUp from kForm, so a control changed by one test
// does not reach the next.
class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader looks up the class names in kForm, such as TButton, among the registered
        // classes, so they are registered before the text is read.
        RegisterFrameworkClasses();
        TReadOptions options;
        // kForm names no event handlers, so there is nothing to bind.
        options.BindEvents = false;
        // release() gives up the ownership CreateComponent returned and FForm takes it over. The
        // cast is unchecked and holds because the root object in kForm is a TForm.
        FForm.reset(static_cast<TForm*>(CreateComponent(kForm, nullptr, options).release()));
    }

    // Declared before FForm: members are destroyed in reverse order, so the form goes while the
    // headless scope still exists.
    THeadlessScope FHeadless;
    std::unique_ptr<TForm> FForm;
};

// One table covers both outcomes: a measured width and room, or no result at all for a text
// without a fixed room.
TEST_F(TextFitTest, EachKindOfControlLeavesItsTextTheRoomBesideItsFrame)
{
    struct TCase {
        const char* Component;
        const char* Property;
        const char* Text;
        int Width;  // -1: no fixed room
        // The room in pixels, written as control width less frame so the deduction can be seen. -2
        // marks a room that is known only at run time.
        int Room;
    };
    // Widths are drawn characters times 8: "Salt && pepper" has 14 characters in the source but 13
    // drawn, so 104. Sections[0] and Sections[1] take their room from SectionWidths, 24 and 60,
    // less 8.
    const TCase cases[] = {
        {"Button1", "Caption", "Much", 32, 89 - 12},
        {"Button1", "Caption", "&Help", 32, 89 - 12},              // the accelerator mark is not drawn
        {"Button1", "Caption", "Salt && pepper", 104, 89 - 12},     // "&&" draws one '&'
        {"BitBtn1", "Caption", "Accept", 48, 89 - 12 - 20},         // beside its glyph
        {"CheckBox1", "Caption", "As difficult", 96, 100 - 20},
        {"RadioButton1", "Caption", "At all", 48, 60 - 20},
        {"GroupBox1", "Caption", "In fact", 56, 116 - 16},
        {"RadioGroup1", "Items[1]", "Two", 24, -2},                 // its button's room, below
        {"Panel1", "Caption", "Is not", 48, 89 - 2 * (1 + 2 + 1)},  // two bevels and the border
        {"Label1", "Caption", "This", 32, 40},
        {"Label1", "Caption", "Two\r\nlines", 40, 40},              // the widest line
        {"Header1", "Sections[0]", "As", 16, 24 - 8},
        {"Header1", "Sections[1]", "Seems to", 64, 60 - 8},
        // No fixed room.
        {"Label2", "Caption", "A label that sizes itself", -1, 0},
        {"Label3", "Caption", "A label that wraps its text", -1, 0},
        {"Button1", "Hint", "Shown in a tooltip", -1, 0},
        {"Form1", "Caption", "A window's title", -1, 0},
        {"Header1", "Sections[2]", "No such section", -1, 0},
        {"Header1", "Sections[x]", "Not an index", -1, 0},
    };
    // kForm gives no widths for the group's buttons, so the expected room is worked out from the
    // button itself. Index 1 is the button of Items[1], 'Two'.
    const TGroupButton& two = *static_cast<TRadioGroup*>(FForm->FindComponent("RadioGroup1"))->Buttons(1);
    for (const TCase& c : cases) {
        // Form1 is the root and not one of the components it owns, so it is taken directly instead
        // of by name.
        TComponent* component = std::string(c.Component) == "Form1" ? FForm.get() : FForm->FindComponent(c.Component);
        ASSERT_NE(component, nullptr) << c.Component;
        const std::optional<TTextFit> fit = MeasureTextFit(*component, c.Property, c.Text);
        const std::string what = std::string(c.Component) + "." + c.Property + " '" + c.Text + "'";
        if (c.Width < 0) {
            EXPECT_FALSE(fit.has_value()) << what;
            continue;
        }
        // An assertion, because the next checks dereference the result.
        ASSERT_TRUE(fit.has_value()) << what;
        EXPECT_EQ(fit->Width, c.Width) << what;
        // The 20 pixels taken off the group's button are the same as for CheckBox1 and
        // RadioButton1.
        EXPECT_EQ(fit->Room, c.Room == -2 ? two.Width() - 20 : c.Room) << what;
    }
}

// The limit is inclusive: a text as wide as its room still fits. The results are dereferenced
// unchecked, which relies on Header1's sections and Label1 having a fixed room.
TEST_F(TextFitTest, ATextFitsUpToTheLastPixelOfItsRoom)
{
    auto& header = *FForm->FindComponent("Header1");
    // Section 1 is 60 wide less 8, so 52; eight characters at 8 pixels need 64.
    EXPECT_FALSE(MeasureTextFit(header, "Sections[1]", "Seems to")->Fits()) << "64 pixels in 52";
    EXPECT_TRUE(MeasureTextFit(header, "Sections[1]", "Verkar")->Fits()) << "48 pixels in 52";
    auto& label = *FForm->FindComponent("Label1");
    EXPECT_TRUE(MeasureTextFit(label, "Caption", "Fits")->Fits()) << "32 pixels in 40";
    // The boundary case: five characters take exactly the 40 pixels of Label1, which has no frame
    // to deduct.
    EXPECT_TRUE(MeasureTextFit(label, "Caption", "Exact")->Fits()) << "40 pixels in 40";
    EXPECT_FALSE(MeasureTextFit(label, "Caption", "Beyond")->Fits()) << "48 pixels in 40";
}

TEST(HeadlessMeasure, CountsCharactersNotBytesAtThreeFifthsOfThePixelSize)
{
    THeadlessScope headless;
    TFont font;
    struct TCase {
        int Height;
        const char* Text;
        int Width;
    };
    // Expected widths are spelled as characters times pixels a character, so a failure shows which
    // factor is off.
    const TCase cases[] = {
        {-13, "Easier", 6 * 8},
        {-13, "Tatsächlich", 11 * 8},  // 'ä' is one character of two bytes
        {-13, "", 0},
        {-9, "2026", 4 * 5},
        {-14, "svenska", 7 * 8},
        {20, "Cell", 4 * 10},  // a positive height is the cell's: 16 pixels
    };
    for (const TCase& c : cases) {
        // One font serves all cases; the height is set before each measurement, so no case depends
        // on the one before.
        font.SetHeight(c.Height);
        EXPECT_EQ(headless->TextWidth(font, c.Text), c.Width) << c.Text << " at " << c.Height;
    }
}

}  // namespace
