// A sync whose write of its own state fails (the disk full, a file that refuses
// writes) takes nothing as sent or confirmed that the cloud did not confirm and
// leaves no sync state half-written: once writes go again, the next sync sends
// every record the cloud lacks, and a second device receives them all. Each
// failure is made by a trigger in the device's real SQLite file that refuses the
// write with SQLite's own words for a full disk, and removed for "space back".
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <sstream>

#include "ChildProcess.hpp"
#include "FrostelTestSupport.hpp"
#include "core/Frostel/SyncWrites.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/DatabaseFocuses.hpp"
#include "core/Modules/Database/DatabaseIntervals.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Container.hpp"

using namespace dorvane;
using platform::LocalCloud;

namespace {

struct SyncedDevice {
    std::filesystem::path root;
    std::string id;
};

// One write a sync makes, refused.
struct Fault {
    const char* name;
    const char* file;        // "store", "ledger" or the standard suite ("suite")
    const char* table;       // the table whose rows it guards
    const char* keyPattern;  // the suite's keys it guards (LIKE), or every row
    bool onReceiver;         // the device receiving the records meets it, not the one sending them
    bool failsARun;          // the pull at launch or the sync run ends failed (else only noted: the
                             // list of pending changes fails to be written, yet the run sends them)
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << fault.name;
}

const Fault faults[] = {
    {"LedgerOfConfirmedRecords", "ledger", "confirmed", nullptr, false, true},
    {"ZoneCreatedFlags", "suite", "preferences", "%hasCustomZoneCreatedKey", false, true},
    {"SubscriptionFlag", "suite", "preferences", "frostel.keys.subscriptionIsLocallyCachedKey", false, true},
    {"ZoneChangeTokens", "suite", "preferences", "%zoneChangesTokenKey", false, true},
    {"DatabaseChangeToken", "suite", "preferences", "frostel.keys.databaseChangesTokenKey", false, true},
    {"PendingRecordNames", "suite", "preferences", "%pendingRecordNamesKey", false, false},
    {"EverySyncKey", "suite", "preferences", "%frostel.keys.%", false, true},
    {"StoresRecords", "store", "class_Pickup", nullptr, true, true},
};

// The device's file of that kind, found under its root.
std::filesystem::path fileOf(const SyncedDevice& device, const std::string& kind) {
    const std::string name = kind == "store"    ? "default.sqlite"
                             : kind == "ledger" ? "default.cloudsync.sqlite"
                                                : platform::Bundle::main().identifier() + ".sqlite";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(device.root)) {
        if (entry.path().filename() == name) return entry.path();
    }
    return {};
}

void execute(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Every insert, update and delete of the guarded rows fails as on a full disk.
void refuseWrites(const std::filesystem::path& file, const Fault& fault) {
    std::string sql;
    for (const char* operation : {"INSERT", "UPDATE", "DELETE"}) {
        std::string row = std::string(operation) == "DELETE" ? "OLD" : "NEW";
        sql += std::string("CREATE TRIGGER refused_") + operation + " BEFORE " + operation + " ON " + fault.table;
        if (fault.keyPattern) sql += " WHEN " + row + ".key LIKE '" + fault.keyPattern + "'";
        sql += " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    }
    execute(file, sql);
}

void allowWrites(const std::filesystem::path& file) {
    execute(file, "DROP TRIGGER refused_INSERT; DROP TRIGGER refused_UPDATE; DROP TRIGGER refused_DELETE;");
}

// The live records of the store, one line each: "Pickup <id>", "Tag <id>", ...
std::string liveRecordLines() {
    auto store = platform::ObjectStore::open(Database::storeConfiguration());
    std::ostringstream out;
    for (const char* className : {"Tag", "Focus", "Pickup", "Walk"}) {
        for (const auto& object : store->objects(className).filter("isDeleted != true"))
            out << "record: " << className << " " << object.value("id").description() << "\n";
    }
    return out.str();
}

std::set<std::string> recordLines(const std::string& output) {
    std::set<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("record: ", 0) == 0) lines.insert(line);
    }
    return lines;
}

// A sync run (a pull, then the push of everything), until it ended, and the state it left.
std::string syncRunAndState() {
    std::optional<bool> result;
    CloudService::sync([&](bool success) { result = success; });
    platform::RunLoop::main().runUntil([&] { return result.has_value(); }, 60);
    frosteltest::quiesce();
    std::string out = std::string("synced: ") + (!result ? "did not end" : *result ? "yes" : "no") + "\n";
    out += "state: " + CloudService::syncState().description() + "\n";
    return out;
}

