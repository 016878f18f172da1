#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace eng {

// The persistent key-value store: 32-bit integers by name. A key never written reads as the
// default.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int32_t getInteger(std::string_view key, int32_t defaultValue = 0) const = 0;
    // Durable when it returns true: the game never flushes. False, with a log line saying why,
    // when the key is refused or the write fails.
    virtual bool setInteger(std::string_view key, int32_t value) = 0;
};

using StoreValues = std::map<std::string, int32_t, std::less<>>;

// The text of a store file: a header line, then one "KEY<TAB>VALUE" line per key.
std::string formatStoreText(const StoreValues& values);

// What the text of a store file held besides well-formed lines.
struct StoreTextFaults {
    size_t badLines = 0;
    // What is wrong with the first of them.
    std::string first;
    bool none() const { return badLines == 0; }
};
// Fills `out` with every well-formed line of the text of a store file (of a key given twice,
// the last line counts, and the first is a fault); returns the faults.
StoreTextFaults parseStoreText(std::string_view text, StoreValues& out);

// A store kept in one file, which may be shared by several processes.
//
// Every write replaces the file atomically (temporary file, fsync, rename, fsync of the folder),
// so a kill at any moment leaves either the old or the new file. It does so under an advisory
// lock, re-reading the file and changing only the keys this process wrote, so that two processes
// keep each other's writes; what a process reads stays its own view until its next write. The
// lock is never waited on for long: a write that cannot have it within kLockWait fails, its value
// kept in memory and written by the next write that succeeds.
//
// Only a regular file of at most kMaxFileBytes is read, and no write makes a larger one: a write
// that would fails, and its value stays in memory only until the next write, which leaves it
// out. Any other file, or one with bad lines, is moved aside to a name that nothing has (never
// overwritten) with one log line; the well-formed lines of a file with bad lines still count and
// are written back at once. A folder at the file's path is never moved: the store starts empty
// and its writes fail.
class FileStore final : public KeyValueStore {
public:
    // Far beyond any real store.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;
    // The longest a write waits for another process's lock, and a launch that finds a damaged
    // file or a temporary one left behind; a launch that cannot have it moves and removes nothing.
    static constexpr std::chrono::milliseconds kLockWait{1000};
    static constexpr std::chrono::milliseconds kLaunchLockWait{250};

    explicit FileStore(std::filesystem::path file);

    int32_t getInteger(std::string_view key, int32_t defaultValue = 0) const override;
    bool setInteger(std::string_view key, int32_t value) override;

    const std::filesystem::path& path() const { return file_; }

private:
    enum class Taken { Clean, Salvaged, Stuck };
    enum class Saved { Yes, No, TooLarge };

    void load();
    // Reads the file, moving it aside when it is unusable or has bad lines; the caller holds
    // the lock when it may move it.
    Taken take(StoreValues& out, std::string& problem) const;
    // Writes the file as read now plus `pending_`; on failure says why in `failure`.
    Saved save(std::string& failure);
    // Replaces the file with `values`; the caller holds the lock.
    Saved write(const StoreValues& values, std::string& failure) const;

    std::filesystem::path file_;
    StoreValues values_;
    // The keys this process has to write out with its next write: its failed writes and what it
    // salvaged from a file with bad lines.
    StoreValues pending_;
};

}  // namespace eng
