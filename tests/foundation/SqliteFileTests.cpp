// The system's SQLite files as unlucky users meet them: many processes creating one
// file at the same moment, umasks that would open the files to everyone, and
// values past SQLite's length limit.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/Keychain.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/SqliteFile.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "support/TestSupport.hpp"

using platform::Data;
using platform::Keychain;
using platform::PropertyList;
using platform::UserDefaults;

namespace {

class SqliteFileTests : public testsupport::PlatformTest {
protected:
    void TearDown() override {
        platform::SqliteFile::setLengthLimitForTesting(0);
        platform::SqliteFile::setBusyRetryHookForTesting({});
        PlatformTest::TearDown();
    }

    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return 0;
        return info.st_mode & 07777;
    }

    static constexpr int processes = 24;
    static constexpr int rounds = 12;
};

}  // namespace

// Switching a new file to its write-ahead log upgrades a read to a write, which
// SQLite's busy handler does not wait for: another connection writing the new file
// at that moment (another process creating it too; here a writer that lets go on
// the first retry) failed the opening at once.
TEST_F(SqliteFileTests, ASuiteOpenedWhileAnotherConnectionWritesItsNewFileWaitsForIt) {
    auto path = UserDefaults::pathForSuite("group.app.dorvane");
    platform::PrivateFiles::createFolders(path.parent_path());
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int retries = 0;
    platform::SqliteFile::setBusyRetryHookForTesting([&] {
        if (retries++ == 0) sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(UserDefaults::suite("group.app.dorvane")->set("WidgetDatabase.PickupsGoal", PropertyList(80)));
    EXPECT_EQ(UserDefaults::suite("group.app.dorvane")->object("WidgetDatabase.PickupsGoal"), PropertyList(80));
    EXPECT_GE(retries, 1);
    sqlite3_close(writer);
}

TEST_F(SqliteFileTests, ProcessesCreatingOneSuiteTogetherAllWrite) {
    for (int round = 0; round < rounds; ++round) {
        const std::string suiteName = "group.race." + std::to_string(round);
        int failures = testsupport::runTogether(processes, [&](int index) {
            return UserDefaults::suite(suiteName)->set("key." + std::to_string(index), PropertyList(index));
        });
        EXPECT_EQ(failures, 0) << "round " << round;
        auto values = UserDefaults::suite(suiteName)->dictionaryRepresentation();
        EXPECT_EQ(values.size(), static_cast<std::size_t>(processes)) << "round " << round;
    }
}

TEST_F(SqliteFileTests, ProcessesCreatingTheKeychainTogetherAllWrite) {
    for (int round = 0; round < 3; ++round) {
        std::filesystem::remove_all(root() / "System" / "Keychain");
        int failures = testsupport::runTogether(processes, [&](int index) {
            Keychain::setItem("race", std::to_string(index), Data{static_cast<std::uint8_t>(index)},
                              Keychain::Accessibility::afterFirstUnlock);
            return true;
        });
        EXPECT_EQ(failures, 0) << "round " << round;
        for (int index = 0; index < processes; ++index)
            EXPECT_EQ(Keychain::item("race", std::to_string(index)), Data{static_cast<std::uint8_t>(index)});
    }
}

// Closing any descriptor of a file drops every POSIX lock the process holds on it.
// Opening a second connection to a database (a sync opens the store's file over a
// hundred times) made its mode private through a descriptor of its own, and so
// freed the first connection's write lock for other processes: two writers at once
// can corrupt the file.
TEST_F(SqliteFileTests, OpeningAFileAgainKeepsTheLocksThisProcessHoldsOnIt) {
    const auto path = root() / "held.sqlite";
    sqlite3* holder = nullptr;
    ASSERT_EQ(platform::SqliteFile::open(path, &holder, 0, 1000, "CREATE TABLE IF NOT EXISTS t(x);"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);

    sqlite3* second = nullptr;
    ASSERT_EQ(platform::SqliteFile::open(path, &second, 0, 1000, "SELECT count(*) FROM t;"), SQLITE_OK);
    sqlite3_close(second);
    EXPECT_TRUE(platform::PrivateFiles::prepareFile(path));

    // Another process must still find the file locked. Asked of the system itself: a
    // forked child's SQLite would answer from the lock state it inherited.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_GETLK, &probe) != 0) _exit(2);
        _exit(probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write lock was lost";
    EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    EXPECT_EQ(mode(path), 0600u);
}

TEST_F(SqliteFileTests, FoldersAndFilesArePrivateWhateverTheUmask) {
    for (mode_t umask : {mode_t{0}, mode_t{022}}) {
        testsupport::TemporaryDirectory home;
        platform::Container::setRoot(home.path() / "root");
        mode_t previous = ::umask(umask);
        auto suite = UserDefaults::suite("group.app.dorvane");  // kept open: its log and index stay
        ASSERT_TRUE(suite->set("WidgetDatabase.PickupsGoal", PropertyList(80)));
        Keychain::setItem("app.dorvane", "deviceId", Data{'A'}, Keychain::Accessibility::afterFirstUnlock);
        platform::PrivateFiles::prepareFile(platform::Container::system("Device") / "identifier");
        ::umask(previous);

        auto root = home.path() / "root";
        EXPECT_EQ(mode(root), 0700u) << "umask " << umask;
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_directory()) {
                EXPECT_EQ(mode(entry.path()), 0700u) << entry.path() << " umask " << umask;
            } else {
                ++files;
                EXPECT_EQ(mode(entry.path()), 0600u) << entry.path() << " umask " << umask;
            }
        }
        // The suite with its log and index, the keychain, the identifier.
        EXPECT_GE(files, 5) << "umask " << umask;
    }
}

TEST_F(SqliteFileTests, AnOlderWiderFolderOrFileOfTheContainerIsNarrowed) {
    auto folder = root() / "group.app.dorvane" / "Library";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(root() / "group.app.dorvane", std::filesystem::perms::all);
    auto file = folder / "old.txt";
    std::ofstream(file) << "x";
    std::filesystem::permissions(file, std::filesystem::perms::all & ~std::filesystem::perms::owner_exec &
                                           ~std::filesystem::perms::group_exec & ~std::filesystem::perms::others_exec);

    platform::PrivateFiles::createFolders(folder / "Preferences");
    EXPECT_TRUE(platform::PrivateFiles::prepareFile(file));
    EXPECT_EQ(mode(root() / "group.app.dorvane"), 0700u);
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(folder / "Preferences"), 0700u);
    EXPECT_EQ(mode(file), 0600u);
}

TEST_F(SqliteFileTests, AKeychainItemPastTheLengthLimitFailsAndKeepsTheOldValue) {
    platform::SqliteFile::setLengthLimitForTesting(4096);
    Keychain::setItem("app.dorvane", "token", Data{'o', 'l', 'd'}, Keychain::Accessibility::afterFirstUnlock);
    try {
        Keychain::setItem("app.dorvane", "token", Data(10000, 'n'), Keychain::Accessibility::afterFirstUnlock);
        ADD_FAILURE() << "an oversized item was stored";
    } catch (const platform::KeychainError& error) {
        EXPECT_NE(std::string(error.what()).find("too big"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Keychain::item("app.dorvane", "token"), (Data{'o', 'l', 'd'}));
    EXPECT_EQ(Keychain::accessibility("app.dorvane", "token"), Keychain::Accessibility::afterFirstUnlock);
}

TEST_F(SqliteFileTests, AnEmptyRootIsRefused) {
    EXPECT_THROW(platform::Container::setRoot(""), std::invalid_argument);
    EXPECT_EQ(platform::Container::root(), root());
}
