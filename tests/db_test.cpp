// The table layer on real SQLite files: opening and its failures, the key
// search, hostile names, editing, the cursor and the data-source links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "support/Sql.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"

using namespace vcl;
using testing_support::ExecSql;
using testing_support::QueryInteger;
using testing_support::TTempFolder;

namespace {

// Joins with the path operator, which puts in the separator. TTempFolder::Folder() is instead
// joined by plain concatenation in the tests below.
std::string FileIn(const TTempFolder& AFolder, const std::string& AName) { return (AFolder.Path() / AName).string(); }

// The names in AFolder, for checking that nothing was created.
std::set<std::string> Entries(const TTempFolder& AFolder)
{
    // A set, because directory iteration has no fixed order; two listings of the same names then
    // compare equal.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// The tests below depend on this content: four rows in this order, 'Blank' with NULL in SWE and an
// empty text in FIN, and four schema entries (one table, three indexes). The ENG and SWE indexes
// compare bytes, while the FIN index ignores the case of ASCII letters.
const char* const kStringsSql = R"(
CREATE TABLE STRINGS (ENG CHAR(255), SWE CHAR(255), FIN CHAR(255));
INSERT INTO STRINGS VALUES ('Easier', 'Enklare', 'Helpompi');
INSERT INTO STRINGS VALUES ('Much', 'Mycket', 'Paljon');
INSERT INTO STRINGS VALUES ('Blank', NULL, '');
INSERT INTO STRINGS VALUES ('Only', 'Bara', 'Vain');
CREATE INDEX STRINGS_ENG ON STRINGS (ENG);
CREATE INDEX STRINGS_SWE ON STRINGS (SWE);
CREATE INDEX STRINGS_FIN ON STRINGS (FIN COLLATE NOCASE);
)";

// The declared lengths matter: persistent fields are checked against them on opening, ID with 20
// and TYPE with 1.
const char* const kAccessorSql = R"(
CREATE TABLE ACCESSOR (ID CHAR(20), NAME CHAR(50), TYPE CHAR(1), NOTE CHAR(10));
INSERT INTO ACCESSOR VALUES ('A1', 'First', 'C', 'x');
INSERT INTO ACCESSOR VALUES ('A2', 'Second', 'P', 'y');
)";

// Gives each test a new folder with a new STRINGS.db. Folder is declared before Owner, so Owner
// and the tables it still owns are destroyed first, while the file is there.
struct TStringsFixture : ::testing::Test {
    TTempFolder Folder;
    TComponent Owner{nullptr};
    void SetUp() override { ExecSql(FileIn(Folder, "STRINGS.db"), kStringsSql); }

    // The table belongs to Owner, so a test may leave it or delete it early. An empty AIndex opens
    // the table without an index, and key searches then raise.
    TTable* OpenStrings(const std::string& AIndex)
    {
        auto* table = new TTable(&Owner);
        table->SetDatabaseName(Folder.Folder());
        table->SetTableName("STRINGS");
        table->SetIndexName(AIndex);
        table->Open();
        return table;
    }
};

