// Files that cannot be used fail with the typed error carrying SQLite's code, and
// leave the process running and the file as it was.
#include <sqlite3.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ObjectStoreTestSupport.hpp"

namespace objectstoretest {
namespace {

using platform::ObjectStoreError;

// Opens stores at chosen paths and turns an ObjectStoreError into its SQLite result code.
class ErrorTests : public ObjectStoreTest {
protected:
    ObjectStoreConfiguration at(const std::filesystem::path& path) const {
        ObjectStoreConfiguration configuration = this->configuration();
        configuration.fileURL = path;
        configuration.busyTimeoutSeconds = 0;  // fail at once instead of waiting for the lock
        return configuration;
    }
    // Returns SQLITE_OK when the open succeeds. The store it returns is dropped at once.
    int openError(const ObjectStoreConfiguration& configuration) {
        try {
            ObjectStore::open(configuration);
        } catch (const ObjectStoreError& error) {
            return error.code();
        }
        return SQLITE_OK;
    }
};

TEST_F(ErrorTests, AFileThatIsNotADatabaseFailsWithItsCode) {
    auto path = root() / "notes.sqlite";
    const std::string text(8192, 'n');
    // Eight kilobytes of plain text carry no SQLite header, so the open must fail instead of
    // taking the file over.
    std::ofstream(path) << text;
    EXPECT_EQ(openError(at(path)), SQLITE_NOTADB);
    std::ifstream in(path);
    // The whole file is read back to show that the failed open wrote nothing to it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST_F(ErrorTests, AMissingFolderFailsWithItsCode) {
    // The store does not create the missing folder.
    EXPECT_EQ(openError(at(root() / "missing" / "store.sqlite")), SQLITE_CANTOPEN);
}

TEST_F(ErrorTests, AFileLockedByAnotherConnectionFailsUntilTheLockGoes) {
    auto path = root() / "locked.sqlite";
    ObjectStore::open(at(path));  // made, then closed
    sqlite3* holder = nullptr;
    // A raw SQLite connection plays the other connection that holds the lock.
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // Exclusive locking mode keeps the lock for this connection, so the store cannot even read the
    // file.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(openError(at(path)), SQLITE_BUSY);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Once the lock is gone, the same configuration opens.
    EXPECT_EQ(openError(at(path)), SQLITE_OK);
}

TEST_F(ErrorTests, AWriteWhileAnotherConnectionWritesFailsWithBusy) {
    auto busy = ObjectStore::open(at(root() / "busy.sqlite"));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((root() / "busy.sqlite").c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock straight away, so any other writer gets SQLITE_BUSY.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        busy->write([&] { busy->add(pickup("p", "A", Date(0), Date(1))); });
        ADD_FAILURE() << "wrote under another writer's lock";
    } catch (const ObjectStoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_BUSY);
    }
    // The failed write leaves no open transaction behind.
    EXPECT_FALSE(busy->isInWriteTransaction());
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // After the other writer rolls back, the same write succeeds and stores one pickup.
    busy->write([&] { busy->add(pickup("p", "A", Date(0), Date(1))); });
    EXPECT_EQ(busy->objects("Pickup").count(), 1u);
}

}  // namespace
}  // namespace objectstoretest
