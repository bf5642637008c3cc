// Help files: indexing, finding the file, resolving help commands.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "vcl/help/Help.h"
#include "vcl/widgetset/WidgetSet.h"

namespace fs = std::filesystem;
using namespace vcl;

namespace {

// The parsed anchor list is compared whole, so order and number count as well as spelling. An id
// on a heading is an anchor while a name on a paragraph is not; commented-out markup is skipped;
// names differing in case stay two anchors, but an exact repeat collapses into its first
// occurrence. A quote left open at the end of the text still gives the name read so far.
TEST(HelpFileTest, FindsAnchorsInEveryWrittenForm)
{
    struct TCase {
        const char* Html;
        std::vector<std::string> Anchors;
    };
    const TCase cases[] = {
        {R"(<a name="context-1">x</a>)", {"context-1"}},
        {R"(<h2 id='context-2'>x</h2>)", {"context-2"}},
        {R"(<A NAME=context-3>x</A>)", {"context-3"}},
        {R"(<a href="#contents" name = "c" >)", {"c"}},
        {R"(<p name="not-an-anchor">)", {}},
        {R"(<!-- <a name="context-9"> --><a name="context-1">)", {"context-1"}},
        {R"(<a name="Context-1"><a name="context-1"><a name="context-1">)", {"Context-1", "context-1"}},
        {R"(<a name="">)", {}},
        {"no markup at all", {}},
        {R"(<a name="cut)", {"cut"}},
        {"\x01\x02<\xff\xfe", {}},
    };
    for (const TCase& c : cases) {
        THelpFile file = THelpFile::Parse(c.Html, "x.hlp", "x.hlp");
        EXPECT_EQ(file.Anchors(), c.Anchors) << c.Html;
    }
}

// The title has its surrounding white space trimmed and its entity decoded. Without a title
// element the third argument serves as title, not the path in the second.
TEST(HelpFileTest, TitleFromTheFileOrItsName)
{
    EXPECT_EQ(THelpFile::Parse("<title>\n  Easier &amp; more\n</title>", "/d/a.hlp", "a.hlp").Title(),
              "Easier & more");
    EXPECT_EQ(THelpFile::Parse("<p>no title</p>", "/d/a.hlp", "a.hlp").Title(), "a.hlp");
}

// An empty anchor stands for the top of the file, so a file without a "contents" anchor still has
// somewhere to open.
TEST(HelpFileTest, ContentsStartAtTheirAnchorOrTheTop)
{
    EXPECT_EQ(THelpFile::Parse(R"(<p>intro</p><a name="contents">)", "a", "a").ContentsAnchor(), "contents");
    EXPECT_EQ(THelpFile::Parse(R"(<a name="context-1">)", "a", "a").ContentsAnchor(), "");
}

// A context number maps to the anchor "context-" plus the number, and only if the file has it. The
// message is searched for the name with a quote directly before it, so the full path in quotes
// would not pass.
TEST(HelpFileTest, UnknownContextNamesFileAndContext)
{
    THelpFile file = THelpFile::Parse(R"(<a name="context-1">)", "/d/Lumera.hlp", "Lumera.hlp");
    EXPECT_EQ(file.ContextAnchor(1), "context-1");
    try {
        file.ContextAnchor(12);
        // Without this line a call that returns normally would let the test pass.
        FAIL() << "no error for a missing context";
    } catch (const EHelpError& e) {
        EXPECT_NE(e.Message().find("\"Lumera.hlp\""), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("12"), std::string::npos) << e.Message();
    }
}

// A scratch folder with a current folder and an executable's folder.
class HelpFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed is the same for the tests of one run; the test's name is what keeps their
        // folders apart.
        FRoot = fs::temp_directory_path() /
                ("help_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left its folder behind, and an old Lumera.hlp in it would break
        // the tests that expect to find nothing.
        fs::remove_all(FRoot);
        fs::create_directories(FRoot / "cwd");
        fs::create_directories(FRoot / "exe");
        // The current folder belongs to the whole process, so it is remembered here before the
        // change and put back in TearDown.
        FSaved = fs::current_path();
        fs::current_path(FRoot / "cwd");
    }
    void TearDown() override
    {
        // The scratch folder is left before it is deleted: some systems refuse to remove a current
        // folder, and later tests need one that exists.
        fs::current_path(FSaved);
        fs::remove_all(FRoot);
    }
    void Write(const fs::path& APath, const std::string& AText)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // search or a load looks for it.
        std::ofstream(APath, std::ios::binary) << AText;
    }
    std::string Exe() const { return (FRoot / "exe").string() + "/"; }

