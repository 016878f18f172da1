#include "engine/store.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/file_access.hpp"
#include "engine/log.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "casebook-store 1";
constexpr std::string_view kForbiddenKeyBytes{"\t\n\0", 3};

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

std::string counted(size_t count, std::string_view thing) {
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

std::string typeOf(files::FileType type) {
    switch (type) {
        case files::FileType::Folder:
            return "a folder";
        case files::FileType::Fifo:
            return "a FIFO";
        case files::FileType::CharacterDevice:
            return "a character device";
        case files::FileType::BlockDevice:
            return "a block device";
        case files::FileType::Socket:
            return "a socket";
        case files::FileType::Regular:
        case files::FileType::Unknown:
            break;
    }
    return "of an unknown type";
}

enum class FileRead { Absent, Read, Folder, Unusable };

// Reads a regular file of at most `limit` bytes; a folder is told apart, anything else is
// unusable, and says why in `problem`.
FileRead readRegularFile(const fs::path& path, size_t limit, std::string& out,
                         std::string& problem) {
    // Opening a FIFO must not wait for a writer: the type is checked once it is open.
    files::OpenFile file;
    if (const int error = file.openToRead(path); error != 0) {
        // ENOTDIR: a part of the folder path is a regular file, so there is no store file either.
        if (error == ENOENT || error == ENOTDIR) return FileRead::Absent;
        problem = "cannot open it: " + errnoText(error);
        return FileRead::Unusable;
    }
    files::FileType type = files::FileType::Unknown;
    uintmax_t size = 0;
    if (const int error = file.typeAndSize(type, size); error != 0) {
        problem = "cannot read its type: " + errnoText(error);
        return FileRead::Unusable;
    }
    if (type == files::FileType::Folder) return FileRead::Folder;
    if (type != files::FileType::Regular) {
        problem = "not a regular file but " + typeOf(type);
        return FileRead::Unusable;
    }
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    if (size > limit) {
        problem = tooLarge;
        return FileRead::Unusable;
    }
    // The size said is not trusted: a file may grow, and some report none.
    char buffer[4096];
    for (;;) {
        size_t count = 0;
        if (const int error = file.read(buffer, sizeof buffer, count); error != 0) {
            problem = "cannot read it: " + errnoText(error);
            return FileRead::Unusable;
        }
        if (count == 0) return FileRead::Read;
        out.append(buffer, count);
        if (out.size() > limit) {
            problem = tooLarge;
            return FileRead::Unusable;
        }
    }
}

// Makes the folder and each parent it lacks, top down; each level made is synced into its
// parent at once, so that a power loss cannot take a folder the file was then written into.
bool makeFolders(const fs::path& folder, std::string& failure) {
    std::vector<fs::path> missing;  // deepest first
    for (fs::path at = folder;;) {
        std::error_code ec;
        if (fs::status(at, ec).type() != fs::file_type::not_found) break;
        missing.push_back(at);
        const fs::path up = folderOf(at);
        if (up == at) break;
        at = up;
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (const int error = files::makeFolder(*level); error != 0) {
            // Another process may have made it just now.
            if (error == EEXIST) continue;
            failure = "cannot create folder " + quoted(*level) + ": " + errnoText(error);
            return false;
        }
        if (const int error = files::syncFolder(folderOf(*level)); error != 0) {
            failure = "cannot sync folder " + quoted(folderOf(*level)) + " after creating " +
                      quoted(*level) + " in it: " + errnoText(error);
            return false;
        }
    }
    return true;
}

// Moves the file to the first of <file>.corrupt, <file>.corrupt.1, ... that names nothing;
// returns 0 or the errno value of the failure, `aside` being the name last tried.
int moveAside(const fs::path& file, fs::path& aside) {
    const fs::path base = withSuffix(file, ".corrupt");
    for (unsigned long long n = 0;; ++n) {
        aside = n == 0 ? base : withSuffix(base, "." + std::to_string(n));
        if (const int error = files::renameNoReplace(file, aside); error != EEXIST) return error;
    }
}

// The lock every write of a store takes, an advisory lock on "<file>.lock": a file that is made
// once and never replaced. The store file itself cannot carry the lock, since each write renames a
// new file over it: a process waiting on the old file's lock would get it once the old file is gone
// and go on to replace a file it never read. It is tried, not waited on: the game's one thread
// takes it, and a process that holds it may be stopped or hung.
class StoreLock {
public:
    // 0; EWOULDBLOCK when another process held the lock all through `wait`; or the errno value
    // of the failure.
    int acquire(const fs::path& lockFile, std::chrono::milliseconds wait) {
        // A lock file of another user's, say, locks read-only.
        if (const int error = file_.openToLock(lockFile); error != 0) return error;
        using Clock = std::chrono::steady_clock;
        // Often: a holder that writes again at once lets go only for a moment.
        constexpr std::chrono::milliseconds kRetry{1};
        const Clock::time_point deadline = Clock::now() + wait;
        for (;;) {
            const int error = file_.tryLock();
            if (error != EWOULDBLOCK) return error;
            const Clock::time_point now = Clock::now();
            if (now >= deadline) return EWOULDBLOCK;
            std::this_thread::sleep_for(std::min<Clock::duration>(kRetry, deadline - now));
        }
    }

private:
    // Closed with the lock, which lets the lock go.
    files::OpenFile file_;
};

fs::path lockFileOf(const fs::path& file) {
    return withSuffix(file, ".lock");
}

std::string lockFailure(const fs::path& lockFile, int error, std::chrono::milliseconds wait) {
    const std::string why = error == EWOULDBLOCK ? "another process held it for all of " +
                                                       std::to_string(wait.count()) + " ms"
                                                 : errnoText(error);
    return "cannot lock " + quoted(lockFile) + ": " + why;
}

enum class Contents { Clean, Damaged, Folder };

// Reads the store file into `out`: clean when it is absent or all well-formed; otherwise what is
// wrong goes to `what`, and what of it still counts to `kept`.
Contents readContents(const fs::path& file, StoreValues& out, std::string& what,
                      std::string& kept) {
    std::string text, problem;
    const FileRead read = readRegularFile(file, FileStore::kMaxFileBytes, text, problem);
    if (read == FileRead::Absent) return Contents::Clean;
    if (read == FileRead::Folder) {
        what = "store file " + quoted(file) + " is a folder";
        return Contents::Folder;
    }
    if (read == FileRead::Unusable) {
        what = "store file " + quoted(file) + " is unusable (" + problem + ")";
        kept = "none of its keys are read";
        return Contents::Damaged;
    }
    const StoreTextFaults faults = parseStoreText(text, out);
    if (faults.none()) return Contents::Clean;
    what = "store file " + quoted(file) + " has " + counted(faults.badLines, "bad line") + " (" +
           faults.first + ")";
    kept = "kept its " + counted(out.size(), "good key");
    return Contents::Damaged;
}

}  // namespace

