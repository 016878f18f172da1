/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction,
 * ignoring errors there.
 */
#include "tools/script/temporary_folder.hpp"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace casebook::script {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        (fs::path(base && *base ? base : "/tmp") / (std::string(prefix) + ".XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so `pattern` holds the real name once it succeeds.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

}  // namespace casebook::script
