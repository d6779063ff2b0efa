// Lets a test see a file or folder without permission as an ordinary user sees it, also
// when the tests run as root.
#pragma once

#include <cstdint>
#include <string>

namespace vxtest {

// While it lives, the calling thread is held to the permissions of files and folders: the
// rights to pass them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) and to give files
// to another owner or group (CAP_CHOWN, CAP_FSETID) leave the thread's effective set and
// come back at the end. The user stays the same, so the files a test made
// stay its own. Rights belong to a thread: threads started meanwhile inherit the lack, threads
// running before would keep them, so a process with other threads is refused.
class OrdinaryUser {
public:
    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Empty when the thread is held to permissions now, else why it cannot be.
    const std::string& failure() const { return failure_; }

    // Empty when a folder without write permission refuses a new file under an OrdinaryUser
    // here (tried on a locked folder), else why not: the reason a test has to skip.
    static std::string unavailable();

private:
    std::string failure_;
    bool dropped_ = false;
    std::uint32_t effective_ = 0;
    int secureBits_ = -1;
};

} // namespace vxtest
