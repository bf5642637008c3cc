// A temporary folder for tests that need real files; removed with its
// contents when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace testing_support {

class TTempFolder {
public:
    TTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "easier-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        FPath = pattern;
    }
    ~TTempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(FPath, error);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder with its trailing separator, as a database name is given.
    std::string Dir() const { return FPath.string() + "/"; }
    std::string File(const std::string& AName) const { return (FPath / AName).string(); }

    // The names of every entry, for checking that nothing was created.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path FPath;
};

}  // namespace testing_support
