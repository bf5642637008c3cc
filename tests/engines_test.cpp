// The table contract, run against both engines from the same cases: SQLite
// files in a folder and tables on the test run's PostgreSQL server.
// Opening and its failures (nothing made), key searches and batched
// lookups agreeing with them, the cursor over thousands of rows, edits and
// transactions, hostile names, change stamps and creating tables.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

#include "support/Engines.h"
#include "vcl/core/KeyTable.h"
#include "vcl/db/DbTables.h"

using namespace vcl;
using namespace testing_support;

namespace {

const char* const kStringsSql = R"(
CREATE TABLE "STRINGS" ("ENG" VARCHAR(255), "SWE" VARCHAR(255), "FIN" VARCHAR(255));
INSERT INTO "STRINGS" VALUES ('Easier', 'Enklare', 'Helpompi');
INSERT INTO "STRINGS" VALUES ('Much', 'Mycket', 'Paljon');
INSERT INTO "STRINGS" VALUES ('Blank', NULL, '');
INSERT INTO "STRINGS" VALUES ('Only', 'Bara', 'Vain');
INSERT INTO "STRINGS" VALUES ('Much', 'Andra', 'Toinen');
INSERT INTO "STRINGS" VALUES ('much', 'liten', 'pieni');
CREATE INDEX "STRINGS_ENG" ON "STRINGS" ("ENG");
CREATE INDEX "STRINGS_SWE" ON "STRINGS" ("SWE");
)";

// The FIN index compares without case: SQLite's NOCASE, a
// nondeterministic ICU collation on PostgreSQL.
std::string CaselessFinIndex(const TTestDatabase& ADatabase)
{
    return ADatabase.IsPostgres()
               ? "CREATE COLLATION caseless (provider = icu, locale = 'und-u-ks-level2', deterministic = false);"
                 "CREATE INDEX \"STRINGS_FIN\" ON \"STRINGS\" (\"FIN\" COLLATE caseless);"
               : "CREATE INDEX \"STRINGS_FIN\" ON \"STRINGS\" (\"FIN\" COLLATE NOCASE);";
}

class Engines : public ::testing::TestWithParam<TEngineKind> {
protected:
    TTestDatabase Db{GetParam()};
    TComponent Owner{nullptr};

    void MakeStrings() { Db.Exec("STRINGS", kStringsSql + CaselessFinIndex(Db)); }

    TTable* NewTable(const std::string& ATable, const std::string& AIndex = {})
    {
        auto* table = new TTable(&Owner);
        table->SetDatabaseName(Db.DatabaseName());
        table->SetTableName(ATable);
        table->SetIndexName(AIndex);
        return table;
    }
    TTable* Open(const std::string& ATable, const std::string& AIndex = {})
    {
        TTable* table = NewTable(ATable, AIndex);
        table->Open();
        return table;
    }
};

std::string NameOf(const ::testing::TestParamInfo<TEngineKind>& AInfo) { return EngineName(AInfo.param); }

// The lookup as a translation run makes it, text by text.
std::optional<std::string> Lookup(TTable& ATable, const std::string& AKey, int ATargetColumn)
{
    ATable.SetKey();
    ATable.IndexFields(0)->SetAsString(AKey);
    if (!ATable.GotoKey())
        return std::nullopt;
    return ATable.Fields(ATargetColumn)->AsString();
}

std::string Message(const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return "<no error>";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Both, Engines, ::testing::ValuesIn(kEngineKinds), NameOf);

// ---------------------------------------------------------------------------
// Opening

TEST_P(Engines, OpeningFailuresNameWhatIsMissingAndMakeNothing)
{
    struct TCase {
        const char* Title;
        const char* SqlTable;  // where Sql runs (SQLite: that table's file)
        const char* Sql;
        const char* Table;
        const char* Index;
        std::function<void(TTable&, TComponent&)> Fields;
        const char* Expected;
    };
    const auto fields = [](std::vector<std::pair<std::string, int>> AFields) {
        return [AFields](TTable& ATable, TComponent& AOwner) {
            for (const auto& [name, size] : AFields) {
                TField* field = size > 0 ? static_cast<TField*>(new TStringField(&AOwner))
                                         : static_cast<TField*>(new TIntegerField(&AOwner));
                field->SetFieldName(name);
                if (size > 0)
                    field->SetSize(size);
                field->SetDataSet(&ATable);
            }
        };
    };
    const TCase cases[] = {
        {"no such table", "TEXTS", "CREATE TABLE \"OTHER\" (\"A\" VARCHAR(1))", "TEXTS", "", nullptr,
         "Table 'TEXTS' not found in"},
        {"no such index", "", "", "STRINGS", "STRINGS_DEU", nullptr, "Index 'STRINGS_DEU' not found in"},
        {"index of another table", "STRINGS",
         "CREATE TABLE \"T2\" (\"A\" VARCHAR(1)); CREATE INDEX \"T2_A\" ON \"T2\" (\"A\");", "STRINGS", "T2_A",
         nullptr, "belongs to table 'T2'"},
        {"partial index", "STRINGS", "CREATE INDEX \"STRINGS_P\" ON \"STRINGS\" (\"ENG\") WHERE \"ENG\" > 'M';", "STRINGS",
         "STRINGS_P", nullptr, "covers only part of the table"},
        {"expression index", "STRINGS", "CREATE INDEX \"STRINGS_X\" ON \"STRINGS\" ((lower(\"ENG\")));", "STRINGS", "STRINGS_X",
         nullptr, "has a key that is no column"},
        {"persistent field missing", "", "", "STRINGS", "", fields({{"ENG", 255}, {"DEU", 255}}), "Field 'DEU' not found"},
        {"persistent field of another size", "", "", "STRINGS", "", fields({{"SWE", 40}}),
         "Field 'SWE' has the size 40, but column SWE"},
        {"persistent field of another kind", "", "", "STRINGS", "", fields({{"ENG", 0}}),
         "Field 'ENG' is a integer field, but column ENG"},
    };
    MakeStrings();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        if (*c.Sql)
            Db.Exec(c.SqlTable, c.Sql);
        const std::string before = Db.Objects();
        TComponent owner(nullptr);
        auto* table = new TTable(&owner);
        table->SetDatabaseName(Db.DatabaseName());
        table->SetTableName(c.Table);
        table->SetIndexName(c.Index);
        if (c.Fields)
            c.Fields(*table, owner);
        const int fieldsBefore = table->FieldCount();
        const std::string message = Message([&] { table->Open(); });
        EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
        EXPECT_FALSE(table->Active());
        EXPECT_EQ(table->FieldCount(), fieldsBefore);
        EXPECT_EQ(Db.Objects(), before);
    }
}