// The lookup as a translation run makes it: key into the index's first
// field, exact search, the target column's text.
std::optional<std::string> Lookup(TTable& ATable, const std::string& AKey, int ATargetColumn)
{
    // The order is fixed: SetKey starts a key, the assignment to the index field then goes into
    // that key and not into the record, and GotoKey searches for it. No edit state is needed for
    // this.
    ATable.SetKey();
    ATable.IndexFields(0)->SetAsString(AKey);
    if (!ATable.GotoKey())
        return std::nullopt;
    // A record found with a NULL or empty target gives "", which stays distinct from the nullopt
    // of a miss.
    return ATable.Fields(ATargetColumn)->AsString();
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening

TEST(TableOpen, FailuresRaiseDatabaseErrorsNamingWhatIsMissingAndCreateNothing)
{
    // Each case prepares the folder, configures a new table and expects Open to raise with a given
    // piece of text. Prepare may be null, when the folder is to stay empty.
    struct TCase {
        const char* Title;
        std::function<void(TTempFolder&)> Prepare;
        std::function<void(TTable&, TComponent&, const TTempFolder&)> Configure;
        const char* Expected;  // in the message
    };
    // Attaches persistent fields before opening. ID is given no size and keeps the default of 20,
    // which matches its CHAR(20) column, so a mismatch can come only from NAME or TYPE.
    const auto accessorFields = [](TTable& ATable, TComponent& AOwner, int ANameSize, bool AWithType) {
        auto* id = new TStringField(&AOwner);
        id->SetFieldName("ID");
        id->SetDataSet(&ATable);
        auto* name = new TStringField(&AOwner);
        name->SetFieldName("NAME");
        name->SetSize(ANameSize);
        name->SetDataSet(&ATable);
        if (AWithType) {
            auto* type = new TStringField(&AOwner);
            type->SetFieldName("TYPE");
            type->SetSize(1);
            type->SetDataSet(&ATable);
        }
    };
    // Makes a configuring function for the plain cases. The names are captured as pointers by
    // value, which holds because the callers pass string literals.
    const auto table = [](const char* AName, const char* AIndex = "") {
        return [=](TTable& ATable, TComponent&, const TTempFolder& AFolder) {
            ATable.SetDatabaseName(AFolder.Folder());
            ATable.SetTableName(AName);
            ATable.SetIndexName(AIndex);
        };
    };
    // The cases go through the stages of opening: folder, file, database format, table, index,
    // then fields. SQLite takes a file of zero bytes as an empty database, so that case fails at
    // the table and not as "not a database".
    const TCase cases[] = {
        {"no folder", nullptr,
         [](TTable& t, TComponent&, const TTempFolder& f) {
             t.SetDatabaseName(f.Folder() + "missing/");
             t.SetTableName("STRINGS");
         },
         "missing/' does not exist"},
        {"no file", nullptr, table("STRINGS"), "STRINGS.db does not exist"},
        {"not a database",
         [](TTempFolder& f) { std::ofstream(FileIn(f, "STRINGS.db")) << "ENG,SWE\nThis,Detta\n"; },
         table("STRINGS"), "not a database"},
        {"empty file is no table", [](TTempFolder& f) { std::ofstream(FileIn(f, "STRINGS.db")); }, table("STRINGS"),
         "Table 'STRINGS' not found"},
        {"no such table", [](TTempFolder& f) { ExecSql(FileIn(f, "STRINGS.db"), "CREATE TABLE OTHER (ENG CHAR(9))"); },
         table("STRINGS"), "Table 'STRINGS' not found in"},
        {"no such index", [](TTempFolder& f) { ExecSql(FileIn(f, "STRINGS.db"), kStringsSql); },
         table("STRINGS", "STRINGS_DEU"), "Index 'STRINGS_DEU' not found in"},
        {"index of another table",
         [](TTempFolder& f) {
             // T2_A does exist in the file, so the check must look at the table an index belongs
             // to and not just at its name.
             ExecSql(FileIn(f, "STRINGS.db"), std::string(kStringsSql) + "CREATE TABLE T2 (A CHAR(1)); CREATE INDEX T2_A ON T2 (A);");
         },
         table("STRINGS", "T2_A"), "belongs to table 'T2'"},
        {"symbolic link",
         [](TTempFolder& f) {
             ExecSql(FileIn(f, "REAL.db"), kStringsSql);
             // The link leads to a valid database with the right table, so the refusal is for the
             // link itself.
             std::filesystem::create_symlink(FileIn(f, "REAL.db"), FileIn(f, "STRINGS.db"));
         },
         table("STRINGS"), "symbolic link"},
        {"unsupported table type", [](TTempFolder& f) { ExecSql(FileIn(f, "STRINGS.db"), kStringsSql); },
         [](TTable& t, TComponent&, const TTempFolder& f) {
             t.SetDatabaseName(f.Folder());
             t.SetTableName("STRINGS");
             // The file and the table are fine; the table type alone makes Open fail.
             t.SetTableType(ttParadox);
         },
         "not supported"},
        {"persistent field missing",
         [](TTempFolder& f) { ExecSql(FileIn(f, "ACCESSOR.db"), "CREATE TABLE ACCESSOR (ID CHAR(20), NAME CHAR(50))"); },
         [&](TTable& t, TComponent& o, const TTempFolder& f) {
             // table() returns a function, which is called at once to set the names; the
             // persistent fields come after it.
             table("ACCESSOR")(t, o, f);
             accessorFields(t, o, 50, true);
         },
         "Field 'TYPE'"},
        {"NAME 40 wide instead of 50",
         [](TTempFolder& f) {
             ExecSql(FileIn(f, "ACCESSOR.db"), "CREATE TABLE ACCESSOR (ID CHAR(20), NAME CHAR(40), TYPE CHAR(1))");
         },
         [&](TTable& t, TComponent& o, const TTempFolder& f) {
             table("ACCESSOR")(t, o, f);
             // ID and TYPE agree with the file, which leaves NAME, 50 against 40, as the one
             // mismatch.
             accessorFields(t, o, 50, true);
         },
         "Field 'NAME'"},
        {"field of another kind", [](TTempFolder& f) { ExecSql(FileIn(f, "ACCESSOR.db"), kAccessorSql); },
         [&](TTable& t, TComponent& o, const TTempFolder& f) {
             table("ACCESSOR")(t, o, f);
             // An integer field on a CHAR column: here the kind of the field is compared, not its
             // size.
             auto* id = new TIntegerField(&o);
             id->SetFieldName("ID");
             id->SetDataSet(&t);
         },
         "is a integer field, but column ID"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        TTempFolder folder;
        if (c.Prepare)
            c.Prepare(folder);
        // Taken after Prepare, so the files it made count as already there and anything more comes
        // from Open.
        const auto before = Entries(folder);
        TComponent owner(nullptr);
        auto* t = new TTable(&owner);
        c.Configure(*t, owner, folder);
        // Three or one for the cases with persistent fields, otherwise 0. A failed Open must
        // neither drop those fields nor leave default ones behind.
        const int fieldsBefore = t->FieldCount();
        try {
            t->Open();
            // Records the failure without leaving the test, so the state checks and the remaining
            // cases still run.
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
        EXPECT_FALSE(t->Active());
        EXPECT_EQ(t->FieldCount(), fieldsBefore);
        EXPECT_EQ(Entries(folder), before);
    }
}

TEST(TableOpen, MismatchMessageNamesTheFieldItsSizeAndTheColumn)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "ACCESSOR.db"), "CREATE TABLE ACCESSOR (ID CHAR(20), NAME CHAR(40), TYPE CHAR(1))");
    TComponent owner(nullptr);
    auto* table = new TTable(&owner);
    table->SetDatabaseName(folder.Folder());
    table->SetTableName("ACCESSOR");
    auto* name = new TStringField(&owner);
    // The component name differs from the field name, so the message can be seen to give both.
    name->SetName("Table1NAME");
    name->SetFieldName("NAME");
    name->SetSize(50);
    name->SetDataSet(table);
    try {
        table->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        // The whole message is compared, so its wording is part of the contract. The path is built
        // from the folder because it differs from run to run.
        EXPECT_STREQ(e.what(), ("Field 'NAME' (Table1NAME) has the size 50, but column NAME of table 'ACCESSOR' in " +
                                folder.Folder() + "ACCESSOR.db is CHAR(40)")
                                   .c_str());
    }
}

// Once a table has persistent fields, opening adds no default fields for the other columns, and
// closing unbinds the persistent ones without destroying them.
TEST(TableOpen, PersistentFieldsAreTheOnlyFieldsAndSurviveClosing)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "ACCESSOR.db"), kAccessorSql);
    TComponent form(nullptr);
    auto* table = new TTable(&form);
    table->SetDatabaseName(folder.Folder());
    table->SetTableName("ACCESSOR");
    // Attached in the opposite order to the columns, to tell a field's index from its column
    // number.
    for (const char* fieldName : {"TYPE", "ID"}) {
        auto* field = new TStringField(&form);
        field->SetFieldName(fieldName);
        // Each size must equal the declared length, 1 for TYPE and 20 for ID, or Open would refuse
        // the field.
        field->SetSize(fieldName[0] == 'T' ? 1 : 20);
        field->SetDataSet(table);
    }
    table->Open();
    ASSERT_EQ(table->FieldCount(), 2);
    EXPECT_FALSE(table->DefaultFields());
    // Fields are numbered in the order they were attached, so index 0 is TYPE although it is the
    // third column.
    EXPECT_EQ(table->Fields(0)->AsString(), "C");
    EXPECT_EQ(table->Fields(1)->AsString(), "A1");
    // FieldNo is the column's place in the table counted from 1. ID is the first column, so it is
    // 1 here and index 1 as well only by coincidence.
    EXPECT_EQ(table->Fields(1)->FieldNo(), 1);
    EXPECT_EQ(table->FindField("NOTE"), nullptr);
    std::vector<TComponent*> children;
    // The fields are owned by the form but listed as children of the table; that is how they get
    // written inside it.
    table->GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
    EXPECT_EQ(children.size(), 2u);
    table->Close();
    EXPECT_EQ(table->FieldCount(), 2);
    // A closed table binds its fields to no column: the number falls back to 0 and the value to
    // null.
    EXPECT_EQ(table->Fields(0)->FieldNo(), 0);
    EXPECT_TRUE(table->Fields(0)->IsNull());
}

