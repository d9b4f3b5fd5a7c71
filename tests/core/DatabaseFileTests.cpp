/*
 * Checks where the store file lives and what configuring and opening it do: the private store
 * folder and the installed configuration with its compaction rule, a legacy file moved in with its
 * companions, unreadable files set aside under backup names that never overwrite an earlier one,
 * and files of a newer schema or held by another writer left in place. The fixture starts each
 * test unconfigured, so a test lays out its files first and then calls configureStore itself.
 * testStoreErrorCode turns the DatabaseError that testStore throws into its code, which the tests
 * compare with SQLite result codes, or with -1 when nothing is configured.
 */
#include <sqlite3.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "DatabaseFacadeTestSupport.hpp"
#include "platform/foundation/Container.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace Database = dorvane::Database;
namespace fs = std::filesystem;
using dorvane::Pickup;
using platform::ObjectStoreConfiguration;

namespace {

class DatabaseFileTests : public facadetest::StoreTest {
protected:
    // The constructor runs before SetUp, so clearing the flag here keeps the base SetUp from
    // calling configureStore.
    DatabaseFileTests() { configureOnSetUp = false; }

    static fs::path container() { return platform::Container::appGroup(dorvane::SuiteIdentifier::appGroup()); }
    // Parent folders are made first, so a file can be placed in a folder configureStore has not
    // created yet.
    static void writeText(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string readText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A store file at `path` written with the product's classes at `version`, holding one pickup.
    static std::string writeStoreFile(const fs::path& path, std::uint64_t version) {
        fs::create_directories(path.parent_path());
        // Opening with this configuration creates the file at `path` at the given schema version,
        // apart from the installed default.
        ObjectStoreConfiguration configuration;
        configuration.fileURL = path;
        configuration.schemaVersion = version;
        auto handle = platform::ObjectStore::open(configuration);
        // A 60-second pickup from the reference date, so a test can later check that its start
        // survived a move or migration.
        Pickup pickup(testsupport::referenceDate(), testsupport::referenceDate() + 60);
        handle->write([&] { handle->add(pickup); });
        return *pickup.id;
    }
    // Returns the code of the DatabaseError that testStore throws; if testStore returns normally,
    // a non-fatal failure is recorded and 0 comes back.
    static int testStoreErrorCode() {
        try {
            Database::testStore();
        } catch (const Database::DatabaseError& error) {
            return error.errorCode();
        }
        ADD_FAILURE() << "testStore() did not throw";
        return 0;
    }
};

}  // namespace

// Configuring only fixes the paths and installs the configuration; the store file first appears
// when testStore opens it, and a fresh open makes no backup.
TEST_F(DatabaseFileTests, FirstConfigurationMakesAPrivateStoreFolderAndInstallsTheConfiguration) {
    Database::configureStore();

    EXPECT_EQ(Database::fileURL(), container() / "ObjectStore" / "default.sqlite");
    EXPECT_EQ(Database::backupURL(), container() / "ObjectStore" / "backup.sqlite");
    EXPECT_EQ(Database::fileURLs(), (std::vector<fs::path>{Database::fileURL(), Database::fileURL().string() + "-wal",
                                                           Database::fileURL().string() + "-shm"}));
    // Masking with perms::all compares only permission bits: owner_all means read, write and
    // execute for the owner and nothing for group or others.
    EXPECT_EQ(fs::status(Database::storeFolderURL()).permissions() & fs::perms::all, fs::perms::owner_all);
    auto installed = ObjectStoreConfiguration::defaultConfiguration();
    EXPECT_EQ(installed.fileURL, Database::fileURL());
    EXPECT_EQ(installed.schemaVersion, 13u);
    // 23,999,999 of 60,000,000 bytes is just under 40 percent of a file over 50 MiB, a case
    // shouldCompactOnLaunch below also compacts.
    EXPECT_TRUE(installed.shouldCompactOnLaunch(60'000'000, 23'999'999));
    EXPECT_FALSE(fs::exists(Database::fileURL()));

    Database::testStore();
    EXPECT_TRUE(fs::exists(Database::fileURL()));
    EXPECT_FALSE(fs::exists(Database::backupURL()));
}

// The size must exceed 52,428,800 bytes (50 MiB) and the used share must stay below 0.4:
// 24,000,000 of 60,000,000 is exactly 0.4 and does not compact, one byte less does; a full large
// file and a small nearly empty one never compact.
TEST_F(DatabaseFileTests, CompactsAboveFiftyMebibytesWhenLessThanFortyPercentIsUsed) {
    struct Case {
        std::uint64_t total, used;
        bool compacts;
    };
    for (const Case& c :
         {Case{52'428'800, 0, false}, Case{52'428'801, 0, true}, Case{52'428'801, 52'428'801, false},
          Case{60'000'000, 23'999'999, true}, Case{60'000'000, 24'000'000, false}, Case{1'000'000, 10, false}}) {
        EXPECT_EQ(Database::shouldCompactOnLaunch(c.total, c.used), c.compacts) << c.total << " / " << c.used;
    }
}

TEST_F(DatabaseFileTests, LegacyFileMovesIntoTheStoreFolderWithItsCompanionFiles) {
    // Written at schema 13, the configured version, so only the move is exercised and not a
    // migration.
    std::string pickupId = writeStoreFile(Database::legacyStoreFileURL(), 13);
    // An empty companion is enough to show that companions move along with the main file.
    writeText(Database::legacyStoreFileURL().string() + "-shm", "");
    ASSERT_EQ(Database::legacyStoreFileURL(), container() / "Library" / "Caches" / "default.sqlite");

    Database::configureStore();

    EXPECT_FALSE(fs::exists(Database::legacyStoreFileURL()));
    EXPECT_FALSE(fs::exists(Database::legacyStoreFileURL().string() + "-shm"));
    // The companion arrives under the new main file's name plus "-shm".
    EXPECT_TRUE(fs::exists(Database::fileURL().string() + "-shm"));
    Database::testStore();
    auto pickup = Database::getPickup(pickupId);
    ASSERT_TRUE(pickup);
    EXPECT_EQ(pickup->start, testsupport::referenceDate());
}

// With a file already in the store folder the legacy file is not moved, and neither file's
// contents change.
TEST_F(DatabaseFileTests, LegacyFileStaysWhenTheStoreFolderHasAFile) {
    writeText(Database::legacyStoreFileURL(), "legacy");
    writeText(Database::fileURL(), "current");

    Database::configureStore();

    EXPECT_EQ(readText(Database::legacyStoreFileURL()), "legacy");
    EXPECT_EQ(readText(Database::fileURL()), "current");
}

// 4096 bytes of 'x' carry no SQLite header, so opening fails with SQLITE_NOTADB; the main file
// goes to backup.sqlite and every file of fileURLs, companions included, is removed.
TEST_F(DatabaseFileTests, UnreadableFilesGoAsideWithoutReplacingAnEarlierBackup) {
    Database::configureStore();
    writeText(Database::fileURL(), std::string(4096, 'x'));
    writeText(Database::fileURL().string() + "-shm", "");

    EXPECT_EQ(testStoreErrorCode(), SQLITE_NOTADB);
    EXPECT_EQ(readText(Database::backupURL()), std::string(4096, 'x'));
    for (const auto& file : Database::fileURLs()) EXPECT_FALSE(fs::exists(file)) << file;

    // A second unreadable file finds the first backup in place and takes the next name.
    writeText(Database::fileURL(), std::string(4096, 'y'));
    EXPECT_EQ(testStoreErrorCode(), SQLITE_NOTADB);
    EXPECT_EQ(readText(Database::backupURL()), std::string(4096, 'x'));
    // backup.sqlite is taken, so the next name used is backup-2.sqlite.
    EXPECT_EQ(readText(Database::storeFolderURL() / "backup-2.sqlite"), std::string(4096, 'y'));

    // The next start begins with an empty store.
    Database::testStore();
    // No devices shows the store was created empty rather than read from either backup.
    EXPECT_TRUE(Database::getDevices().empty());
}

// A file at schema 14, above the configured 13, fails with SQLITE_MISMATCH and is neither moved
// nor backed up.
TEST_F(DatabaseFileTests, AFileOfANewerSchemaStaysWhereItIs) {
    Database::configureStore();
    std::string pickupId = writeStoreFile(Database::fileURL(), 14);

    EXPECT_EQ(testStoreErrorCode(), SQLITE_MISMATCH);
    EXPECT_FALSE(fs::exists(Database::backupURL()));
    // Reopening at the newer version finds the pickup, so the failed open left the file's records
    // intact.
    ObjectStoreConfiguration newer = Database::storeConfiguration();
    newer.schemaVersion = 14;
    EXPECT_TRUE(platform::ObjectStore::open(newer)->object<Pickup>(pickupId));
}

TEST_F(DatabaseFileTests, AFileLockedByAnotherWriterStaysWhereItIs) {
    Database::configureStore();
    // A file at version 12 needs the write lock to be brought to 13.
    std::string pickupId = writeStoreFile(Database::fileURL(), 12);
    // A 0.05-second busy timeout in the installed default makes a wait for the held write lock
    // give up quickly.
    auto quick = ObjectStoreConfiguration::defaultConfiguration();
    quick.busyTimeoutSeconds = 0.05;
    ObjectStoreConfiguration::setDefaultConfiguration(quick);

    std::mutex mutex;
    std::condition_variable changed;
    bool locked = false, release = false;
    // The writer holds a write transaction open from before testStore runs until the main thread
    // sets release, then cancels it so nothing is written.
    std::thread writer([&] {
        ObjectStoreConfiguration old = Database::storeConfiguration();
        // At version 12 this handle matches the file and needs no migration, so it can take the
        // lock.
        old.schemaVersion = 12;
        auto handle = platform::ObjectStore::open(old);
        handle->beginWrite();
        std::unique_lock lock(mutex);
        locked = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        handle->cancelWrite();
    });
    {
        // testStore may only run once the lock is held; otherwise it could migrate the file first
        // and SQLITE_BUSY would not occur.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return locked; });
    }

    int code = testStoreErrorCode();
    {
        // Setting release under the mutex keeps the writer's wait from missing the notification.
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    writer.join();

    EXPECT_EQ(code, SQLITE_BUSY);
    EXPECT_FALSE(fs::exists(Database::backupURL()));
    Database::testStore();  // the lock is gone: the file migrates and keeps its records
    EXPECT_TRUE(Database::getPickup(pickupId));
}

// Without configureStore, testStore fails with -1 and queries throw, and no file is created,
// neither under the object store's default file name in root() nor at fileURL.
TEST_F(DatabaseFileTests, NothingOpensBeforeTheStoreIsConfigured) {
    EXPECT_EQ(testStoreErrorCode(), -1);
    EXPECT_THROW(Database::getDevices(), Database::DatabaseError);
    EXPECT_FALSE(fs::exists(root() / ObjectStoreConfiguration::defaultFileName));
    EXPECT_FALSE(fs::exists(Database::fileURL()));
}