TEST_P(Engines, DefaultFieldsFollowTheColumnTypes)
{
    Db.Exec("T", "CREATE TABLE \"T\" (\"A\" VARCHAR(7), \"B\" INTEGER, \"C\" REAL, \"D\" BOOLEAN, \"E\" TEXT);"
                 "INSERT INTO \"T\" VALUES ('x', 42, 2.5, TRUE, 'long text');");
    TTable* table = Open("T");
    struct TExpect {
        const char* Class;
        int Size;
        const char* Text;
    };
    const TExpect expected[] = {{"TStringField", 7, "x"},
                                {"TIntegerField", 0, "42"},
                                {"TFloatField", 0, "2.5"},
                                {"TBooleanField", 0, "True"},
                                {"TStringField", 255, "long text"}};
    ASSERT_EQ(table->FieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table->Fields(i)->ClassName(), expected[i].Class);
        EXPECT_EQ(table->Fields(i)->Size(), expected[i].Size);
        EXPECT_EQ(table->Fields(i)->AsString(), expected[i].Text);
    }
    TStringList names;
    table->GetFieldNames(names);
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// ---------------------------------------------------------------------------
// Key search and batched lookups

TEST_P(Engines, KeySearchesAndBatchedLookupsFindTheSameFirstRow)
{
    struct TCase {
        const char* Index;
        const char* Key;
        int Target;
        std::optional<std::string> Expected;
    };
    const TCase cases[] = {
        {"STRINGS_ENG", "Easier", 1, "Enklare"},
        {"STRINGS_ENG", "Much", 1, "Mycket"},  // the first of two rows in table order
        {"STRINGS_ENG", "Much", 2, "Paljon"},
        {"STRINGS_ENG", "much", 1, "liten"},  // a binary index: case counts
        {"STRINGS_ENG", "Blank", 1, ""},      // NULL target cell
        {"STRINGS_ENG", "Blank", 2, ""},      // empty target cell
        {"STRINGS_ENG", "Nothing", 1, std::nullopt},
        {"STRINGS_ENG", "Enklare", 1, std::nullopt},  // only in SWE
        {"STRINGS_ENG", "Much ", 1, std::nullopt},    // trailing blank
        {"STRINGS_ENG", "", 1, std::nullopt},
        {"STRINGS_SWE", "Bara", 0, "Only"},  // key is not the first column
        {"STRINGS_SWE", "Much", 0, std::nullopt},
        {"STRINGS_FIN", "", 0, "Blank"},  // an empty text is a key like any
        {"STRINGS_FIN", "PALJON", 1, "Mycket"},  // the index's collation decides
        {"STRINGS_FIN", "toinen", 0, "Much"},
    };
    MakeStrings();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Index) + " '" + c.Key + "' -> " + std::to_string(c.Target));
        TTable* table = Open("STRINGS", c.Index);
        EXPECT_EQ(table->IndexFieldCount(), 1);
        EXPECT_EQ(Lookup(*table, c.Key, c.Target), c.Expected);
        EXPECT_EQ(table->State(), dsBrowse);
        delete table;
    }
    // The same, batched: each index once, all its keys in one list (with a
    // repeat), through a table opened on another index or none. Also
    // among many texts the table lacks, which an engine may look for by
    // one pass over a table this small against them: the index's
    // collation still decides.
    TTable* table = Open("STRINGS");
    for (const int absent : {0, 500}) {
        for (const char* index : {"STRINGS_ENG", "STRINGS_SWE", "STRINGS_FIN"}) {
            for (int target = 0; target < 3; ++target) {
                std::vector<std::string> keys;
                std::vector<std::optional<std::string>> expected;
                for (const TCase& c : cases)
                    if (std::string(c.Index) == index && c.Target == target) {
                        keys.emplace_back(c.Key);
                        expected.push_back(c.Expected);
                    }
                if (keys.empty())
                    continue;
                keys.push_back(keys.front());
                expected.push_back(expected.front());
                for (int i = 0; i < absent; ++i) {
                    keys.insert(keys.begin() + i % static_cast<int>(keys.size()), "Absent " + std::to_string(i));
                    expected.insert(expected.begin() + i % static_cast<int>(expected.size()), std::nullopt);
                }
                SCOPED_TRACE(std::string(index) + " -> " + std::to_string(target) + ", " + std::to_string(absent) +
                             " absent");
                EXPECT_EQ(table->LookUpTexts(index, keys, target), expected);
            }
        }
    }
    EXPECT_EQ(table->LookUpTexts("STRINGS_ENG", {}, 1), (std::vector<std::optional<std::string>>{}));
}

