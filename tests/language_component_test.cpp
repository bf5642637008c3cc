// TLanguageDialog as a component: its options word, its storage in form
// descriptions, and the unit's registrations.
#include <gtest/gtest.h>

#include "language/Language.h"
#include "vcl/Framework.h"
#include "vcl/stream/Stream.h"

using namespace vcl;
using namespace language;

namespace {

// An option's bit is its place in the enumeration: acceptTLabel is bit 0 (0x0001),
// acceptTDBRadioGroup bit 5 (0x0020), acceptTTabbedNotebook bit 15 (0x8000). Sets combine by or,
// so the two menu options, 0x1000 and 0x2000, give 0x3000. Moving an enumerator changes these
// words.
TEST(ControlTypeOptions, AreBitsOfOneWord)
{
    // Sixteen options fill the two bytes exactly, as 0xFFFF for the full set shows; a seventeenth
    // would not fit.
    static_assert(sizeof(TControlTypeOptions) == 2);
    const std::pair<TControlTypeOptions, std::uint16_t> cases[] = {
        {TControlTypeOptions{}, 0x0000},
        {TControlTypeOptions{acceptTLabel}, 0x0001},
        {TControlTypeOptions{acceptTDBRadioGroup}, 0x0020},
        {TControlTypeOptions{acceptTTabbedNotebook}, 0x8000},
        {TControlTypeOptions{acceptTMainMenu, acceptTPopupMenu}, 0x3000},
        {AllControlTypeOptions, 0xFFFF},
    };
    for (const auto& [set, word] : cases)
        EXPECT_EQ(set.Bits(), word);
}

TEST(LanguageDialog, TextsAreShortStrings)
{
    TLanguageDialog dialog(nullptr);
    // A short string holds at most 255 characters, so 300 are cut to 255 without an error.
    dialog.SetDatabase(std::string(300, 'd'));
    EXPECT_EQ(dialog.Database().size(), 255u);
    dialog.SetLanguage("swe");
    EXPECT_EQ(dialog.Language(), "swe");  // stored exactly; a run upper-cases it
}

class LanguageDialogStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes before any reading, because a description names its classes as text
        // and the reader has to find them by that name. SetUp runs before each test, so both calls
        // are repeated within one process.
        RegisterFrameworkClasses();
        RegisterLanguageUnit();
    }

    // The description of a component owned by a plain root.
    static std::string Write(const std::function<void(TLanguageDialog&)>& AConfigure)
    {
        TComponent root(nullptr);
        root.SetName("Root");
        // The root owns the dialog and frees it when it goes out of scope; nothing here may delete
        // it. The returned text is a string of its own and outlives both.
        auto* dialog = new TLanguageDialog(&root);
        dialog->SetName("LanguageDialog1");
        AConfigure(*dialog);
        return WriteComponent(root);
    }
};

// Empty texts and a False ShowDialog are left out. NativeLanguage is written even at the
// constructor's 'ENG', and Options even when the set is empty, as [].
TEST_F(LanguageDialogStorage, DefaultsAreLeftOutButOptionsAlwaysWritten)
{
    // The names follow the bit order, from bit 0 to bit 15, not the order in which a set was
    // built.
    const std::string full = "[acceptTLabel, acceptTPanel, acceptTButton, acceptTRadioButton, acceptTCheckBox, "
                             "acceptTDBRadioGroup, acceptTTabSet, acceptTGroupBox, acceptTRadioGroup, "
                             "acceptTDBCheckBox, acceptTDBNavigator, acceptTHeader, acceptTMainMenu, "
                             "acceptTPopupMenu, acceptTDBGrid, acceptTTabbedNotebook]";
    EXPECT_EQ(Write([](TLanguageDialog&) {}),
              "object Root: TComponent\n"
              "  object LanguageDialog1: TLanguageDialog\n"
              "    NativeLanguage = 'ENG'\n"
              "    Options = " + full + "\n"
              "  end\n"
              "end\n");
    EXPECT_EQ(Write([](TLanguageDialog& d) {
                  d.SetDatabase("/opt/easier/");
                  d.SetTable("STRINGS");
                  d.SetLanguage("SWE");
                  d.SetShowDialog(true);
                  d.SetOptions({});
              }),
              "object Root: TComponent\n"
              "  object LanguageDialog1: TLanguageDialog\n"
              "    Database = '/opt/easier/'\n"
              "    Table = 'STRINGS'\n"
              "    NativeLanguage = 'ENG'\n"
              "    Language = 'SWE'\n"
              "    ShowDialog = True\n"
              "    Options = []\n"
              "  end\n"
              "end\n");
}

// Properties absent from the text keep what the constructor gave them, so ShowDialog stays False
// and Language empty.
TEST_F(LanguageDialogStorage, StoredValuesWinOverTheConstructors)
{
    const std::string text = "object Root: TComponent\n"
                             "  object LanguageDialog1: TLanguageDialog\n"
                             "    NativeLanguage = 'FIN'\n"
                             "    Options = [acceptTLabel, acceptTPopupMenu]\n"
                             "  end\n"
                             "end\n";
    auto root = CreateComponent(text, nullptr);
    auto* dialog = dynamic_cast<TLanguageDialog*>(root->FindComponent("LanguageDialog1"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->NativeLanguage(), "FIN");
    // acceptTLabel is 0x0001 and acceptTPopupMenu 0x2000. The constructor's full set is replaced,
    // not added to.
    EXPECT_EQ(dialog->Options().Bits(), 0x2001);
    EXPECT_FALSE(dialog->ShowDialog());
    EXPECT_EQ(dialog->Language(), "");
    // Writing the component that was read gives back the same text, character for character.
    EXPECT_EQ(WriteComponent(*root), text);
}

TEST_F(LanguageDialogStorage, UnitRegistersThePickerAndItsControls)
{
    for (const char* name : {"TFormLanguage", "TBitBtn", "TRadioButton", "TLanguageDialog"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    // The addresses are compared: the registry must hand out the class object itself, not an equal
    // one.
    EXPECT_EQ(&FindClass("TLanguageDialog"), &TLanguageDialog::StaticClass());
    EXPECT_NE(TLanguageDialog::StaticClass().FindMethod("Execute"), nullptr);
}

}  // namespace
