#pragma once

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
    // Durable when it returns: the game never flushes.
    virtual void setInteger(std::string_view key, int32_t value) = 0;
};

using StoreValues = std::map<std::string, int32_t, std::less<>>;

// The text of a store file: a header line, then one "KEY<TAB>VALUE" line per key.
std::string formatStoreText(const StoreValues& values);
// Fills `out` from the text of a store file; returns what is wrong, or an empty string.
std::string parseStoreText(std::string_view text, StoreValues& out);

// A store kept in one file. Every write replaces the file atomically (temporary file, fsync,
// rename, fsync of the folder), so a kill at any moment leaves either the old or the new file.
// A file that cannot be read or parsed is moved aside (never overwritten), logged, and the store
// starts from defaults.
class FileStore final : public KeyValueStore {
public:
    explicit FileStore(std::filesystem::path file);

    int32_t getInteger(std::string_view key, int32_t defaultValue = 0) const override;
    void setInteger(std::string_view key, int32_t value) override;

    const std::filesystem::path& path() const { return file_; }

private:
    void load();
    // Replaces the file with the current values; on failure says why in `failure`.
    bool save(std::string& failure) const;

    std::filesystem::path file_;
    StoreValues values_;
};

}  // namespace eng