StoreTextFaults parseStoreText(std::string_view text, StoreValues& out) {
    StoreTextFaults faults;
    auto fault = [&](size_t lineNumber, std::string_view what) {
        if (faults.badLines++ == 0) {
            faults.first = "line " + std::to_string(lineNumber) + ": " + std::string(what);
        }
    };
    if (text.empty()) {
        faults.badLines = 1;
        faults.first = "the file is empty";
        return faults;
    }
    for (size_t lineNumber = 1; !text.empty(); ++lineNumber) {
        const size_t end = text.find('\n');
        // A writer killed mid-line leaves no newline at the end; such a line is never ours.
        if (end == std::string_view::npos) {
            fault(lineNumber, "the line has no newline");
            break;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (lineNumber == 1) {
            if (line == kHeader) continue;
            // Without its header the line may still be a key's.
            fault(lineNumber, "not the header \"" + std::string(kHeader) + "\"");
        }
        const bool counts = lineNumber > 1;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            if (counts) fault(lineNumber, "no TAB between key and value");
            continue;
        }
        const std::string_view key = line.substr(0, tab);
        if (key.find('\0') != std::string_view::npos) {
            if (counts) fault(lineNumber, "the key holds a NUL byte");
            continue;
        }
        const std::string_view digits = line.substr(tab + 1);
        int32_t value = 0;
        const auto [rest, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc::result_out_of_range) {
            if (counts) fault(lineNumber, "the value is outside the 32-bit range");
            continue;
        }
        if (error != std::errc() || rest != digits.data() + digits.size()) {
            if (counts) fault(lineNumber, "the value is not a decimal integer");
            continue;
        }
        if (!out.insert_or_assign(std::string(key), value).second) {
            fault(lineNumber, "duplicate key " + quotedKey(key) + ", of which the last counts");
        }
    }
    return faults;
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

FileStore::FileStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

int32_t FileStore::getInteger(std::string_view key, int32_t defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool FileStore::setInteger(std::string_view key, int32_t value) {
    if (key.find_first_of(kForbiddenKeyBytes) != std::string_view::npos) {
        platformLog(
            LogPriority::Warn, "store",
            "refusing to set key " + quotedKey(key) + ": keys may not contain TAB, newline or NUL");
        return false;
    }
    values_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), value);
    std::string failure;
    const Saved saved = save(failure);
    if (saved == Saved::Yes) return true;
    // Kept for the next write, a value the file has no room for would make that one fail too.
    if (saved == Saved::TooLarge) pending_.erase(pending_.find(key));
    platformLog(LogPriority::Warn, "store",
                "cannot save " + quotedKey(key) + " = " + std::to_string(value) + " to " +
                    quoted(file_) + ": " + failure + "; the value is kept in memory only");
    return false;
}

FileStore::Taken FileStore::take(StoreValues& out, std::string& problem) const {
    std::string what, kept;
    const Contents contents = readContents(file_, out, what, kept);
    if (contents == Contents::Clean) return Taken::Clean;
    // A folder is nothing a store wrote: it is never moved.
    if (contents == Contents::Folder) {
        problem = what;
        return Taken::Stuck;
    }
    fs::path aside;
    if (const int error = moveAside(file_, aside); error != 0) {
        problem = what + "; cannot move it to " + quoted(aside) + ": " + errnoText(error) +
                  "; it is left in place and not replaced";
        return Taken::Stuck;
    }
    platformLog(LogPriority::Warn, "store", what + "; moved it to " + quoted(aside) + "; " + kept);
    return Taken::Salvaged;
}

