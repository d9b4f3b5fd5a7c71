#include "platform/foundation/FileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace platform::FileLock {
namespace {

// The lock files this thread holds: taking one again would wait on itself.
thread_local std::vector<std::filesystem::path> held;

// Takes the lock of fd, waiting with short, growing pauses (holders let go within
// milliseconds) until the deadline.
bool take(int fd, double waitSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, waitSeconds)));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

}  // namespace

void exclusively(const std::filesystem::path& file, const std::function<void()>& body, double waitSeconds) {
    const auto path = std::filesystem::absolute(file).lexically_normal();
    if (std::find(held.begin(), held.end(), path) != held.end()) {
        body();
        return;
    }
    // A descriptor of its own per call: flock() locks belong to the open file, so two
    // threads of one process exclude each other too.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw Error("cannot open the lock " + path.string() + ": " + std::strerror(errno));
    if (!take(fd, waitSeconds)) {
        int error = errno;
        ::close(fd);
        throw Error("the lock " + path.string() + " is held by another process" +
                    (error == EWOULDBLOCK ? std::string() : std::string(": ") + std::strerror(error)));
    }
    held.push_back(path);
    struct Release {
        int fd;
        std::filesystem::path path;
        ~Release() {
            // Unlocked before closing: a child forked meanwhile shares the open file.
            ::flock(fd, LOCK_UN);
            ::close(fd);
            held.erase(std::find(held.begin(), held.end(), path));
        }
    } release{fd, path};
    body();
}

}  // namespace platform::FileLock
