#include "platform/intents/INInteraction.hpp"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/SqliteFile.hpp"

namespace platform {

INInteraction::INInteraction(const INIntent& intent, const INIntentResponse* response)
    : intentClassName_(intent.className()), intent_(intent.archive()) {
    if (response) response_ = response->archive();
}

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error("donations: " + what + ": " + (db ? sqlite3_errmsg(db) : "cannot open"));
}

// One short-lived connection per call: donations are rare, and processes share the file.
Connection open() {
    auto path = Container::system("Intents") / "donations.sqlite";
    const char* schema =
        "CREATE TABLE IF NOT EXISTS donation (id INTEGER PRIMARY KEY, intentClass TEXT NOT NULL, identifier TEXT, "
        "date REAL NOT NULL, intent TEXT NOT NULL, response TEXT)";
    // Private, and created safely when several processes donate at once.
    sqlite3* raw = nullptr;
    std::string message;
    if (SqliteFile::open(path, &raw, 0, SqliteFile::writerWaitMilliseconds, schema, &message) != SQLITE_OK)
        throw std::runtime_error("donations: open " + path.string() + ": " + message);
    Connection db(raw);
    return db;
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) fail(db, "prepare");
    return Statement(raw);
}

void bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
    int rc = text ? sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8)
                  : sqlite3_bind_null(statement, index);
    // A value SQLite refuses is never stored as something else.
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("donations: bind: ") + sqlite3_errstr(rc));
}

std::optional<std::string> columnText(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                       static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

PlistDictionary dictionaryFrom(const std::string& text) {
    auto value = PropertyList::deserialize(text);
    auto dictionary = value.dictionaryValue();
    if (!dictionary) throw std::runtime_error("donations: a stored archive is not a dictionary");
    return *dictionary;
}

}  // namespace

void INInteraction::donate(const std::function<void(std::optional<std::string> error)>& completion) const {
    std::optional<std::string> error;
    try {
        auto db = open();
        auto insert = prepare(db.get(),
                              "INSERT INTO donation (intentClass, identifier, date, intent, response) "
                              "VALUES (?, ?, ?, ?, ?)");
        bindText(insert.get(), 1, intentClassName_);
        bindText(insert.get(), 2, identifier_);
        sqlite3_bind_double(insert.get(), 3, Date::now().timeIntervalSinceReferenceDate());
        bindText(insert.get(), 4, PropertyList(intent_).serialize());
        bindText(insert.get(), 5,
                 response_ ? std::optional<std::string>(PropertyList(*response_).serialize()) : std::nullopt);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) fail(db.get(), "insert");
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (completion) completion(error);
}

std::vector<INInteraction::Donation> INInteraction::donations() {
    auto db = open();
    auto select = prepare(db.get(), "SELECT intentClass, identifier, date, intent, response FROM donation ORDER BY id");
    std::vector<Donation> donations;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        Donation donation;
        donation.intentClassName = columnText(select.get(), 0).value_or("");
        donation.identifier = columnText(select.get(), 1);
        donation.date = Date(sqlite3_column_double(select.get(), 2));
        donation.intent = dictionaryFrom(columnText(select.get(), 3).value_or(""));
        if (auto response = columnText(select.get(), 4)) donation.response = dictionaryFrom(*response);
        donations.push_back(std::move(donation));
    }
    if (rc != SQLITE_DONE) fail(db.get(), "read");
    return donations;
}

}  // namespace platform
