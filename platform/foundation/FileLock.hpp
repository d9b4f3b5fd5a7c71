#pragma once
// An exclusive lock shared by every process and thread that names the same lock
// file: what runs under it is one step for all of them (a read-modify-write of
// values kept elsewhere). The lock file holds nothing and is never a database
// (closing a descriptor of a database would drop the process's locks on it). The
// system lets go of the lock when its holder dies. Any thread.
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace platform::FileLock {

// Thrown when the lock cannot be taken: its file cannot be made, or another
// holder kept it for the whole wait.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How long a caller waits for another holder by default.
inline constexpr double defaultWaitSeconds = 60;

// Runs body while holding the lock of `file` (made private and empty when missing),
// waiting up to waitSeconds of real time for another holder to let go. A thread
// already holding that lock runs body at once. What body throws reaches the caller
// after the lock is released. Children forked meanwhile do not keep the lock.
void exclusively(const std::filesystem::path& file, const std::function<void()>& body,
                 double waitSeconds = defaultWaitSeconds);

}  // namespace platform::FileLock