// Without persistent fields the table makes one field for each column on opening and frees them on
// closing, so pointers to them are not valid past Close.
TEST(TableOpen, DefaultFieldsFollowTheDeclaredTypesAndGoOnClosing)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "T.db"),
           "CREATE TABLE T (A VARCHAR(7), B INTEGER, C REAL, D BOOLEAN, E TEXT, F CHARACTER(3));"
           "INSERT INTO T VALUES ('x', 42, 2.5, 1, 'long text', 'abc');");
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("T");
    table.Open();
    struct TExpect {
        const char* Class;
        int Size;
        const char* Text;
    };
    // The length in the declaration becomes the size, as in VARCHAR(7). TEXT has no length and
    // gets 255, and the kinds other than text have size 0.
    const TExpect expected[] = {{"TStringField", 7, "x"},    {"TIntegerField", 0, "42"},  {"TFloatField", 0, "2.5"},
                                {"TBooleanField", 0, "True"}, {"TStringField", 255, "long text"}, {"TStringField", 3, "abc"}};
    ASSERT_EQ(table.FieldCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.Fields(i)->ClassName(), expected[i].Class);
        EXPECT_EQ(table.Fields(i)->Size(), expected[i].Size);
        EXPECT_EQ(table.Fields(i)->AsString(), expected[i].Text);
        // Default fields belong to the table, unlike persistent ones, which belong to the form.
        EXPECT_EQ(table.Fields(i)->Owner(), &table);
    }
    // An index out of range raises EListError, while an unknown name raises EDatabaseError;
    // callers must catch the right one.
    EXPECT_THROW(table.Fields(6), EListError);
    EXPECT_THROW(table.Fields(-1), EListError);
    EXPECT_THROW(table.FieldByName("Z"), EDatabaseError);
    // The column is declared as B, so field names are found without regard to case.
    EXPECT_EQ(table.FieldByName("b")->AsInteger(), 42);
    table.Close();
    EXPECT_EQ(table.FieldCount(), 0);
    // Checked besides the field count, since a field left over would still be an owned component.
    EXPECT_EQ(table.ComponentCount(), 0);
}

TEST_F(TStringsFixture, GetFieldNamesClearsTheListAndKeepsTableOrder)
{
    // ORDER is an SQL keyword, so the name works only when quoted. The columns are in neither
    // alphabetical order nor that of STRINGS, so sorting them would show.
    ExecSql(FileIn(Folder, "ORDER.db"), "CREATE TABLE \"ORDER\" (FIN CHAR(9), ENG CHAR(9), DEU CHAR(9), SWE CHAR(9))");
    TTable table(nullptr);
    table.SetDatabaseName(Folder.Folder());
    table.SetTableName("ORDER");
    TStringList names{"stale"};
    table.GetFieldNames(names);  // closed: the table's columns
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"FIN", "ENG", "DEU", "SWE"}));
    table.Open();
    // Five old entries against four columns: overwriting in place would leave "e" at the end.
    names.SetStrings(std::vector<std::string>{"a", "b", "c", "d", "e"});
    table.GetFieldNames(names);
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"FIN", "ENG", "DEU", "SWE"}));
}

// ---------------------------------------------------------------------------
// Key search

TEST_F(TStringsFixture, LookupsSearchOnlyTheIndexedColumn)
{
    struct TCase {
        const char* Index;
        const char* Key;
        int Target;
        std::optional<std::string> Expected;
    };
    // The third number is the target column: 0 is ENG, 1 is SWE and 2 is FIN.
    const TCase cases[] = {
        {"STRINGS_ENG", "Easier", 1, "Enklare"},
        {"STRINGS_ENG", "Much", 2, "Paljon"},
        {"STRINGS_ENG", "Blank", 1, ""},      // NULL target cell
        {"STRINGS_ENG", "Blank", 2, ""},      // empty target cell
        {"STRINGS_ENG", "Nothing", 1, std::nullopt},
        {"STRINGS_ENG", "Enklare", 1, std::nullopt},  // only in SWE
        {"STRINGS_ENG", "easier", 1, std::nullopt},   // binary index: case counts
        {"STRINGS_ENG", "", 1, std::nullopt},
        {"STRINGS_SWE", "Mycket", 0, "Much"},  // key is not the first column
        {"STRINGS_SWE", "Bara", 2, "Vain"},
        {"STRINGS_SWE", "Much", 1, std::nullopt},
        {"STRINGS_FIN", "helpompi", 0, "Easier"},  // the index's NOCASE decides
        {"STRINGS_FIN", "PALJON", 1, "Mycket"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Index) + " " + c.Key);
        // A new table for each case, so neither the key nor the cursor position carries over.
        TTable* table = OpenStrings(c.Index);
        EXPECT_EQ(table->IndexFieldCount(), 1);
        EXPECT_EQ(Lookup(*table, c.Key, c.Target), c.Expected);
        // Hit or miss, the search leaves the key state and returns to browsing.
        EXPECT_EQ(table->State(), dsBrowse);
        delete table;
    }
}

// Searches repeat on one open table, inside a read batch and after it, with hits and misses mixed.
TEST_F(TStringsFixture, ManyLookupsOnOneOpeningInsideAReadBatch)
{
    TTable* table = OpenStrings("STRINGS_ENG");
    EXPECT_EQ(table->IndexFields(0)->FieldName(), "ENG");
    {
        // The batch lasts until the end of this block. It must be over before the insert below,
        // which comes from another connection.
        TTable::TReadBatch batch(*table);
        EXPECT_TRUE(table->InReadBatch());
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(Lookup(*table, "Much", 1), "Mycket");
            EXPECT_EQ(Lookup(*table, "Missing", 1), std::nullopt);
            EXPECT_EQ(table->Fields(1)->AsString(), "Mycket");  // a miss leaves the cursor
            EXPECT_EQ(Lookup(*table, "Only", 2), "Vain");
        }
    }
    EXPECT_FALSE(table->InReadBatch());
    // The batch has ended: another connection can write.
    ExecSql(FileIn(Folder, "STRINGS.db"), "INSERT INTO STRINGS VALUES ('New', 'Ny', 'Uusi')");
    EXPECT_EQ(Lookup(*table, "New", 1), "Ny");
    // After a search the cursor goes on from the record found.
    ASSERT_TRUE(table->FindKey({"Blank"}));
    // Next follows the table's order and not the index's: 'Only' was inserted right after 'Blank',
    // whereas by ENG the next would be 'Easier'.
    table->Next();
    EXPECT_EQ(table->Fields(0)->AsString(), "Only");
}

