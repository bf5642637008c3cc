// Engine faults that take the busy timeout (five seconds) or longer, so
// they stay out of the test run: `make faults` runs them. Another process
// holds STRINGS or the demo's data table in a write transaction for longer
// than a run or a post will wait.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/Faults.h"
#include "support/LanguageFixture.h"
#include "support/Picker.h"
#include "support/Sql.h"
#include "support/TranslationTables.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"

using namespace vcl;
using namespace language;
using namespace testing_support;

namespace {

// Sets a language run or a table post against a SQLite file that a TLockHolder keeps locked, and
// checks that the call fails with the expected message and leaves the form or the pending edit as
// it was. Each test ends in the same order: release the holder, wait for its exit code 0, then
// check the file's integrity. The two run tests share the fixture's small form and its helpers,
// while the post test builds a table of its own.
constexpr const char* kTableError = "Taulusaraketta ei l\xC3\xB6ydy !";

class SlowFaults : public TLanguageFixture {
protected:
    // Joined without a separator, so the folder string must already end in one.
    std::string Strings() const { return FFolder.Folder() + "STRINGS.db"; }

    std::unique_ptr<TForm> Form()
    {
        return ReadForm("object Panel1: TPanel\n Caption = 'Panel'\n Hint = 'Hint'\n"
                        " object Label1: TLabel\n  Caption = 'Label'\n end\nend\n",
                        "Caption = 'Form'\n");
    }
    // Joins the four texts in a fixed order, so a single comparison with "Form|Panel|Hint|Label"
    // also catches a form that was translated only in part.
    std::string Texts(TForm& AForm)
    {
        return Text(AForm, "Caption") + "|" + Text(AForm, "Panel1.Caption") + "|" + Text(AForm, "Panel1.Hint") + "|" +
               Text(AForm, "Label1.Caption");
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& message : FHeadless->Messages())
            texts.push_back(message.Text);
        return texts;
    }
};

double SecondsSince(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

}  // namespace

TEST_F(SlowFaults, StringsLockedWhenTheRunStartsFailsWithTheMessageAndChangesNothing)
{
    TLockHolder holder(Strings(), "BEGIN EXCLUSIVE");
    std::unique_ptr<TForm> form = Form();
    TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
    // The whole form is written out, so a change to any streamed property shows, not just one to a
    // caption or hint.
    const std::string before = WriteComponent(*form);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(dialog.Execute(form.get()));
    const double waited = SecondsSince(start);
    // Comparing the whole list means a second copy of the message fails the test just as a missing
    // one does.
    EXPECT_EQ(Messages(), std::vector<std::string>{kTableError});
    EXPECT_EQ(WriteComponent(*form), before);
    ExpectRunReleased(*form);
    holder.Release();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(IntegrityCheck(Strings()), "ok");
    std::cout << "a run on a locked table gave up after " << waited << " s\n";
}

TEST_F(SlowFaults, StringsLockedWhileThePickerIsOpenFailsOnceAndChangesNothing)
{
    std::unique_ptr<TForm> form = Form();
    TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
    dialog.SetShowDialog(true);
    // Declared outside the responder so that the lock outlives the callback and is still held when
    // Execute carries on after mrOk.
    std::unique_ptr<TLockHolder> holder;
    FHeadless->ModalResponder = [&](TCustomForm& APicker) {
        // While the user chooses, another process starts writing.
        holder = std::make_unique<TLockHolder>(Strings(), "BEGIN EXCLUSIVE");
        CheckLanguage(APicker, "FIN");
        return mrOk;
    };
    const auto start = std::chrono::steady_clock::now();
    const bool result = dialog.Execute(form.get());
    const double waited = SecondsSince(start);
    EXPECT_FALSE(result);
    EXPECT_EQ(Messages(), std::vector<std::string>{kTableError});
    EXPECT_EQ(Texts(*form), "Form|Panel|Hint|Label");
    // With a busy timeout of five seconds, one wait stays below the limit of nine, but two would
    // take about ten.
    EXPECT_LT(waited, 9.0) << "the run waited once per text";
    ExpectRunReleased(*form);
    // The holder is still null if the picker never opened, so stop here before it is dereferenced.
    ASSERT_TRUE(holder);
    holder->Release();
    EXPECT_EQ(holder->Wait(), 0);
    EXPECT_EQ(IntegrityCheck(Strings()), "ok");
    std::cout << "a run whose table was locked during the picker gave up after " << waited << " s\n";
}

TEST_F(SlowFaults, APostWhileAnotherProcessWritesFailsClearlyAndKeepsTheEdit)
{
    MakeTranslationTable(FFolder.Folder(), "ACCESSOR", {"ID", "NAME"}, {{"A1", "First"}, {"A2", "Second"}});
    const std::string path = FFolder.Folder() + "ACCESSOR.db";
    TTable table(nullptr);
    table.SetDatabaseName(FFolder.Folder());
    table.SetTableName("ACCESSOR");
    table.Open();
    // BEGIN IMMEDIATE takes the write lock at once. The update touches A2, not the row edited
    // below, so the post fails because of the database lock and not over a shared row.
    TLockHolder holder(path, "BEGIN IMMEDIATE; UPDATE ACCESSOR SET NAME = 'theirs' WHERE ID = 'A2'");
    table.Edit();
    table.FieldByName("NAME")->SetAsString("Mine");
    try {
        table.Post();
        ADD_FAILURE() << "posted while another process held the table";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write to table 'ACCESSOR': database is locked (" + path + ")");
    }
    // The edit is still there; once the other process is done it posts.
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Mine");
    holder.Release();
    EXPECT_EQ(holder.Wait(), 0);
    // Posts again without a new Edit or SetAsString, which works only if the failed post left the
    // table in its edit state.
    table.Post();
    table.Close();
    // A1 has the retried edit, and A2 still reads "Second" because the holder's update was never
    // committed.
    EXPECT_EQ(QuerySql(path, "SELECT NAME FROM ACCESSOR ORDER BY rowid"), "Mine|Second");
    EXPECT_EQ(IntegrityCheck(path), "ok");
}
