#pragma once
// One game at a time on a data folder: an exclusive lock on a file beside the store, held for
// as long as the store is open. The system lets go of it however the game ends, so a crash
// or a kill leaves nothing stale behind. Used only inside engine/store.

#include <filesystem>
#include <string>

namespace engine::store_detail {

class FolderLock {
public:
    enum class Result { owned, taken, not_possible };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // taken: another program holds it. not_possible: the lock file can't be made or locked
    // (a read-only folder, say); the store then finds out for itself what it can do there.
    Result take(const std::filesystem::path& lock_file);
    void release();

private:
    int fd_ = -1;
};

} // namespace engine::store_detail