TEST_P(Engines, BatchedLookupsThroughSeveralIndexesTakeTheFirstIndexThatHoldsTheKey)
{
    // A key takes the first index in the list whose column holds it, and
    // that column's first row in table order; the later indexes count only
    // for the keys the earlier lack.
    Db.Exec("LAYERS", R"(
CREATE TABLE "LAYERS" ("A" VARCHAR(9), "B" VARCHAR(9), "C" VARCHAR(9), "V" VARCHAR(9));
INSERT INTO "LAYERS" VALUES ('k1', 'k2', 'x', 'r1');
INSERT INTO "LAYERS" VALUES ('k2', 'k1', 'k1', 'r2');
INSERT INTO "LAYERS" VALUES ('z', 'k3', 'k3', 'r3');
INSERT INTO "LAYERS" VALUES ('z', 'k3', 'k4', 'r4');
INSERT INTO "LAYERS" VALUES ('k1', 'q', 'q', 'r5');
INSERT INTO "LAYERS" VALUES ('w', 'w', 'k4', NULL);
CREATE INDEX "LAYERS_A" ON "LAYERS" ("A");
CREATE INDEX "LAYERS_B" ON "LAYERS" ("B");
CREATE INDEX "LAYERS_C" ON "LAYERS" ("C");
)");
    using TTexts = std::vector<std::optional<std::string>>;
    struct TCase {
        std::vector<std::string> Indexes;
        TTexts Expected;  // for the keys below
    };
    const std::vector<std::string> keys = {"k1", "k2", "k3", "k4", "x", "w", "none", "k1"};
    const TCase cases[] = {
        {{"LAYERS_A", "LAYERS_B", "LAYERS_C"}, {"r1", "r2", "r3", "r4", "r1", "", std::nullopt, "r1"}},
        {{"LAYERS_B", "LAYERS_A"}, {"r2", "r1", "r3", std::nullopt, std::nullopt, "", std::nullopt, "r2"}},
        {{"LAYERS_C", "LAYERS_B"}, {"r2", "r1", "r3", "r4", "r1", "", std::nullopt, "r2"}},
        {{"LAYERS_C"}, {"r2", std::nullopt, "r3", "r4", "r1", std::nullopt, std::nullopt, "r2"}},
    };
    TTable* table = Open("LAYERS", "LAYERS_A");
    for (const TCase& c : cases) {
        std::string names;
        for (const std::string& index : c.Indexes)
            names += index + " ";
        SCOPED_TRACE(names);
        EXPECT_EQ(table->LookUpTexts(c.Indexes, keys, 3), c.Expected);
    }
    // The empty text, held by B and C but not by A: through A alone when
    // asked so, as a key like any otherwise. Also among many texts the
    // table lacks (an engine may then pass over the table).
    Db.Exec("LAYERS", R"(INSERT INTO "LAYERS" VALUES ('e', 'k9', '', 'r6');
INSERT INTO "LAYERS" VALUES ('f', '', 'k9', 'r7');)");
    struct TEmptyCase {
        std::vector<std::string> Indexes;
        bool EmptyThroughFirst;
        TTexts Expected;  // for "k9", "", "k1"
    };
    const TEmptyCase emptyCases[] = {
        {{"LAYERS_A", "LAYERS_B", "LAYERS_C"}, false, {"r6", "r7", "r1"}},
        {{"LAYERS_A", "LAYERS_C", "LAYERS_B"}, false, {"r7", "r6", "r1"}},
        {{"LAYERS_A", "LAYERS_B", "LAYERS_C"}, true, {"r6", std::nullopt, "r1"}},
        {{"LAYERS_C", "LAYERS_B"}, true, {"r7", "r6", "r2"}},
        {{"LAYERS_B"}, true, {"r6", "r7", "r2"}},
    };
    delete table;
    table = Open("LAYERS", "LAYERS_A");
    for (const int absent : {0, 500}) {
        for (const TEmptyCase& c : emptyCases) {
            std::string names;
            for (const std::string& index : c.Indexes)
                names += index + " ";
            SCOPED_TRACE(names + (c.EmptyThroughFirst ? "(empty through the first), " : ", ") +
                         std::to_string(absent) + " absent");
            std::vector<std::string> asked{"k9", "", "k1"};
            for (int i = 0; i < absent; ++i)
                asked.push_back("absent " + std::to_string(i));
            const std::vector<std::optional<std::string>> found =
                table->LookUpTexts(c.Indexes, asked, 3, c.EmptyThroughFirst);
            ASSERT_EQ(found.size(), asked.size());
            EXPECT_EQ(TTexts(found.begin(), found.begin() + 3), c.Expected);
            for (std::size_t i = 3; i < found.size(); ++i)
                ASSERT_EQ(found[i], std::nullopt) << asked[i];
            // The same keys numbered by the caller's own table of them.
            vcl::TKeyTable numbered;
            for (const std::string& key : asked)
                numbered.Add(key);
            const std::vector<std::string_view> views(asked.begin(), asked.end());
            EXPECT_EQ(table->LookUpViews(c.Indexes, views, 3, c.EmptyThroughFirst, &numbered), found);
        }
    }
    delete table;
}

TEST_P(Engines, KeysOfCharColumnsMatchTheirTextsExactlyInKeySearchesAndBatchedLookups)
{
    // A char(n) cell reads without its padding, and a key matches the
    // cells whose text it is, byte for byte: "pad" and blanks find
    // nothing, though PostgreSQL's own char(n) comparison takes them for
    // "pad". Key searches (a run text by text) are the reference; batched
    // lookups (a translation run), through one index or two, agree.
    Db.Exec("CHARN", R"(
CREATE TABLE "CHARN" ("KEY" CHAR(12), "VALUE" CHAR(8), "OTHER" CHAR(12));
INSERT INTO "CHARN" VALUES ('pad', 'one', ' lead');
INSERT INTO "CHARN" VALUES (' lead', 'two', 'pad');
INSERT INTO "CHARN" VALUES ('', 'three', 'x');
INSERT INTO "CHARN" VALUES ('in side', NULL, 'y');
CREATE INDEX "CHARN_KEY" ON "CHARN" ("KEY");
CREATE INDEX "CHARN_OTHER" ON "CHARN" ("OTHER");
)");
    using TText = std::optional<std::string>;
    struct TCase {
        std::string Key;
        TText ByKey;    // VALUE of the KEY index's row
        TText Through;  // VALUE through KEY, then OTHER for the keys KEY lacks
    };
    const TCase cases[] = {
        {"pad", "one", "one"},
        {"pad  ", std::nullopt, std::nullopt},
        {"pad ", std::nullopt, std::nullopt},
        {"pad\t", std::nullopt, std::nullopt},
        {" lead", "two", "two"},
        {"  lead", std::nullopt, std::nullopt},
        {"lead", std::nullopt, std::nullopt},
        {"", "three", "three"},
        {" ", std::nullopt, std::nullopt},
        {"in side", "", ""},
        {"x", std::nullopt, "three"},
        {"x ", std::nullopt, std::nullopt},
    };
    std::vector<std::string> keys;
    for (const TCase& c : cases)
        keys.push_back(c.Key);
    TTable* byKey = Open("CHARN", "CHARN_KEY");
    TTable* byOther = Open("CHARN", "CHARN_OTHER");
    const std::vector<TText> values = byKey->LookUpTexts("CHARN_KEY", keys, 1);
    const std::vector<TText> ownKeys = byKey->LookUpTexts("CHARN_KEY", keys, 0);
    const std::vector<TText> through = byKey->LookUpTexts(std::vector<std::string>{"CHARN_KEY", "CHARN_OTHER"}, keys, 1);
    ASSERT_EQ(values.size(), keys.size());
    ASSERT_EQ(ownKeys.size(), keys.size());
    ASSERT_EQ(through.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE("key '" + c.Key + "'");
        const TText searched = Lookup(*byKey, c.Key, 1);
        EXPECT_EQ(searched, c.ByKey);
        if (searched) {
            // The found row's cells, unpadded.
            EXPECT_EQ(byKey->Fields(0)->AsString(), c.Key);
        }
        EXPECT_EQ(values[i], c.ByKey);
        EXPECT_EQ(ownKeys[i], c.ByKey ? TText(c.Key) : std::nullopt);
        const TText searchedThrough = searched ? searched : Lookup(*byOther, c.Key, 1);
        EXPECT_EQ(searchedThrough, c.Through);
        EXPECT_EQ(through[i], c.Through);
    }
    delete byOther;
    delete byKey;
}

