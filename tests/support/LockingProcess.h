// A child process that holds a lock on a file until the test lets it end, as another
// program (a file server's daemon, an editor) holds one on a user's file.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace vxtest {

class LockingProcess {
public:
    // A whole-file lock taken with flock(): the command, with LOCK_SH or LOCK_EX as type.
    static constexpr int Flock = -1;

    // `command`: F_SETLK (a lock of the process) or F_OFD_SETLK (of its open file); `type`
    // F_RDLCK or F_WRLCK, on the whole file. Or Flock.
    LockingProcess(const std::filesystem::path& file, int command, short type)
    {
        int report[2];
        if (::pipe(report) != 0)
            return;
        if (::pipe(release_) != 0) {
            ::close(report[0]);
            ::close(report[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            ::close(release_[1]);
            const bool readOnly = command == Flock ? type == LOCK_SH : type == F_RDLCK;
            const int fd = ::open(file.c_str(), readOnly ? O_RDONLY : O_RDWR);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            const bool held = fd >= 0 && (command == Flock ? ::flock(fd, type) == 0 : ::fcntl(fd, command, &lock) == 0);
            const char ok = held ? '1' : '0';
            if (::write(report[1], &ok, 1) != 1)
                ::_exit(1);
            char c;
            while (::read(release_[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(release_[0]);
        char ok = '0';
        locked_ = pid_ > 0 && ::read(report[0], &ok, 1) == 1 && ok == '1';
        ::close(report[0]);
    }
    ~LockingProcess() { end(); }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

    // The lock is held.
    bool locked() const { return locked_; }
    pid_t pid() const { return pid_; }
    // Lets the process end and waits for it: its lock is gone.
    void end()
    {
        if (pid_ <= 0)
            return;
        ::close(release_[1]);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // The name the system gives the process (that of the test program, as the child's).
    static std::string programName()
    {
        std::ifstream in("/proc/self/comm");
        std::string name;
        std::getline(in, name);
        return name;
    }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

} // namespace vxtest
