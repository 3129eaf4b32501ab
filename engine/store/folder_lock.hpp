#pragma once
// One game at a time on a data folder: an exclusive lock on a file beside the store, held for
// as long as the store is open. The system lets go of it however the game ends, so a crash
// or a kill leaves nothing stale behind. Used only inside engine/store.

#include <filesystem>
#include <string>

namespace engine::store_detail {

class FolderLock {
public:
    enum class Result { owned, taken, no_room, not_possible };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // taken: another program holds it. no_room: the folder can't hold the lock file (it is
    // read-only, or the disk is full); the store then finds out for itself what it can do
    // there. not_possible: anything else in the way (a folder or a link where the lock file
    // goes), which the store treats as taken: it can't tell that nobody else is playing.
    Result take(const std::filesystem::path& lock_file);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace engine::store_detail
