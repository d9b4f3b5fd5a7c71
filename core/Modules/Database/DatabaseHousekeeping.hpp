#pragma once
// Repairs the phone application runs on demand: soft-deleting this device's alive,
// pickup and walk records whose interval is empty, reversed or reaches into the
// future, and live focus records that duplicate another one's start. Neither
// patches today's cached events. Operations of the Database facade (see
// Database.hpp); any thread.

namespace dorvane::Database {

// This device's live alive, pickup and walk records with start >= end or an end
// after now. Other devices' records are left alone: their clocks are not ours.
void clearAlivePickupWalk();
// Among live focus records whose starts lie less than a second apart, keeps the one
// that ends first (the earlier in store order on equal ends) and soft-deletes the
// others. Records without an id, a start or an end take no part.
void clearFocuses();

}  // namespace dorvane::Database
