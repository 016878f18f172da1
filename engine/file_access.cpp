/*
 * Thin wrappers over POSIX file calls that return 0 on success and the errno value on failure. An
 * OpenFile holds one descriptor, which an open call must fill before it is read, written, locked
 * or synced; close() gives it up and reports the result, otherwise the destructor closes it
 * silently. The free functions work on paths and keep no state between calls.
 */
#include "engine/file_access.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace eng::files {
namespace {

int errorOf(int result) {
    return result == 0 ? 0 : errno;
}

}  // namespace

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

int OpenFile::openToRead(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, so typeAndSize can then
    // tell what was opened.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0 ? 0 : errno;
}

int OpenFile::create(const std::filesystem::path& file) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0 ? 0 : errno;
}

int OpenFile::openToLock(const std::filesystem::path& file) {
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ >= 0) return 0;
    // Saved because the second open overwrites errno; if both fail, the caller gets the reason the
    // writable open failed. flock works on a read-only descriptor too.
    const int error = errno;
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0 ? 0 : error;
}

int OpenFile::typeAndSize(FileType& type, uintmax_t& size) const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return errno;
    const mode_t mode = info.st_mode;
    type = S_ISREG(mode)    ? FileType::Regular
           : S_ISDIR(mode)  ? FileType::Folder
           : S_ISFIFO(mode) ? FileType::Fifo
           : S_ISCHR(mode)  ? FileType::CharacterDevice
           : S_ISBLK(mode)  ? FileType::BlockDevice
           : S_ISSOCK(mode) ? FileType::Socket
                            : FileType::Unknown;
    size = static_cast<uintmax_t>(info.st_size);
    return 0;
}

int OpenFile::read(char* buffer, size_t capacity, size_t& count) {
    for (;;) {
        const ssize_t result = ::read(fd_, buffer, capacity);
        if (result >= 0) {
            // A count of 0 for a nonzero capacity means end of file; a count below capacity is no
            // error.
            count = static_cast<size_t>(result);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

int OpenFile::writeAll(std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = ::write(fd_, data.data(), data.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take only part: if 4 of 10 bytes go out, the next round sends the other 6.
        data.remove_prefix(static_cast<size_t>(count));
    }
    return 0;
}

int OpenFile::sync() {
    return errorOf(::fsync(fd_));
}

int OpenFile::tryLock() {
    for (;;) {
        // A lock held elsewhere gives EWOULDBLOCK at once instead of waiting.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int OpenFile::close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, since Linux has already freed the number and the destructor
    // could otherwise close an unrelated file.
    fd_ = -1;
    return errorOf(result);
}

int makeFolder(const std::filesystem::path& folder) {
    return errorOf(::mkdir(folder.c_str(), 0777));
}

int syncFolder(const std::filesystem::path& folder) {
    OpenFile entries;
    entries.fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entries.fd_ < 0) return errno;
    // On this early return the destructor closes the folder.
    if (const int error = entries.sync(); error != 0) return error;
    return entries.close();
}

int rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return errorOf(::rename(from.c_str(), to.c_str()));
}

int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Android's system call filter before version 11 may not know the call and kill the process.
#if defined(SYS_renameat2) && (!defined(__ANDROID__) || __ANDROID_API__ >= 30)
    constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kNoReplace) == 0) {
        return 0;
    }
    // EINVAL: a file system that cannot; ENOSYS: a kernel that cannot.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // Checked, then renamed: only a process that ignores the store's lock can come between.
    struct stat info {};
    // lstat does not follow links, so even a dangling symbolic link counts as existing.
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return errorOf(::rename(from.c_str(), to.c_str()));
}

int removeFile(const std::filesystem::path& file) {
    return errorOf(::unlink(file.c_str()));
}

}  // namespace eng::files