    fs::path FRoot;
    fs::path FSaved;
};

// The file is written to the executable's folder first and to the current folder second. The same
// call then changes its answer from nothing to the first and on to the second, which proves the
// precedence.
TEST_F(HelpFolders, BareNameCurrentFolderFirstThenExecutableFolder)
{
    EXPECT_EQ(FindHelpFile("Lumera.hlp", Exe()), "");
    Write(FRoot / "exe" / "Lumera.hlp", "exe");
    // Comparing as paths rather than strings keeps a different or doubled separator from failing
    // the test.
    EXPECT_EQ(fs::path(FindHelpFile("Lumera.hlp", Exe())), FRoot / "exe" / "Lumera.hlp");
    Write(FRoot / "cwd" / "Lumera.hlp", "cwd");
    EXPECT_EQ(fs::path(FindHelpFile("Lumera.hlp", Exe())), FRoot / "cwd" / "Lumera.hlp");
    // Names differ in case: no match on a case-sensitive file system.
    EXPECT_EQ(FindHelpFile("lumera.HLP", ""), "");
}

TEST_F(HelpFolders, NameWithFolderIsTakenAsItStands)
{
    Write(FRoot / "exe" / "Lumera.hlp", "exe");
    fs::create_directories(FRoot / "cwd" / "sub");
    // The folder sub exists but is empty, while the executable's folder holds a file of the same
    // base name. The empty result shows that the folder part is not dropped to search again.
    EXPECT_EQ(FindHelpFile("sub/Lumera.hlp", Exe()), "");
    const std::string full = (FRoot / "exe" / "Lumera.hlp").string();
    EXPECT_EQ(FindHelpFile(full, ""), full);
    EXPECT_EQ(FindHelpFile((FRoot / "exe").string(), ""), "") << "a folder is no help file";
    EXPECT_EQ(FindHelpFile("", Exe()), "");
}

TEST_F(HelpFolders, CommandsGiveTopicsOrErrorsNamingTheFile)
{
    Write(FRoot / "exe" / "Lumera.hlp",
          R"(<title>Demo</title><a name="contents"></a>start <a name="context-1"></a>one)");

    THelpTopic contents = ResolveHelpCommand("Lumera.hlp", HELP_CONTENTS, 0, Exe());
    EXPECT_EQ(contents.Action, THelpAction::ShowTopic);
    EXPECT_EQ(fs::path(contents.Path), FRoot / "exe" / "Lumera.hlp");
    EXPECT_EQ(contents.Anchor, "contents");
    EXPECT_EQ(contents.Title, "Demo");
    EXPECT_EQ(ResolveHelpCommand("Lumera.hlp", HELP_CONTEXT, 1, Exe()).Anchor, "context-1");
    // Quitting needs no help file, so a missing one is no error here, unlike in the first two rows
    // of the table below.
    EXPECT_EQ(ResolveHelpCommand("Missing.hlp", HELP_QUIT, 0, Exe()).Action, THelpAction::Quit);

    struct TCase {
        const char* File;
        int Command;
        std::int64_t Data;
        const char* MessagePart;
    };
    const TCase errors[] = {
        {"Missing.hlp", HELP_CONTENTS, 0, "\"Missing.hlp\""},
        {"Missing.hlp", HELP_CONTEXT, 1, "\"Missing.hlp\""},
        {"Lumera.hlp", HELP_CONTEXT, 2, "help context 2"},
        {"Lumera.hlp", 99, 0, "99"},
        {"", HELP_CONTENTS, 0, "No help file"},
    };
    for (const TCase& c : errors) {
        try {
            ResolveHelpCommand(c.File, c.Command, c.Data, Exe());
            // This failure does not end the test, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.File << " " << c.Command;
        } catch (const EHelpError& e) {
            EXPECT_NE(e.Message().find(c.MessagePart), std::string::npos) << e.Message();
        }
    }
}

TEST(DemoHelpFileTest, HasContentsAndContextOne)
{
    // The two literals join only because the macro expands to a string literal. The shipped demo
    // file is read here, so renaming its anchors or its title breaks this test.
    const std::string path = EASIER_SOURCE_DIR "/src/chanlang/help/Lumera.hlp";
    THelpFile file = THelpFile::Load(path, "Lumera.hlp");
    EXPECT_EQ(file.ContentsAnchor(), "contents");
    EXPECT_EQ(file.ContextAnchor(1), "context-1");
    EXPECT_EQ(file.Title(), "Easier Help");
}

}  // namespace
