#include "platform/foundation/Keychain.hpp"

#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <memory>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/SqliteFile.hpp"

namespace platform {
namespace {

std::atomic<bool> failReads{false};
std::atomic<bool> failWrites{false};

const char* accessibilityName(Keychain::Accessibility accessibility) {
    switch (accessibility) {
        case Keychain::Accessibility::whenUnlocked:
            return "whenUnlocked";
        case Keychain::Accessibility::afterFirstUnlock:
            return "afterFirstUnlock";
        case Keychain::Accessibility::whenUnlockedThisDeviceOnly:
            return "whenUnlockedThisDeviceOnly";
        case Keychain::Accessibility::afterFirstUnlockThisDeviceOnly:
            return "afterFirstUnlockThisDeviceOnly";
    }
    return "afterFirstUnlock";
}

std::optional<Keychain::Accessibility> accessibilityFromName(std::string_view name) {
    for (auto candidate :
         {Keychain::Accessibility::whenUnlocked, Keychain::Accessibility::afterFirstUnlock,
          Keychain::Accessibility::whenUnlockedThisDeviceOnly, Keychain::Accessibility::afterFirstUnlockThisDeviceOnly})
        if (name == accessibilityName(candidate)) return candidate;
    return std::nullopt;
}

// One connection for one call; closed on every path out.
class Connection {
public:
    Connection() {
        std::filesystem::path path = Keychain::storePath();
        // The file is made 0600 before SQLite opens it (an older, wider one is
        // narrowed); SQLite gives its journal the same mode.
        sqlite3* opened = nullptr;
        std::string message;
        if (SqliteFile::open(
                path, &opened, 0, SqliteFile::writerWaitMilliseconds,
                "CREATE TABLE IF NOT EXISTS items(service TEXT NOT NULL, account TEXT NOT NULL, value BLOB "
                "NOT NULL, accessibility TEXT NOT NULL, PRIMARY KEY(service, account))",
                &message) != SQLITE_OK)
            throw KeychainError("keychain: cannot open " + path.string() + ": " + message);
        db_.reset(opened);
    }

    // A bind that fails (a value longer than SQLite takes) would leave the parameter NULL.
    void check(int bindResult) {
        if (bindResult != SQLITE_OK) fail("cannot bind a value");
    }

    // Runs sql with service and account bound as ?1 and ?2; bind adds more.
    template <class Bind, class Row>
    void run(const char* sql, const std::string& service, const std::string& account, Bind bind, Row row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
            fail("cannot prepare a statement");
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{statement};
        check(sqlite3_bind_text(statement, 1, service.data(), static_cast<int>(service.size()), SQLITE_TRANSIENT));
        check(sqlite3_bind_text(statement, 2, account.data(), static_cast<int>(account.size()), SQLITE_TRANSIENT));
        bind(*this, statement);
        int result;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        if (result != SQLITE_DONE) fail("statement failed");
    }

private:
    [[noreturn]] void fail(const std::string& what) {
        std::string message = "keychain: " + what + ": " + (db_ ? sqlite3_errmsg(db_.get()) : "no connection");
        throw KeychainError(message);
    }
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> db_;
};

void noBindings(Connection&, sqlite3_stmt*) {}

void checkReads() {
    if (failReads) throw KeychainError("keychain: read failed (injected)");
}
void checkWrites() {
    if (failWrites) throw KeychainError("keychain: write failed (injected)");
}

}  // namespace

std::filesystem::path Keychain::storePath() {
    std::filesystem::path folder = Container::system("Keychain");
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ignored);
    return folder / "keychain.sqlite";
}

std::optional<Data> Keychain::item(const std::string& service, const std::string& account) {
    checkReads();
    Connection connection;
    std::optional<Data> found;
    connection.run("SELECT value FROM items WHERE service = ?1 AND account = ?2", service, account, noBindings,
                   [&found](sqlite3_stmt* statement) {
                       auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 0));
                       int size = sqlite3_column_bytes(statement, 0);
                       found = Data(bytes, bytes + size);
                   });
    return found;
}

std::optional<Keychain::Accessibility> Keychain::accessibility(const std::string& service, const std::string& account) {
    checkReads();
    Connection connection;
    std::optional<Accessibility> found;
    connection.run("SELECT accessibility FROM items WHERE service = ?1 AND account = ?2", service, account, noBindings,
                   [&found](sqlite3_stmt* statement) {
                       auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                       found = accessibilityFromName(text ? text : "");
                   });
    return found;
}

void Keychain::setItem(const std::string& service, const std::string& account, const Data& value,
                       Accessibility accessibility) {
    checkWrites();
    Connection connection;
    const char* name = accessibilityName(accessibility);
    connection.run(
        "INSERT INTO items(service, account, value, accessibility) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(service, account) DO UPDATE SET value = excluded.value, accessibility = excluded.accessibility",
        service, account,
        [&](Connection& self, sqlite3_stmt* statement) {
            // A zero-length blob from a null pointer would be stored as NULL.
            static const std::uint8_t empty = 0;
            if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
                throw KeychainError("keychain: the item is too large");
            self.check(sqlite3_bind_blob(statement, 3, value.empty() ? &empty : value.data(),
                                         static_cast<int>(value.size()), SQLITE_TRANSIENT));
            self.check(sqlite3_bind_text(statement, 4, name, -1, SQLITE_STATIC));
        },
        [](sqlite3_stmt*) {});
}

void Keychain::removeItem(const std::string& service, const std::string& account) {
    checkWrites();
    Connection connection;
    connection.run("DELETE FROM items WHERE service = ?1 AND account = ?2", service, account, noBindings,
                   [](sqlite3_stmt*) {});
}

void Keychain::setFailing(bool reads, bool writes) {
    failReads = reads;
    failWrites = writes;
}

}  // namespace platform
