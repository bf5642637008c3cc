// Throw-away PostgreSQL servers for tests, and databases on them.
//
// A server is made by initdb in a temporary folder and listens on a Unix
// socket in that folder and on a free loopback port. When the tests run as
// root it runs as an ordinary user (nobody), as PostgreSQL requires. Logins
// need the password, a random one per server. Nothing depends on a server
// of the machine.
//
// `make test` starts one server for the whole run (the ctest fixture
// pg_server, through the program pg_test_server) and stops it afterwards;
// a test program run by hand starts its own when there is none.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

class TPgServer {
public:
    TPgServer() = default;
    // Stops and removes a server this object made, unless detached.
    ~TPgServer();
    TPgServer(const TPgServer&) = delete;
    TPgServer& operator=(const TPgServer&) = delete;
    TPgServer(TPgServer&& AOther) noexcept;

    // initdb into a new temporary folder, then Start. Raises
    // std::runtime_error with the tools' output.
    void Create();
    // Starts the server on its folder (again after Stop); waits until it
    // takes connections.
    void Start();
    // Stops it at once (its sessions are cut off); the folder stays.
    void Stop();
    bool Running() const { return FRunning; }

    const std::string& Folder() const { return FFolder; }
    int Port() const { return FPort; }
    const std::string& User() const { return FUser; }
    const std::string& Password() const { return FPassword; }
    // Key/value connection strings to database ADatabase: through the
    // socket, and through the loopback port; and a URI (loopback).
    std::string Socket(const std::string& ADatabase) const;
    std::string Tcp(const std::string& ADatabase) const;
    std::string Uri(const std::string& ADatabase) const;

    // Writes what another process needs to use the server to AFile (only
    // the owner may read it); Load reads it back, detached.
    void Save(const std::string& AFile) const;
    static std::optional<TPgServer> Load(const std::string& AFile);
    // Forgets the server without stopping it; Adopt makes this object stop
    // and remove it in the end.
    void Detach() { FOwned = false; }
    void Adopt() { FOwned = true; }

private:
    std::string FFolder;
    int FPort = 0;
    std::string FUser = "easier";
    std::string FPassword;
    bool FRunning = false;
    bool FOwned = false;
};

// The file in which pg_test_server leaves the run's server.
std::string SharedPgServerFile();
// The server of this test run: the one `make test` started, or else one
// started for this process (stopped when it ends).
TPgServer& SharedPgServer();

// A database of its own on a server, made from template0 and dropped with
// everything in it at the end.
class TPgDatabase {
public:
    explicit TPgDatabase(const TPgServer& AServer = SharedPgServer());
    ~TPgDatabase();
    TPgDatabase(const TPgDatabase&) = delete;
    TPgDatabase& operator=(const TPgDatabase&) = delete;

    const std::string& Name() const { return FName; }
    // Connection strings to it, as TPgServer gives them.
    std::string Socket() const { return FServer.Socket(FName); }
    std::string Tcp() const { return FServer.Tcp(FName); }
    std::string Uri() const { return FServer.Uri(FName); }
    // Runs ASql (one or more statements) as the server's superuser; raises
    // std::runtime_error with the server's message.
    void Exec(const std::string& ASql) const;
    // The first column of every row of ASql, as text ("<null>" for NULL),
    // rows joined by '|'.
    std::string Query(const std::string& ASql) const;

private:
    const TPgServer& FServer;
    std::string FName;
};

// Runs ASql on database ADatabase of AServer; as TPgDatabase::Exec/Query.
void PgExec(const TPgServer& AServer, const std::string& ADatabase, const std::string& ASql);
std::string PgQuery(const TPgServer& AServer, const std::string& ADatabase, const std::string& ASql);

}  // namespace testing_support
