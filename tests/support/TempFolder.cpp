/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

TTempFolder::TTempFolder()
{
    // mkdtemp replaces the six X in place, so pattern then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "easier-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
}

TTempFolder::~TTempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
}

}  // namespace testing_support
