#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace enginetest {

// Another process holding an flock on a file from construction until release(), as a copy of
// the game that hangs would hold the store's lock.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file) {
        int ready[2], letGo[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(letGo) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(letGo[1]);
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            char c = 'x';
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            // A byte, not the pipe's end: another child may hold a copy of the writing end.
            while (::read(letGo[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(letGo[0]);
        letGo_ = letGo[1];
        char c = 0;
        held_ = child_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return held_; }
    // Returns once the lock is free.
    void release() {
        if (letGo_ >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(letGo_, "x", 1);
            ::close(letGo_);
            letGo_ = -1;
        }
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
        child_ = -1;
        held_ = false;
    }

private:
    pid_t child_ = -1;
    int letGo_ = -1;
    bool held_ = false;
};

}  // namespace enginetest