TEST_F(TStringsFixture, EveryColumnReadsRightWhateverTheSearchesBeforeRead)
{
    // Searches learn which columns are read; a column read for the first
    // time after a search is still the found record's.
    TTable* table = OpenStrings("STRINGS_ENG");
    EXPECT_EQ(Lookup(*table, "Easier", 1), "Enklare");
    EXPECT_EQ(Lookup(*table, "Much", 1), "Mycket");
    // FIN was not read by the lookups before. It must come from the record of 'Much' and not from
    // that of 'Easier', found earlier.
    EXPECT_EQ(table->Fields(2)->AsString(), "Paljon");
    EXPECT_EQ(table->Fields(0)->AsString(), "Much");
    ASSERT_TRUE(table->FindKey({"Only"}));
    // Two searches in a row without a read: the second must replace the first completely.
    ASSERT_TRUE(table->FindKey({"Easier"}));  // nothing read in between
    EXPECT_EQ(table->Fields(2)->AsString(), "Helpompi");
    // An edit after a search keeps the columns it did not touch.
    ASSERT_TRUE(table->FindKey({"Only"}));
    table->Edit();
    table->Fields(1)->SetAsString("Endast");
    table->Post();
    // Opened again over SWE, the column just edited, so the lookup shows that the index took the
    // new value and that FIN and ENG kept theirs.
    delete table;
    table = OpenStrings("STRINGS_SWE");
    EXPECT_EQ(Lookup(*table, "Endast", 2), "Vain");
    EXPECT_EQ(table->Fields(0)->AsString(), "Only");
}

TEST_F(TStringsFixture, AnEngineFailureDuringTheSearchIsNotFound)
{
    TTable* table = OpenStrings("STRINGS_ENG");
    // The file loses every page but the first under the open table: the
    // index pages can no longer be read.
    std::filesystem::resize_file(FileIn(Folder, "STRINGS.db"), 4096);
    // A read error during the search is reported as a miss and raises nothing, so a caller cannot
    // tell it from an absent key.
    EXPECT_EQ(Lookup(*table, "Much", 1), std::nullopt);
    EXPECT_EQ(table->State(), dsBrowse);
}

TEST_F(TStringsFixture, AnExclusiveTableLocksOthersOutUntilItCloses)
{
    // Another connection that does not wait: busy while the table is open.
    const auto othersCanRead = [&] {
        // The helper gives an error back as text in angle brackets. The count and the lock message
        // are the two answers expected; anything else fails the test.
        const std::string answer = testing_support::QuerySql(FileIn(Folder, "STRINGS.db"), "SELECT count(*) FROM STRINGS");
        EXPECT_TRUE(answer == "4" || answer == "<database is locked>") << answer;
        return answer == "4";
    };
    auto* table = new TTable(&Owner);
    table->SetDatabaseName(Folder.Folder());
    table->SetTableName("STRINGS");
    table->SetIndexName("STRINGS_ENG");
    // Set before Open, which is when the lock is taken.
    table->SetExclusive(true);
    table->Open();
    EXPECT_FALSE(othersCanRead());
    // The lock keeps out other connections; the table's own searches go on.
    EXPECT_EQ(Lookup(*table, "Much", 1), "Mycket");
    table->Close();
    EXPECT_TRUE(othersCanRead());
    delete table;
    // Opened without the exclusive setting, the table lets others read, so the lock above came
    // from that setting.
    table = OpenStrings("STRINGS_ENG");
    EXPECT_TRUE(othersCanRead());
}

TEST_F(TStringsFixture, KeyErrorsOfTheLayerRaise)
{
    // Open but without an index: there are no index fields, and both starting and running a key
    // search raise.
    TTable* table = OpenStrings("");
    EXPECT_EQ(table->IndexFieldCount(), 0);
    EXPECT_THROW(table->IndexFields(0), EListError);
    EXPECT_THROW(table->SetKey(), EDatabaseError);
    EXPECT_THROW(table->GotoKey(), EDatabaseError);
    table->Close();
    EXPECT_THROW(table->SetKey(), EDatabaseError);
    // The default fields went with Close, so even index 0 is out of range.
    EXPECT_THROW(table->Fields(0), EListError);
}

// ---------------------------------------------------------------------------
// Hostile names

TEST(TableNames, HostileTableAndIndexNamesOnlyFailToOpen)
{
    TTempFolder folder;
    const std::string path = FileIn(folder, "STRINGS.db");
    ExecSql(path, kStringsSql);
    // Quotes, statement separators and a path: pasted unquoted into SQL or a file name, these
    // would do something other than name a table.
    const char* const tables[] = {
        "STRINGS\"; DROP TABLE STRINGS; --",
        "STRINGS' OR '1'='1",
        "x\" (a); DELETE FROM STRINGS; SELECT \"",
        "../STRINGS",
    };
    // "sqlite_master" is a name SQLite knows, but it is a table, so it must not pass as an index.
    const char* const indexes[] = {
        "STRINGS_ENG\"; DROP TABLE STRINGS; --",
        "STRINGS_ENG\" WHERE 1; DELETE FROM STRINGS; --",
        "sqlite_master",
        "STRINGS_ENG' OR 1=1 --",
    };
    // Each try uses a new table object and must fail with a database error, leaving the table
    // closed.
    const auto tryOpen = [&](const std::string& ATable, const std::string& AIndex, const std::string& AFile) {
        SCOPED_TRACE(ATable + " / " + AIndex);
        // A file named after the hostile table, holding the real one.
        if (!AFile.empty())
            ExecSql(FileIn(folder, AFile), kStringsSql);
        TTable table(nullptr);
        table.SetDatabaseName(folder.Folder());
        table.SetTableName(ATable);
        table.SetIndexName(AIndex);
        EXPECT_THROW(table.Open(), EDatabaseError);
        EXPECT_FALSE(table.Active());
    };
    // With a file of the matching name present, opening gets past the file check and fails on the
    // table name. A name with '/' cannot be a file in this folder, so it gets none.
    for (const char* name : tables)
        tryOpen(name, "", std::string(name).find('/') == std::string::npos ? std::string(name) + ".db" : "");
    // STRINGS.db and its table are already there, so no file is added and the index name is what
    // fails.
    for (const char* name : indexes)
        tryOpen("STRINGS", name, "");
    // Four rows and, below, four schema entries, as kStringsSql made them: no part of a name was
    // run as SQL.
    EXPECT_EQ(QueryInteger(path, "SELECT count(*) FROM STRINGS"), 4);
    EXPECT_EQ(QueryInteger(path, "SELECT count(*) FROM sqlite_schema"), 4);
}

