/*
 * Sets up and drives a throwaway PostgreSQL server for tests, with a separate database for each
 * TPgDatabase. SharedPgServer first tries the server named in the shared file and otherwise
 * creates one of its own, which takes initdb, a settings file and pg_ctl, in that order. Only the
 * object with FOwned set stops the server and deletes its folder. PgExec and PgQuery open a new
 * connection for each call, so session settings, temporary tables and open transactions do not
 * last from one call to the next.
 */
#include "support/PgServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {

// The user the server runs as when the tests run as root.
constexpr const char* kServerUser = "nobody";

std::string Slurp(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A random password of 32 hexadecimal digits.
std::string RandomPassword()
{
    unsigned char bytes[16] = {};
    std::ifstream random("/dev/urandom", std::ios::binary);
    random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (!random)
        throw std::runtime_error("cannot read /dev/urandom");
    static const char* const digits = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7". Hexadecimal digits need no quoting in a
        // connection string, a URI or the saved file, and the code puts the password into all
        // three as it is.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A loopback port that nothing listens on now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // sin_port is still 0 here, which lets the kernel pick a free port; getsockname then tells
    // which one it was.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot find a free loopback port");
    }
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Runs AArgs (a program and its arguments) in AFolder, as the server's
// user when this process is root, output to ALog. Answers the exit status.
int Run(const std::vector<std::string>& AArgs, const std::string& AFolder, const std::string& ALog)
{
    // initdb and pg_ctl refuse to run as root, hence the change of user. It is looked up before
    // the fork, so that a missing user raises an exception in the parent.
    const passwd* user = ::geteuid() == 0 ? ::getpwnam(kServerUser) : nullptr;
    if (::geteuid() == 0 && !user)
        throw std::runtime_error(std::string("no user ") + kServerUser + " to run the server as");
    const uid_t uid = user ? user->pw_uid : 0;
    const gid_t gid = user ? user->pw_gid : 0;
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    if (pid == 0) {
        // Opened before the change of user, so the log can be written even where the server's user
        // could not open it.
        const int log = ::open(ALog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int none = ::open("/dev/null", O_RDONLY);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        if (none >= 0)
            ::dup2(none, 0);
        // The order matters: once setuid has given up root, the groups can no longer be changed.
        if (user && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        // Done as the new user, so a folder that user may not enter fails here. 126 and 127 follow
        // the shell's habit: 126 for a command that could not be run, 127 for a failed exec.
        if (::chdir(AFolder.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& arg : AArgs)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execv finds the end of the arguments by this null. It does not search PATH, so AArgs[0]
        // must be a full path.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A program ended by a signal has no exit status and gives -1, which callers treat as a
    // failure like any other value but 0.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Gives AFile to the server's user (when root).
void HandOver(const std::string& AFile)
{
    if (::geteuid() != 0)
        return;
    const passwd* user = ::getpwnam(kServerUser);
    if (!user || ::chown(AFile.c_str(), user->pw_uid, user->pw_gid) != 0)
        throw std::runtime_error("cannot give " + AFile + " to " + kServerUser);
}

// Quotes a value for a libpq connection string, where a backslash escapes quotes and backslashes:
// it's becomes 'it\'s'. This is not SQL quoting, which doubles the quote.
std::string Quote(const std::string& AValue)
{
    std::string out = "'";
    for (char c : AValue) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

using TConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

TConn Connect(const std::string& AConnInfo)
{
    TConn conn(PQconnectdb(AConnInfo.c_str()), &PQfinish);
    // libpq hands back a connection object even when connecting failed, and the error text lives
    // in it. The exception copies that text before conn is finished.
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to the test server: ") + PQerrorMessage(conn.get()));
    return conn;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPgServer

TPgServer::~TPgServer()
{
    // Covers both a server taken from the shared file, which other processes may be using, and an
    // object that has been moved from.
    if (!FOwned)
        return;
    // Stop can throw, and an exception leaving a destructor would end the test program. The folder
    // is removed either way.
    try {
        if (FRunning)
            Stop();
    } catch (...) {
    }
    std::error_code error;
    std::filesystem::remove_all(FFolder, error);
}

TPgServer::TPgServer(TPgServer&& AOther) noexcept
    : FFolder(std::move(AOther.FFolder)), FPort(AOther.FPort), FUser(std::move(AOther.FUser)),
      FPassword(std::move(AOther.FPassword)), FRunning(AOther.FRunning), FOwned(AOther.FOwned)
{
    // Leaves one owner, so the emptied object's destructor does not stop the server that has just
    // moved.
    AOther.FOwned = false;
}

void TPgServer::Create()
{
    // A short path: the socket's full name must stay under 108 bytes.
    std::string pattern = "/tmp/easier-pg-XXXXXX";
    // mkdtemp replaces the X's in place. The folder's 21 characters plus "/.s.PGSQL.54321" make a
    // socket name of 36.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a folder for the test server");
    FFolder = pattern;
    // Set as soon as the folder exists, so that a failure in any later step still gets it deleted
    // by the destructor.
    FOwned = true;
    FPassword = RandomPassword();
    HandOver(FFolder);
    const std::string passwordFile = FFolder + "/password";
    {
        std::ofstream out(passwordFile);
        out << FPassword << '\n';
    }
    ::chmod(passwordFile.c_str(), 0600);
    // initdb reads the password as the server's user, who could not open a file of mode 0600 that
    // belongs to root.
    HandOver(passwordFile);
    const std::string log = FFolder + "/initdb.log";
    const int status = Run({EASIER_PG_BIN "/initdb", "-D", FFolder + "/data", "-U", FUser, "--pwfile=" + passwordFile,
                            "-A", "scram-sha-256", "-E", "UTF8", "--no-locale", "--no-sync", "--no-instructions"},
                           FFolder, log);
    // Comes before the status check, so the password file goes even when initdb failed.
    std::filesystem::remove(passwordFile);
    if (status != 0)
        throw std::runtime_error("initdb failed:\n" + Slurp(log));
    // Settings for a server that holds nothing worth keeping, with the
    // statement statistics that tests count round trips by.
    std::ofstream conf(FFolder + "/data/postgresql.conf", std::ios::app);
    // Appended after initdb's own settings, because PostgreSQL lets the last entry for a name win.
    // The preloaded library is read only at server start, so it has to be in place before Start.
    conf << "\nlisten_addresses = '127.0.0.1'\n"
         << "unix_socket_directories = '" << FFolder << "'\n"
         << "fsync = off\nfull_page_writes = off\n"
         << "max_connections = 300\nshared_buffers = 32MB\n"
         << "shared_preload_libraries = 'pg_stat_statements'\n"
         << "pg_stat_statements.track = all\npg_stat_statements.track_utility = on\n"
         << "log_min_messages = warning\nlogging_collector = off\n";
    // Flushes the settings to disk; the server started next would otherwise miss them.
    conf.close();
    Start();
}

void TPgServer::Start()
{
    // The port of the last start when there was one, so that connection
    // strings stay valid across a restart.
    if (FPort == 0)
        FPort = FreePort();
    const std::string log = FFolder + "/server.log";
    // -w makes pg_ctl wait, up to 60 seconds, until the server takes connections, so callers can
    // connect as soon as Start returns.
    const int status = Run({EASIER_PG_BIN "/pg_ctl", "-D", FFolder + "/data", "-l", log, "-w", "-t", "60", "-o",
                            "-p " + std::to_string(FPort), "start"},
                           FFolder, FFolder + "/pg_ctl.log");
    if (status != 0)
        throw std::runtime_error("the test server did not start:\n" + Slurp(FFolder + "/pg_ctl.log") + Slurp(log));
    FRunning = true;
}

void TPgServer::Stop()
{
    // Immediate mode drops all sessions without a clean shutdown, so the next Start goes through
    // crash recovery.
    const int status = Run({EASIER_PG_BIN "/pg_ctl", "-D", FFolder + "/data", "-m", "immediate", "-w", "-t", "60",
                            "stop"},
                           FFolder, FFolder + "/pg_ctl.log");
    // Cleared even when stopping failed, so that the destructor does not try a second time.
    FRunning = false;
    if (status != 0)
        throw std::runtime_error("the test server did not stop:\n" + Slurp(FFolder + "/pg_ctl.log"));
}

std::string TPgServer::Socket(const std::string& ADatabase) const
{
    // libpq takes a host that begins with a slash as the folder of a Unix socket.
    return "host=" + FFolder + " port=" + std::to_string(FPort) + " user=" + FUser + " password=" + FPassword +
           " dbname=" + Quote(ADatabase);
}

std::string TPgServer::Tcp(const std::string& ADatabase) const
{
    return "host=127.0.0.1 port=" + std::to_string(FPort) + " user=" + FUser + " password=" + FPassword +
           " dbname=" + Quote(ADatabase);
}

std::string TPgServer::Uri(const std::string& ADatabase) const
{
    // ADatabase goes in without percent-encoding, so it must hold no characters that are special
    // in a URI; names like test_4711_1 are fine.
    return "postgresql://" + FUser + ":" + FPassword + "@127.0.0.1:" + std::to_string(FPort) + "/" + ADatabase;
}

void TPgServer::Save(const std::string& AFile) const
{
    // Written aside and then renamed over AFile, so a process calling Load meets the old content
    // or the whole new one, never half of it.
    const std::string temporary = AFile + ".new";
    {
        std::ofstream out(temporary);
        out << FFolder << '\n' << FPort << '\n' << FPassword << '\n';
    }
    ::chmod(temporary.c_str(), 0600);
    std::filesystem::rename(temporary, AFile);
}

std::optional<TPgServer> TPgServer::Load(const std::string& AFile)
{
    std::ifstream in(AFile);
    TPgServer server;
    // Reads the three values in the order Save writes them, parted by white space. A missing or
    // incomplete file gives no server. The user name is not in the file and stays as a new
    // TPgServer has it.
    if (!(in >> server.FFolder >> server.FPort >> server.FPassword))
        return std::nullopt;
    server.FRunning = true;
    server.FOwned = false;
    return server;
}

std::string SharedPgServerFile() { return EASIER_BINARY_DIR "/pg-test/server"; }

TPgServer& SharedPgServer()
{
    // Initialised once, even with several threads calling. If the setup throws, the next call
    // tries again. A server created here lives until the process exits, when the static's
    // destructor stops it.
    static TPgServer server = [] {
        if (std::optional<TPgServer> shared = TPgServer::Load(SharedPgServerFile())) {
            // The run's server, when it still takes connections.
            PGconn* probe = PQconnectdb(shared->Socket("postgres").c_str());
            const bool alive = PQstatus(probe) == CONNECTION_OK;
            // Needed after a failed connection too, since the object exists either way.
            PQfinish(probe);
            if (alive)
                return std::move(*shared);
        }
        TPgServer own;
        own.Create();
        return own;
    }();
    return server;
}

// ---------------------------------------------------------------------------
// Databases

void PgExec(const TPgServer& AServer, const std::string& ADatabase, const std::string& ASql)
{
    const TConn conn = Connect(AServer.Socket(ADatabase));
    // Several statements in one string run as a single transaction unless they say otherwise, and
    // the result is that of the last one.
    PGresult* result = PQexec(conn.get(), ASql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // Copied now, because PQclear frees the text it points to.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("test SQL failed: " + message + "(" + ASql.substr(0, 200) + ")");
}

std::string PgQuery(const TPgServer& AServer, const std::string& ADatabase, const std::string& ASql)
{
    const TConn conn = Connect(AServer.Socket(ADatabase));
    PGresult* result = PQexec(conn.get(), ASql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error("test query failed: " + message + "(" + ASql.substr(0, 200) + ")");
    }
    std::string text;
    for (int r = 0; r < PQntuples(result); ++r) {
        if (r)
            text += '|';
        // Rows 1, NULL and 3 give "1|<null>|3". No rows give an empty string, and so does a single
        // row with an empty text.
        text += PQgetisnull(result, r, 0) ? "<null>" : PQgetvalue(result, r, 0);
    }
    PQclear(result);
    return text;
}

TPgDatabase::TPgDatabase(const TPgServer& AServer) : FServer(AServer)
{
    static std::atomic<int> counter{0};
    // The process id keeps test programs sharing a server apart, and the counter does so within
    // one program. The name is all lower case, so it needs no quotes in SQL.
    FName = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    // template0 normally takes no connections, so no other session can block the copy, as one on
    // template1 could.
    PgExec(FServer, "postgres", "CREATE DATABASE " + FName + " TEMPLATE template0 STRATEGY file_copy");
}

TPgDatabase::~TPgDatabase()
{
    try {
        // Sent through the postgres database, as a session cannot drop the one it is in. FORCE
        // ends connections a test left open, which would otherwise make the drop fail.
        PgExec(FServer, "postgres", "DROP DATABASE IF EXISTS " + FName + " WITH (FORCE)");
    } catch (...) {
    }
}

void TPgDatabase::Exec(const std::string& ASql) const { PgExec(FServer, FName, ASql); }

std::string TPgDatabase::Query(const std::string& ASql) const { return PgQuery(FServer, FName, ASql); }

}  // namespace testing_support
