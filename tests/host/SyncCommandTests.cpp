#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "CloudRecords.hpp"
#include "HostProgram.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "support/TestSupport.hpp"

namespace {

// What another device's week leaves in the cloud, as after a demo there: pickups,
// walks and focus sessions of the last days, each a record of its zone.
std::vector<std::tuple<std::string, std::string, std::string>> anotherDevicesWeek() {
    std::vector<std::tuple<std::string, std::string, std::string>> records;
    const double now = static_cast<double>(std::time(nullptr)) - 978307200;  // seconds since 2001
    auto add = [&](const char* type, int count, double spacing, double length, const std::string& extra) {
        for (int index = 0; index < count; ++index) {
            char name[40];
            std::snprintf(name, sizeof name, "%s-%08d-0000-4000-8000-000000000000", type, index);
            const double start = now - 7 * 86400 + index * spacing;
            char fields[400];
            std::snprintf(fields, sizeof fields,
                          "{\"deviceId\":{\"s\":\"ANOTHER-DEVICE\"},\"end\":{\"t\":%.3f},\"id\":{\"s\":\"%s\"},"
                          "\"isDeleted\":{\"i\":0},\"start\":{\"t\":%.3f}%s}",
                          start + length, name, start, extra.c_str());
            records.emplace_back(type, name, fields);
        }
    };
    add("Pickup", 1500, 400, 60, ",\"isIgnoredForSleepTime\":{\"i\":0}");
    add("Walk", 60, 9000, 1200, "");
    add("Focus", 40, 15000, 1500,
        ",\"goal\":{\"d\":1500.0},\"modeString\":{\"s\":\"easy\"},\"progress\":{\"d\":1500.0},"
        "\"tagId\":{\"s\":\"default\"},\"typeString\":{\"s\":\"countdown\"}");
    return records;
}

// A device's store, opened as the program writes it.
std::shared_ptr<platform::ObjectStore> openDeviceStore(const std::filesystem::path& home) {
    platform::ObjectStoreConfiguration configuration;
    configuration.fileURL = home / "group.app.dorvane" / "ObjectStore" / "default.sqlite";
    configuration.schemaVersion = 13;  // the stores the program writes
    return platform::ObjectStore::open(configuration);
}

class SyncCommandTests : public testsupport::PlatformTest {
protected:
    std::string environment() const { return "DORVANE_CLOUD='" + (root() / "cloud").string() + "'"; }
    // The live records of a device's store: "Pickup id", "Tag id=title", ...
    static std::set<std::string> liveRecords(const std::filesystem::path& home) {
        auto store = openDeviceStore(home);
        std::set<std::string> records;
        for (const char* className : {"Pickup", "Walk", "Focus", "Tag"}) {
            for (const auto& object : store->objects(className).filter("isDeleted != true")) {
                std::string line = std::string(className) + " " + object.value("id").description();
                if (std::string(className) == "Tag") line += "=" + object.value("title").description();
                records.insert(line);
            }
        }
        return records;
    }
    // The states a run printed, without their values: "syncing", "success", ...
    static std::vector<std::string> printedStates(const std::string& output) {
        std::vector<std::string> states;
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("  state ", 0) != 0) continue;
            auto text = line.substr(8);
            states.push_back(text.substr(0, text.find('(')));
        }
        return states;
    }
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }
    // A record put in the cloud that a sync must skip, and the reason its line gives.
    struct Skipped {
        std::tuple<std::string, std::string, std::string> record;
        const char* reason;
    };
    // Each record is skipped with exactly one line giving its reason, and no other is.
    static void expectEachSkippedOnce(const std::string& output, const std::vector<Skipped>& skipped) {
        for (const auto& entry : skipped) {
            const auto& [type, name, fields] = entry.record;
            EXPECT_EQ(count(output,
                            "Skipped the " + type + " record \"" + name + "\" from the cloud: " + entry.reason + "\n"),
                      1u)
                << name << "\n"
                << output;
        }
        EXPECT_EQ(count(output, "Skipped the "), skipped.size()) << output;
    }
};

TEST_F(SyncCommandTests, TwoHomesHoldTheSameRecordsAfterTheDemoAndASyncOfEach) {
    auto a = root() / "a";
    auto b = root() / "b";
    ASSERT_EQ(hosttest::runProgram(environment() + " " + hosttest::demoWithoutPictures, a,
                                   "demo --now \"2024-05-10 12:00\"")
                  .status,
              0);
    auto first = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    auto second = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("account available"), std::string::npos) << second.output;
    // Each change of the state once, in order: the first pull's, then the run's.
    EXPECT_EQ(printedStates(second.output), (std::vector<std::string>{"syncing", "success", "syncing", "success"}))
        << second.output;
    EXPECT_NE(second.output.find("Pickup: sent 0 records"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("  last sync "), std::string::npos) << second.output;
    auto third = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(third.status, 0) << third.output;
    // Nothing changed on A since its last sync: it sends nothing back of what B has.
    EXPECT_EQ(count(third.output, ": sent 0 records and 0 deletions"), 5u) << third.output;
    auto fourth = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(fourth.status, 0) << fourth.output;
    EXPECT_EQ(count(fourth.output, ": sent 0 records and 0 deletions"), 5u) << fourth.output;
    EXPECT_EQ(count(fourth.output, " received 0 records and 0 deletions"), 5u) << fourth.output;

    auto onA = liveRecords(a);
    auto onB = liveRecords(b);
    EXPECT_GT(onA.size(), 100u);
    EXPECT_EQ(onA, onB);
}

