#pragma once
// The cloud sync of the store's synced record types with the user's private
// database. Database::start() starts it once the store file is configured and
// tested. Callable from any thread.
//
// MINIMAL: the entry point only; it syncs nothing yet. The cloud service replaces
// this file.
namespace dorvane {

class CloudService {
public:
    // Starts the sync; never throws.
    static void start();
};

}  // namespace dorvane