TEST_P(Engines, EachSetKeyStartsFromAClearedKey)
{
    // Searches one after another through a two-field index: a key field
    // written for an earlier search, and not since SetKey, reads as null
    // and takes no part in the next search; a shorter text replaces a
    // longer one whole.
    Db.Exec("PAIRS", R"(
CREATE TABLE "PAIRS" ("A" VARCHAR(20), "B" VARCHAR(20), "C" VARCHAR(20));
INSERT INTO "PAIRS" VALUES ('x', '1', 'first');
INSERT INTO "PAIRS" VALUES ('x', '22', 'second');
INSERT INTO "PAIRS" VALUES ('yy', '2', 'third');
CREATE INDEX "PAIRS_AB" ON "PAIRS" ("A", "B");
)");
    TTable* table = Open("PAIRS", "PAIRS_AB");
    ASSERT_EQ(table->IndexFieldCount(), 2);
    TField* a = table->IndexFields(0);
    TField* b = table->IndexFields(1);
    TField* c = table->Fields(2);
    table->SetKey();
    a->SetAsString("x");
    b->SetAsString("22");
    EXPECT_EQ(b->AsString(), "22");  // the key, while it is written
    ASSERT_TRUE(table->GotoKey());
    EXPECT_EQ(c->AsString(), "second");
    table->SetKey();
    EXPECT_TRUE(a->IsNull());
    EXPECT_TRUE(b->IsNull());
    a->SetAsString("yy");
    EXPECT_TRUE(b->IsNull());
    ASSERT_TRUE(table->GotoKey());  // by A alone
    EXPECT_EQ(c->AsString(), "third");
    EXPECT_EQ(b->AsString(), "2");  // the record's, not the key's
    ASSERT_TRUE(table->GotoKey());  // the same key again, without SetKey
    EXPECT_EQ(c->AsString(), "third");
    table->SetKey();
    a->SetAsString("x");
    b->SetAsString("2");  // shorter than the "22" of an earlier key
    EXPECT_FALSE(table->GotoKey());
    EXPECT_EQ(c->AsString(), "third");  // a miss leaves the cursor
    EXPECT_TRUE(table->FindKey({"x", "1"}));
    EXPECT_EQ(c->AsString(), "first");
    // A key can be cleared as it is written.
    table->SetKey();
    a->SetAsString("x");
    b->SetAsString("22");
    b->Clear();
    EXPECT_TRUE(b->IsNull());
    ASSERT_TRUE(table->GotoKey());
    EXPECT_EQ(a->AsString(), "x");
    table->SetKey();
    table->Cancel();
    EXPECT_EQ(table->State(), dsBrowse);
    delete table;
}

TEST_P(Engines, KeySearchesReadEveryColumnOfARecordWiderThanTheSlotMask)
{
    // A search reads the columns read since the one before, by slot mask;
    // the columns past the mask's width are always read. Each cell names
    // its row and column, so a cell from another row or column shows.
    constexpr int kColumns = static_cast<int>(SlotMaskWidth) + 6;
    std::string columns, rows;
    for (int c = 0; c < kColumns; ++c)
        columns += (c ? ", " : "") + QuoteName("C" + std::to_string(c)) + " VARCHAR(20)";
    for (int r = 0; r < 3; ++r) {
        std::string values;
        for (int c = 0; c < kColumns; ++c)
            values += (c ? ", " : "") + QuoteText("r" + std::to_string(r) + "c" + std::to_string(c));
        rows += "INSERT INTO \"WIDE\" VALUES (" + values + ");";
    }
    Db.Exec("WIDE", "CREATE TABLE \"WIDE\" (" + columns + ");" + rows +
                        "CREATE INDEX \"WIDE_C0\" ON \"WIDE\" (\"C0\");");
    TTable* table = Open("WIDE", "WIDE_C0");
    ASSERT_EQ(table->FieldCount(), kColumns);
    constexpr int kLastBit = static_cast<int>(SlotMaskWidth) - 1;
    constexpr int kPast = static_cast<int>(SlotMaskWidth);
    // Each step: the row searched for, then the columns read from it, in
    // that order.
    const std::vector<std::pair<int, std::vector<int>>> steps = {
        {0, {1}},
        {1, {1}},  // the search reads column 1 only; the others on demand
        {2, {kColumns - 1, kLastBit, kPast, 1}},
        {0, {kColumns - 1}},
        {1, {2, kLastBit - 1, kLastBit, kPast, kColumns - 2}},
        {2, {0}},
        {0, {kLastBit, kColumns - 1, 5}},
    };
    for (const auto& [row, read] : steps) {
        const std::string key = "r" + std::to_string(row) + "c0";
        ASSERT_TRUE(table->FindKey({key})) << key;
        for (int c : read)
            EXPECT_EQ(table->Fields(c)->AsString(), "r" + std::to_string(row) + "c" + std::to_string(c)) << key;
    }
    delete table;
}

