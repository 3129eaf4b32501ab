#include "engine/store/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine::store_detail {

namespace {
// Whether we may make files in `folder`, found by making one: access() answers for the real
// user, and root keeps its answer even where its effective rights say otherwise.
bool can_make_files_in(const std::filesystem::path& folder) {
    std::string probe = (folder / ".brannoch-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return errno != EACCES && errno != EPERM && errno != EROFS;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
} // namespace

FolderLock::~FolderLock() { release(); }

FolderLock::Result FolderLock::take(const std::filesystem::path& lock_file) {
    release();
    // flock, not fcntl: two stores of one process exclude each other too, and SQLite's own
    // fcntl locks on the store file are a separate matter. The file is never removed: removing
    // it would let a second game lock a new file while the first still holds the old one.
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int error = errno;
        if (error == EROFS || error == ENOSPC || error == EDQUOT) return Result::no_room;
        // Permission: the folder itself may be closed to us, or only a lock file of someone else's.
        if ((error == EACCES || error == EPERM) && !can_make_files_in(lock_file.parent_path())) return Result::no_room;
        return Result::not_possible;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::taken : Result::not_possible;
    }
    fd_ = fd;
    return Result::owned;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing lets go of the lock
    fd_ = -1;
}

} // namespace engine::store_detail
