/*
 * Takes the rights in kPassRights out of the calling thread's effective capability set and puts
 * them back later, with raw capget and capset calls. The constructor reads the sets, refuses when
 * other threads run, turns the setuid fixup off where it can and then clears the bits. What it
 * changed is kept in dropped_, effective_ and secureBits_, and the destructor undoes just that.
 * unavailable() tries the whole sequence on a locked folder.
 */
#include "support/OrdinaryUser.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vxtest {

namespace {

namespace fs = std::filesystem;

// The rights to pass file permissions and to give files to another owner or group, which
// an ordinary user lacks. All live in the first word of a capability set.
constexpr std::uint32_t kPassRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) |
                                      (1u << CAP_CHOWN) | (1u << CAP_FSETID);
static_assert(CAP_DAC_OVERRIDE < 32 && CAP_DAC_READ_SEARCH < 32 && CAP_FOWNER < 32 && CAP_CHOWN < 32 &&
              CAP_FSETID < 32);

// The capability sets of the calling thread.
struct Capabilities {
    // Process number 0 means the calling thread. Version 3 sets span two data words, so the kernel
    // needs the whole array.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    bool read() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool write() { return ::syscall(SYS_capset, &header, data) == 0; }
};

std::string withErrno(const std::string& what)
{
    return what + " (" + std::strerror(errno) + ")";
}

int threadCount()
{
    int count = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    // The -1 of a failed listing is also not 1, so the constructor refuses then too.
    return ec ? -1 : count;
}

} // namespace

OrdinaryUser::OrdinaryUser()
{
    Capabilities caps;
    if (!caps.read()) {
        failure_ = withErrno("cannot read the rights of the thread");
        return;
    }
    effective_ = caps.data[0].effective;
    // Neither dropped_ nor a failure is set here, so the destructor changes nothing.
    if ((effective_ & kPassRights) == 0)
        return; // held to permissions already
    if (threadCount() != 1) {
        failure_ = "other threads of the process would keep the rights to pass file permissions";
        return;
    }
    // access() of root takes the permitted set back unless this fixup is off; best effort,
    // setting it needs CAP_SETPCAP.
    const int bits = ::prctl(PR_GET_SECUREBITS);
    if (bits >= 0 && (bits & SECBIT_NO_SETUID_FIXUP) == 0 &&
        ::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(bits | SECBIT_NO_SETUID_FIXUP)) == 0)
        secureBits_ = bits;
    // The permitted set keeps the bits; without them there the destructor could not raise them
    // again.
    caps.data[0].effective &= ~kPassRights;
    if (!caps.write()) {
        // The message is built before the prctl below, which could overwrite errno.
        failure_ = withErrno("cannot give up the rights to pass file permissions");
        if (secureBits_ >= 0)
            ::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(secureBits_));
        secureBits_ = -1;
        return;
    }
    dropped_ = true;
}

OrdinaryUser::~OrdinaryUser()
{
    if (dropped_) {
        Capabilities caps;
        if (caps.read()) {
            // The sets are read afresh, so other changes made meanwhile survive. Just the rights
            // held before return: a thread that had CAP_CHOWN alone gets CAP_CHOWN alone.
            caps.data[0].effective |= effective_ & kPassRights;
            caps.write();
        }
    }
    if (secureBits_ >= 0)
        ::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(secureBits_));
}

std::string OrdinaryUser::unavailable()
{
    // Declared before `user`, so it is destroyed after it: the rights are back when the folder is
    // removed.
    TempDir dir;
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    // Read and execute stay, so looking up the probe works and the refusal comes from creating it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    OrdinaryUser user;
    if (!user.failure().empty())
        return user.failure();
    const fs::path probe = locked / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        return "a folder without write permission can still be written here";
    }
    if (errno != EACCES)
        return withErrno("a new file in a folder without write permission fails otherwise than refused");
    return std::string();
}

} // namespace vxtest