TEST(TableNames, NamesWithQuotesOpenWhenTheyExist)
{
    TTempFolder folder;
    // The plain name. In the SQL below each quote inside an identifier is doubled, and the file
    // carries the name as it is.
    const std::string name = "we\"ird; name";
    ExecSql(FileIn(folder, name + ".db"),
           "CREATE TABLE \"we\"\"ird; name\" (\"E\"\"N\" CHAR(9), S CHAR(9));"
           "INSERT INTO \"we\"\"ird; name\" VALUES ('a', 'b');"
           "CREATE INDEX \"i\"\"x; y\" ON \"we\"\"ird; name\" (\"E\"\"N\");");
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName(name);
    // Names are given to the table undoubled; quoting them for SQL is the table's work, not the
    // caller's.
    table.SetIndexName("i\"x; y");
    table.Open();
    EXPECT_EQ(table.Fields(0)->FieldName(), "E\"N");
    EXPECT_EQ(Lookup(table, "a", 1), "b");
    // Goes through writing as well as reading, since an update must quote the table and column
    // names too.
    table.Edit();
    table.Fields(1)->SetAsString("c");
    table.Post();
    EXPECT_EQ(Lookup(table, "a", 1), "c");
}

TEST(TableNames, ATableThatHidesTheKeyListIsSearchedKeyByKey)
{
    // Batched lookups join their keys with an index through a function of
    // the connection named vcl_key_list; a table of that name hides it.
    TTempFolder folder;
    testing_support::TRows rows;
    for (int i = 0; i < 2000; ++i)  // large against a few keys: searches, not a pass
        rows.push_back({"k " + std::to_string(i), "v " + std::to_string(i)});
    testing_support::MakeTranslationTable(folder.Folder(), "vcl_key_list", {"ENG", "SWE"}, rows);
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("vcl_key_list");
    table.Open();
    // One answer for each key, in the order of the keys: a repeated key is answered twice, and an
    // absent one gives nullopt in its place.
    EXPECT_EQ(table.LookUpTexts("vcl_key_list_ENG", {"k 5", "k 1999", "absent", "k 5"}, 1),
              (std::vector<std::optional<std::string>>{"v 5", "v 1999", std::nullopt, "v 5"}));
    // With several indexes a key may match through any of them: "v 7" is found by SWE and "k 8" by
    // ENG, and both answer with column 0.
    EXPECT_EQ(table.LookUpTexts(std::vector<std::string>{"vcl_key_list_SWE", "vcl_key_list_ENG"}, {"v 7", "k 8", "x"}, 0),
              (std::vector<std::optional<std::string>>{"k 7", "k 8", std::nullopt}));
}

// ---------------------------------------------------------------------------
// Editing

TEST(TableEdit, PostedEditsAreReadBackAfterReopening)
{
    TTempFolder folder;
    const std::string path = FileIn(folder, "ACCESSOR.db");
    ExecSql(path, kAccessorSql);
    // Used for both tables in this test, so they open in the same way.
    const auto open = [&](TTable& ATable) {
        ATable.SetDatabaseName(folder.Folder());
        ATable.SetTableName("ACCESSOR");
        ATable.Open();
    };
    {
        // This table lives in an inner block and is destroyed at its end; the checks after it read
        // through a new table and so see what reached the file.
        TTable table(nullptr);
        open(table);
        table.Next();
        table.Edit();
        EXPECT_EQ(table.State(), dsEdit);
        table.FieldByName("NAME")->SetAsString("Changed");
        // A typed value reads back at once, before it is posted.
        EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Changed");
        table.Post();
        EXPECT_EQ(table.State(), dsBrowse);
        // Posting leaves the cursor on the edited record, the second.
        EXPECT_EQ(table.RecNo(), 2);
        table.Append();
        // TYPE and NOTE are not set on the new record, so they stay NULL, which is checked after
        // reopening.
        table.FieldByName("ID")->SetAsString("A3");
        table.FieldByName("NAME")->SetAsString("Third");
        table.Post();
        EXPECT_EQ(table.FieldByName("ID")->AsString(), "A3");
        EXPECT_EQ(table.RecordCount(), 3);
        table.First();
        table.Edit();
        table.FieldByName("NAME")->SetAsString("Dropped");
        table.Cancel();
        // Cancel brings back the stored text of the first record.
        EXPECT_EQ(table.FieldByName("NAME")->AsString(), "First");
        table.Delete();
        // After a deletion the cursor stands on the record that followed: A1 is gone, so A2.
        EXPECT_EQ(table.FieldByName("ID")->AsString(), "A2");
        EXPECT_EQ(table.RecordCount(), 2);
    }
    TTable table(nullptr);
    open(table);
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Changed");
    EXPECT_EQ(table.FieldByName("NOTE")->AsString(), "y");  // unchanged columns stay
    table.Next();
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Third");
    EXPECT_TRUE(table.FieldByName("NOTE")->IsNull());
    // Two records remain, A2 and A3. This second Next finds nothing after A3 and sets Eof.
    table.Next();
    EXPECT_TRUE(table.Eof());
}

TEST(TableEdit, TextsKeepAtMostSizeCharactersCutAtACharacterBoundary)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "ACCESSOR.db"), kAccessorSql);
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("ACCESSOR");
    table.Open();
    TField* type = table.FieldByName("TYPE");
    TField* id = table.FieldByName("ID");
    table.Edit();
    // TYPE holds one character. 'Å' takes two bytes in UTF-8, so cutting by bytes would leave half
    // of it.
    type->SetAsString("ÅÄÖ");
    EXPECT_EQ(type->AsString(), "Å");
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "ä";
    // The size of ID is 20 characters, so 44 bytes are cut to 40 and not to 20.
    id->SetAsString(twenty + "ää");  // 22 two-byte characters
    EXPECT_EQ(id->AsString(), twenty);
    table.Post();
    table.Close();
    table.Open();
    // Looked up again, because type and id pointed to default fields that were freed by Close.
    EXPECT_EQ(table.FieldByName("TYPE")->AsString(), "Å");
    EXPECT_EQ(table.FieldByName("ID")->AsString(), twenty);
}

