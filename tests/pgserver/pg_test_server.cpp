// pg_test_server start | stop: the throw-away PostgreSQL server of one test
// run, as the ctest fixture pg_server uses it. start stops a server an
// earlier, interrupted run left behind, makes a new one and records it in
// SharedPgServerFile(); stop stops the recorded one and removes its folder.
#include <filesystem>
#include <iostream>
#include <string_view>

#include "support/PgServer.h"

using testing_support::TPgServer;

namespace {

void StopRecorded()
{
    const std::string file = testing_support::SharedPgServerFile();
    if (std::optional<TPgServer> server = TPgServer::Load(file)) {
        server->Adopt();
        if (std::filesystem::exists(server->Folder() + "/data/postmaster.pid")) {
            try {
                server->Stop();
            } catch (const std::exception& e) {
                std::cerr << "pg_test_server: " << e.what() << '\n';
            }
        }
    }
    std::error_code error;
    std::filesystem::remove(file, error);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view command = argc == 2 ? argv[1] : "";
    try {
        if (command == "start") {
            StopRecorded();
            std::filesystem::create_directories(std::filesystem::path(testing_support::SharedPgServerFile()).parent_path());
            TPgServer server;
            server.Create();
            server.Save(testing_support::SharedPgServerFile());
            server.Detach();
            std::cout << "test server in " << server.Folder() << ", port " << server.Port() << '\n';
            return 0;
        }
        if (command == "stop") {
            StopRecorded();
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "pg_test_server " << command << ": " << e.what() << '\n';
        return 1;
    }
    std::cerr << "usage: pg_test_server start|stop\n";
    return 2;
}
