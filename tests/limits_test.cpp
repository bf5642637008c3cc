// Depth and size: descriptions nested far too deep, long lists, huge texts,
// long keys, NULs and broken UTF-8. Each gives the right result or a clear
// error, never a crash or an exhausted stack.
#include <gtest/gtest.h>

#include <fstream>

#include "language/Language.h"
#include "support/LanguageFixture.h"
#include "support/Processes.h"
#include "support/TranslationTables.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/Tabs.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"

using namespace vcl;
using namespace language;
using testing_support::TLanguageFixture;
using testing_support::TTempFolder;

namespace {

// A hundred times the nesting limit of 1000, so code that recursed without a limit would go far
// beyond it. It also serves as a list length, where its being even decides what the last entry is.
constexpr int kDeep = 100000;

// ACount must not be negative: the cast would turn it into a huge size and reserve would throw.
std::string Repeat(std::string_view AText, int ACount)
{
    std::string result;
    result.reserve(AText.size() * static_cast<std::size_t>(ACount));
    for (int i = 0; i < ACount; ++i)
        result += AText;
    return result;
}

// "read" or the reader's error.
std::string ReadResult(const std::string& AText)
{
    TReadOptions options;
    // The name is what the reader puts before the line and column of an error, so the expected
    // texts start with "deep.dfm:".
    options.FileName = "deep.dfm";
    options.BindEvents = false;
    try {
        // The component is dropped at the end of the statement, so its teardown runs inside this
        // call as well. Exceptions other than EReadError pass through and fail the test.
        CreateComponent(AText, nullptr, options);
        return "read";
    } catch (const EReadError& e) {
        return e.what();
    }
}

class Limits : public TLanguageFixture {
protected:
    // A form holding ABody, translated from ENG into SWE with every option.
    std::unique_ptr<TForm> Translated(const std::string& ABody, bool* AResult = nullptr)
    {
        std::unique_ptr<TForm> form = ReadForm(ABody);
        // Whether the run succeeded is handed out through AResult just when a caller asks;
        // otherwise a failed run shows up only in the form's texts.
        const bool result = Translate(*form, AllControlTypeOptions);
        if (AResult)
            *AResult = result;
        return form;
    }
    std::string Write(TForm& AForm) { return WriteComponent(AForm); }
    // The form written and read back.
    static std::unique_ptr<TComponent> ReadBack(TForm& AForm)
    {
        TReadOptions options;
        options.BindEvents = false;
        return CreateComponent(WriteComponent(AForm), nullptr, options);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Depth

TEST_F(Limits, DescriptionsNestedTooDeepStopWithTheirPosition)
{
    struct TCase {
        const char* What;
        std::string Text;
        std::string Result;
    };
    const TCase cases[] = {
        {"objects", Repeat("object TPanel\n", kDeep) + Repeat("end\n", kDeep),
         "deep.dfm:1001:1: objects are nested more than 1000 levels deep"},
        {"lists", "object TPanel\n Tag = " + Repeat("(", kDeep) + Repeat(")", kDeep) + "\nend\n",
         "deep.dfm:2:1008: lists are nested more than 1000 levels deep"},
        {"a dotted name", "object TPanel\n " + Repeat("Font.", kDeep) + "Name = 'x'\nend\n",
         "deep.dfm:2:7: unknown property 'Font' of TFont"},
        {"joined strings", "object TPanel\n Caption = 'a'" + Repeat(" + 'a'", kDeep) + "\nend\n", "read"},
        {"objects never closed", Repeat("object TPanel\n", kDeep), "deep.dfm:1001:1: objects are nested more than 1000 levels deep"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The error's start: a dotted name is quoted whole after it.
        EXPECT_EQ(ReadResult(c.Text).substr(0, c.Result.size()), c.Result);
    }
}

TEST_F(Limits, LangtoolPrintRefusesATooDeepFile)
{
    const std::string path = (FFolder.Path() / "deep.dfm").string();
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before the program opens it.
    std::ofstream(path) << Repeat("object TPanel\n", kDeep) << Repeat("end\n", kDeep);
    // Run as a process of its own, so an exhausted stack would show as a wrong exit code and would
    // not take the test program down.
    const auto result = testing_support::RunProgram(testing_support::kLangtool, {"print", path});
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find(path + ":1001:1: objects are nested more than 1000 levels deep"), std::string::npos)
        << result.Err;
}

// Controls nest as deep as descriptions do, and no deeper: a tree at the
// limit is translated, written, read back and torn down either way.
TEST_F(Limits, ControlsNestAtMostAsDeepAsDescriptions)
{
    // The tree is built anew for both orders of teardown: the form taking its panels with it, or
    // the outermost panel deleted while the form still exists.
    for (const bool outermostFirst : {false, true}) {
        SCOPED_TRACE(outermostFirst ? "outermost panel first" : "form first");
        auto form = std::make_unique<TForm>(nullptr);
        form->SetCaption("Form");
        std::vector<TPanel*> panels;
        TWinControl* parent = form.get();
        std::string refused;
        // kDeep is just a ceiling here; the loop ends at the first refusal.
        for (int i = 0; i < kDeep && refused.empty(); ++i) {
            auto* panel = new TPanel(form.get());
            panel->SetCaption("Panel");
            try {
                // Throws before the panel is recorded, so panels holds accepted ones and parent
                // stays at the innermost of them. The refused panel still belongs to the form, its
                // owner.
                panel->SetParent(parent);
                panels.push_back(panel);
                parent = panel;
            } catch (const EInvalidOperation& e) {
                refused = e.what();
            }
        }
        EXPECT_EQ(refused, "Controls nest at most 1000 levels deep; TPanel cannot be placed inside TPanel");
        // With a limit of 1000 the form is level 1 and the panels fill levels 2 to 1000, which
        // makes 999 of them.
        ASSERT_EQ(panels.size(), std::size_t(MaxControlNesting - 1));  // the form is the first level
        // A label holds no controls itself but counts as a level too: inside the innermost panel
        // it would be the 1001st.
        EXPECT_THROW((new TLabel(form.get()))->SetParent(panels.back()), EInvalidOperation);
        auto* label = new TLabel(form.get());
        // The panel before the innermost is at level 999, so the label lands on level 1000, the
        // deepest one allowed.
        label->SetParent(panels[panels.size() - 2]);
        label->SetCaption("Label");
        // A whole tree moved counts its own levels too, and stays put.
        auto* other = new TPanel(form.get());
        other->SetParent(form.get());
        // other is at level 2, and the chain of 999 panels below it would reach level 1001,
        // although the panel being moved would itself sit at level 3.
        EXPECT_THROW(panels.front()->SetParent(other), EInvalidOperation);
        EXPECT_EQ(panels.front()->Parent(), form.get());

        EXPECT_TRUE(Translate(*form, AllControlTypeOptions));
        EXPECT_EQ(form->Caption(), "Form sv");
        EXPECT_EQ(panels.front()->Caption(), "Panel sv");
        EXPECT_EQ(panels.back()->Caption(), "Panel sv");
        EXPECT_EQ(label->Caption(), "Label sv");
        ExpectRunReleased(*form);

        std::unique_ptr<TComponent> again = ReadBack(*form);
        EXPECT_EQ(Text(*again, "Caption"), "Form sv");
        // The panels are owned by the form but nested in one another, so this delete has to take
        // them off the form's list as well, or the reset below would free them twice.
        if (outermostFirst)
            delete panels.front();
        form.reset();
    }
}

// ---------------------------------------------------------------------------
// Size

TEST_F(Limits, AListOfAHundredThousandEntriesReadsTranslatesAndWrites)
{
    std::string entries;
    // Odd entries are "One", which the table translates; even ones are distinct texts it lacks.
    // Since kDeep is even, the last entry, 99999, is a translated one and 99998 reads "x99998".
    for (int i = 0; i < kDeep; ++i)
        entries += i % 2 ? "      'One'\n" : "      'x" + std::to_string(i) + "'\n";
    const std::string body = "object TabSet1: TTabSet\n  Tabs.Strings = (\n" + entries + "  )\nend\n";
    std::unique_ptr<TForm> form = Translated(body);
    auto* tabs = static_cast<TTabSet*>(form->FindComponent("TabSet1"))->Tabs();
    ASSERT_EQ(tabs->Count(), kDeep);
    EXPECT_EQ(tabs->Get(0), "x0");
    EXPECT_EQ(tabs->Get(1), "One sv");
    EXPECT_EQ(tabs->Get(kDeep - 1), "One sv");
    EXPECT_EQ(tabs->Get(kDeep - 2), "x" + std::to_string(kDeep - 2));

    std::unique_ptr<TComponent> again = ReadBack(*form);
    // Compares the lists whole, so an entry lost, doubled or out of order anywhere in the middle
    // is noticed, beyond the four looked at above.
    EXPECT_EQ(static_cast<TTabSet*>(again->FindComponent("TabSet1"))->Tabs()->ToVector(), tabs->ToVector());
}

TEST_F(Limits, AMegabyteCaptionIsCutToAShortStringAtACharacterBoundary)
{
    // Half a million two-byte characters, in a description and set by code.
    const std::string huge = Repeat("\xC3\xA4", 500000);
    std::unique_ptr<TForm> form = ReadForm("object Label1: TLabel\n Caption = '" + huge + "'\nend\n");
    // The limit counts characters and not bytes: 255 of these take 510 bytes in UTF-8.
    const std::string cut = Repeat("\xC3\xA4", 255);
    EXPECT_EQ(Text(*form, "Label1.Caption"), cut);
    auto* label = static_cast<TLabel*>(form->FindComponent("Label1"));
    label->SetCaption(std::string(1 << 20, 'x'));
    EXPECT_EQ(label->Caption(), std::string(255, 'x'));
    label->SetCaption("x" + huge);  // the cut falls inside a character
    // The leading "x" uses one of the 255 places and leaves 254 for the two-byte characters.
    EXPECT_EQ(label->Caption(), "x" + Repeat("\xC3\xA4", 254));
}

TEST_F(Limits, AMegabyteTranslationIsCutWhenItIsAssigned)
{
    testing_support::MakeTranslationTable(FFolder.Folder(), "BIG", {"ENG", "SWE"},
                                          {{"Label", Repeat("\xC3\xA5", 500000)}, {"Panel", std::string(1 << 20, 'p')}});
    std::unique_ptr<TForm> form =
        ReadForm("object Panel1: TPanel\n Caption = 'Panel'\n object Label1: TLabel\n  Caption = 'Label'\n end\nend\n");
    TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
    dialog.SetTable("BIG");
    // An oversized translation is no error for the run: it reports success, and the captions end
    // up with 255 characters, whether these take one byte or two.
    EXPECT_TRUE(dialog.Execute(form.get()));
    EXPECT_EQ(Text(*form, "Label1.Caption"), Repeat("\xC3\xA5", 255));
    EXPECT_EQ(Text(*form, "Panel1.Caption"), std::string(255, 'p'));
}

TEST_F(Limits, KeysOfTenThousandCharactersFindNothingAndRaiseNothing)
{
    const std::string longKey(10000, 'k');
    // The second row is there to catch a key cut down too far: a lookup that fell back to "k"
    // would give "short".
    testing_support::MakeTranslationTable(FFolder.Folder(), "KEYS", {"ENG", "SWE"}, {{longKey, "found"}, {"k", "short"}});
    TTable table(nullptr);
    table.SetDatabaseName(FFolder.Folder());
    table.SetTableName("KEYS");
    table.SetIndexName("KEYS_ENG");
    table.Open();
    // SetKey must come first: it switches the table to filling in a search key, so that the
    // assignment below goes to the key and not to a record. GotoKey then looks for an exact match.
    table.SetKey();
    table.IndexFields(0)->SetAsString(longKey);  // a key field keeps its size
    // The key keeps 255 of the 10000 characters and so equals neither cell, which is why GotoKey
    // returns false and does not throw.
    EXPECT_EQ(table.IndexFields(0)->AsString(), std::string(255, 'k'));
    EXPECT_FALSE(table.GotoKey());

    const auto lookup = testing_support::RunProgram(
        testing_support::kLangtool,
        {"lookup", "--database", FFolder.Folder(), "--table", "KEYS", "--from", "ENG", "--to", "SWE", longKey});
    // Exit code 1 with nothing printed is how the tool reports a text it did not find, here with
    // the long key passed whole on the command line.
    EXPECT_EQ(lookup.ExitCode, 1) << lookup.Err;
    EXPECT_EQ(lookup.Out, "");
}

// ---------------------------------------------------------------------------
// NUL and broken UTF-8

TEST_F(Limits, ANulInsideATextIsKeptLookedUpAndWrittenBack)
{
    // The lengths are given because a string built from a plain literal would stop at the NUL. The
    // row for "Fo" is a trap: a lookup that ended at the NUL would match it and give "cut".
    testing_support::MakeTranslationTable(FFolder.Folder(), "NUL", {"ENG", "SWE"},
                                          {{std::string("Fo\0rm", 5), std::string("F\0sv", 4)}, {"Fo", "cut"}});
    std::unique_ptr<TForm> form = ReadForm("object Label1: TLabel\n Caption = 'Fo'#0'rm'\nend\n");
    EXPECT_EQ(Text(*form, "Label1.Caption"), std::string("Fo\0rm", 5));
    TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
    dialog.SetTable("NUL");
    EXPECT_TRUE(dialog.Execute(form.get()));
    EXPECT_EQ(Text(*form, "Label1.Caption"), std::string("F\0sv", 4));
    const std::string written = Write(*form);
    // The writer closes the quotes around the NUL and writes it as #0, the same form the
    // description above was read from.
    EXPECT_NE(written.find("Caption = 'F'#0'sv'"), std::string::npos) << written;
}

TEST_F(Limits, BrokenUtf8InATableCellStillGivesAFormThatWritesAndReads)
{
    // The literal is split after \xFF because a hex escape takes in as many hex digits as follow,
    // and "b" is one. \xFF occurs nowhere in UTF-8, \xC3 lacks its second byte, and the three
    // bytes for "Panel" encode a surrogate, which UTF-8 does not allow.
    testing_support::MakeTranslationTable(FFolder.Folder(), "BAD", {"ENG", "SWE"},
                                          {{"Label", "a\xFF" "b\xC3"}, {"Panel", "\xED\xA0\x80"}});
    std::unique_ptr<TForm> form =
        ReadForm("object Panel1: TPanel\n Caption = 'Panel'\n object Label1: TLabel\n  Caption = 'Label'\n end\nend\n");
    TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
    dialog.SetTable("BAD");
    EXPECT_TRUE(dialog.Execute(form.get()));
    // Each byte that is no character became U+FFFD.
    EXPECT_EQ(Text(*form, "Label1.Caption"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // The surrogate's three bytes are replaced one by one, which gives three marks and not a
    // single one.
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // The replaced text is well-formed, so it comes through writing and reading unchanged.
    std::unique_ptr<TComponent> again = ReadBack(*form);
    EXPECT_EQ(Text(*again, "Label1.Caption"), Text(*form, "Label1.Caption"));
}