TEST_P(Engines, BatchedLookupsAgreeWithKeySearchesOnALargeTable)
{
    // Rows with repeated keys spread through the table; lists of a few
    // keys and of many, so that SQLite both searches and scans.
    std::mt19937 random(7);
    TRows rows;
    for (int i = 0; i < 4000; ++i)
        rows.push_back({"key " + std::to_string(random() % 2500), "text " + std::to_string(i)});
    MakeTranslationTable(Db, "BIG", {"ENG", "SWE"}, rows);
    TTable* table = Open("BIG", "BIG_ENG");
    for (const int count : {1, 10, 3000}) {
        SCOPED_TRACE(count);
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i)
            keys.push_back("key " + std::to_string(random() % 3000));  // a sixth of them absent
        const std::vector<std::optional<std::string>> batched = table->LookUpTexts("BIG_ENG", keys, 1);
        ASSERT_EQ(batched.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(batched[i], Lookup(*table, keys[i], 1)) << keys[i];
    }
}

TEST_P(Engines, BatchedLookupsThroughSeveralIndexesTakeTheFirstIndexThatHoldsAKey)
{
    // Keys drawn from one pool in every column, so that many are held by
    // several columns, in rows far apart; lists of a few keys and of many,
    // so that SQLite both searches and passes over the table, for the
    // first index and for the keys it does not hold. The answer: what a
    // lookup through each index alone answers, from the first that holds
    // the key.
    std::mt19937 random(11);
    TRows rows;
    for (int i = 0; i < 4000; ++i)
        rows.push_back({"key " + std::to_string(random() % 6000), "key " + std::to_string(random() % 6000),
                        "key " + std::to_string(random() % 6000), "text " + std::to_string(i)});
    MakeTranslationTable(Db, "BIG", {"ENG", "SWE", "FIN", "DEU"}, rows);
    TTable* table = Open("BIG", "BIG_ENG");
    const std::vector<std::string> indexes{"BIG_SWE", "BIG_ENG", "BIG_FIN"};
    for (const int count : {1, 10, 600, 3000, 6000}) {
        SCOPED_TRACE(count);
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i)
            keys.push_back("key " + std::to_string(random() % 7000));
        std::vector<std::optional<std::string>> expected(keys.size());
        for (const std::string& index : indexes) {
            const std::vector<std::optional<std::string>> alone = table->LookUpTexts(index, keys, 3);
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (!expected[i])
                    expected[i] = alone[i];
        }
        const std::vector<std::optional<std::string>> batched = table->LookUpTexts(indexes, keys, 3);
        ASSERT_EQ(batched.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(batched[i], expected[i]) << keys[i];
    }
}

TEST_P(Engines, KeysNoColumnHoldsFindNothingAndBreakNothing)
{
    MakeStrings();
    TTable* table = Open("STRINGS", "STRINGS_ENG");
    const std::vector<std::string> keys{std::string("Much\0x", 6), "\xff\xfe", std::string(10000, 'M'), "Much"};
    const std::vector<std::optional<std::string>> expected{std::nullopt, std::nullopt, std::nullopt, "Mycket"};
    TTable::TReadBatch batch(*table);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(Lookup(*table, keys[i], 1), expected[i]) << i;
    EXPECT_EQ(table->LookUpTexts("STRINGS_ENG", keys, 1), expected);
    // The batch goes on reading afterwards.
    EXPECT_EQ(Lookup(*table, "Only", 1), "Bara");
}

TEST_P(Engines, BatchedLookupsRefuseAnIndexThatIsNotTheTables)
{
    MakeStrings();
    Db.Exec("STRINGS", "CREATE TABLE \"T2\" (\"A\" VARCHAR(1)); CREATE INDEX \"T2_A\" ON \"T2\" (\"A\");"
                       "CREATE INDEX \"STRINGS_P\" ON \"STRINGS\" (\"ENG\") WHERE \"ENG\" > 'M';");
    TTable* table = Open("STRINGS");
    EXPECT_NE(Message([&] { table->LookUpTexts("STRINGS_DEU", {"Much"}, 1); }).find("Index 'STRINGS_DEU' not found"),
              std::string::npos);
    EXPECT_NE(Message([&] { table->LookUpTexts("T2_A", {"Much"}, 1); }).find("T2_A"), std::string::npos);
    EXPECT_NE(Message([&] { table->LookUpTexts("STRINGS_P", {"Much"}, 1); }).find("covers only part"),
              std::string::npos);
    EXPECT_NE(Message([&] { table->LookUpTexts("STRINGS_ENG", {"Much"}, 7); }).find("has no column 8"),
              std::string::npos);
    // The table is still usable.
    EXPECT_EQ(table->LookUpTexts("STRINGS_ENG", {"Much"}, 1), (std::vector<std::optional<std::string>>{"Mycket"}));
}

// ---------------------------------------------------------------------------
// Cursor