class FrostelWriteFailureTest : public frosteltest::FrostelTest, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        FrostelTest::SetUp();
        sender = {root() / "sender", "SENDER"};
        receiver = {root() / "receiver", "RECEIVER"};
    }

    // One launch of the app on the device, in a process of its own: the store's
    // start-up, its first pull, then the action.
    static std::string launch(const SyncedDevice& device, const std::function<std::string()>& action) {
        return testsupport::inChildProcess([&] {
            std::filesystem::create_directories(device.root);
            platform::Container::setRoot(device.root);
            Settings::setDeviceId(device.id);
            Database::start();
            bool pulled = platform::RunLoop::main().runUntil(
                [] {
                    auto kind = CloudService::syncState().kind;
                    return kind == CloudService::SyncState::Kind::success ||
                           kind == CloudService::SyncState::Kind::failed;
                },
                60);
            if (!pulled) return std::string("the first pull did not end\n");
            std::string first = "first pull: " + CloudService::syncState().description() + "\n";
            frosteltest::quiesce();
            return first + action();
        });
    }

    SyncedDevice sender, receiver;
};

// The sender, in step with its cloud, meets a new, empty cloud (as after the cloud
// was lost) and a write that fails; the receiver is a new device on the new cloud.
TEST_P(FrostelWriteFailureTest, ASyncAfterTheWriteCanGoAgainSendsEveryRecordTheCloudLacks) {
    const Fault& fault = GetParam();
    const auto now = platform::Date::now();
    std::string made = launch(sender, [&] {
        Database::addPickup(now.addingTimeInterval(-900), now.addingTimeInterval(-600));
        Database::addWalk(now.addingTimeInterval(-3600), now.addingTimeInterval(-2400));
        Database::addFocus(std::nullopt, now.addingTimeInterval(-7200), now.addingTimeInterval(-5700), "working",
                           1500, 1500, std::nullopt, std::nullopt, std::nullopt);
        std::string synced = syncRunAndState();
        return synced + liveRecordLines();
    });
    ASSERT_NE(made.find("synced: yes\n"), std::string::npos) << made;
    const auto sent = recordLines(made);
    ASSERT_GE(sent.size(), 4u) << made;

    LocalCloud::setFolder(root() / "newCloud");
    const SyncedDevice& failing = fault.onReceiver ? receiver : sender;
    if (fault.onReceiver) {
        ASSERT_NE(launch(sender, syncRunAndState).find("synced: yes\n"), std::string::npos);
        // The receiver's files are there from a start on a cloud of its own.
        LocalCloud::setFolder(root() / "receiversCloud");
        ASSERT_NE(launch(receiver, syncRunAndState).find("synced: yes\n"), std::string::npos);
        LocalCloud::setFolder(root() / "newCloud");
    }
    const auto file = fileOf(failing, fault.file);
    ASSERT_FALSE(file.empty()) << fault.file;
    refuseWrites(file, fault);
    std::string failed = launch(failing, [&] {
        // A change made here meanwhile is pending until the cloud confirms it.
        if (!fault.onReceiver) Database::addPickup(now.addingTimeInterval(-300), now);
        frosteltest::quiesce();
        // What the sync command reports: the first write of the process that failed.
        return syncRunAndState() + "noted: " + SyncWrites::firstFailureAfter(0).value_or("none") + "\n";
    });
    EXPECT_NE(failed.find("noted: Could not write " + file.string() + ": "), std::string::npos) << failed;
    if (fault.failsARun) {
        EXPECT_TRUE(failed.find("synced: no\n") != std::string::npos ||
                    failed.find("first pull: failed") != std::string::npos)
            << failed;
    }
    allowWrites(file);

    std::string again = launch(failing, [] { return syncRunAndState() + liveRecordLines(); });
    EXPECT_NE(again.find("synced: yes\n"), std::string::npos) << again;
    const auto live = fault.onReceiver ? sent : recordLines(again);
    EXPECT_EQ(live.size(), sent.size() + (fault.onReceiver ? 0 : 1)) << again;
    std::string received = launch(receiver, [] { return syncRunAndState() + liveRecordLines(); });
    auto onReceiver = recordLines(received);
    for (const auto& record : live) EXPECT_TRUE(onReceiver.count(record)) << record << " is missing\n" << received;
}

INSTANTIATE_TEST_SUITE_P(EachWriteOfASync, FrostelWriteFailureTest, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
