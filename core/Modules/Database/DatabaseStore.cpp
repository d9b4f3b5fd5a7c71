#include "core/Modules/Database/DatabaseStore.hpp"

#include <sqlite3.h>

#include <mutex>

#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/ObjectStoreError.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane::Database {

namespace fs = std::filesystem;
using platform::ObjectStoreConfiguration;

namespace {

constexpr const char* storeFolderName = "ObjectStore";
constexpr std::uint64_t compactionThresholdBytes = 50 * 1024 * 1024;  // compact above this
constexpr double compactionUsedRatio = 0.4;                           // compact below this

// The app-group container under the current root, made once per root.
fs::path appGroupContainer() {
    static std::mutex mutex;
    static fs::path madeUnder;
    static fs::path container;
    auto root = platform::Container::root();
    std::lock_guard lock(mutex);
    if (container.empty() || madeUnder != root) {
        container = platform::Container::appGroup(SuiteIdentifier::appGroup());
        madeUnder = root;
    }
    return container;
}

// Moves a store file and whichever of its companion files exist.
void moveStoreFile(const fs::path& from, const fs::path& to) {
    fs::rename(from, to);
    auto fromCompanions = ObjectStoreConfiguration::companionFiles(from);
    auto toCompanions = ObjectStoreConfiguration::companionFiles(to);
    for (std::size_t index = 0; index < fromCompanions.size(); ++index) {
        if (fs::exists(fromCompanions[index])) fs::rename(fromCompanions[index], toCompanions[index]);
    }
}

bool anyExists(const std::vector<fs::path>& files) {
    for (const auto& file : files)
        if (fs::exists(file)) return true;
    return false;
}

// The first backup address that holds no file (nor companion file of one).
fs::path nextBackupURL() {
    for (int number = 1;; ++number) {
        fs::path candidate =
            number == 1 ? backupURL()
                        : storeFolderURL() / ("backup-" + std::to_string(number) + backupURL().extension().string());
        std::vector<fs::path> files = ObjectStoreConfiguration::companionFiles(candidate);
        files.insert(files.begin(), candidate);
        if (!anyExists(files)) return candidate;
    }
}

// Only a file the database cannot read as a database goes aside. Locks, a full
// disk, missing permissions or a newer schema leave the user's file alone.
bool isUnreadableAsDatabase(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

}  // namespace

DatabaseError DatabaseError::store(int errorCode, const std::string& reason) {
    std::string message = "Database.DatabaseError.store(errorCode: " + std::to_string(errorCode) + ")";
    if (!reason.empty()) message += ": " + reason;
    return DatabaseError(errorCode, message);
}

fs::path storeFolderURL() {
    return appGroupContainer() / storeFolderName;
}

fs::path fileURL() {
    return storeFolderURL() / ObjectStoreConfiguration::defaultFileName;
}

fs::path backupURL() {
    return storeFolderURL() / ("backup" + fileURL().extension().string());
}

std::vector<fs::path> fileURLs() {
    const auto file = fileURL();
    std::vector<fs::path> list{file};
    for (auto& companion : ObjectStoreConfiguration::companionFiles(file)) list.push_back(companion);
    return list;
}

fs::path legacyStoreFileURL() {
    return appGroupContainer() / "Library" / "Caches" / ObjectStoreConfiguration::defaultFileName;
}

bool shouldCompactOnLaunch(std::uint64_t totalBytes, std::uint64_t usedBytes) {
    return totalBytes > compactionThresholdBytes &&
           static_cast<double>(usedBytes) / static_cast<double>(totalBytes) < compactionUsedRatio;
}

ObjectStoreConfiguration storeConfiguration() {
    ObjectStoreConfiguration configuration;
    configuration.fileURL = fileURL();
    configuration.schemaVersion = schemaVersion;
    configuration.migrationBlock = migrateStore;
    configuration.shouldCompactOnLaunch = shouldCompactOnLaunch;
    // No classes listed: every stored class of the process, the sync engine's included.
    return configuration;
}

void configureStore() {
    const fs::path folder = storeFolderURL();
    // File protection has no counterpart here: the folder is the user's own and
    // readable whenever the user's processes run.
    if (!fs::exists(folder)) {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    // The companion files go along: SQLite's write-ahead log holds committed data.
    if (fs::exists(legacyStoreFileURL()) && !fs::exists(fileURL())) moveStoreFile(legacyStoreFileURL(), fileURL());

    ObjectStoreConfiguration::setDefaultConfiguration(storeConfiguration());
    log().debug([] { return "🔧 Store configured at " + fileURL().string(); });
}

void testStore() {
    try {
        auto store = detail::openStore();
        return;
    } catch (const DatabaseError& error) {
        log().error([&] { return std::string("Store test failed: ") + error.what(); });
        throw;
    } catch (const platform::ObjectStoreError& error) {
        log().error([&] { return std::string("Store test failed: ") + error.what(); });
        if (isUnreadableAsDatabase(error.code()) && fs::exists(fileURL())) {
            fs::path backup = nextBackupURL();
            moveStoreFile(fileURL(), backup);
            log().error([&] { return "Unreadable store file moved to " + backup.string(); });
        }
        throw DatabaseError::store(error.code(), error.what());
    } catch (const std::exception& error) {
        log().error([&] { return std::string("Store test failed: ") + error.what(); });
        throw DatabaseError::store(-1, error.what());
    }
}

namespace detail {

std::shared_ptr<platform::ObjectStore> openStore() {
    ObjectStoreConfiguration configuration = ObjectStoreConfiguration::defaultConfiguration();
    // Before configureStore() the default configuration names another file: opening
    // it would create a stray, empty store.
    if (configuration.fileURL != fileURL() || configuration.schemaVersion != schemaVersion)
        throw DatabaseError::store(-1, "the store is not configured");
    return platform::ObjectStore::open(configuration);
}

std::optional<std::string> textId(const platform::Object& object) {
    if (auto id = object.value("id").getIf<std::string>()) return *id;
    return std::nullopt;
}

std::vector<std::string> ids(const platform::Results& results) {
    std::vector<std::string> ids;
    for (const auto& value : results.values("id"))
        if (auto id = value.getIf<std::string>()) ids.push_back(*id);
    return ids;
}

}  // namespace detail

}  // namespace dorvane::Database