TEST_P(Engines, TheCursorReachesEveryRowOfThousandsInTableOrder)
{
    constexpr int kRows = 3000;
    TRows rows;
    for (int i = 1; i <= kRows; ++i)
        rows.push_back({std::to_string(i), std::string(120, 'x')});
    MakeTranslationTable(Db, "MANY", {"N", "PAD"}, rows, {"N"});
    TTable* table = Open("MANY");
    const auto at = [&] { return std::stoi(table->Fields(0)->AsString()); };
    EXPECT_EQ(table->RecordCount(), kRows);
    int seen = 0, last = 0;
    bool ordered = true;
    for (table->First(); !table->Eof(); table->Next()) {
        ordered = ordered && at() == last + 1;
        last = at();
        ++seen;
    }
    EXPECT_EQ(seen, kRows);
    EXPECT_TRUE(ordered);
    table->First();
    EXPECT_EQ(table->MoveBy(1500), 1500);
    EXPECT_EQ(at(), 1501);
    EXPECT_EQ(table->RecNo(), 1501);
    table->SetRecNo(2999);
    EXPECT_EQ(at(), 2999);
    EXPECT_EQ(table->MoveBy(-2000), -2000);
    EXPECT_EQ(at(), 999);
    table->Last();
    EXPECT_EQ(at(), kRows);
    EXPECT_EQ(table->MoveBy(5), 0);
    EXPECT_EQ(table->MoveBy(-kRows - 5), -(kRows - 1));
    EXPECT_EQ(at(), 1);
    std::vector<std::vector<std::string>> texts;
    EXPECT_EQ(table->ReadRecordTexts(2990, 20, texts), 11);
    EXPECT_EQ(texts.front().front(), "2990");
    EXPECT_EQ(texts.back().front(), "3000");
    EXPECT_EQ(at(), 1);  // reading around leaves the cursor

    // Rows gone from the middle: numbers close up.
    Db.Exec("MANY", "DELETE FROM \"MANY\" WHERE CAST(\"N\" AS INTEGER) BETWEEN 100 AND 1099");
    table->Refresh();
    EXPECT_EQ(table->RecordCount(), kRows - 1000);
    table->SetRecNo(150);
    EXPECT_EQ(at(), 1150);
    EXPECT_EQ(table->RecNo(), 150);
    EXPECT_EQ(table->ReadRecordTexts(99, 2, texts), 2);
    EXPECT_EQ(texts[0][0], "99");
    EXPECT_EQ(texts[1][0], "1100");
}

// ---------------------------------------------------------------------------
// Editing

TEST_P(Engines, EditsInsertsAndDeletesAreThereAfterReopening)
{
    MakeStrings();
    {
        TTable* table = Open("STRINGS", "STRINGS_ENG");
        ASSERT_TRUE(table->FindKey({"Only"}));
        table->Edit();
        table->FieldByName("SWE")->SetAsString("Endast");
        table->Post();
        EXPECT_EQ(table->FieldByName("ENG")->AsString(), "Only");
        EXPECT_EQ(table->FieldByName("SWE")->AsString(), "Endast");
        table->Append();
        table->FieldByName("ENG")->SetAsString("New");
        table->FieldByName("SWE")->SetAsString("Ny");
        table->Post();
        EXPECT_EQ(table->FieldByName("ENG")->AsString(), "New");
        EXPECT_EQ(table->RecordCount(), 7);
        ASSERT_TRUE(table->FindKey({"Easier"}));
        table->Delete();
        EXPECT_EQ(table->RecordCount(), 6);
        ASSERT_TRUE(table->FindKey({"Blank"}));
        table->Edit();
        table->FieldByName("FIN")->SetAsString("Dropped");
        table->Cancel();
        delete table;
    }
    TTable* table = Open("STRINGS", "STRINGS_ENG");
    EXPECT_EQ(Lookup(*table, "Only", 1), "Endast");
    EXPECT_EQ(Lookup(*table, "Only", 2), "Vain");  // the column not written stays
    EXPECT_EQ(Lookup(*table, "New", 1), "Ny");
    EXPECT_TRUE(table->FieldByName("FIN")->IsNull());
    EXPECT_EQ(Lookup(*table, "Easier", 1), std::nullopt);
    EXPECT_EQ(Lookup(*table, "Blank", 2), "");
    EXPECT_EQ(Db.Query("STRINGS", "SELECT count(*) FROM \"STRINGS\""), "6");
}

TEST_P(Engines, TransactionsWriteAllOrNothingAndSurviveAFailedPost)
{
    MakeStrings();
    Db.Exec("STRINGS", "CREATE UNIQUE INDEX \"STRINGS_U\" ON \"STRINGS\" (\"SWE\")");
    TTable* table = Open("STRINGS");
    const auto append = [&](const char* AEng, const char* ASwe) {
        table->Append();
        table->FieldByName("ENG")->SetAsString(AEng);
        table->FieldByName("SWE")->SetAsString(ASwe);
        table->Post();
    };
    table->StartTransaction();
    append("One", "Ett");
    append("Two", "Två");
    table->Rollback();
    EXPECT_EQ(Db.Query("STRINGS", "SELECT count(*) FROM \"STRINGS\""), "6");
    EXPECT_EQ(table->RecordCount(), 6);

    table->StartTransaction();
    append("One", "Ett");
    // A post the engine refuses keeps the edit and what was typed, and the
    // transaction goes on.
    table->Append();
    table->FieldByName("ENG")->SetAsString("Again");
    table->FieldByName("SWE")->SetAsString("Mycket");
    EXPECT_THROW(table->Post(), EDatabaseError);
    EXPECT_EQ(table->State(), dsInsert);
    EXPECT_EQ(table->FieldByName("ENG")->AsString(), "Again");
    table->Cancel();
    append("Two", "Två");
    table->Commit();
    EXPECT_FALSE(table->InTransaction());
    EXPECT_EQ(Db.Query("STRINGS", "SELECT \"ENG\" FROM \"STRINGS\" WHERE \"ENG\" IN ('One', 'Two', 'Again') "
                                  "ORDER BY \"ENG\""),
              "One|Two");
}

// ---------------------------------------------------------------------------
// Names

