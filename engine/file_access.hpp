#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// The core's calls into the operating system's files, the one place that makes them: the store
// decides what to read, lock, write and rename, and these only do it. Each returns 0 or the errno
// value of its failure; a call that a signal interrupts is made again.
namespace eng::files {

enum class FileType { Regular, Folder, Fifo, CharacterDevice, BlockDevice, Socket, Unknown };

// An open file, closed when it goes; closing it lets its lock go.
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // To read. Neither waits for a FIFO's other end nor makes a terminal the process's own.
    int openToRead(const std::filesystem::path& file);
    // Made or emptied, to write.
    int create(const std::filesystem::path& file);
    // Made when absent, to lock: read-write, or read-only when it cannot be written, since a lock
    // needs no write access. Does not wait for a FIFO's other end. The error is the first open's.
    int openToLock(const std::filesystem::path& file);

    // The open file's type and the size it claims.
    int typeAndSize(FileType& type, uintmax_t& size) const;
    // At most `capacity` bytes; `count` is 0 at the end of the file.
    int read(char* buffer, size_t capacity, size_t& count);
    int writeAll(std::string_view data);
    int sync();
    // An exclusive lock, not waited for: EWOULDBLOCK while another open file holds it.
    int tryLock();
    // Closes now, so that the error of a deferred write is seen.
    int close();

private:
    friend int syncFolder(const std::filesystem::path& folder);

    int fd_ = -1;
};

// Mode 0777 less the process's mask; EEXIST when something has the name.
int makeFolder(const std::filesystem::path& folder);
// Makes the folder's entries (a file made, renamed or removed in it) durable.
int syncFolder(const std::filesystem::path& folder);
// Replaces what `to` names, if anything, in one step.
int rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Never replaces what `to` names: EEXIST when it is taken. In one step where the kernel and the
// file system can; elsewhere checked, then renamed.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
int removeFile(const std::filesystem::path& file);

}  // namespace eng::files