TEST(TableEdit, WritesNeedAnEditStateAndAWritableTable)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "ACCESSOR.db"), kAccessorSql);
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("ACCESSOR");
    table.SetReadOnly(true);
    table.Open();
    // Browsing a read-only table: there is no edit state, so the assignment is refused.
    EXPECT_THROW(table.FieldByName("ID")->SetAsString("x"), EDatabaseError);
    EXPECT_THROW(table.Edit(), EDatabaseError);
    EXPECT_THROW(table.Delete(), EDatabaseError);
    // The table name cannot change while the table is open, whether it is read-only or not.
    EXPECT_THROW(table.SetTableName("OTHER"), EDatabaseError);
    EXPECT_EQ(table.State(), dsBrowse);
    table.Close();
    // The setting is changed while the table is closed and applies to the next opening.
    table.SetReadOnly(false);
    table.Open();
    // The table can now be edited, so the refusal below comes from the field's own setting.
    table.FieldByName("ID")->SetReadOnly(true);
    table.Edit();
    EXPECT_THROW(table.FieldByName("ID")->SetAsString("x"), EDatabaseError);
    // The refused assignment must not mark the record as changed.
    EXPECT_FALSE(table.Modified());
}

TEST(TableEdit, AFailedPostKeepsTheEditAndTheTyping)
{
    TTempFolder folder;
    // The UNIQUE column makes the engine refuse the Post, after the layer itself has accepted the
    // text.
    ExecSql(FileIn(folder, "U.db"), "CREATE TABLE U (K CHAR(5) UNIQUE NOT NULL); INSERT INTO U VALUES ('a'), ('b');");
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("U");
    table.Open();
    table.Edit();
    table.Fields(0)->SetAsString("b");
    EXPECT_THROW(table.Post(), EDatabaseError);
    // The edit stays open with the typed text in place, so the user can correct it and post again.
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.Fields(0)->AsString(), "b");
    table.Fields(0)->SetAsString("c");
    table.Post();
    // Reads the record from the table again, so the check below sees the stored value and not the
    // typed one.
    table.Refresh();
    EXPECT_EQ(table.Fields(0)->AsString(), "c");
}

// ---------------------------------------------------------------------------
// Cursor

TEST(TableCursor, MovesReachEveryRecordOfALargeTable)
{
    TTempFolder folder;
    // Enough records that far moves leave whatever the cursor has read around its position.
    const int rows = 50000;
    for (const char* name : {"BIG", "GAPS"})
        ExecSql(FileIn(folder, std::string(name) + ".db"),
               std::string("CREATE TABLE ") + name + " (N INTEGER, T CHAR(12));"
               "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < " + std::to_string(rows) +
               ") INSERT INTO " + name + " SELECT n, 'row ' || n FROM c;");
    // Gaps in the rowids for the second round.
    ExecSql(FileIn(folder, "GAPS.db"), "DELETE FROM GAPS WHERE N % 3 = 0");
    for (const char* name : {"BIG", "GAPS"}) {
        SCOPED_TRACE(name);
        // GAPS keeps the values 1, 2, 4, 5, 7 and so on. Record 3 then holds 3 + 2 / 2 = 4 and
        // record 5 holds 5 + 4 / 2 = 7, so record number and rowid differ.
        const bool gaps = name[0] == 'G';
        // The record number of the n-th value and back.
        const auto valueAt = [&](int ARecNo) { return gaps ? ARecNo + (ARecNo - 1) / 2 : ARecNo; };
        // Every third value is gone: 50000 - 16666 = 33334 records.
        const int count = gaps ? rows - rows / 3 : rows;
        TTable table(nullptr);
        table.SetDatabaseName(folder.Folder());
        table.SetTableName(name);
        table.Open();
        TField* n = table.Fields(0);
        EXPECT_TRUE(table.Bof());
        EXPECT_EQ(n->AsInteger(), 1);
        EXPECT_EQ(table.RecordCount(), count);
        int expectedRecNo = 1;
        // From record 1 the steps lead to 2, 3, 66, 130, 195, 1195, 695, 694, 20694, 694 and 701.
        // All lie inside both tables, so MoveBy returns each step in full.
        const int steps[] = {1, 1, 63, 64, 65, 1000, -500, -1, 20000, -20000, 7};
        for (int step : steps) {
            EXPECT_EQ(table.MoveBy(step), step);
            expectedRecNo += step;
            EXPECT_EQ(table.RecNo(), expectedRecNo);
            EXPECT_EQ(n->AsInteger(), valueAt(expectedRecNo));
        }
        table.SetRecNo(count / 2);
        EXPECT_EQ(table.RecNo(), count / 2);
        EXPECT_EQ(n->AsInteger(), valueAt(count / 2));
        table.Prior();
        EXPECT_EQ(n->AsInteger(), valueAt(count / 2 - 1));
        table.Last();
        EXPECT_TRUE(table.Eof());
        EXPECT_EQ(table.RecNo(), count);
        EXPECT_EQ(n->AsInteger(), valueAt(count));
        // Next on the last record does not move; Eof stays set.
        table.Next();
        EXPECT_TRUE(table.Eof());
        // MoveBy returns the distance really moved. From the last record the first is count - 1
        // away, so the ten records asked for beyond it are cut off.
        EXPECT_EQ(table.MoveBy(-(count + 10)), -(count - 1));
        EXPECT_TRUE(table.Bof());
        EXPECT_EQ(n->AsInteger(), 1);
        EXPECT_EQ(table.MoveBy(count + 10), count - 1);
        EXPECT_TRUE(table.Eof());
        // A record number past the end goes to the last record instead of raising.
        table.SetRecNo(count + 100);
        EXPECT_EQ(table.RecNo(), count);
        // Walk the last hundred records one by one, backwards.
        for (int i = count; i > count - 100; --i) {
            EXPECT_EQ(n->AsInteger(), valueAt(i));
            table.Prior();
        }
    }
}

