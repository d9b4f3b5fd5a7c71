/*
 * Implements the store write steps and the write-log message texts. Every step wraps its store
 * updates in inWriteTransaction, which either joins a transaction the caller already opened or
 * commits one of its own. Among the steps, only add, markDeleted and setLastSyncDate pass commit
 * options through; the others always use the defaults. The log builders compose each line from a
 * marker, an operation label and the record's fields. write passes the message function itself to
 * the logger, which defers building the text.
 */
#include "core/Modules/Database/StoreWrites.hpp"

#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Logger/Log.hpp"

namespace dorvane {

namespace StoreWrites {

// When a transaction is already open, the body runs inside it and the options are not used, so the
// caller's commit decides them. Otherwise store.write opens a transaction, runs the body and
// commits.
void inWriteTransaction(ObjectStore& store, const std::function<void()>& body, const CommitOptions& options) {
    if (store.isInWriteTransaction()) {
        body();
    } else {
        store.write(body, options);
    }
}

void add(ObjectStore& store, const Object& record, const CommitOptions& options) {
    inWriteTransaction(
        store, [&] { store.add(record, ObjectStore::UpdatePolicy::all); }, options);
}

void editPickup(ObjectStore& store, Object& pickup, platform::Date end) {
    inWriteTransaction(store, [&] { store.setValue(pickup, "end", end); });
}

void editPickups(ObjectStore& store, const Results& pickups, bool isIgnoredForSleepTime) {
    inWriteTransaction(store, [&] { store.setValue(pickups, "isIgnoredForSleepTime", isIgnoredForSleepTime); });
}

void editInterval(ObjectStore& store, Object& walkOrAlive, platform::Date start, platform::Date end) {
    // Both values are set in one transaction, so no commit holds the new start together with the
    // old end.
    inWriteTransaction(store, [&] {
        store.setValue(walkOrAlive, "start", start);
        store.setValue(walkOrAlive, "end", end);
    });
}

void markDeleted(ObjectStore& store, Object& record, const CommitOptions& options) {
    inWriteTransaction(
        store, [&] { store.setValue(record, "isDeleted", true); }, options);
}

void deleteTag(ObjectStore& store, Object& tag, const Results& movedFocuses, const std::string& migrateTo) {
    // The focuses are moved before the tag is marked deleted. Both changes share one transaction,
    // so no commit shows the tag deleted while focuses still point at it.
    inWriteTransaction(store, [&] {
        store.setValue(movedFocuses, "tagId", migrateTo);
        store.setValue(tag, "isDeleted", true);
    });
}

void archiveTag(ObjectStore& store, Object& tag, bool archive) {
    inWriteTransaction(store, [&] { store.setValue(tag, "isArchived", archive); });
}

void setLastSyncDate(ObjectStore& store, Object& device, platform::Date date, const CommitOptions& options) {
    inWriteTransaction(
        store, [&] { store.setValue(device, "lastSyncDate", date); }, options);
}

}  // namespace StoreWrites

namespace StoreLog {

namespace {

// The pen marker and its trailing space, which start every log line.
constexpr const char* mark = "\u270D\uFE0F ";

// For example, line("Delete Tag: ", "ABC") gives the marker followed by "Delete Tag: ABC".
std::string line(const char* operation, const std::string& rest) {
    return mark + std::string(operation) + rest;
}

std::string idAndInterval(const std::string& id, platform::Date start, platform::Date end) {
    return id + " " + start.description() + " " + end.description();
}

// Absent text shows as "-" so that the space-separated fields keep their positions.
std::string orDash(const std::optional<std::string>& text) {
    return text.value_or("-");
}

}  // namespace

std::string addPickup(const std::string& id, platform::Date start, platform::Date end) {
    return line("Add Pickup: ", idAndInterval(id, start, end));
}

std::string editPickup(const std::string& id, platform::Date end) {
    return line("Edit Pickup: ", id + " " + end.description());
}

std::string editPickups(const platform::DateInterval& interval, bool isIgnoredForSleepTime) {
    // A date interval describes itself as its two dates joined by " to ".
    return line("Edit Pickup Between: ", interval.start().description() + " to " + interval.end().description() +
                                             ", isIgnoredForSleepTime: " + csv::flag(isIgnoredForSleepTime));
}

std::string deletePickup(const std::string& id) {
    return line("Delete Pickup: ", id);
}

std::string addWalk(const std::string& id, platform::Date start, platform::Date end) {
    return line("Add Walk: ", idAndInterval(id, start, end));
}

std::string editWalk(const std::string& id, platform::Date start, platform::Date end) {
    return line("Edit Walk: ", idAndInterval(id, start, end));
}

std::string addAlive(const std::string& id, platform::Date start, platform::Date end) {
    return line("Add Alive: ", idAndInterval(id, start, end));
}

std::string editAlive(const std::string& id, platform::Date start, platform::Date end) {
    return line("Edit Alive: ", idAndInterval(id, start, end));
}

std::string addFocus(const Focus& focus) {
    // The focus dates are optional, so this local helper gives "-" for an absent one, matching
    // orDash for the text fields.
    const auto date = [](const std::optional<platform::Date>& value) {
        return value ? value->description() : std::string("-");
    };
    // The fields are joined with single spaces in a fixed order, and goal and progress use the CSV
    // number formatting.
    return line("Add Focus: ", orDash(focus.id) + " " + orDash(focus.tagId) + " " + date(focus.start) + " " +
                                   date(focus.end) + " " + csv::number(focus.goal) + " " + csv::number(focus.progress) +
                                   " " + orDash(focus.typeString) + " " + orDash(focus.modeString));
}

std::string editFocus(const std::string& id) {
    return line("Edit Focus: ", id);
}

std::string deleteFocus(const std::string& id) {
    return line("Delete Focus: ", id);
}

std::string addTag(const Tag& tag) {
    // colorHex is always set, so only id, title and emoji need orDash. A tag left at its default
    // sort prints the largest 64-bit integer, 9223372036854775807.
    return line("Add Tag: ", orDash(tag.id) + " " + orDash(tag.title) + " " + orDash(tag.emoji) + " " + tag.colorHex +
                                 " " + std::to_string(tag.sort));
}

std::string editTag(const std::string& id, const std::optional<std::string>& title,
                    const std::optional<std::string>& emoji) {
    return line("Edit Tag: ", id + " " + orDash(title) + " " + orDash(emoji));
}

std::string deleteTag(const std::string& id) {
    return line("Delete Tag: ", id);
}

std::string addApp(const std::string& trackId, const std::string& trackName) {
    return line("Add App: ", trackId + " " + trackName);
}

std::string deleteApp(const std::string& id) {
    return line("Delete App: ", id);
}

std::string editDeviceLastSyncDate(const std::string& deviceId, platform::Date date) {
    return line("Edit Device: ", deviceId + ", updated at " + date.description());
}

std::string editDeviceRelation(const std::string& currentDeviceId, const std::string& otherDeviceId, bool isRelated) {
    // For example, device "A" and device "B" give "A, Merge with B" when isRelated is true and "A,
    // Unmerge with B" when it is false.
    return line("Edit Device: ", currentDeviceId + (isRelated ? ", Merge with " : ", Unmerge with ") + otherDeviceId);
}

void write(const std::function<std::string()>& message, std::source_location where) {
    // The message function reaches the logger unevaluated. The source location's line is converted
    // to int for the logger's parameter.
    log().record(LogLevel::debug, message, where.function_name(), where.file_name(), static_cast<int>(where.line()));
}

}  // namespace StoreLog

}  // namespace dorvane
