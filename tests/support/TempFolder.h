// A temporary folder for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The folder with its trailing separator, as a table's database name.
    std::string Folder() const { return FPath.string() + "/"; }

private:
    std::filesystem::path FPath;
};

}  // namespace testing_support
