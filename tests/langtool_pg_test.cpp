// langtool against a PostgreSQL server: every command that takes
// --database takes a connection URI or key/value string as it takes a
// folder, and no message shows the password, whatever goes wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Engines.h"
#include "support/Processes.h"
#include "support/TempFolder.h"

using namespace testing_support;

namespace {

// Each TEST_F runs on a new object of this class, so the two tests share neither Pg nor Folder.
// Within one test, every langtool run sees the files and tables that the runs before it left.
class LangtoolPg : public ::testing::Test {
protected:
    TProcessResult Langtool(std::vector<std::string> AArgs) { return RunProgram(kLangtool, AArgs, Folder.Folder()); }

    // A file of the test's folder.
    std::string File(const std::string& AName, const std::string& AText) const
    {
        // Binary mode keeps the bytes as given, so "\n" and the UTF-8 bytes are not altered on any
        // platform. The stream is a temporary that closes at the end of the statement, so the text
        // is on disk before the path goes to another process.
        const auto path = Folder.Path() / AName;
        std::ofstream(path, std::ios::binary) << AText;
        return path.string();
    }

    TPgDatabase Pg;
    TTempFolder Folder;
};

// Two of the three texts, Form and Cancel, are also in the rows of rows.csv. Nowhere is not, and
// that gives harvest exactly one row to add. Another text here changes that count and the final
// count of 3.
const char* const kForm =
    "object Form1: TForm\n"
    "  Caption = 'Form'\n"
    "  Hint = 'Nowhere'\n"
    "  object Label1: TLabel\n"
    "    Caption = 'Cancel'\n"
    "  end\n"
    "end\n";

TEST_F(LangtoolPg, EveryTableCommandTakesAConnectionString)
{
    // A header and two data rows, hence the "2 rows into STRINGS" expected of import. The escapes
    // are the UTF-8 bytes of a-umlaut.
    const std::string csv = File("rows.csv", "ENG,SWE\nForm,Formul\xC3\xA4r\nCancel,Avbryt\n");
    // translate, check and harvest all read this one file. The translated caption is expected on
    // stdout, and harvest's single new row relies on the file still holding the ENG texts by then.
    const std::string form = File("form.dfm", kForm);
    // The same table through a URI, a key/value string by the socket, and
    // one by the loopback port.
    const std::string uri = Pg.Uri(), socket = Pg.Socket(), tcp = Pg.Tcp();
    // The cases are steps of one story and their order matters: create makes the table, import
    // fills it, and the rest read or change it. Cancel gives "Avbryt" until the PO import, then
    // "Avbryt!". The last create fails because the first one succeeded.
    struct TCase {
        std::vector<std::string> Args;
        // The exit code: 0 for success, 1 when lookup does not find the text, 3 when create meets
        // an existing table.
        int Status;
        const char* Out;  // a part of stdout
        const char* Err;  // a part of stderr
    } const cases[] = {
        {{"create", "--database", uri, "--table", "STRINGS", "--languages", "ENG,SWE"}, 0, "",
         "langtool create: STRINGS in postgresql://"},
        {{"import", csv, "--database", socket, "--table", "STRINGS"}, 0, "", "2 rows into STRINGS in host="},
        {{"lookup", "Cancel", "--database", tcp, "--table", "STRINGS", "--from", "ENG", "--to", "SWE"}, 0, "Avbryt\n",
         ""},
        {{"lookup", "Nothing", "--database=" + uri, "--table=STRINGS", "--from=ENG", "--to=SWE"}, 1, "",
         "'Nothing' is not among the ENG texts of STRINGS in postgresql://"},
        {{"translate", form, "--database", uri, "--table", "STRINGS", "--run", "SWE"}, 0,
         "Caption = 'Avbryt'", "-> SWE: translated"},
        {{"check", form, "--database", socket, "--table", "STRINGS", "--to", "SWE"}, 0, "", ""},
        {{"harvest", form, "--database", uri, "--table", "STRINGS"}, 0, "", "1 row added to STRINGS"},
        {{"status", "--database", tcp, "--table", "STRINGS"}, 0, "SWE", ""},
        {{"export", "--database", uri, "--table", "STRINGS", "--from", "ENG", "--to", "SWE"}, 0,
         "msgid \"Cancel\"\nmsgstr \"Avbryt\"", ""},
        {{"import", File("sv.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                  "msgid \"Cancel\"\nmsgstr \"Avbryt!\"\n"),
          "--database", socket, "--table", "STRINGS", "--from", "ENG", "--to", "SWE"},
         0, "", ""},
        {{"lookup", "Cancel", "--database", tcp, "--table", "STRINGS", "--from", "ENG", "--to", "SWE"}, 0, "Avbryt!\n",
         ""},
        {{"create", "--database", uri, "--table", "STRINGS", "--languages", "ENG"}, 3, "", "already exists"},
    };
    for (const TCase& c : cases) {
        // The trace reads Args[2], so a case needs at least three arguments.
        SCOPED_TRACE(c.Args[0] + " " + c.Args[2]);
        const TProcessResult result = Langtool(c.Args);
        // EXPECT lets the loop go on after a failure, so one broken step can make later ones fail
        // too. Start with the first failure reported.
        EXPECT_EQ(result.ExitCode, c.Status) << result.Err;
        EXPECT_NE(result.Out.find(c.Out), std::string::npos) << result.Out;
        EXPECT_NE(result.Err.find(c.Err), std::string::npos) << result.Err;
        // Looked for after successes as well, since create and import name the database in their
        // ordinary messages.
        EXPECT_EQ(result.Err.find(SharedPgServer().Password()), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out.find(SharedPgServer().Password()), std::string::npos) << result.Out;
    }
    // The rows imported, and harvest's row for the text the table lacked.
    EXPECT_EQ(Pg.Query("SELECT count(*) FROM \"STRINGS\""), "3");
    // The counter that repeated runs read came with the table, and the
    // import moved it.
    EXPECT_NE(Pg.Query("SELECT n FROM \"STRINGS$changes\""), "0");
}

TEST_F(LangtoolPg, NoMessageShowsThePasswordWhateverFails)
{
    // Made by hand to have an index on ENG and none on SWE, which the "no index" case below needs.
    // The quotes keep the names in upper case; PostgreSQL folds unquoted names to lower case.
    Pg.Exec("CREATE TABLE \"STRINGS\" (\"ENG\" varchar(255), \"SWE\" varchar(255));"
            "CREATE INDEX \"STRINGS_ENG\" ON \"STRINGS\" (\"ENG\")");
    const TPgServer& server = SharedPgServer();
    // Letters and digits only, so it needs no escaping in the URI or in the quoted value. It must
    // differ from the server's password and be unlike any word of a message, as the output is
    // searched for it.
    const std::string wrong = "Wr0ngPa55w0rd";
    // Created first and then stopped, so that it has a URI and a password to pass while nothing
    // answers there.
    TPgServer gone;
    gone.Create();
    gone.Stop();
    const std::string form = File("form.dfm", kForm);
    const std::string csv = File("rows.csv", "ENG\nForm\n");
    // Each command against each fault: a wrong password (in a URI and in
    // key/value pairs), a server that is not running.
    const std::string port = std::to_string(server.Port());
    const struct {
        const char* Name;
        std::string Database;
        // The password that this connection string carries, which is the one a message could
        // repeat. It also selects the expected reason in the loop below.
        std::string Secret;
    } faults[] = {
        {"a wrong password in a URI", "postgresql://" + server.User() + ":" + wrong + "@127.0.0.1:" + port + "/" + Pg.Name(),
         wrong},
        {"a wrong password in key/value pairs",
         "host=127.0.0.1 port=" + port + " user=" + server.User() + " password='" + wrong + "' dbname=" + Pg.Name(), wrong},
        {"a server that is not running", gone.Uri("postgres"), gone.Password()},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.Name);
        // Both wrong-password faults carry the same secret and expect the authentication error;
        // any other secret expects a refused connection. A new kind of fault needs its own branch
        // here.
        const std::string reason = fault.Secret == wrong ? "password authentication failed" : "Connection refused";
        // Four commands for each of three faults, twelve runs in all. The first argument has to be
        // the command name, because the expectations below depend on it.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"lookup", "Form", "--database", fault.Database, "--table", "STRINGS", "--from", "ENG", "--to", "SWE"},
                 {"import", csv, "--database", fault.Database, "--table", "STRINGS"},
                 {"create", "--database", fault.Database, "--table", "OTHER", "--languages", "ENG"},
                 {"translate", form, "--database", fault.Database, "--table", "STRINGS", "--run", "SWE"},
             }) {
            SCOPED_TRACE(args[0]);
            const TProcessResult result = Langtool(args);
            // translate counts a database failure as a failed run and exits with 1, while the
            // table commands exit with 3.
            EXPECT_EQ(result.ExitCode, args[0] == "translate" ? 1 : 3) << result.Err;
            EXPECT_EQ(result.Err.find(fault.Secret), std::string::npos) << result.Err;
            EXPECT_EQ(result.Out.find(fault.Secret), std::string::npos) << result.Out;
            // A run has its one message; the table commands say why.
            EXPECT_NE(result.Err.find(args[0] == "translate" ? "failed" : reason), std::string::npos) << result.Err;
        }
    }
    // What the table lacks, named; the password in none of it.
    const std::string uri = server.Uri(Pg.Name());
    // Here the connection itself works, with the right password, and what fails is the table,
    // index or column asked for. The index is named after table and language: looking up from SWE
    // reports STRINGS_SWE.
    const struct {
        const char* Name;
        std::vector<std::string> Args;
        int Status;
        // For translate this includes the run's number, counted from 1 in the order of the --run
        // options. With SWE and then ENG, the failure expected is that of run 2.
        const char* Err;
    } missing[] = {
        {"no such table", {"lookup", "Form", "--database", uri, "--table", "NOTHERE", "--from", "ENG", "--to", "SWE"}, 3,
         "'NOTHERE'"},
        {"no such table to import into", {"import", csv, "--database", uri, "--table", "NOTHERE"}, 3, "'NOTHERE'"},
        {"no index", {"lookup", "Form", "--database", uri, "--table", "STRINGS", "--from", "SWE", "--to", "ENG"}, 3,
         "STRINGS_SWE"},
        {"no column", {"lookup", "Form", "--database", uri, "--table", "STRINGS", "--from", "ENG", "--to", "FIN"}, 3,
         "no language FIN"},
        {"a run without its index", {"translate", form, "--database", uri, "--table", "STRINGS", "--run", "SWE", "--run", "ENG"},
         1, "run 2: Form1 -> ENG: failed"},
        {"a run into no column", {"translate", form, "--database", uri, "--table", "STRINGS", "--run", "FIN"}, 1,
         "run 1: Form1 -> FIN: failed"},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.Name);
        const TProcessResult result = Langtool(c.Args);
        EXPECT_EQ(result.ExitCode, c.Status) << result.Err;
        EXPECT_NE(result.Err.find(c.Err), std::string::npos) << result.Err;
        // The URI holds the server's real password in these cases, so that is the text to look
        // for, not the wrong one used above.
        EXPECT_EQ(result.Err.find(server.Password()), std::string::npos) << result.Err;
    }
}

}  // namespace