TEST_P(Engines, HostileNamesOnlyFailToOpen)
{
    MakeStrings();
    const char* const tables[] = {
        "STRINGS\"; DROP TABLE \"STRINGS\"; --",
        "STRINGS' OR '1'='1",
        "x\" (a); DELETE FROM \"STRINGS\"; SELECT \"",
        "pg_class",
        "sqlite_schema",
    };
    const char* const indexes[] = {
        "STRINGS_ENG\"; DROP TABLE \"STRINGS\"; --",
        "STRINGS_ENG\" WHERE 1=1; DELETE FROM \"STRINGS\"; --",
        "STRINGS_ENG' OR 1=1 --",
        "pg_class_oid_index",
    };
    const std::string before = Db.Objects();
    for (const char* name : tables) {
        SCOPED_TRACE(name);
        // A SQLite file named after the hostile table holds the real one.
        if (!Db.IsPostgres() && std::string(name).find('/') == std::string::npos)
            Db.Exec(name, kStringsSql);
        TTable* table = NewTable(name);
        EXPECT_THROW(table->Open(), EDatabaseError);
        EXPECT_FALSE(table->Active());
    }
    for (const char* name : indexes) {
        SCOPED_TRACE(name);
        TTable* table = NewTable("STRINGS", name);
        EXPECT_THROW(table->Open(), EDatabaseError);
        TTable* open = Open("STRINGS");
        EXPECT_THROW(open->LookUpTexts(name, {"Much"}, 1), EDatabaseError);
    }
    EXPECT_EQ(Db.Query("STRINGS", "SELECT count(*) FROM \"STRINGS\""), "6");
    if (Db.IsPostgres()) {
        EXPECT_EQ(Db.Objects(), before);
    }
}

TEST_P(Engines, NamesWithQuotesOpenWhenTheyExist)
{
    const std::string name = "we\"ird; name";
    Db.Exec(name, "CREATE TABLE \"we\"\"ird; name\" (\"E\"\"N\" VARCHAR(9), \"S\" VARCHAR(9));"
                  "INSERT INTO \"we\"\"ird; name\" VALUES ('a', 'b');"
                  "CREATE INDEX \"i\"\"x; y\" ON \"we\"\"ird; name\" (\"E\"\"N\");");
    TTable* table = Open(name, "i\"x; y");
    EXPECT_EQ(table->Fields(0)->FieldName(), "E\"N");
    EXPECT_EQ(Lookup(*table, "a", 1), "b");
    EXPECT_EQ(table->LookUpTexts("i\"x; y", {"a"}, 1), (std::vector<std::optional<std::string>>{"b"}));
    table->Edit();
    table->Fields(1)->SetAsString("c");
    table->Post();
    EXPECT_EQ(Lookup(*table, "a", 1), "c");
}

TEST_P(Engines, NamesAreFoundWhateverTheirCase)
{
    Db.Exec("STRINGS", "CREATE TABLE strings (eng VARCHAR(9), swe VARCHAR(9)); CREATE INDEX strings_eng ON strings (eng);"
                       "INSERT INTO strings VALUES ('a', 'b');");
    TTable* table = Open("STRINGS", "STRINGS_ENG");
    EXPECT_EQ(Lookup(*table, "a", 1), "b");
    EXPECT_EQ(table->LookUpTexts("Strings_Eng", {"a"}, 1), (std::vector<std::optional<std::string>>{"b"}));
}

// ---------------------------------------------------------------------------
// Creating tables and change stamps

TEST_P(Engines, CreateTableMakesFieldsAndIndexesAndNeverOverwrites)
{
    const TTableDef def{"TEXTS",
                        {{"ENG", "", ftString, 255}, {"SWE", "", ftString, 80}, {"N", "", ftInteger, 0}},
                        {{"TEXTS_ENG", {"ENG"}}, {"TEXTS_SWE", {"SWE"}}}};
    CreateTable(Db.DatabaseName(), def);
    {
        TTable* table = Open("TEXTS", "TEXTS_SWE");
        ASSERT_EQ(table->FieldCount(), 3);
        EXPECT_EQ(table->Fields(0)->Size(), 255);
        EXPECT_EQ(table->Fields(1)->Size(), 80);
        EXPECT_EQ(table->Fields(2)->DataType(), ftInteger);
        TStringList indexes;
        table->GetIndexNames(indexes);
        EXPECT_EQ(indexes.ToVector(), (std::vector<std::string>{"TEXTS_ENG", "TEXTS_SWE"}));
        table->Append();
        table->Fields(0)->SetAsString("Kept");
        table->Post();
        delete table;
    }
    const std::string before = Db.Objects();
    EXPECT_NE(Message([&] { CreateTable(Db.DatabaseName(), def); }).find("exists"), std::string::npos);
    EXPECT_EQ(Db.Query("TEXTS", "SELECT \"ENG\" FROM \"TEXTS\""), "Kept");
    // A definition that cannot be made makes nothing.
    const TTableDef bad{"OTHER", {{"ENG", "", ftString, 255}}, {{"OTHER_ENG", {"ENG"}}, {"OTHER_ENG", {"ENG"}}}};
    EXPECT_THROW(CreateTable(Db.DatabaseName(), bad), EDatabaseError);
    const TTableDef unknown{"OTHER", {{"ENG", "", ftString, 255}}, {{"OTHER_DEU", {"DEU"}}}};
    EXPECT_NE(Message([&] { CreateTable(Db.DatabaseName(), unknown); }).find("unknown field 'DEU'"),
              std::string::npos);
    EXPECT_EQ(Db.Objects(), before);
}

TEST_P(Engines, AReadBatchWhoseLastLookUpIsToldReadsOneSnapshotToItsEnd)
{
    // The last lookup of a batch may end its transaction on a server; one
    // that takes a statement per index (key columns of other sizes) does
    // not, so that every read of the batch sees one snapshot.
    Db.Exec("SIZES", R"(
CREATE TABLE "SIZES" ("A" VARCHAR(9), "B" VARCHAR(5), "V" VARCHAR(9));
INSERT INTO "SIZES" VALUES ('one', 'uno', 'v1');
INSERT INTO "SIZES" VALUES ('two', 'dos', 'v2');
CREATE INDEX "SIZES_A" ON "SIZES" ("A");
CREATE INDEX "SIZES_B" ON "SIZES" ("B");
)");
    using TTexts = std::vector<std::optional<std::string>>;
    const std::vector<std::string> indexes{"SIZES_A", "SIZES_B"};
    const std::vector<std::string> keys{"one", "dos", "none"};
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "a statement per index" : "one statement");
        TTable* table = Open("SIZES", "SIZES_A");
        const std::vector<std::string> through = split ? indexes : std::vector<std::string>{"SIZES_A"};
        const TTexts expected = split ? TTexts{"v1", "v2", std::nullopt} : TTexts{"v1", std::nullopt, std::nullopt};
        {
            TTable::TReadBatch batch(*table);
            table->WillEndRead();
            EXPECT_EQ(table->LookUpTexts(through, keys, 2), expected);
            if (split && Db.IsPostgres()) {
                // Another session's change, not seen by the batch's next read.
                Db.Exec("SIZES", "UPDATE \"SIZES\" SET \"V\" = 'changed'");
                EXPECT_EQ(table->LookUpTexts(through, keys, 2), expected);
            }
        }
        if (split && Db.IsPostgres()) {
            EXPECT_EQ(table->LookUpTexts(through, keys, 2), (TTexts{"changed", "changed", std::nullopt}));
            Db.Exec("SIZES", "UPDATE \"SIZES\" SET \"V\" = CASE \"A\" WHEN 'one' THEN 'v1' ELSE 'v2' END");
        }
        // The batch ended: the table is free for a writer, and reads on.
        Db.Exec("SIZES", "UPDATE \"SIZES\" SET \"V\" = \"V\"");
        EXPECT_EQ(table->LookUpTexts(through, keys, 2), expected);
        delete table;
    }
}

