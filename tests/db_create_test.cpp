// CreateTable on real files: the table with its fields and indexes opens
// and searches; refused definitions and failures leave no file; an
// existing file is never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"
#include "vcl/db/DbTables.h"

using namespace vcl;
using testing_support::TTempFolder;

namespace {

// Returns a new definition by value on each call, so a test can spoil its copy without touching
// another's. It is valid as it stands: the texts have sizes, and the integer field is accepted
// with size 0.
TTableDef Strings()
{
    return {"STRINGS",
            {{"ENG", {}, ftString, 255}, {"SWE", {}, ftString, 40}, {"N", {}, ftInteger, 0}},
            {{"STRINGS_ENG", {"ENG"}}, {"STRINGS_SWE", {"SWE"}}}};
}

// Creates, opens, writes and searches in one go, so the indexes are shown to work and not just to
// be listed.
TEST(CreateTable, MakesFieldsAndIndexesThatOpenAndSearch)
{
    TTempFolder folder;
    CreateTable(folder.Folder(), Strings());
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("STRINGS");
    // Chosen before Open: FindKey below searches the fields of this index, so its key is matched
    // against SWE and not the first field.
    table.SetIndexName("STRINGS_SWE");
    table.Open();
    ASSERT_EQ(table.FieldCount(), 3);
    EXPECT_EQ(table.Fields(0)->FieldName(), "ENG");
    EXPECT_EQ(table.Fields(1)->Size(), 40);
    EXPECT_EQ(table.Fields(2)->DataType(), ftInteger);
    TStringList indexes;
    table.GetIndexNames(indexes);
    EXPECT_EQ(indexes.Count(), 2);
    table.Append();
    table.Fields(0)->SetAsString("Form");
    // 'ä' as its two UTF-8 bytes. The 'r' that follows is no hex digit, so it ends the escape.
    table.Fields(1)->SetAsString("Formul\xC3\xA4r");
    table.Post();
    // The record was posted after opening, so a hit means that the index follows new records too.
    EXPECT_TRUE(table.FindKey({"Formul\xC3\xA4r"}));
    EXPECT_EQ(table.Fields(0)->AsString(), "Form");
}

TEST(CreateTable, RefusalsAndFailuresLeaveNoFile)
{
    TTempFolder folder;
    // Applies a change to a fresh definition and returns it, so each case below differs from a
    // valid table in just the point it tests.
    const auto with = [](auto AChange) {
        TTableDef def = Strings();
        AChange(def);
        return def;
    };
    struct TCase {
        const char* Title;
        // A string of its own, since the missing-folder case builds its path from a temporary.
        std::string Folder;
        TTableDef Def;
        const char* Message;
    };
    const TCase cases[] = {
        {"no fields", folder.Folder(), with([](TTableDef& ADef) { ADef.Fields.clear(); }), "at least one field"},
        {"text without size", folder.Folder(), with([](TTableDef& ADef) { ADef.Fields[1].Size = 0; }), "needs a size"},
        {"untyped field", folder.Folder(), with([](TTableDef& ADef) { ADef.Fields[2].DataType = ftUnknown; }),
         "has no type"},
        {"index on no field", folder.Folder(), with([](TTableDef& ADef) { ADef.Indexes[0].Fields = {"FIN"}; }),
         "unknown field 'FIN'"},
        {"table name with a folder", folder.Folder(), with([](TTableDef& ADef) { ADef.Name = "../STRINGS"; }),
         "names a folder"},
        {"missing folder", folder.Folder() + "none/", Strings(), "does not exist"},
        // Refused by the engine half way: the file made is removed again.
        {"two indexes of one name", folder.Folder(),
         with([](TTableDef& ADef) { ADef.Indexes[1].Name = "STRINGS_ENG"; }), "STRINGS_ENG"},
        {"two fields of one name", folder.Folder(), with([](TTableDef& ADef) {
             // SQLite compares column names without regard to case, so "eng" collides with "ENG".
             ADef.Fields[1].Name = "eng";
             // The last index names SWE, which the rename has removed. Left in, it would be
             // refused as an index on an unknown field before the duplicate column is reached.
             ADef.Indexes.pop_back();
         }),
         "duplicate column"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        // Caught by hand instead of with EXPECT_THROW, because the message is checked as well as
        // the type.
        try {
            CreateTable(c.Folder, c.Def);
            ADD_FAILURE() << "created";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        // The folder is shared by the cases, so it must be empty after each one. This also shows
        // that the missing folder "none" was not created on the way.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    }

    // An existing file, a database or not, stays as it was.
    std::ofstream(folder.Path() / "STRINGS.db") << "not a database";
    // The definition is valid, so the existing file is the one ground for refusal. The temporary
    // stream above closed at the end of its statement, so its text is already on disk.
    EXPECT_THROW(CreateTable(folder.Folder(), Strings()), EDatabaseError);
    std::ifstream in(folder.Path() / "STRINGS.db");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a database");
}

}  // namespace