// A run tells each change of the sync state once, in order (the first pull's, then
// the run's, each with its success); once both homes hold everything, a sync with no
// change since the last one sends nothing and receives nothing. Each home's first
// pull brings another device's week (three classes, some 1,600 records): taking
// them in keeps the store busy after the pull's success, when a state read as its
// notice arrives has already moved on to the run's.
TEST_F(SyncCommandTests, ASyncTellsEachStateOnceAndSendsNothingWithoutAChange) {
    auto a = root() / "a";
    auto b = root() / "b";
    auto c = root() / "c";
    // The zones are there once a sync made them.
    ASSERT_EQ(hosttest::runProgram(environment(), c, "sync").status, 0);
    hosttest::putCloudRecords(root() / "cloud", anotherDevicesWeek());
    for (const auto* home : {&a, &b, &a, &b}) {
        auto run = hosttest::runProgram(environment(), *home, "sync");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(printedStates(run.output), (std::vector<std::string>{"syncing", "success", "syncing", "success"}))
            << run.output;
    }
    for (const auto* home : {&a, &b}) {
        auto run = hosttest::runProgram(environment(), *home, "sync");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(count(run.output, ": sent 0 records and 0 deletions"), 5u) << run.output;
        EXPECT_EQ(count(run.output, " received 0 records and 0 deletions"), 5u) << run.output;
    }
    EXPECT_EQ(liveRecords(a), liveRecords(b));
    EXPECT_GE(liveRecords(a).size(), 1600u);
}

TEST_F(SyncCommandTests, AFailedSyncSaysWhyAndExitsNonZero) {
    auto run = hosttest::runProgram(environment() + " DORVANE_CLOUD_FAULTS=networkUnavailable=1", root() / "a", "sync");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("dorvane sync: failed(reason: \"iCloud sync failed: "), std::string::npos) << run.output;
}

// Each sync opens the store's file again and again; setting its mode through a
// descriptor of its own dropped the locks the sync's other connections held on it,
// and syncs running at once then met "disk I/O error (522)". Small roots, forty
// rounds in all, a few to a case so that none runs long.
class FourSyncsOfOneRootAtOnce : public SyncCommandTests, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kRoundsPerCase = 5;
};

