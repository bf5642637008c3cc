// Load: twenty workstations (processes with their own form and component)
// translate over and over while a translator imports PO files into the
// table they share, on either engine. Every run sees one consistent table:
// its texts all of one import, never a mix; an import is all or nothing,
// also when it is refused or killed half-way; nothing is lost; and once the
// imports are done every workstation's next run shows the last one. Too
// slow for the test run: `make faults` runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/Engines.h"
#include "support/Processes.h"
#include "vcl/db/DbTables.h"

using namespace vcl;
using namespace testing_support;

namespace {

const std::string kWorkstation = EASIER_BINARY_DIR "/bin/workstation";
constexpr int kTexts = 100;
constexpr int kStations = 20;

std::string Text(int i) { return "Text " + std::to_string(i); }
// Text i as import AVersion translates it.
std::string Translated(int AVersion, int i) { return "v" + std::to_string(AVersion) + " " + Text(i); }

// The version every caption of a workstation's answer ("ok\tcaption...")
// is in: 0 for the untranslated texts, -1 when they are not all of one.
int VersionOf(const std::string& AAnswer)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = AAnswer.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(AAnswer.substr(start, tab - start));
    fields.push_back(AAnswer.substr(start));
    if (fields.size() != kTexts + 1 || fields[0] != "ok")
        return -1;
    int version = -2;
    for (int i = 0; i < kTexts; ++i) {
        const std::string& caption = fields[static_cast<std::size_t>(i) + 1];
        int found = -1;
        if (caption == Text(i)) {
            found = 0;
        } else if (caption.size() > 1 && caption[0] == 'v') {
            const std::size_t space = caption.find(' ');
            const int v = std::atoi(caption.substr(1, space - 1).c_str());
            found = caption == Translated(v, i) ? v : -1;
        }
        if (found < 0 || (version != -2 && found != version))
            return -1;
        version = found;
    }
    return version;
}

class LoadFaults : public ::testing::TestWithParam<TEngineKind> {
protected:
    LoadFaults() : Db(GetParam()) {}

    // A PO file translating every text into import AVersion; ABroken puts a
    // plural entry last, which refuses the whole file.
    std::string PoFile(int AVersion, bool ABroken)
    {
        const std::string path = (Files.Path() / ("v" + std::to_string(AVersion) + ".po")).string();
        std::ofstream out(path, std::ios::binary);
        out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (int i = 0; i < kTexts; ++i)
            out << "msgid \"" << Text(i) << "\"\nmsgstr \"" << Translated(AVersion, i) << "\"\n\n";
        if (ABroken)
            out << "msgid \"Text 0\"\nmsgid_plural \"Texts\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n";
        return path;
    }

    std::vector<std::string> ImportArgs(const std::string& AFile) const
    {
        return {"import", AFile, "--database", Db.DatabaseName(), "--table", "STRINGS", "--from", "ENG", "--to", "SWE"};
    }

    TTestDatabase Db;
    TTempFolder Files;
};

TEST_P(LoadFaults, TwentyWorkstationsTranslateWhileATranslatorImports)
{
    TTableDef def{"STRINGS", {{"ENG", {}, ftString, 255}, {"SWE", {}, ftString, 255}},
                  {{"STRINGS_ENG", {"ENG"}}, {"STRINGS_SWE", {"SWE"}}}};
    CreateTable(Db.DatabaseName(), def);
    std::string rows;
    for (int i = 0; i < kTexts; ++i)
        rows += std::string(rows.empty() ? "" : ", ") + "('" + Text(i) + "', '" + Translated(1, i) + "')";
    Db.Exec("STRINGS", "INSERT INTO \"STRINGS\" VALUES " + rows);

    std::vector<std::string> args{"--database", Db.DatabaseName(), "--table", "STRINGS"};
    for (int i = 0; i < kTexts; ++i)
        args.push_back(Text(i));
    std::atomic<bool> importing{true};
    std::mutex mutex;
    std::vector<std::string> problems;
    std::set<int> seen;
    std::atomic<int> runs{0};
    const auto problem = [&](const std::string& AWhat) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (problems.size() < 20)
            problems.push_back(AWhat);
    };
    std::vector<std::unique_ptr<TChildProcess>> stations;
    for (int s = 0; s < kStations; ++s)
        stations.push_back(std::make_unique<TChildProcess>(kWorkstation, args));
    std::vector<std::thread> drivers;
    for (int s = 0; s < kStations; ++s)
        drivers.emplace_back([&, s] {
            TChildProcess& station = *stations[static_cast<std::size_t>(s)];
            for (int n = 0; importing || n < 4; ++n) {
                const std::string answer = station.Ask(n % 2 ? "run\tENG" : "run\tSWE");
                const int version = VersionOf(answer);
                ++runs;
                if (version < 0) {
                    problem("workstation " + std::to_string(s) + ": " + answer.substr(0, 300));
                    return;
                }
                const std::lock_guard<std::mutex> lock(mutex);
                seen.insert(version);
            }
        });

    // The translator: imports 2 to 9; 5 is refused, 7 is killed while it
    // writes (it may have committed or not, never half).
    int last = 1;
    for (int version = 2; version <= 9; ++version) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const std::vector<std::string> import = ImportArgs(PoFile(version, version == 5));
        if (version == 7) {
            const pid_t pid = fork();
            if (pid == 0) {
                std::vector<char*> argv{const_cast<char*>(kLangtool.c_str())};
                for (const std::string& arg : import)
                    argv.push_back(const_cast<char*>(arg.c_str()));
                argv.push_back(nullptr);
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, 2);
                execv(kLangtool.c_str(), argv.data());
                _exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            continue;
        }
        const TProcessResult result = RunProgram(kLangtool, import);
        if (version == 5) {
            EXPECT_EQ(result.ExitCode, 3) << result.Err;
            EXPECT_NE(result.Err.find("nothing was imported"), std::string::npos) << result.Err;
        } else {
            EXPECT_EQ(result.ExitCode, 0) << result.Err;
            last = version;
        }
    }
    importing = false;
    for (std::thread& driver : drivers)
        driver.join();
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(seen.count(5), 0u) << "a refused import was seen";
    EXPECT_GE(seen.size(), 3u) << "the runs saw too few of the imports";
    // Every workstation's next run shows the last import; nothing was lost.
    for (auto& station : stations) {
        EXPECT_EQ(station->Ask("reset"), "ok");
        EXPECT_EQ(VersionOf(station->Ask("run\tSWE")), last);
        EXPECT_EQ(station->End(), 0);
    }
    EXPECT_EQ(Db.Query("STRINGS", "SELECT count(*) FROM \"STRINGS\""), std::to_string(kTexts));
    EXPECT_EQ(Db.Query("STRINGS", "SELECT count(*) FROM \"STRINGS\" WHERE \"SWE\" LIKE 'v" + std::to_string(last) +
                                      " %'"),
              std::to_string(kTexts));
    RecordProperty("runs", runs.load());
    std::printf("%d runs by %d workstations, imports seen: %zu\n", runs.load(), kStations, seen.size());
}

INSTANTIATE_TEST_SUITE_P(Both, LoadFaults, ::testing::ValuesIn(kEngineKinds),
                         [](const auto& AInfo) { return EngineName(AInfo.param); });

}  // namespace
