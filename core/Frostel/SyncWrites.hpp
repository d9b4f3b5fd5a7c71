#pragma once
// The writes of the sync's own state that failed in this process: the store's
// records from the cloud, the ledger of confirmed records, the suite's sync keys
// (zone and subscription flags, change tokens, pending changes). Nothing of what
// did not reach the disk is counted on: a sync run that met such a failure ends
// failed at once with its message (CloudService), and the next run that can write
// starts from what the files say. Thread-safe; a process reset forgets them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cloudkit/CKError.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace dorvane::SyncWrites {

// Notes that a write failed: `failure` names the file and the cause
// ("…/default.cloudsync.sqlite: database or disk is full"). Logged once however
// often it repeats in a row; listeners are told each time.
void noteFailure(const std::string& failure);
// How many failures were noted in this process so far.
std::uint64_t failureCount();
// "Could not write <failure>" of the first failure noted after `count` of them, if any.
std::optional<std::string> firstFailureAfter(std::uint64_t count);
// Calls `listener` with that message at each failure noted while the returned
// token lives (on the thread that noted it).
std::shared_ptr<void> observeFailures(std::function<void(const std::string&)> listener);

// The error a sync operation ends with when its write failed (a file error, not
// the cloud's): the message of the first failure noted after `count`.
platform::CKError errorAfter(std::uint64_t count);

// The engine's keys in the standard suite; a failed write is noted. Return whether written.
bool setKey(const std::string& key, const platform::PropertyList& value);
bool removeKey(const std::string& key);

}  // namespace dorvane::SyncWrites
