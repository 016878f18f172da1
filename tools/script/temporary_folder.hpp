#pragma once

#include <filesystem>
#include <string_view>

namespace casebook::script {

// A folder of our own, `<prefix>.XXXXXX` under $TMPDIR (or /tmp), removed with everything in it
// at the end; its path is empty when it could not be made. The programs' default stores and the
// tests', benchmarks' and fuzzers' scratch files live in one.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "casebook");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace casebook::script