TEST_P(FourSyncsOfOneRootAtOnce, EndWithoutAnError) {
    const auto home = root() / "a";
    ASSERT_EQ(hosttest::runProgram(environment(), home, "sync").status, 0);
    const std::string sync = environment() + " TZ=UTC LANG=en_US.UTF-8 " + std::string(DORVANE_BINARY) + " --home '" +
                             home.string() + "' sync";
    for (int round = GetParam() * kRoundsPerCase; round < (GetParam() + 1) * kRoundsPerCase; ++round) {
        auto runs = hosttest::runAtOnce({sync, sync, sync, sync}, root() / "runs");
        for (const auto& run : runs) {
            EXPECT_EQ(run.status, 0) << "round " << round << "\n" << run.output;
            EXPECT_EQ(run.output.find("error"), std::string::npos) << "round " << round << "\n" << run.output;
        }
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, FourSyncsOfOneRootAtOnce, ::testing::Range(0, 8));

// The rows of a class whose id is absent or empty.
std::size_t rowsWithoutId(const std::filesystem::path& home, const char* className) {
    auto store = openDeviceStore(home);
    std::size_t count = 0;
    for (const auto& object : store->objects(className)) {
        const auto* id = object.value("id").getIf<std::string>();
        count += !id || id->empty();
    }
    return count;
}

// Records no object can come from are skipped and logged; the sync ends well, keeps no
// row without an id, leaves the tag a record claims to be alone, and the next sync is clean.
TEST_F(SyncCommandTests, CloudRecordsThatCannotBecomeObjectsAreSkipped) {
    auto a = root() / "a";
    auto b = root() / "b";
    auto first = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string now = "{\"t\":756000000.0}";
    const std::string later = "{\"t\":756000060.0}";
    hosttest::putCloudRecords(
        root() / "cloud",
        {
            {"Pickup", "EMPTY", "{}"},
            {"Pickup", "NOT-JSON", "garbage"},
            {"Pickup", "NOT-AN-OBJECT", "[1, 2, 3]"},
            {"Pickup", "NO-ID", "{\"start\":" + now + ",\"end\":" + later + "}"},
            {"Tag", "HIJACK", "{\"id\":{\"s\":\"working\"},\"title\":{\"s\":\"Hijacked\"}}"},
            {"Focus", "WRONG-KINDS",
             "{\"id\":{\"s\":\"WRONG-KINDS\"},\"start\":{\"s\":\"yesterday\"},"
             "\"progress\":{\"s\":\"a lot\"},\"goal\":{\"d\":1500}}"},
            {"Pickup", "FAR", "{\"id\":{\"s\":\"FAR\"},\"start\":{\"t\":1e308},\"end\":{\"t\":-1e308}}"},
            {"Tag", "SECOND-DEFAULT",
             "{\"id\":{\"s\":\"SECOND-DEFAULT\"},\"title\":{\"s\":\"Mine\"},\"isDefault\":{\"i\":1}}"},
            {"Tag", "LONG", "{\"id\":{\"s\":\"LONG\"},\"title\":{\"s\":\"" + std::string(100000, 'x') + "\"}}"},
            {"Pickup", "GOOD",
             "{\"id\":{\"s\":\"GOOD\"},\"deviceId\":{\"s\":\"DEVICE-X\"},\"start\":" + now + ",\"end\":" + later + "}"},
        });

    auto synced = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(synced.status, 0) << synced.output;
    EXPECT_EQ(synced.output.find("Fatal error"), std::string::npos) << synced.output;
    for (const char* name : {"EMPTY", "NOT-JSON", "NOT-AN-OBJECT", "NO-ID", "HIJACK", "WRONG-KINDS", "FAR",
                             "SECOND-DEFAULT", "LONG"}) {
        EXPECT_NE(synced.output.find(std::string("Skipped the ")), std::string::npos) << synced.output;
        EXPECT_NE(synced.output.find(std::string(" record \"") + name + "\" from the cloud: "), std::string::npos)
            << name << "\n"
            << synced.output;
    }
    for (const char* className : {"Pickup", "Tag", "Focus"}) EXPECT_EQ(rowsWithoutId(b, className), 0u) << className;
    auto onB = liveRecords(b);
    EXPECT_TRUE(onB.count("Pickup \"GOOD\"")) << "a sound record still arrives";
    EXPECT_TRUE(onB.count("Tag \"working\"=\"Work\"")) << "a record that says it is another does not overwrite it";
    for (const auto& line : onB) {
        for (const char* name : {"HIJACK", "WRONG-KINDS", "FAR", "SECOND-DEFAULT", "LONG", "Hijacked"})
            EXPECT_EQ(line.find(name), std::string::npos) << line;
    }

    auto again = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("Skipped"), std::string::npos) << again.output;
    EXPECT_EQ(liveRecords(b), onB);
}

