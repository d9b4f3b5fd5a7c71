#pragma once
// Opening the system's SQLite files the same way everywhere (suites, keychain,
// object store, health store, widget reloads). The file is made private (0600
// whatever the umask; SQLite gives its journal and write-ahead log the same mode).
// The opening statements are retried while another connection holds the file, for
// as long as the busy timeout: switching a new file to write-ahead logging takes a
// lock that SQLite's busy handler does not wait for, so processes creating one
// file at the same moment would otherwise fail with "database is locked".
// Any thread; each call works on the connection it is given.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

namespace platform::SqliteFile {

// How long the system's files wait for another connection's write. A writer on a
// busy machine (many processes starting at once) can hold a file for seconds; only
// one stuck for a minute fails its waiters.
inline constexpr int writerWaitMilliseconds = 60000;

// Opens (creating when missing) the file read-write with the extra flags given,
// sets the busy timeout and runs the opening statements, which must be safe to run
// again (PRAGMA journal_mode=WAL, CREATE TABLE IF NOT EXISTS ...). On success *db
// holds the connection and SQLITE_OK is returned; on failure *db is null, the
// result is SQLite's code and *message (when given) says what failed.
int open(const std::filesystem::path& path, sqlite3** db, int extraFlags, int busyTimeoutMilliseconds,
         const char* openingSql, std::string* message = nullptr);

// Runs statements that are safe to repeat, again while the file is busy or locked,
// until they succeed, fail otherwise, or busyTimeoutMilliseconds have passed (real
// time: this waits for other processes). Returns SQLite's code.
int executeRetryingBusy(sqlite3* db, const char* sql, int busyTimeoutMilliseconds);

// Test hook: connections opened from now on get this SQLITE_LIMIT_LENGTH (bytes of
// one text, blob or row), so oversized values can be tried with small ones; 0 goes
// back to SQLite's own limit.
void setLengthLimitForTesting(int bytes);

// Test hook: called (on the opening thread) each time an opening statement found
// the file busy, before the pause that precedes the next try; none by default.
void setBusyRetryHookForTesting(std::function<void()> hook);

}  // namespace platform::SqliteFile
