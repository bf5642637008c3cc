// Every input a fuzz target (fuzz/) ever failed on, replayed through the
// target's own check: tests/fuzz_cases/<target>/<case>. A new crash's input
// goes there, under a name that says what it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/Harness.h"

namespace {

struct TTarget {
    const char* Folder;
    std::string (*Check)(std::string_view);
};

const TTarget kTargets[] = {
    {"form", fuzz::CheckForm},
    {"csv", fuzz::CheckCsv},
    {"translate", fuzz::CheckTranslate},
};

const std::filesystem::path kSource = EASIER_SOURCE_DIR;

std::string Content(const std::filesystem::path& APath)
{
    std::ifstream file(APath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(FuzzRegressions, EveryCaseFound)
{
    for (const TTarget& target : kTargets) {
        const std::filesystem::path folder = kSource / "tests/fuzz_cases" / target.Folder;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename() == ".keep")
                continue;
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(target.Check(Content(entry.path())), "");
        }
    }
}

// The seeds: the project's own forms and table pass every check.
TEST(FuzzRegressions, TheProjectsFormsAndTable)
{
    const std::string chanlang = Content(kSource / "src/chanlang/forms/Chanlang.dfm");
    const std::string picker = Content(kSource / "src/language/FormLanguage.dfm");
    const std::string strings = Content(kSource / "data/STRINGS.csv");
    ASSERT_FALSE(chanlang.empty() || picker.empty() || strings.empty());
    EXPECT_EQ(fuzz::CheckForm(chanlang), "");
    EXPECT_EQ(fuzz::CheckForm(picker), "");
    EXPECT_EQ(fuzz::CheckCsv(strings), "");
    EXPECT_EQ(fuzz::CheckTranslate(chanlang + "\f" + strings), "");
    EXPECT_EQ(fuzz::CheckTranslate(picker + "\f" + strings), "");
}