// Values no one could set arrive from the cloud beside sound ones: each record holding
// one is skipped with a line naming it and why (mode data that does not read at all
// reads as the default mode), the sound records and a focus whose tag has not arrived
// yet are kept, and neither the watch nor the widgets drawn from the store, nor from a
// store that holds such a tag already, print an overflowed figure.
TEST_F(SyncCommandTests, CloudValuesNoOneCouldSetAreRefused) {
    auto b = root() / "b";
    auto first = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    const double now = static_cast<double>(std::time(nullptr)) - 978307200;  // seconds since 2001
    auto date = [&](double secondsFromNow) { return "{\"t\":" + std::to_string(now + secondsFromNow) + "}"; };
    auto bytes = [](const std::string& json) {
        return "{\"b\":\"" + platform::base64Encode(platform::dataFromString(json)) + "\"}";
    };
    auto tag = [&](const std::string& name, const std::string& fields) {
        return std::make_tuple(std::string("Tag"), name,
                               "{\"id\":{\"s\":\"" + name + "\"},\"title\":{\"s\":\"" + name +
                                   "\"},\"isDefault\":{\"i\":0},\"isDeleted\":{\"i\":0},\"created\":" + date(-3600) +
                                   fields + "}");
    };
    auto span = [&](const char* type, const std::string& name, double start, const std::string& fields) {
        return std::make_tuple(std::string(type), name,
                               "{\"id\":{\"s\":\"" + name +
                                   "\"},\"deviceId\":{\"s\":\"DEVICE-X\"},\"isDeleted\":{\"i\":0},"
                                   "\"start\":" +
                                   date(start) + ",\"end\":" + date(start + 600) + fields + "}");
    };
    const std::string focus =
        ",\"tagId\":{\"s\":\"GOOD-TAG\"},\"progress\":{\"d\":600.0},\"typeString\":{\"s\":\"countdown\"}";
    const std::vector<Skipped> bad{
        {tag("HUGE-MODE", ",\"typeData\":" + bytes(R"({"type":"countdown","goal":1e308})")),
         "its typeData holds a goal of 1e+308 seconds"},
        {tag("NEGATIVE-MODE", ",\"typeData\":" + bytes(R"({"type":"countdown","goal":-5})")),
         "its typeData holds a goal of -5 seconds"},
        {tag("HUGE-GOAL", ",\"focusGoalData\":" + bytes(R"({"moreThanOrEqualTo":1e308})")),
         "its focusGoalData holds a moreThanOrEqualTo of 1e+308 seconds"},
        {tag("BAD-COLOUR", ",\"colorHex\":{\"s\":\"#zzzzzz\"}"), "its colorHex \"#zzzzzz\" is not a colour"},
        // Shown escaped, so that the line stays one line.
        {tag("TWO-LINE-COLOUR", ",\"colorHex\":{\"s\":\"#33\\n66CC\"}"), "its colorHex \"#33\\n66CC\" is not a colour"},
        {span("Focus", "HUGE-FOCUS", -7200, focus + ",\"goal\":{\"d\":1e308}"), "its goal is 1e+308 seconds"},
        {span("Pickup", "LONG-AGO", -now - 86400 * 365.0, ""),
         "its start is a date far from now (before 2001 or over a day ahead)"},
        {span("Pickup", "NEXT-MONTH", 30 * 86400, ""),
         "its start is a date far from now (before 2001 or over a day ahead)"},
    };
    std::vector<std::tuple<std::string, std::string, std::string>> records{
        tag("GOOD-TAG",
            ",\"colorHex\":{\"s\":\"#3366CC\"},\"typeData\":" + bytes(R"({"type":"countdown","goal":2400})") +
                ",\"focusGoalData\":" + bytes(R"({"moreThanOrEqualTo":3600})")),
        tag("UNREADABLE-MODE", ",\"typeData\":" + bytes(R"({"type":"countdown","goal":NaN})")),
        span("Focus", "GOOD-FOCUS", -7200, focus + ",\"goal\":{\"d\":1500.0}"),
        span("Focus", "TAG-NOT-YET", -5400,
             ",\"tagId\":{\"s\":\"NOT-ARRIVED\"},\"progress\":{\"d\":600.0},\"goal\":{\"d\":1500.0}"),
        span("Pickup", "GOOD-PICKUP", -600, ""),
    };
    for (const auto& entry : bad) records.push_back(entry.record);
    hosttest::putCloudRecords(root() / "cloud", records);

    auto synced = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(synced.status, 0) << synced.output;
    expectEachSkippedOnce(synced.output, bad);
    auto onB = liveRecords(b);
    for (const char* kept : {"Tag \"GOOD-TAG\"=\"GOOD-TAG\"", "Tag \"UNREADABLE-MODE\"=\"UNREADABLE-MODE\"",
                             "Focus \"GOOD-FOCUS\"", "Focus \"TAG-NOT-YET\"", "Pickup \"GOOD-PICKUP\""})
        EXPECT_TRUE(onB.count(kept)) << kept;
    for (const auto& line : onB) {
        for (const auto& entry : bad) EXPECT_EQ(line.find(std::get<1>(entry.record)), std::string::npos) << line;
    }

    // A store that holds such values already (an older store, a damaged file) reads them as no goal.
    {
        auto store = openDeviceStore(b);
        auto working = store->object("Tag", platform::PropertyValue(std::string("working")));
        ASSERT_TRUE(working);
        store->write([&] {
            working->setValue(
                "typeData", platform::PropertyValue(platform::dataFromString(R"({"type":"countdown","goal":1e308})")));
            working->setValue("focusGoalData",
                              platform::PropertyValue(platform::dataFromString(R"({"lessThanOrEqualTo":-5})")));
            store->add(*working, platform::ObjectStore::UpdatePolicy::modified);
        });
    }
    for (const char* setting : {"SettingsModule.defaultScreenTimeGoal 1e308", "SettingsModule.defaultSleepTimeGoal -5",
                                "SettingsModule.defaultPickupGoal 9223372036854775807"}) {
        auto written = hosttest::runProgram("", b, std::string("defaults write group.app.dorvane ") + setting);
        ASSERT_EQ(written.status, 0) << written.output;
    }
    auto watchSync = hosttest::runProgram(environment(), b, "watch sync");
    ASSERT_EQ(watchSync.status, 0) << watchSync.output;
    auto shown = hosttest::runProgram(environment(), b, "watch show");
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find("goals: screen time 5h, pickups 60, sleep 8h"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("GOOD-TAG \"GOOD-TAG\" countdown goal 40m"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("UNREADABLE-MODE \"UNREADABLE-MODE\" countdown goal 25m"), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("working \"Work\" countdown goal 25m"), std::string::npos) << shown.output;
    auto complications = hosttest::runProgram(
        environment(), b, "watch complications --out '" + (root() / "complications").string() + "'");
    ASSERT_EQ(complications.status, 0) << complications.output;
    std::string drawn = synced.output + shown.output + complications.output;
    for (const char* kind : {"FocusWidget", "LockScreen.ScreenTimeDataWidget"}) {
        auto widgets = hosttest::runProgram(
            environment(), b,
            std::string("widgets render ") + kind + " --tree --out '" + (root() / "widgets").string() + "'");
        ASSERT_EQ(widgets.status, 0) << widgets.output;
        drawn += widgets.output;
    }
    for (const char* folder : {"complications", "widgets"}) {
        for (const auto& file : std::filesystem::directory_iterator(root() / folder)) {
            if (file.path().extension() != ".json") continue;
            std::ifstream in(file.path());
            drawn += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    for (const char* overflowed : {"2562047788", "922337203"})
        EXPECT_EQ(drawn.find(overflowed), std::string::npos) << overflowed;
}

// The lines of a demo's output that tell the day's figures: its "Today" section and
// the watch store's lines of today.
std::string figuresOfTheDay(const std::string& output) {
    std::string figures;
    const auto today = output.find("\nToday,");
    if (today != std::string::npos) figures = output.substr(today, output.find("\n\n", today + 1) - today);
    const auto watch = output.find("\nWatch (");
    if (watch == std::string::npos) return figures;
    std::istringstream lines(output.substr(watch));
    for (std::string line; std::getline(lines, line);)
        if (line.find("today") != std::string::npos) figures += "\n" + line;
    return figures;
}

// Records from the cloud whose span no person's day can hold, and ones whose number is
// not finite as another writer spells it, are skipped with one line each, beside
// records of every type that are kept (a focus paused past midnight, a pickup of 23
// hours). The figures of the day that the demo and its watch print stay those of the
// kept records.
TEST_F(SyncCommandTests, SpansNoDayCanHoldAreSkippedAndLeaveTheDaysFiguresAsTheyWere) {
    // The demo's moment, 1 May 2024 18:30 UTC, in seconds since 2001.
    const double now = 1714588200.0 - 978307200;
    auto date = [](double seconds) {
        char text[48];
        std::snprintf(text, sizeof text, "{\"t\":%.3f}", seconds);
        return std::string(text);
    };
    using Records = std::vector<std::tuple<std::string, std::string, std::string>>;
    // The records of one device: of its own id, so that its figures count them.
    auto recordsOf = [&](const std::string& deviceId, std::vector<Skipped>& skipped, Records& kept) {
        auto span = [&](const char* type, const std::string& name, const std::string& start, double end,
                        const std::string& fields) {
            return std::make_tuple(std::string(type), name,
                                   "{\"id\":{\"s\":\"" + name + "\"},\"deviceId\":{\"s\":\"" + deviceId +
                                       "\"},\"isDeleted\":{\"i\":0},\"start\":" + start + ",\"end\":" + date(end) +
                                       fields + "}");
        };
        auto focus = [](const std::string& progress) {
            return ",\"tagId\":{\"s\":\"default\"},\"goal\":{\"d\":1500.0},\"progress\":{\"d\":" + progress +
                   "},\"typeString\":{\"s\":\"countdown\"}";
        };
        skipped = {
            {span("Focus", "THREE-HUNDRED-DAYS", date(now - 3600), now - 2100, focus("25920000")),
             "its progress is 25920000 seconds, outside a day"},
            {span("Pickup", "SINCE-2001", date(1), now - 60, ""), "it lasts 736280939 seconds, more than a day"},
            {span("Walk", "TEN-YEARS", date(now - 3650 * 86400.0), now - 600, ""),
             "it lasts 315359400 seconds, more than a day"},
            {span("Focus", "TWENTY-YEARS", date(now - 20 * 365 * 86400.0), now - 60, focus("1500")),
             "its start and end lie 630719940 seconds apart, more than a week"},
            // As Python's json module writes a number JSON has no word for.
            {span("Focus", "NAN-PROGRESS", date(now - 7200), now - 5700, focus("NaN")),
             "its progress is not a finite number"},
            {span("Pickup", "INFINITE-START", "{\"t\":-Infinity}", now - 60, ""), "its start is not a finite number"},
        };
        kept = {
            span("Focus", "PAUSED-PAST-MIDNIGHT", date(now - 19.5 * 3600), now - 17.5 * 3600, focus("3600")),
            span("Pickup", "TWENTY-THREE-HOURS", date(now - 23 * 3600 - 120), now - 120,
                 ",\"isIgnoredForSleepTime\":{\"i\":0}"),
            span("Walk", "A-WALK", date(now - 5400), now - 4200, ""),
            span("Focus", "A-FOCUS", date(now - 10800), now - 9300, focus("1500")),
            {"Tag", "A-TAG",
             "{\"id\":{\"s\":\"A-TAG\"},\"title\":{\"s\":\"Reading\"},\"isDefault\":{\"i\":0},\"isDeleted\":{\"i\":0},"
             "\"created\":" +
                 date(now - 86400) + ",\"colorHex\":{\"s\":\"#3366CC\"}}"},
        };
    };

    // One device receives the kept records and runs the demo; then the skipped ones
    // reach it, and the demo at the same moment prints the same figures.
    const auto home = root() / "phone";
    auto first = hosttest::runProgram("", home, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    auto id = hosttest::runProgram("", home, "defaults read group.app.dorvane SettingsModule.deviceId.inSuite");
    ASSERT_EQ(id.status, 0) << id.output;
    std::vector<Skipped> skipped;
    Records kept;
    // Printed as a quoted text: "20E976A0-…".
    recordsOf(id.output.substr(1, id.output.find('"', 1) - 1), skipped, kept);
    hosttest::putCloudRecords(home / "cloud", kept);
    auto received = hosttest::runProgram("", home, "sync");
    ASSERT_EQ(received.status, 0) << received.output;
    EXPECT_EQ(received.output.find("Skipped the "), std::string::npos) << received.output;
    const auto onKept = liveRecords(home);
    for (const char* name : {"Focus \"PAUSED-PAST-MIDNIGHT\"", "Pickup \"TWENTY-THREE-HOURS\"", "Walk \"A-WALK\"",
                             "Focus \"A-FOCUS\"", "Tag \"A-TAG\"=\"Reading\""})
        EXPECT_TRUE(onKept.count(name)) << name;
    const std::string demo = "demo --now '2024-05-01 18:30'";
    auto before = hosttest::runProgram(hosttest::demoWithoutPictures, home, demo);
    ASSERT_EQ(before.status, 0) << before.output;
    const std::string figures = figuresOfTheDay(before.output);
    EXPECT_NE(figures.find("\n  screen time  "), std::string::npos) << before.output;
    EXPECT_NE(figures.find("  today ("), std::string::npos) << before.output;
    const auto held = liveRecords(home);

    Records offered;
    for (const auto& entry : skipped) offered.push_back(entry.record);
    hosttest::putCloudRecords(home / "cloud", offered);
    auto synced = hosttest::runProgram("", home, "sync");
    ASSERT_EQ(synced.status, 0) << synced.output;
    expectEachSkippedOnce(synced.output, skipped);
    EXPECT_EQ(liveRecords(home), held);
    auto after = hosttest::runProgram(hosttest::demoWithoutPictures, home, demo);
    ASSERT_EQ(after.status, 0) << after.output;
    EXPECT_EQ(figuresOfTheDay(after.output), figures);
}

// A store that kept a row without an id (left by the earlier fault) recovers: the
// row is removed and the sync ends well, then and at the next run.
TEST_F(SyncCommandTests, AStoredRowWithoutAnIdIsRemovedInsteadOfStoppingTheSync) {
    auto a = root() / "a";
    auto first = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    {
        auto store = openDeviceStore(a);
        auto tag = store->object("Tag", platform::PropertyValue(std::string("working")));
        ASSERT_TRUE(tag);
        std::vector<platform::PropertyValue> values;
        for (std::size_t i = 0; i < tag->objectSchema().properties().size(); ++i) values.push_back(tag->value(i));
        platform::Object damaged(store->schema("Tag"));
        for (std::size_t i = 0; i < values.size(); ++i) damaged.setValue(i, values[i]);
        damaged.setValue("id", platform::PropertyValue());
        store->write([&] { store->add(damaged); });
        ASSERT_EQ(rowsWithoutId(a, "Tag"), 1u);
    }
    auto synced = hosttest::runProgram(environment(), a, "sync");
    EXPECT_EQ(synced.status, 0) << synced.output;
    EXPECT_NE(synced.output.find("Removed 1 Tag rows without an id from the store"), std::string::npos)
        << synced.output;
    EXPECT_EQ(rowsWithoutId(a, "Tag"), 0u);
    auto again = hosttest::runProgram(environment(), a, "sync");
    EXPECT_EQ(again.status, 0) << again.output;
}

// A cloud that cannot be opened or read says what is wrong with it, not only that
// the account could not be determined.
TEST_F(SyncCommandTests, ADamagedCloudSaysWhatIsWrong) {
    namespace fs = std::filesystem;
    auto a = root() / "a";
    auto first = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    auto cloud = root() / "cloud";
    auto database = cloud / "cloud.sqlite";
    fs::copy_file(database, root() / "saved.sqlite");
    auto removeDatabase = [&] {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove_all(cloud / (std::string("cloud.sqlite") + suffix));
    };
    struct Case {
        const char* name;
        fs::path folder;
        std::function<void()> damage;
        const char* says;
    };
    std::vector<Case> cases{
        {"garbage in its database", cloud,
         [&] {
             removeDatabase();
             std::ofstream(database, std::ios::binary) << std::string(8192, 'Z');
         },
         "file is not a database"},
        {"its database is a folder", cloud,
         [&] {
             removeDatabase();
             fs::create_directory(database);
         },
         "unable to open database file"},
        {"its folder is a file", root() / "cloud-file", [&] { std::ofstream(root() / "cloud-file") << "not a folder"; },
         "unable to open database file"},
    };
    // Modes bind everyone but the superuser.
    if (geteuid() != 0) {
        cases.push_back({"an unreadable database", cloud,
                         [&] {
                             removeDatabase();
                             fs::copy_file(root() / "saved.sqlite", database);
                             fs::permissions(database, fs::perms::none);
                         },
                         "unable to open database file"});
    }
    for (const auto& c : cases) {
        c.damage();
        auto run = hosttest::runProgram("DORVANE_CLOUD='" + c.folder.string() + "'", a, "sync");
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("dorvane sync: the cloud at " + c.folder.string() + " cannot be used: "),
                  std::string::npos)
            << c.name << "\n"
            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find("couldNotDetermine"), std::string::npos) << c.name << "\n" << run.output;
    }
}

// A device in step with its cloud meets a new, empty cloud (as after the cloud was
// lost) on a small real file system with 60 KB left: the sync ends within a minute,
// non-zero, saying which file could not be written and why. With the space back
// the next sync sends everything, and a new device receives every record. The
// file system is a tmpfs mounted in a mount namespace of the script's own.
TEST_F(SyncCommandTests, ASyncThatMeetsAFullDiskEndsSoonAndTheNextOneSendsEverything) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    auto home = root() / "home";
    ASSERT_EQ(hosttest::runProgram(environment(), home, "sync").status, 0);
    std::vector<std::tuple<std::string, std::string, std::string>> records;
    for (const auto& record : anotherDevicesWeek()) {
        if (records.size() < 200 || std::get<0>(record) != "Pickup") records.push_back(record);
    }
    hosttest::putCloudRecords(root() / "cloud", records);
    auto inStep = hosttest::runProgram(environment(), home, "sync");
    ASSERT_EQ(inStep.status, 0) << inStep.output;
    const auto held = liveRecords(home);
    ASSERT_GT(held.size(), 250u);

    const auto mount = root() / "small";
    const auto copy = mount / "home";
    std::filesystem::create_directories(mount);
    const std::string program = "TZ=UTC LANG=en_US.UTF-8 DORVANE_CLOUD='" + (root() / "newCloud").string() + "' " +
                                DORVANE_BINARY + " --home '" + copy.string() + "' sync";
    const std::string script =
        "mount -t tmpfs -o size=8m tmpfs '" + mount.string() + "' || exit 77\n"
        "cp -a '" + home.string() + "' '" + copy.string() + "' || exit 78\n"
        "left=$(( $(df --output=avail -B1 '" + mount.string() + "' | tail -1) - 61440 ))\n"
        "fallocate -l $left '" + (mount / "filler").string() + "' || exit 78\n"
        "start=$(date +%s)\n" + program + " > '" + (root() / "full.out").string() + "' 2>&1\n"
        "echo \"status $? after $(( $(date +%s) - start )) s\"\n"
        "rm '" + (mount / "filler").string() + "'\n" +
        program + " > '" + (root() / "again.out").string() + "' 2>&1; echo \"status $?\"\n" +
        "cp -a '" + copy.string() + "' '" + (root() / "after").string() + "'\n";
    {
        std::ofstream file(root() / "full.sh");
        file << script;
    }
    auto run = hosttest::runCommand("unshare -m --propagation private bash '" + (root() / "full.sh").string() + "'");
    if (run.status == 77 || run.output.find("unshare:") != std::string::npos)
        GTEST_SKIP() << "this machine refuses to mount a small file system: " << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    auto read = [&](const char* name) {
        std::ifstream file(root() / name);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string full = read("full.out");
    int status = -1, seconds = -1;
    ASSERT_EQ(std::sscanf(run.output.c_str(), "status %d after %d s", &status, &seconds), 2) << run.output;
    EXPECT_NE(status, 0) << full;
    EXPECT_LT(seconds, 60) << full;
    // One message: the file, under the small file system, and the cause.
    EXPECT_NE(full.find(copy.string()), std::string::npos) << full;
    EXPECT_TRUE(full.find("database or disk is full") != std::string::npos ||
                full.find("disk I/O error") != std::string::npos)
        << full;
    EXPECT_LT(count(full, "\n"), 40u) << full;
    const std::string again = read("again.out");
    EXPECT_NE(run.output.find("\nstatus 0\n"), std::string::npos) << run.output << again;

    auto newDevice = hosttest::runProgram("DORVANE_CLOUD='" + (root() / "newCloud").string() + "'", root() / "new",
                                          "sync");
    ASSERT_EQ(newDevice.status, 0) << newDevice.output;
    auto received = liveRecords(root() / "new");
    for (const auto& record : held) EXPECT_TRUE(received.count(record)) << record << " did not reach the new device";
}

// The widget records a device's group suite holds, by key: the figures the widgets show.
std::map<std::string, std::string> groupSuiteWidgetRecords(const std::filesystem::path& home) {
    std::map<std::string, std::string> records;
    sqlite3* db = nullptr;
    const auto suite = home / "group.app.dorvane" / "Library" / "Preferences" / "group.app.dorvane.sqlite";
    EXPECT_EQ(sqlite3_open_v2(suite.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM preferences WHERE key LIKE 'WidgetDatabase.%'", -1,
                                 &select, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    while (select && sqlite3_step(select) == SQLITE_ROW)
        records[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return records;
}

// The "  last sync …" line of a run's output.
std::string printedLastSync(const std::string& output) {
    auto at = output.find("  last sync ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

// A device whose group suite cannot be written (every write refused by its file, or
// the file mounted read-only where the machine allows it) syncs what another device
// put in the cloud: the sync fails naming the suite's file, shows the last sync as
// stored, and leaves the widget records as they were. Once the suite can be written
// the next sync ends well and the widgets show the new figures.
TEST_F(SyncCommandTests, ASyncThatCannotWriteTheGroupSuiteFailsAndTheNextOneWritesIt) {
    struct Case {
        const char* name;
        // Runs `dorvane sync` with the suite at `suite` unwritable; none where the way is refused here.
        std::function<std::optional<hosttest::ProgramRun>(const std::filesystem::path& home,
                                                          const std::filesystem::path& suite)>
            syncUnwritable;
    };
    const Case cases[] = {
        {"writes refused by the file",
         [&](const std::filesystem::path& home, const std::filesystem::path& suite) {
             auto refuse = [&](const char* sql) {
                 sqlite3* db = nullptr;
                 EXPECT_EQ(sqlite3_open(suite.c_str(), &db), SQLITE_OK);
                 EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
                 sqlite3_close(db);
             };
             std::string triggers;
             for (const char* event : {"INSERT", "UPDATE", "DELETE"})
                 triggers += std::string("CREATE TRIGGER refuse") + event + " BEFORE " + event +
                             " ON preferences BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END;";
             refuse(triggers.c_str());
             auto run = hosttest::runProgram("", home, "sync");
             refuse("DROP TRIGGER refuseINSERT; DROP TRIGGER refuseUPDATE; DROP TRIGGER refuseDELETE;");
             return std::optional(run);
         }},
        {"the file mounted read-only",
         [&](const std::filesystem::path& home, const std::filesystem::path& suite) {
             const auto script = home.parent_path() / (home.filename().string() + ".sh");
             {
                 std::ofstream file(script);
                 file << "mount --bind '" << suite.string() << "' '" << suite.string() << "' || exit 77\n"
                      << "mount -o remount,ro,bind '" << suite.string() << "' || exit 77\n"
                      << "DORVANE_CLOUD='" << (home / "cloud").string() << "' TZ=UTC LANG=en_US.UTF-8 "
                      << DORVANE_BINARY << " --home '" << home.string() << "' sync\n";
             }
             auto run = hosttest::runCommand("unshare -m --propagation private bash '" + script.string() + "'");
             if (run.status == 77 || run.output.find("unshare:") != std::string::npos) {
                 std::cout << "[ SKIPPED  ] the file mounted read-only: this machine refuses the mount: " << run.output
                           << "\n";
                 return std::optional<hosttest::ProgramRun>();
             }
             return std::optional(run);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto home = root() / c.name;
        const auto suite = home / "group.app.dorvane" / "Library" / "Preferences" / "group.app.dorvane.sqlite";
        auto first = hosttest::runProgram("", home, "sync");
        ASSERT_EQ(first.status, 0) << first.output;
        const auto before = groupSuiteWidgetRecords(home);
        // Besides the week, a focus of today (the programs run in UTC), which today's widget record shows.
        auto records = anotherDevicesWeek();
        const double now = static_cast<double>(std::time(nullptr)) - 978307200;  // seconds since 2001
        const double today = std::floor(now / 86400) * 86400;
        records.emplace_back(
            "Focus", "Focus-99999999-0000-4000-8000-000000000000",
            "{\"deviceId\":{\"s\":\"ANOTHER-DEVICE\"},\"end\":{\"t\":" + std::to_string(std::min(now, today + 1500)) +
                "},\"id\":{\"s\":\"Focus-99999999-0000-4000-8000-000000000000\"},"
                "\"isDeleted\":{\"i\":0},\"start\":{\"t\":" +
                std::to_string(today) +
                "},\"goal\":{\"d\":1500.0},\"modeString\":{\"s\":\"easy\"},"
                "\"progress\":{\"d\":1500.0},\"tagId\":{\"s\":\"default\"},"
                "\"typeString\":{\"s\":\"countdown\"}}");
        hosttest::putCloudRecords(home / "cloud", records);

        auto failed = c.syncUnwritable(home, suite);
        if (!failed) continue;
        EXPECT_EQ(failed->status, 1) << failed->output;
        EXPECT_NE(failed->output.find("dorvane sync: Could not write " + suite.string() +
                                      ": attempt to write a readonly database"),
                  std::string::npos)
            << failed->output;
        EXPECT_EQ(printedLastSync(failed->output), printedLastSync(first.output)) << failed->output;
        EXPECT_EQ(groupSuiteWidgetRecords(home), before);

        auto again = hosttest::runProgram("", home, "sync");
        ASSERT_EQ(again.status, 0) << again.output;
        EXPECT_NE(printedLastSync(again.output), printedLastSync(first.output)) << again.output;
        const auto after = groupSuiteWidgetRecords(home);
        const std::string key = "WidgetDatabase.FocusTimeToday";
        ASSERT_TRUE(after.count(key));
        EXPECT_NE(after.at(key), before.count(key) ? before.at(key) : "")
            << "today's focus record shows no new figures";
    }
}

TEST_F(SyncCommandTests, TakesNoArguments) {
    auto run = hosttest::runProgram(environment(), root() / "a", "sync now");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("usage: dorvane sync"), std::string::npos);
}

}  // namespace