TEST_P(Engines, TheChangeStampMovesWithEveryCommittedChangeByAnyone)
{
    CreateTable(Db.DatabaseName(), {"TEXTS", {{"ENG", "", ftString, 255}, {"SWE", "", ftString, 255}},
                                    {{"TEXTS_ENG", {"ENG"}}}});
    const auto stamp = [&] {
        TTable* table = Open("TEXTS");
        std::string value;
        {
            TTable::TReadBatch batch(*table);
            value = table->ChangeStamp();
        }
        delete table;
        return value;
    };
    // Asked for before a lookup, the stamp is read with it: the same.
    const auto stampWithLookup = [&] {
        TTable* table = Open("TEXTS");
        std::string value;
        {
            TTable::TReadBatch batch(*table);
            table->WantChangeStamp();
            table->LookUpTexts("TEXTS_ENG", {"New"}, 1);
            value = table->ChangeStamp();
        }
        delete table;
        return value;
    };
    const std::string first = stamp();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(stamp(), first);
    EXPECT_EQ(stampWithLookup(), first);
    // A row written through another table of this process.
    TTable* writer = Open("TEXTS");
    writer->Append();
    writer->Fields(0)->SetAsString("New");
    writer->Post();
    const std::string second = stamp();
    EXPECT_NE(second, first);
    EXPECT_EQ(stamp(), second);
    EXPECT_EQ(stampWithLookup(), second);
    // A change from outside, a rolled-back one, a new index.
    Db.Exec("TEXTS", "UPDATE \"TEXTS\" SET \"SWE\" = 'Ny'");
    const std::string third = stamp();
    EXPECT_NE(third, second);
    writer->StartTransaction();
    writer->Append();
    writer->Fields(0)->SetAsString("Gone");
    writer->Post();
    writer->Rollback();
    EXPECT_EQ(Db.Query("TEXTS", "SELECT count(*) FROM \"TEXTS\""), "1");
    const std::string fourth = stamp();
    Db.Exec("TEXTS", "CREATE INDEX \"TEXTS_SWE\" ON \"TEXTS\" (\"SWE\")");
    EXPECT_NE(stamp(), fourth);
    // Inside a batch the stamp is that of the batch's snapshot, whatever
    // others commit meanwhile; writes wait on SQLite, pass on PostgreSQL.
    if (Db.IsPostgres()) {
        TTable* reader = Open("TEXTS");
        TTable::TReadBatch batch(*reader);
        const std::string seen = reader->ChangeStamp();
        Db.Exec("TEXTS", "DELETE FROM \"TEXTS\"");
        EXPECT_EQ(reader->ChangeStamp(), seen);
        EXPECT_EQ(reader->LookUpTexts("TEXTS_ENG", {"New"}, 1), (std::vector<std::optional<std::string>>{"Ny"}));
    }
    // Read with the batch's first lookup, it is that lookup's snapshot's
    // (PostgreSQL: others' writes pass meanwhile).
    if (Db.IsPostgres()) {
        Db.Exec("TEXTS", "INSERT INTO \"TEXTS\" VALUES ('New', 'Ny')");
        const std::string fifth = stamp();
        TTable* reader = Open("TEXTS");
        {
            TTable::TReadBatch batch(*reader);
            reader->WantChangeStamp();
            EXPECT_EQ(reader->LookUpTexts("TEXTS_ENG", {"New"}, 1), (std::vector<std::optional<std::string>>{"Ny"}));
            Db.Exec("TEXTS", "INSERT INTO \"TEXTS\" VALUES ('Other', 'Annan')");
            EXPECT_EQ(reader->ChangeStamp(), fifth);
            EXPECT_EQ(reader->ChangeStamp(), fifth);
        }
        delete reader;
        EXPECT_NE(stamp(), fifth);
    }
    // A table kept open reads the same stamp in each batch while nothing
    // changes, the stamp a table opened afresh reads; a change of its
    // columns or indexes since it was opened moves it.
    {
        TTable* kept = Open("TEXTS");
        const auto batchStamp = [&] {
            TTable::TReadBatch batch(*kept);
            return kept->ChangeStamp();
        };
        const std::string opened = batchStamp();
        EXPECT_EQ(opened, stamp());
        EXPECT_EQ(batchStamp(), opened);
        Db.Exec("TEXTS", "CREATE INDEX \"TEXTS_BOTH\" ON \"TEXTS\" (\"ENG\", \"SWE\")");
        const std::string changed = batchStamp();
        EXPECT_NE(changed, opened);
        EXPECT_EQ(changed, stamp());
        delete kept;
    }
}

TEST_P(Engines, TablesWhoseChangesCannotBeToldHaveNoStamp)
{
    // SQLite in WAL mode keeps commits out of the file's header; a
    // PostgreSQL table made without CreateTable has no change counter.
    MakeStrings();
    if (!Db.IsPostgres())
        Db.Exec("STRINGS", "PRAGMA journal_mode = WAL");
    TTable* table = Open("STRINGS");
    TTable::TReadBatch batch(*table);
    EXPECT_EQ(table->ChangeStamp(), "");
}