TEST(TableCursor, RecordsAroundAreReadWithoutMovingTheCursorOrEndingAnEdit)
{
    TTempFolder folder;
    // Less than in the test above, but still far beyond one page. GAPS keeps 20000 - 6666 = 13334
    // records, so the starts around 12000 exist in both tables.
    const int rows = 20000;
    for (const char* name : {"DENSE", "GAPS"})
        ExecSql(FileIn(folder, std::string(name) + ".db"),
               std::string("CREATE TABLE ") + name + " (N INTEGER, T CHAR(12));"
               "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < " + std::to_string(rows) +
               ") INSERT INTO " + name + " SELECT n, 'row ' || n FROM c;");
    ExecSql(FileIn(folder, "GAPS.db"), "DELETE FROM GAPS WHERE N % 3 = 0");
    for (const char* name : {"DENSE", "GAPS"}) {
        SCOPED_TRACE(name);
        const bool gaps = name[0] == 'G';
        const auto valueAt = [&](int ARecNo) { return gaps ? ARecNo + (ARecNo - 1) / 2 : ARecNo; };
        const int count = gaps ? rows - rows / 3 : rows;
        TTable table(nullptr);
        table.SetDatabaseName(folder.Folder());
        table.SetTableName(name);
        table.Open();
        // From record 1 to record 10, which is edited but not posted while the pages are read.
        table.MoveBy(9);
        table.Edit();
        table.Fields(1)->SetAsString("typed");
        // Pages as a grid reads them while scrolling, far and near, both ways.
        for (int first : {1, 11, 12000, 12011, 11990, count - 5, 5000, 4990, 300})
        {
            SCOPED_TRACE(first);
            std::vector<std::vector<std::string>> page;
            // A page that starts near the end is shorter: from count - 5 there are six records
            // left.
            const int expected = std::min(10, count - first + 1);
            ASSERT_EQ(table.ReadRecordTexts(first, 10, page), expected);
            for (int i = 0; i < expected; ++i) {
                EXPECT_EQ(page[i][0], std::to_string(valueAt(first + i)));
                // The page that starts at 1 includes record 10, the one being edited. It shows the
                // stored text and not "typed", so a caller that wants the typing must take it from
                // the fields.
                EXPECT_EQ(page[i][1], "row " + std::to_string(valueAt(first + i)));
            }
        }
        std::vector<std::vector<std::string>> none;
        // A start past the last record gives no rows and raises nothing.
        EXPECT_EQ(table.ReadRecordTexts(count + 1, 10, none), 0);
        EXPECT_EQ(table.State(), dsEdit);
        EXPECT_EQ(table.Fields(1)->AsString(), "typed");
        table.Cancel();
        // The cursor stayed on record 10 through all the page reads.
        EXPECT_EQ(table.RecNo(), 10);
        EXPECT_EQ(table.Fields(0)->AsInteger(), valueAt(10));
    }
}

TEST(TableCursor, AnEmptyTableIsBofAndEofAndEditInserts)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "E.db"), "CREATE TABLE E (A CHAR(3))");
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("E");
    table.Open();
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.IsEmpty());
    // Record numbers start at 1, so 0 means that there is no record.
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(table.MoveBy(5), 0);
    EXPECT_THROW(table.Delete(), EDatabaseError);
    // With no record to change, Edit starts a new one. Delete above has no such way out and
    // raises.
    table.Edit();
    EXPECT_EQ(table.State(), dsInsert);
    table.Fields(0)->SetAsString("abc");
    table.Next();  // moving posts the typed record
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.Fields(0)->AsString(), "abc");
}

// ---------------------------------------------------------------------------
// Data sources and links

namespace {

// Writes down each notification as a short text in the order it arrives, so a test can compare the
// whole sequence and notice a missing, extra or misplaced one.
class TRecordingLink : public TDataLink {
public:
    std::vector<std::string> Events;

protected:
    // Active() is asked inside the call, so the link's state must already be the new one when it
    // is told.
    void ActiveChanged() override { Events.push_back(Active() ? "active" : "inactive"); }
    void DataSetChanged() override { Events.push_back("changed"); }
    void DataSetScrolled(int ADistance) override { Events.push_back("scrolled " + std::to_string(ADistance)); }
    // A null field stands for the record as a whole and is written as "*"; it must be tested
    // before the name is read.
    void RecordChanged(TField* AField) override { Events.push_back("record " + (AField ? AField->FieldName() : "*")); }
    void LayoutChanged() override { Events.push_back("layout"); }
    void EditingChanged() override { Events.push_back(Editing() ? "editing" : "browsing"); }
};

}  // namespace

TEST(DataLinks, LinksHearOpeningScrollingEditingAndLayout)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "ACCESSOR.db"), kAccessorSql);
    TComponent form(nullptr);
    auto* table = new TTable(&form);
    table->SetDatabaseName(folder.Folder());
    table->SetTableName("ACCESSOR");
    auto* source = new TDataSource(&form);
    source->SetDataSet(table);
    TRecordingLink link;
    // The table is still closed, and attaching to it records nothing: the list compared below
    // begins with "active".
    link.SetDataSource(source);
    EXPECT_FALSE(link.Active());
    table->Open();
    table->Next();
    // The link asks its source to start the edit. It succeeds because AutoEdit is on by default;
    // with it off, further down, Edit returns false and the table stays browsing.
    EXPECT_TRUE(link.Edit());  // AutoEdit
    table->FieldByName("NAME")->SetAsString("x");
    table->Cancel();
    table->FieldByName("NAME")->SetDisplayLabel("Name");
    table->FieldByName("NAME")->SetVisible(false);
    // The order is part of the check: the assignment names its field, Cancel reports the end of
    // editing before the change of data, and each of the two field properties causes a layout
    // event.
    EXPECT_EQ(link.Events, (std::vector<std::string>{"active", "scrolled 1", "editing", "record *", "record NAME",
                                                    "browsing", "changed", "layout", "layout"}));
    link.Events.clear();
    source->SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(source->State(), dsBrowse);
    // The data set goes first: the source and the link let go of it.
    delete table;
    // Both pointers must be null by now, or the source and the link would keep pointing to a
    // destroyed table.
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(link.DataSet(), nullptr);
    // Destroying the open table is heard once, as a closing, with no scrolling or change beside
    // it.
    EXPECT_EQ(link.Events, (std::vector<std::string>{"inactive"}));
    // The source goes: the link has none.
    delete source;
    EXPECT_EQ(link.DataSource(), nullptr);
}

