#include "platform/foundation/SqliteFile.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/foundation/PrivateFiles.hpp"

namespace platform::SqliteFile {
namespace {

std::atomic<int> lengthLimit{0};
std::mutex hookMutex;
std::function<void()> busyRetryHook;

void busyRetried() {
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = busyRetryHook;
    }
    if (hook) hook();
}

bool isBusy(int result) {
    int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

int executeRetryingBusy(sqlite3* db, const char* sql, int busyTimeoutMilliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(busyTimeoutMilliseconds);
    auto pause = std::chrono::milliseconds(1);
    while (true) {
        int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (!isBusy(result) || Clock::now() >= deadline) return result;
        // The holder is another process opening the same file: it lets go within
        // milliseconds, so short, growing pauses.
        busyRetried();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

int open(const std::filesystem::path& path, sqlite3** db, int extraFlags, int busyTimeoutMilliseconds,
         const char* openingSql, std::string* message) {
    *db = nullptr;
    // Without memory statistics SQLite takes no process-wide lock on every allocation,
    // so a child the host forks while another thread is inside SQLite can still open
    // files of its own. Set before SQLite first starts; later calls change nothing.
    static const bool memoryStatisticsOff = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)memoryStatisticsOff;
    PrivateFiles::prepareFile(path);
    sqlite3* opened = nullptr;
    int result =
        sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | extraFlags, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(opened, busyTimeoutMilliseconds);
        if (int limit = lengthLimit.load(); limit > 0) sqlite3_limit(opened, SQLITE_LIMIT_LENGTH, limit);
        result = executeRetryingBusy(opened, openingSql, busyTimeoutMilliseconds);
    }
    if (result != SQLITE_OK) {
        if (message) *message = opened ? sqlite3_errmsg(opened) : sqlite3_errstr(result);
        sqlite3_close_v2(opened);
        return result;
    }
    *db = opened;
    return SQLITE_OK;
}

void setBusyRetryHookForTesting(std::function<void()> hook) {
    std::lock_guard lock(hookMutex);
    busyRetryHook = std::move(hook);
}

void setLengthLimitForTesting(int bytes) {
    lengthLimit.store(bytes);
}

}  // namespace platform::SqliteFile
