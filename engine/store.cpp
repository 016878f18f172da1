#include "engine/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

#include "engine/log.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "casebook-store 1";
constexpr std::string_view kForbiddenKeyBytes{"\t\n\0", 3};
// Far more aside files than a player will ever collect; the bound only stops a runaway loop.
constexpr int kMaxAsideFiles = 1000;

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// Keys reach the log with their separators visible.
std::string quotedKey(std::string_view key) {
    std::string out = "\"";
    for (const char c : key) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now so that the error of a deferred write is seen; returns 0 or an errno value.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Returns 0 or the errno value of the failure.
int readWholeFile(const fs::path& path, std::string& out) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return errno;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (count == 0) return 0;
        out.append(buffer, static_cast<size_t>(count));
    }
}

int writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = ::write(fd, data.data(), data.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(count));
    }
    return 0;
}

int syncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return errno;
    if (::fsync(fd.get()) != 0) return errno;
    return fd.close();
}

}  // namespace

std::string parseStoreText(std::string_view text, StoreValues& out) {
    if (text.empty()) return "the file is empty";
    // A writer killed mid-line leaves no newline at the end; such a file is never ours.
    if (text.back() != '\n') return "the last line has no newline";
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::string where = "line " + std::to_string(++lineNumber) + ": ";
        if (lineNumber == 1) {
            if (line != kHeader) return where + "not the header \"" + std::string(kHeader) + "\"";
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return where + "no TAB between key and value";
        const std::string_view key = line.substr(0, tab);
        if (key.find('\0') != std::string_view::npos) return where + "the key holds a NUL byte";
        const std::string_view digits = line.substr(tab + 1);
        int32_t value = 0;
        const auto [rest, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc::result_out_of_range) {
            return where + "the value is outside the 32-bit range";
        }
        if (error != std::errc() || rest != digits.data() + digits.size()) {
            return where + "the value is not a decimal integer";
        }
        if (!out.emplace(key, value).second) return where + "duplicate key " + quotedKey(key);
    }
    return {};
}

std::string formatStoreText(const StoreValues& values) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : values) {
        text += key;
        text += '\t';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

namespace {

// The first of <file>.corrupt, <file>.corrupt.1, ... that names nothing. Only this process
// writes the folder, so a free name stays free until the rename.
fs::path freeAsideName(const fs::path& file) {
    const fs::path base = withSuffix(file, ".corrupt");
    for (int n = 0; n < kMaxAsideFiles; ++n) {
        const fs::path candidate = n == 0 ? base : withSuffix(base, "." + std::to_string(n));
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
    }
    return {};
}

}  // namespace

FileStore::FileStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

int32_t FileStore::getInteger(std::string_view key, int32_t defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void FileStore::setInteger(std::string_view key, int32_t value) {
    if (key.find_first_of(kForbiddenKeyBytes) != std::string_view::npos) {
        platformLog(
            LogPriority::Warn, "store",
            "refusing to set key " + quotedKey(key) + ": keys may not contain TAB, newline or NUL");
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    std::string failure;
    if (!save(failure)) {
        platformLog(LogPriority::Warn, "store",
                    "cannot save " + quotedKey(key) + " = " + std::to_string(value) + " to " +
                        quoted(file_) + ": " + failure + "; the value is kept in memory only");
    }
}

void FileStore::load() {
    // A writer killed before its rename leaves this behind; the real file is still whole.
    std::error_code ignored;
    fs::remove(withSuffix(file_, ".tmp"), ignored);

    std::string text;
    std::string problem;
    // ENOTDIR: a part of the folder path is a regular file, so there is no store file either.
    if (const int error = readWholeFile(file_, text); error == ENOENT || error == ENOTDIR) {
        return;
    } else if (error != 0) {
        problem = "cannot read it: " + errnoText(error);
    } else {
        StoreValues parsed;
        problem = parseStoreText(text, parsed);
        if (problem.empty()) {
            values_ = std::move(parsed);
            return;
        }
    }

    const std::string what = "store file " + quoted(file_) + " is unusable (" + problem + ")";
    const fs::path aside = freeAsideName(file_);
    if (aside.empty()) {
        platformLog(LogPriority::Warn, "store",
                    what + "; no free name to move it aside; starting from defaults");
        return;
    }
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        platformLog(LogPriority::Warn, "store",
                    what + "; cannot move it to " + quoted(aside) + ": " + ec.message() +
                        "; starting from defaults");
        return;
    }
    platformLog(LogPriority::Warn, "store",
                what + "; moved it to " + quoted(aside) + " and started from defaults");
}

bool FileStore::save(std::string& failure) const {
    const std::string text = formatStoreText(values_);

    const fs::path folder = folderOf(file_);
    std::error_code ec;
    const bool createdFolder = fs::create_directories(folder, ec);
    if (ec) {
        failure = "cannot create folder " + quoted(folder) + ": " + ec.message();
        return false;
    }

    const fs::path temporary = withSuffix(file_, ".tmp");
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        failure = "cannot create " + quoted(temporary) + ": " + errnoText(errno);
        return false;
    }
    int error = writeAll(fd.get(), text);
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (const int closeError = fd.close(); error == 0) error = closeError;
    if (error != 0) {
        failure = "cannot write " + quoted(temporary) + ": " + errnoText(error);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), file_.c_str()) != 0) {
        failure = "cannot rename " + quoted(temporary) + " over it: " + errnoText(errno);
        ::unlink(temporary.c_str());
        return false;
    }

    if (const int syncError = syncFolder(folder); syncError != 0) {
        failure = "the file is replaced but syncing folder " + quoted(folder) +
                  " failed: " + errnoText(syncError);
        return false;
    }
    // A folder made just now must itself be recorded in its parent to survive a power loss.
    if (createdFolder) syncFolder(folderOf(folder));
    return true;
}

}  // namespace eng