void FileStore::load() {
    // The file is only ever replaced whole, so reading it needs no lock; removing a temporary
    // file or moving the file aside does, since another process may be writing.
    const fs::path temporary = withSuffix(file_, ".tmp");
    std::error_code ec;
    const bool leftover = fs::symlink_status(temporary, ec).type() != fs::file_type::not_found;
    StoreValues read;
    std::string what, kept;
    const Contents contents = readContents(file_, read, what, kept);
    if (contents == Contents::Folder) {
        platformLog(LogPriority::Warn, "store",
                    what + "; it is left alone, the store starts empty and its writes fail");
        return;
    }
    if (contents == Contents::Clean && !leftover) {
        values_ = std::move(read);
        return;
    }
    StoreLock lock;
    if (const int error = lock.acquire(lockFileOf(file_), kLaunchLockWait); error == EWOULDBLOCK) {
        // The holder may be writing: what it has left is its own, and a damaged file is moved
        // aside and salvaged by whichever write comes first.
        values_ = std::move(read);
        if (contents == Contents::Damaged) {
            platformLog(LogPriority::Warn, "store",
                        what + "; it stays in place until the next write, since " +
                            lockFailure(lockFileOf(file_), error, kLaunchLockWait) + "; " + kept);
        }
        return;
    }
    // Without the lock for another reason (a folder the lock file cannot be made in) nothing
    // else writes either. A writer killed before its rename leaves a temporary file behind; the
    // real file is still whole.
    if (leftover) fs::remove(temporary, ec);
    std::string problem;
    const Taken taken = take(values_, problem);
    if (taken == Taken::Stuck) platformLog(LogPriority::Warn, "store", problem);
    if (taken == Taken::Clean) return;
    pending_ = values_;
    // At once: the next launch must find the good keys whether or not anything is written.
    if (taken != Taken::Salvaged || values_.empty()) return;
    std::string failure;
    if (write(values_, failure) == Saved::Yes) {
        pending_.clear();
        return;
    }
    platformLog(LogPriority::Warn, "store",
                "cannot write the " + counted(values_.size(), "good key") + " kept back to " +
                    quoted(file_) + ": " + failure + "; they go with the next write");
}

FileStore::Saved FileStore::save(std::string& failure) {
    if (!makeFolders(folderOf(file_), failure)) return Saved::No;

    const fs::path lockFile = lockFileOf(file_);
    StoreLock lock;
    if (const int error = lock.acquire(lockFile, kLockWait); error != 0) {
        failure = lockFailure(lockFile, error, kLockWait);
        return Saved::No;
    }
    StoreValues merged;
    std::string problem;
    const Taken taken = take(merged, problem);
    if (taken == Taken::Stuck) {
        failure = problem;
        return Saved::No;
    }
    // What was salvaged from a file moved aside just now is written out, now or later.
    if (taken == Taken::Salvaged) {
        for (const auto& [key, value] : merged)
            pending_.try_emplace(key, value);
    }
    for (const auto& [key, value] : pending_)
        merged.insert_or_assign(key, value);
    values_ = merged;
    const Saved saved = write(merged, failure);
    if (saved == Saved::Yes) pending_.clear();
    return saved;
}

FileStore::Saved FileStore::write(const StoreValues& values, std::string& failure) const {
    const std::string text = formatStoreText(values);
    // A file that would not be read back is not written.
    if (text.size() > kMaxFileBytes) {
        failure = "the file would be " + std::to_string(text.size()) + " bytes, larger than " +
                  std::to_string(kMaxFileBytes) +
                  " bytes, the most that is read; it is left as it was";
        return Saved::TooLarge;
    }
    const fs::path folder = folderOf(file_);
    const fs::path temporary = withSuffix(file_, ".tmp");
    files::OpenFile out;
    if (const int error = out.create(temporary); error != 0) {
        failure = "cannot create " + quoted(temporary) + ": " + errnoText(error);
        return Saved::No;
    }
    int error = out.writeAll(text);
    if (error == 0) error = out.sync();
    if (const int closeError = out.close(); error == 0) error = closeError;
    if (error != 0) {
        failure = "cannot write " + quoted(temporary) + ": " + errnoText(error);
        files::removeFile(temporary);
        return Saved::No;
    }
    if (const int renameError = files::rename(temporary, file_); renameError != 0) {
        failure = "cannot rename " + quoted(temporary) + " over it: " + errnoText(renameError);
        files::removeFile(temporary);
        return Saved::No;
    }
    if (const int syncError = files::syncFolder(folder); syncError != 0) {
        failure = "the file is replaced but syncing folder " + quoted(folder) +
                  " failed: " + errnoText(syncError);
        return Saved::No;
    }
    return Saved::Yes;
}

}  // namespace eng
