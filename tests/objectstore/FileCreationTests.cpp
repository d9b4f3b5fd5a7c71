// The store file as unlucky users meet it: many processes creating it at the same
// moment, an umask that would open it to everyone, and values past SQLite's length
// limit.
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "ObjectStoreTestSupport.hpp"
#include "platform/foundation/SqliteFile.hpp"

namespace objectstoretest {
namespace {

using platform::ObjectStoreError;

class FileCreationTests : public ObjectStoreTest {
protected:
    void TearDown() override {
        platform::SqliteFile::setLengthLimitForTesting(0);
        platform::SqliteFile::setBusyRetryHookForTesting({});
        ObjectStoreTest::TearDown();
    }
    ObjectStoreConfiguration at(const std::filesystem::path& path) const {
        ObjectStoreConfiguration configuration = this->configuration();
        configuration.fileURL = path;
        return configuration;
    }
};

// Another connection reading the new file while the store switches it to its
// write-ahead log (a lock SQLite's busy handler does not wait for) made the opening
// fail at once; the writer here lets go on the first retry.
TEST_F(FileCreationTests, AStoreOpenedWhileAnotherConnectionWritesItsNewFileWaitsForIt) {
    auto path = root() / "new.sqlite";
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int retries = 0;
    platform::SqliteFile::setBusyRetryHookForTesting([&] {
        if (retries++ == 0) sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    auto opened = ObjectStore::open(at(path));
    opened->write([&] { opened->add(pickup("p", "A", Date(0), Date(1))); });
    EXPECT_EQ(opened->objects("Pickup").count(), 1u);
    EXPECT_GE(retries, 1);
    sqlite3_close(writer);
}

TEST_F(FileCreationTests, ProcessesCreatingOneStoreTogetherAllWrite) {
    constexpr int processes = 24;
    for (int round = 0; round < 12; ++round) {
        auto configuration = at(root() / ("race-" + std::to_string(round) + ".sqlite"));
        int failures = testsupport::runTogether(processes, [&](int index) {
            auto store = ObjectStore::open(configuration);
            store->write([&] { store->add(pickup("p" + std::to_string(index), "A", Date(index), Date(index + 1))); });
            return true;
        });
        EXPECT_EQ(failures, 0) << "round " << round;
        EXPECT_EQ(ObjectStore::open(configuration)->objects("Pickup").count(), static_cast<std::size_t>(processes))
            << "round " << round;
    }
}

TEST_F(FileCreationTests, TheFileAndItsLogArePrivateWhateverTheUmask) {
    for (mode_t umask : {mode_t{0}, mode_t{022}}) {
        auto path = root() / ("umask-" + std::to_string(umask) + ".sqlite");
        mode_t previous = ::umask(umask);
        auto opened = ObjectStore::open(at(path));
        opened->write([&] { opened->add(pickup("p", "A", Date(0), Date(1))); });
        ::umask(previous);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat info {};
            auto file = path.string() + suffix;
            ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
            EXPECT_EQ(info.st_mode & 07777, 0600u) << file << " umask " << umask;
        }
    }
}

TEST_F(FileCreationTests, AValuePastTheLengthLimitFailsAndKeepsTheStoredOne) {
    platform::SqliteFile::setLengthLimitForTesting(4096);
    auto limited = ObjectStore::open(at(root() / "limited.sqlite"));
    limited->write([&] { limited->add(tag("work", 0)); });
    Object oversized = tag("work", 0);
    oversized.setValue("title", std::string(10000, 't'));
    try {
        limited->write([&] { limited->add(oversized, ObjectStore::UpdatePolicy::all); });
        ADD_FAILURE() << "an oversized title was stored";
    } catch (const ObjectStoreError& error) {
        EXPECT_EQ(error.code() & 0xff, SQLITE_TOOBIG) << error.what();
    }
    EXPECT_FALSE(limited->isInWriteTransaction());
    auto stored = limited->object("Tag", std::string("work"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get<std::optional<std::string>>("title"), std::string("work"));

    // A filter argument past the limit fails the same way instead of matching NULL.
    EXPECT_THROW(limited->objects("Tag").filter("title == %@", std::string(10000, 't')).count(), ObjectStoreError);
}

}  // namespace
}  // namespace objectstoretest
