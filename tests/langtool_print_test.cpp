// `langtool print` through the built binary: usage, errors with their
// positions, the normal form, unknown root classes, the program's own forms.
#include <gtest/gtest.h>

#include <fstream>

#include "support/Processes.h"
#include "support/TempFolder.h"

namespace {

using testing_support::kLangtool;
using TRun = testing_support::TProcessResult;

// Each test gets its own temporary folder, which is also the tool's working directory. Bare names
// such as "Bad.dfm" therefore resolve there, and error messages carry no machine-dependent path,
// so they can be compared in full.
class LangtoolPrint : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so an unbuilt tool shows up as that
    // and not as a string of wrong exit codes.
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kLangtool)) << kLangtool << " is not built";
    }

    std::string Write(const std::string& AName, const std::string& AText)
    {
        const std::filesystem::path path = FFolder.Path() / AName;
        // Binary mode keeps "\r\n" as written. The unnamed stream is destroyed at the end of the
        // statement, which flushes and closes the file before langtool opens it.
        std::ofstream(path, std::ios::binary) << AText;
        return path.string();
    }

    // Runs langtool with AArgs in the temporary folder.
    TRun Run(const std::vector<std::string>& AArgs)
    {
        return testing_support::RunProgram(kLangtool, AArgs, FFolder.Path().string());
    }

    testing_support::TTempFolder FFolder;
};

}  // namespace

TEST_F(LangtoolPrint, UsageAndUnreadableInput)
{
    Write("Ok.dfm", "object R: TComponent\nend\n");
    // Columns count from 1: after two blanks "Tag" fills 3 to 5 and the 5 stands at 7, hence 2:7
    // below. In Float.dfm the value starts at 9.
    Write("Bad.dfm", "object R: TComponent\n  Tag 5\nend\n");
    Write("Float.dfm", "object R: TComponent\n  Tag = 1.5\nend\n");
    Write("Unknown.dfm", "object R: TComponent\n  Caption = 'x'\nend\n");
    struct Case {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Err;
    };
    // Status 2 means the command line was wrong, 3 that the form could not be opened, read or
    // parsed. The texts are compared whole, so rewording a message means changing this table too.
    const Case cases[] = {
        {{"print"}, 2, "langtool print: the argument FORM is missing; see 'langtool print --help'\n"},
        {{"print", "Ok.dfm", "Bad.dfm"}, 2,
         "langtool print: unexpected argument 'Bad.dfm'; see 'langtool print --help'\n"},
        {{"print", "--verbose", "Ok.dfm"}, 2,
         "langtool print: unknown option '--verbose' (an argument that starts with '-' goes after '--'); "
         "see 'langtool print --help'\n"},
        {{"print", "Missing.dfm"}, 3, "Missing.dfm: cannot open: No such file or directory\n"},
        {{"print", "."}, 3, ".: cannot read: it is a directory\n"},
        {{"print", "Bad.dfm"}, 3, "Bad.dfm:2:7: expected '=' after property name, found '5'\n"},
        {{"print", "Float.dfm"}, 3, "Float.dfm:2:9: expected an integer for Tag, found the number 1.5\n"},
        {{"print", "Unknown.dfm"}, 3, "Unknown.dfm:2:3: unknown property 'Caption' of TComponent\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Args.back();
        EXPECT_EQ(run.Err, c.Err) << c.Args.back();
        // A failed print must leave standard output empty, so that a redirected result never holds
        // half a form.
        EXPECT_EQ(run.Out, "") << c.Args.back();
    }

    // The help, also asked for after an argument, names the argument and
    // the option and explains every exit status the cases above give.
    const TRun help = Run({"print", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Err, "");
    // rfind with start position 0 can only match at the very beginning, so this is a prefix test.
    EXPECT_EQ(help.Out.rfind("usage: langtool print FORM [--encoding NAME]\n", 0), 0u) << help.Out;
    for (const char* part : {"\narguments:\n  FORM ", "\n  --encoding NAME ", "\nexit status:\n  0  success\n",
                             "\n  2  bad usage", "\n  3  "})
        EXPECT_NE(help.Out.find(part), std::string::npos) << part << " in:\n" << help.Out;
    // Bad.dfm alone ends with 3. Getting 0 and the same help text shows that -h wins before the
    // form is parsed.
    const TRun late = Run({"print", "Bad.dfm", "-h"});
    EXPECT_EQ(late.ExitCode, 0);
    EXPECT_EQ(late.Out, help.Out);
    EXPECT_EQ(late.Err, "");
}

TEST_F(LangtoolPrint, WritesTheNormalForm)
{
    Write("Plain.dfm", "object Root: TComponent\r\n  tag = 5\r\n  Left = 0\r\n  Top = -2\r\nend\r\n");
    const TRun run = Run({"print", "Plain.dfm"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Three things change: "tag" takes the declared spelling "Tag", "Left = 0" is dropped while
    // the nonzero Top stays, and CRLF becomes LF.
    EXPECT_EQ(run.Out, "object Root: TComponent\n  Tag = 5\n  Top = -2\nend\n");
    EXPECT_EQ(run.Err, "");
}

TEST_F(LangtoolPrint, UnknownRootClassIsReadAsAFormAndKeepsItsName)
{
    Write("Other.dfm",
          "object Other1: TOtherForm\n  Caption = 'Other'\n  OnCreate = OtherCreate\n"
          "  object Label1: TLabel\n    Caption = 'Hi'\n  end\nend\n");
    const TRun run = Run({"print", "Other.dfm"});
    // Fatal, because the searches below mean nothing without a printed form.
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind("object Other1: TOtherForm\n", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("\n  Caption = 'Other'\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\n  OnCreate = OtherCreate\n"), std::string::npos) << run.Out;  // not bound
    EXPECT_NE(run.Out.find("\n  object Label1: TLabel\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\n    Caption = 'Hi'\n"), std::string::npos) << run.Out;

    // A child of a class nobody knows is still an error.
    Write("Child.dfm", "object Other1: TOtherForm\n  object X: TOtherControl\n  end\nend\n");
    const TRun child = Run({"print", "Child.dfm"});
    EXPECT_EQ(child.ExitCode, 3);
    // Only the root may have an unknown class. The position is that of the class name: "  object
    // X: " takes twelve columns, so it starts at 13.
    EXPECT_EQ(child.Err, "Child.dfm:2:13: unknown class 'TOtherControl'\n");
}

TEST_F(LangtoolPrint, TheProgramsOwnFormsPrintToAFixedPoint)
{
    // The normal form of a description prints as itself.
    for (const char* form : {"src/chanlang/forms/Chanlang.dfm", "src/language/FormLanguage.dfm"}) {
        SCOPED_TRACE(form);
        // The tool runs in the temporary folder, where a path relative to the source tree would
        // not resolve, hence the prefix.
        const TRun first = Run({"print", std::string(EASIER_SOURCE_DIR "/") + form});
        EXPECT_EQ(first.ExitCode, 0) << first.Err;
        EXPECT_EQ(first.Err, "");
        // Without a first output there is nothing to print again; continue still lets the other
        // form be checked.
        if (first.ExitCode != 0)
            continue;
        Write("Normal.dfm", first.Out);
        const TRun second = Run({"print", "Normal.dfm"});
        EXPECT_EQ(second.ExitCode, 0) << second.Err;
        // The comparison is with the first output and not with the source file, which need not be
        // in normal form itself.
        EXPECT_EQ(second.Out, first.Out);
    }
}