TEST(DataLinks, DisabledControlsHearOneChangeAtTheEnd)
{
    TTempFolder folder;
    ExecSql(FileIn(folder, "ACCESSOR.db"), kAccessorSql);
    TTable table(nullptr);
    table.SetDatabaseName(folder.Folder());
    table.SetTableName("ACCESSOR");
    TDataSource source(nullptr);
    source.SetDataSet(&table);
    table.Open();
    // Held by pointer, so the test can destroy the link while its source lives on.
    auto link = std::make_unique<TRecordingLink>();
    link->SetDataSource(&source);
    // Drops whatever attaching to an open table recorded, so the list holds just what follows.
    link->Events.clear();
    // Must be paired with EnableControls. In between, Next and First would each be heard as a
    // scroll; instead one "changed" comes at the end.
    table.DisableControls();
    table.Next();
    table.First();
    table.EnableControls();
    EXPECT_EQ(link->Events, (std::vector<std::string>{"changed"}));
    link.reset();  // a link that goes leaves its source
    EXPECT_EQ(source.LinkCount(), 0);
}

// ---------------------------------------------------------------------------
// Published properties

TEST(FieldProperties, DisplayLabelReadsTheFieldNameAndIsStoredOnlyWhenDifferent)
{
    // No data set and no owner: the defaults checked here belong to the field alone.
    TStringField field(nullptr);
    field.SetFieldName("NAME");
    EXPECT_EQ(field.DisplayLabel(), "NAME");
    EXPECT_EQ(field.Size(), 20);
    EXPECT_TRUE(field.Visible());
    const TMemberInfo* label = field.ClassType().FindProperty("DisplayLabel");
    ASSERT_NE(label, nullptr);
    // Asserted before it is called on the next line.
    ASSERT_NE(label->Stored, nullptr);
    EXPECT_FALSE(label->Stored(field));
    // Setting the label to the field's name counts as no label: what matters is whether the texts
    // differ, not whether it was ever set.
    field.SetDisplayLabel("NAME");
    EXPECT_FALSE(label->Stored(field));
    field.SetDisplayLabel("Namn");
    EXPECT_TRUE(label->Stored(field));
    EXPECT_EQ(field.DisplayLabel(), "Namn");
    const TMemberInfo* size = field.ClassType().FindProperty("Size");
    ASSERT_NE(size, nullptr);
    // With a default of 20, a Size of 20 is left out when a field is written, as for Table1ID in
    // the description test below.
    EXPECT_TRUE(size->HasDefault);
    EXPECT_EQ(size->Default, 20);
    // True even though the field is in no data set yet, so an owner that writes its parentless
    // components passes it over.
    EXPECT_TRUE(field.HasParent());
}

TEST(FieldProperties, ClassesAreRegisteredAndAFieldGoesInsideADataSet)
{
    // Called twice on purpose: registering the classes again must do no harm.
    RegisterDbClasses();
    RegisterDbClasses();
    for (const char* name : {"TTable", "TDataSource", "TStringField", "TIntegerField"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    TComponent form(nullptr);
    TTable table(&form);
    // Created by class name, as the reader of a description does it. The form owns the field,
    // while the table becomes its parent on the next line.
    TStringField* field = static_cast<TStringField*>(FindClass("TStringField").Create(&form));
    field->SetParentComponent(&table);
    EXPECT_EQ(field->DataSet(), &table);
    EXPECT_EQ(field->GetParentComponent(), &table);
    EXPECT_EQ(field->Index(), 0);
    TDataSource source(&form);
    // A field can have only a data set as its parent; anything else is an error in the
    // description.
    EXPECT_THROW(field->SetParentComponent(&source), EReadError);
}

// ---------------------------------------------------------------------------
// Form descriptions

namespace {

// A root that stores its owned components that have no parent of their own.
class TDbTestRoot : public TComponent {
    VCL_CLASS(TDbTestRoot, TComponent)
    using TComponent::TComponent;
    // Components with a parent are left out here because the parent writes them: the table lists
    // its own fields. Without this check the fields would turn up at the root as well.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent*) override
    {
        for (int i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent())
                AProc(Components(i));
    }
};

}  // namespace

// Defines the class information with no published properties of its own.
VCL_BEGIN_CLASS(TDbTestRoot)
VCL_END_CLASS()

TEST(DbDescriptions, PersistentFieldsAreReadAndWrittenInsideTheirTable)
{
    // Reading needs both registrations: the database classes, and the root class of this test
    // under its own name.
    RegisterDbClasses();
    RegisterClass(TDbTestRoot::StaticClass());
    // The result is compared with this text character for character, so it must be just what the
    // writer produces: its property order and indentation, and no property at its default. The raw
    // string keeps the backslash of the path as it is.
    const std::string text = R"(object Root1: TDbTestRoot
  object Table1: TTable
    DatabaseName = 'c:\dbd'
    IndexName = 'ACCESSOR_ID'
    object Table1ID: TStringField
      FieldName = 'ID'
    end
    object Table1NAME: TStringField
      DisplayLabel = 'Namn'
      FieldName = 'NAME'
      Size = 50
    end
    object Table1TYPE: TStringField
      FieldName = 'TYPE'
      Visible = False
      Size = 1
    end
  end
  object DataSource1: TDataSource
    AutoEdit = False
    DataSet = Table1
  end
end
)";
    // The returned pointer owns the root, and through it everything created from the text.
    std::unique_ptr<TComponent> root = CreateComponent(text, nullptr);
    auto* table = dynamic_cast<TTable*>(root->FindComponent("Table1"));
    auto* source = dynamic_cast<TDataSource*>(root->FindComponent("DataSource1"));
    ASSERT_TRUE(table && source);
    EXPECT_EQ(table->DatabaseName(), "c:\\dbd");
    // The text does not set Active, so nothing is opened and the folder it names need not exist.
    EXPECT_FALSE(table->Active());
    ASSERT_EQ(table->FieldCount(), 3);
    // A field nested in the table is still owned by the root; the nesting decides its parent.
    EXPECT_EQ(table->Fields(1)->Owner(), root.get());
    EXPECT_EQ(table->Fields(1)->DisplayLabel(), "Namn");
    EXPECT_EQ(table->Fields(1)->Size(), 50);
    EXPECT_FALSE(table->Fields(2)->Visible());
    // The text refers to the table by name, and the reader has turned that name into a pointer.
    EXPECT_EQ(source->DataSet(), table);
    EXPECT_FALSE(source->AutoEdit());
    // Writing what was read gives the same text, with the fields inside their table and not beside
    // it.
    EXPECT_EQ(WriteComponent(*root), text);
}
