// Faults of the engine under a translation run and under the demo's data
// table: other processes holding locks or editing, a folder the user may not
// write, damaged table files, a table file deleted while open, a process
// killed while it posts. Each ends in the run's one message or a clear
// EDatabaseError, with no changed text, no lost or half-written row and a
// sound file. (Locks held past the busy timeout: tests/faults/.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chanlang/forms/Chanlang.h"
#include "support/Faults.h"
#include "support/LanguageFixture.h"
#include "support/Picker.h"
#include "support/Processes.h"
#include "support/Sql.h"
#include "support/TranslationTables.h"
#include "vcl/Framework.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"

using namespace vcl;
using namespace language;
using namespace testing_support;

namespace {

constexpr const char* kTableError = "Taulusaraketta ei l\xC3\xB6ydy !";

// Reads the file as it is on disk, without the table layer. A missing or unreadable file gives an
// empty string rather than an error.
std::string Bytes(const std::string& APath)
{
    std::ifstream file(APath, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteBytes(const std::string& APath, const std::string& ABytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next call opens the file. Truncating keeps a shorter image from ending in the tail of a
    // longer one.
    std::ofstream(APath, std::ios::binary | std::ios::trunc) << ABytes;
}

// A form of three texts the fixture's table holds.
const char* const kForm = "object Panel1: TPanel\n Caption = 'Panel'\n Hint = 'Hint'\n"
                          " object Label1: TLabel\n  Caption = 'Label'\n end\nend\n";

// Runs the same small form against a STRINGS table that each test first locks, damages or shuts
// off. RunOnce gathers everything a test judges, so one damaged or locked table can be compared
// with the next.
class EngineFaults : public TLanguageFixture {
protected:
    std::string Strings() const { return FFolder.Folder() + "STRINGS.db"; }

    // A run over kForm from ENG into SWE: its result, its messages, and
    // whether the texts are the originals or the translations.
    struct TRunOutcome {
        bool Result = false;
        std::vector<std::string> Messages;
        std::string Texts;  // "Panel|Hint|Label" or "Panel sv|Hint sv|Label sv" ...
        // Compares the whole streamed form, so a change outside the four texts shows up too.
        bool Unchanged = false;
    };
    TRunOutcome RunOnce()
    {
        // Each run gets a new form, so a translation made by an earlier run in the same test
        // cannot pass for this one's.
        std::unique_ptr<TForm> form = ReadForm(kForm, "Caption = 'Form'\n");
        TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
        // Taken after the dialog is set up and right before Execute, so only what the run itself
        // changes counts as a difference.
        const std::string before = WriteComponent(*form);
        FHeadless->ClearRecords();
        TRunOutcome outcome;
        outcome.Result = dialog.Execute(form.get());
        for (const auto& message : FHeadless->Messages())
            outcome.Messages.push_back(message.Text);
        // Four fields, the form's own caption first, then Panel1's caption and hint, then Label1's
        // caption. None of the expected texts contains '|', so a test can split the string on it
        // again.
        outcome.Texts = Text(*form, "Caption") + "|" + Text(*form, "Panel1.Caption") + "|" +
                        Text(*form, "Panel1.Hint") + "|" + Text(*form, "Label1.Caption");
        outcome.Unchanged = WriteComponent(*form) == before;
        ExpectRunReleased(*form);
        return outcome;
    }
};

const char* const kTranslated = "Form sv|Panel sv|Hint sv|Label sv";
const char* const kOriginal = "Form|Panel|Hint|Label";

}  // namespace

// ---------------------------------------------------------------------------
// Locks of other processes

TEST_F(EngineFaults, AWriteLockHeldForAMomentIsWaitedFor)
{
    // This test never calls Release(), unlike the next one, so the lock has to end by itself while
    // the run is waiting.
    TLockHolder holder(Strings(), "BEGIN EXCLUSIVE", 300);
    const TRunOutcome outcome = RunOnce();  // waits on the busy timeout
    EXPECT_TRUE(outcome.Result);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_EQ(outcome.Texts, kTranslated);
    // A holder that failed would have left the run nothing to wait for, so its exit code is
    // checked as well.
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(IntegrityCheck(Strings()), "ok");
}

TEST_F(EngineFaults, AnotherProcesssUncommittedChangeIsNotSeen)
{
    // The update stays inside an open transaction that blocks other writers but still lets readers
    // in. A run that saw it would give 'half' as Panel1's caption.
    TLockHolder holder(Strings(), "BEGIN IMMEDIATE; UPDATE STRINGS SET SWE = 'half' WHERE ENG = 'Panel'");
    const TRunOutcome outcome = RunOnce();
    // Released only after the run has ended, so the change is pending for the whole of it.
    holder.Release();
    EXPECT_TRUE(outcome.Result);
    EXPECT_EQ(outcome.Texts, kTranslated);
    EXPECT_EQ(holder.Wait(), 0);
    // The holder has ended by now and the old text still stands, so its update was dropped and not
    // committed.
    EXPECT_EQ(QuerySql(Strings(), "SELECT SWE FROM STRINGS WHERE ENG = 'Panel'"), "Panel sv");
    EXPECT_EQ(IntegrityCheck(Strings()), "ok");
}

// ---------------------------------------------------------------------------
// Damaged files

TEST_F(EngineFaults, ADamagedStringsFileFailsTheRunOrTranslatesRightAndIsNotWritten)
{
    // Enough rows for several pages of table and index.
    TRows rows;
    // The four keys are the form's texts, so these rows decide the result; the 600 rows after them
    // only add pages that the run may never need.
    for (const char* key : {"Form", "Panel", "Hint", "Label"})
        rows.push_back({key, std::string(key) + " sv", std::string(key) + " fi"});
    for (int i = 0; i < 600; ++i)
        rows.push_back({"Row " + std::to_string(i), "Rad " + std::to_string(i), "Rivi " + std::to_string(i)});
    std::filesystem::remove(Strings());
    MakeTranslationTable(FFolder.Folder(), "STRINGS", {"ENG", "SWE", "FIN"}, rows);
    const std::string sound = Bytes(Strings());
    // The damage offsets below count in blocks of 4096 bytes. With more than 32768 bytes the
    // second, middle and last blocks are all different, and size() - 4096 cannot wrap below zero.
    ASSERT_GT(sound.size(), 8u * 4096);

    struct TCase {
        const char* What;
        // Takes the sound bytes by value and returns the damaged ones, so every case starts from
        // the same sound table and damage never adds up.
        std::function<std::string(std::string)> Damage;
    };
    // Builds a damage function that sets ACount bytes from AOffset to AByte. The arguments are
    // captured by value because the function outlives this call. Bytes past the end are skipped,
    // so the file keeps its length.
    const auto overwrite = [](std::size_t AOffset, std::size_t ACount, char AByte) {
        return [=](std::string ABytes) {
            for (std::size_t i = AOffset; i < AOffset + ACount && i < ABytes.size(); ++i)
                ABytes[i] = AByte;
            return ABytes;
        };
    };
    const auto truncate = [](std::size_t ASize) { return [=](std::string ABytes) { return ABytes.substr(0, ASize); }; };
    // Half the size need not fall on a block boundary, so the middle page case rounds it down. For
    // a file of 61440 bytes half is 30720, 30720 % 4096 is 2048, and the damage starts at 28672.
    const std::size_t half = sound.size() / 2;
    const TCase cases[] = {
        {"empty", truncate(0)},
        {"cut inside the header", truncate(60)},
        {"cut to the first page", truncate(4096)},
        {"cut in half", truncate(half)},
        {"cut by one byte", truncate(sound.size() - 1)},
        {"no magic", overwrite(0, 16, 'x')},
        {"a page size of 1", overwrite(16, 2, '\x00')},
        {"a huge page count", overwrite(28, 4, '\x7F')},
        {"the schema page zeroed", overwrite(100, 4096 - 100, '\0')},
        {"the second page garbage", overwrite(4096, 4096, '\xA5')},
        {"a middle page garbage", overwrite(half - half % 4096, 4096, '\xFF')},
        {"the last page zeroed", overwrite(sound.size() - 4096, 4096, '\0')},
        {"a text file", [](std::string) { return std::string("ENG,SWE\nForm,Form sv\n"); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string damaged = c.Damage(sound);
        WriteBytes(Strings(), damaged);
        const TRunOutcome outcome = RunOnce();
        // Both results are accepted, because a run may never touch the damaged part. What is ruled
        // out is a wrong text, a second message, or a failed run that has changed the form.
        if (outcome.Result) {
            // What it found is right; what it could not read stays.
            EXPECT_TRUE(outcome.Messages.empty());
            const std::vector<std::string> texts = {"Form", "Panel", "Hint", "Label"};
            std::stringstream got(outcome.Texts);
            std::string text;
            for (const std::string& original : texts) {
                // Takes the fields in the order RunOnce joined them. "Form sv|Panel|Hint sv|Label
                // sv" passes, while a Finnish text or a filler row's text fails.
                std::getline(got, text, '|');
                EXPECT_TRUE(text == original || text == original + " sv") << text;
            }
        } else {
            EXPECT_EQ(outcome.Messages, std::vector<std::string>{kTableError});
            EXPECT_TRUE(outcome.Unchanged);
            EXPECT_EQ(outcome.Texts, kOriginal);
        }
        // Checked before the table below is opened, so it covers the run alone. Even a repair that
        // left the file better would fail here.
        EXPECT_EQ(Bytes(Strings()), damaged) << "the run wrote to the damaged file";

        // The table layer says what is wrong and where.
        TTable table(nullptr);
        table.SetDatabaseName(FFolder.Folder());
        table.SetTableName("STRINGS");
        table.SetIndexName("STRINGS_ENG");
        try {
            // No error is demanded, since some damage may not be met on the way to the end. If an
            // EDatabaseError does come, its text must hold the file's full path; another exception
            // type would fail the test.
            table.Open();
            while (!table.Eof())
                table.Next();
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(Strings()), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------------------
// Permissions

TEST_F(EngineFaults, AReadOnlyFolderTranslatesAndRefusesWritesClearly)
{
    // The folder is read-only; its files are writable by anyone, so only
    // the folder stands in the way (a journal cannot be made beside them).
    MakeTranslationTable(FFolder.Folder(), "ACCESSOR", {"ID", "NAME"}, {{"A1", "First"}});
    // The child gives up its user before it opens these files, so they must be open to others. The
    // folder is closed last, after the tables have been made in it.
    for (const char* name : {"STRINGS.db", "ACCESSOR.db"})
        ::chmod((FFolder.Folder() + name).c_str(), 0666);
    ::chmod(FFolder.Path().c_str(), 0555);
    const std::string folder = FFolder.Folder();

    TChild child([&](const TChildIo& AIo) {
        // Permission bits do not stop a superuser, so without this step the writes could succeed.
        // Exit code 2 tells this failure apart from the checks on the three reported lines.
        if (!BecomeOrdinaryUser())
            return 2;
        std::unique_ptr<TForm> form = ReadForm(kForm, "Caption = 'Form'\n");
        AIo.Report(std::string("run ") + (Translate(*form, AllControlTypeOptions) ? "True " : "False ") +
                   form->Caption() + " " + std::to_string(FHeadless->Messages().size()));
        TTable table(nullptr);
        table.SetDatabaseName(folder);
        table.SetTableName("ACCESSOR");
        table.Open();
        table.Edit();
        table.FieldByName("NAME")->SetAsString("Changed");
        try {
            table.Post();
            AIo.Report("posted");
        } catch (const EDatabaseError& e) {
            // The refused edit is still pending after Post throws, so it is dropped before the
            // child goes on.
            table.Cancel();
            AIo.Report(std::string("post refused: ") + e.what());
        }
        // Started from the child, the tool runs as the same ordinary user and meets the same
        // closed folder.
        const TProcessResult create = RunProgram(kLangtool, {"create", "--database", folder, "--table", "NEW",
                                                             "--languages", "ENG,SWE"});
        AIo.Report("create " + std::to_string(create.ExitCode) + " " + create.Err);
        return 0;
    });
    const std::string run = child.ReadLine();
    const std::string post = child.ReadLine();
    const std::string create = child.ReadLine();
    // The child must be gone before the folder is opened again, or a late write could succeed. The
    // checks up to there are not fatal, so the mode is restored even when one fails.
    EXPECT_EQ(child.Wait(), 0);
    ::chmod(FFolder.Path().c_str(), 0700);

    EXPECT_EQ(run, "run True Form sv 0");
    EXPECT_EQ(post, "post refused: Cannot change the record of table 'ACCESSOR': its folder cannot be written to; "
                    "nothing was written (" + folder + "ACCESSOR.db)");
    // rfind from position 0 matches only at the start, so this asks for exit code 3 and leaves the
    // error text to the next check.
    EXPECT_EQ(create.rfind("create 3 ", 0), 0u) << create;
    EXPECT_NE(create.find("Permission denied"), std::string::npos) << create;
    EXPECT_FALSE(std::filesystem::exists(folder + "NEW.db"));
    EXPECT_EQ(QuerySql(folder + "ACCESSOR.db", "SELECT NAME FROM ACCESSOR"), "First");
    EXPECT_EQ(IntegrityCheck(folder + "ACCESSOR.db"), "ok");
}

// ---------------------------------------------------------------------------
// The demo's data table

namespace {

// The demo form, headless, with its data table moved to a copy in AFolder.
class DemoTable : public ::testing::Test {
protected:
    // The classes are registered before a test creates the demo form. Tests edit a copy, so the
    // table beside the executable keeps its rows.
    void SetUp() override
    {
        RegisterFrameworkClasses();
        RegisterLanguageUnit();
        chanlang::RegisterChanlangUnit();
        std::filesystem::copy_file(ExtractFilePath(Application->ExeName()) + "ACCESSOR.db", Accessor());
    }
    std::string Accessor() const { return FFolder.Folder() + "ACCESSOR.db"; }

    // Creates the demo form and points its table at the copy.
    static chanlang::TForm1* CreateDemo(const std::string& AFolder)
    {
        chanlang::TForm1* form = nullptr;
        Application->CreateForm(form);
        // The table is closed before its folder is changed and opened again after, so it reads the
        // copy whatever state the form left it in. The caller owns the returned form.
        form->Table1->Close();
        form->Table1->SetDatabaseName(AFolder);
        form->Table1->Open();
        return form;
    }

    THeadlessScope FHeadless;
    TTempFolder FFolder;
};

// Counts with a separate query on the file, so it does not depend on what an open TTable believes.
int Rows(const std::string& APath) { return std::stoi(QuerySql(APath, "SELECT count(*) FROM ACCESSOR")); }

}  // namespace

TEST_F(DemoTable, DeletedWhileOpenTheTableRefusesEditsAndTheFormStillTranslates)
{
    std::unique_ptr<chanlang::TForm1> form(CreateDemo(FFolder.Folder()));
    TTable& table = *form->Table1;
    const int rows = table.RecordCount();
    const std::string first = form->Table1NAME->AsString();
    // Removing the name leaves the already opened file readable, which is why moving and reading
    // below still work while a new open by path cannot.
    std::filesystem::remove(Accessor());

    // Reading goes on from the open file; a change cannot be saved.
    table.Last();
    table.First();
    EXPECT_EQ(form->Table1NAME->AsString(), first);
    table.Edit();
    form->Table1NAME->SetAsString("Lost");
    try {
        table.Post();
        ADD_FAILURE() << "an edit of a deleted table was posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot change the record of table 'ACCESSOR': the file was deleted or moved "
                                         "while it was open; nothing was written (" + Accessor() + ")");
    }
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), rows);

    // The translation table is another file: the pop-up run still works.
    form->Show();
    ASSERT_TRUE(form->Label2->ContextPopup(1, 1));
    // Set before the click, because the click runs the dialog and the responder has to be in place
    // to answer it.
    FHeadless->ModalResponder = PickLanguage("FIN");
    form->Language1->Click();
    EXPECT_EQ(form->Label2->Caption(), "Se");
    EXPECT_TRUE(FHeadless->Messages().empty());

    table.Close();
    // Closing gives up the last hold on the deleted file. Opening must then fail and not quietly
    // make a new, empty table.
    EXPECT_THROW(table.Open(), EDatabaseError);
}

TEST_F(DemoTable, TwoProcessesEditingAtOnceLoseNothing)
{
    // Also the number of the last original record. It is fixed before the children append, so it
    // goes on naming the same shared record in both of them.
    const int rows = Rows(Accessor());
    constexpr int kRounds = 40;
    const std::string folder = FFolder.Folder();
    // Process P edits record P + 1 and the last record, and appends rows.
    const auto editor = [&](int AProcess) {
        return [&, AProcess](const TChildIo& AIo) {
            TTable table(nullptr);
            table.SetDatabaseName(folder);
            table.SetTableName("ACCESSOR");
            table.Open();
            AIo.Report("open");
            // Both children have the table open before either starts editing, so that their rounds
            // overlap.
            AIo.WaitForRelease(10000);
            int failures = 0;
            for (int round = 0; round < kRounds; ++round) {
                const std::string mark = "P" + std::to_string(AProcess) + " " + std::to_string(round);
                try {
                    // Process 0 edits records 1 and rows, process 1 edits records 2 and rows: one
                    // record of its own and one they fight over.
                    for (const int recNo : {AProcess + 1, rows}) {
                        table.SetRecNo(recNo);
                        table.Edit();
                        table.FieldByName("NAME")->SetAsString(mark);
                        table.FieldByName("TYPE")->SetAsString(std::to_string(AProcess));
                        table.Post();
                    }
                    table.Append();
                    // ID and NAME get the same mark, which lets the last check find the appended
                    // rows by ID = NAME.
                    table.FieldByName("ID")->SetAsString(mark);
                    table.FieldByName("NAME")->SetAsString(mark);
                    table.Post();
                } catch (const EDatabaseError& e) {
                    ++failures;
                    AIo.Report(e.what());
                    table.Cancel();
                }
            }
            // Becomes the exit code, so a single refused post fails the test, and the first
            // reported message says why.
            return failures;
        };
    };
    TChild first(editor(0));
    TChild second(editor(1));
    ASSERT_EQ(first.ReadLine(), "open");
    ASSERT_EQ(second.ReadLine(), "open");
    first.Release();
    second.Release();
    EXPECT_EQ(first.Wait(), 0) << first.ReadLine();
    EXPECT_EQ(second.Wait(), 0) << second.ReadLine();

    const std::string last = std::to_string(kRounds - 1);
    EXPECT_EQ(IntegrityCheck(Accessor()), "ok");
    EXPECT_EQ(Rows(Accessor()), rows + 2 * kRounds);
    EXPECT_EQ(QuerySql(Accessor(), "SELECT NAME FROM ACCESSOR WHERE rowid = 1"), "P0 " + last);
    EXPECT_EQ(QuerySql(Accessor(), "SELECT NAME FROM ACCESSOR WHERE rowid = 2"), "P1 " + last);
    // The shared record holds one process's whole edit.
    const std::string shared =
        QuerySql(Accessor(), "SELECT NAME || '/' || TYPE FROM ACCESSOR WHERE rowid = " + std::to_string(rows));
    // NAME and TYPE are written in one post. With 40 rounds "P0 39/0" or "P1 39/1" is right, and
    // "P0 39/1" would be a mix of two edits.
    EXPECT_TRUE(shared == "P0 " + last + "/0" || shared == "P1 " + last + "/1") << shared;
    EXPECT_EQ(QuerySql(Accessor(), "SELECT count(*) FROM ACCESSOR WHERE ID = NAME"), std::to_string(2 * kRounds));
}

TEST_F(DemoTable, KilledWhilePostingLeavesEveryPostedRowWholeAndNoOtherWrite)
{
    const int rows = Rows(Accessor());
    const std::string folder = FFolder.Folder();
    for (const int acknowledged : {5, 20, 45}) {
        SCOPED_TRACE(acknowledged);
        TChild child([&](const TChildIo& AIo) {
            THeadlessScope headless;
            std::unique_ptr<chanlang::TForm1> form(CreateDemo(folder));
            TTable& table = *form->Table1;
            for (int n = 0;; ++n) {
                // An edit of the first record and a new row, each whole.
                const std::string mark = "Edit " + std::to_string(n);
                table.First();
                table.Edit();
                form->Table1NAME->SetAsString(mark);
                // The letter follows from the number in the mark, so a half-written row can be
                // told later: round 27 gives 27 % 26 = 1 and the type B.
                form->Table1TYPE->SetAsString(std::string(1, char('A' + n % 26)));
                table.Post();
                table.Append();
                form->Table1ID->SetAsString(std::to_string(n));
                form->Table1NAME->SetAsString(mark);
                form->Table1TYPE->SetAsString(std::string(1, char('A' + n % 26)));
                table.Post();
                // Sent only after both posts have returned, so a number the parent reads vouches
                // for the edit and the new row of that round.
                AIo.Report(std::to_string(n));
            }
            return 0;
        });
        int last = -1;
        // Numbers start at 0, so for 5 acknowledged rounds the loop ends once 4 has been read.
        while (last + 1 < acknowledged) {
            const std::string line = child.ReadLine();
            ASSERT_FALSE(line.empty()) << "the child stopped";
            last = std::stoi(line);
        }
        child.Kill();
        // Reports the child sent before it was killed and not read yet (a
        // busy machine reads them late): each stands for a posted row.
        for (std::string line; !(line = child.ReadLine(1000)).empty();)
            last = std::stoi(line);

        EXPECT_EQ(IntegrityCheck(Accessor()), "ok");
        // Every acknowledged row is there; at most the one in flight after it.
        const int added = Rows(Accessor()) - rows;
        // With last at 7, rounds 0 to 7 make 8 rows. A ninth is allowed, because the child may
        // have posted round 8 and been killed before reporting it.
        EXPECT_TRUE(added == last + 1 || added == last + 2) << added << " rows after " << last;
        // Each row is whole: its type matches its mark.
        EXPECT_EQ(QuerySql(Accessor(), "SELECT count(*) FROM ACCESSOR WHERE NAME LIKE 'Edit %' AND "
                                       "TYPE <> char(65 + CAST(substr(NAME, 6) AS INTEGER) % 26)"),
                  "0");
        const std::string firstName = QuerySql(Accessor(), "SELECT NAME FROM ACCESSOR WHERE rowid = 1");
        // The number follows the five characters of "Edit ". It may be one above last, since a
        // round edits the first record before it appends its row.
        EXPECT_GE(std::stoi(firstName.substr(5)), last) << firstName;
        // Takes the added rows away so the next pass counts from the same number of rows again.
        ExecSql(Accessor(), "DELETE FROM ACCESSOR WHERE rowid > " + std::to_string(rows));
    }
}
