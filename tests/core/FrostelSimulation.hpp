#pragma once
// A seeded simulation of two devices (two processes, one launch at a time)
// adding, deleting and renaming, going offline and coming back, while the local
// cloud fails requests at random. Shared by the tests (a few seeds) and the
// benchmark (many). Needs no test framework: the caller has set the container
// root, the local cloud's folder, the virtual clock and the region; each launch
// runs in a forked child with its own container root under `root`.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/Results.hpp"

namespace frostelsim {

constexpr int steps = 8;

// The body's text from a forked child; none when the child did not end normally.
inline std::optional<std::string> inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        std::string result = body();
        const char* data = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            ssize_t written = write(fds[1], data, left);
            if (written <= 0) _exit(2);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

// Runs the main loop and moves the virtual clock, so that retries fire, until the condition holds.
inline bool driveUntil(const std::function<bool()>& condition, int rounds = 60) {
    auto& loop = platform::RunLoop::main();
    for (int round = 0; round < rounds; ++round) {
        if (loop.runUntil(condition, 0.2)) return true;
        dorvane::BackgroundWorker::shared().run([] {});
        platform::LocalCloud::shared().waitForCloudThread();
        loop.runFor(10);
    }
    return condition();
}

inline std::string liveState() {
    using dorvane::Pickup;
    using dorvane::Tag;
    auto store = platform::ObjectStore::open(dorvane::Database::storeConfiguration());
    std::ostringstream out;
    for (const auto& pickup : store->objects<Pickup>().filter("isDeleted != true").sorted("id", true).records<Pickup>())
        out << "pickup " << *pickup.id << "\n";
    for (const auto& tag : store->objects<Tag>().filter("isDeleted != true").sorted("id", true).records<Tag>())
        out << "tag " << *tag.id << "=" << tag.title.value_or("") << "\n";
    return out.str();
}

// Lets the rounds' worth of clock time pass (10 s each), running what falls due.
inline void advance(int rounds) {
    auto& loop = platform::RunLoop::main();
    for (int round = 0; round < rounds; ++round) {
        loop.runUntilIdle();
        dorvane::BackgroundWorker::shared().run([] {});
        platform::LocalCloud::shared().waitForCloudThread();
        loop.runFor(10);
    }
    loop.runUntilIdle();
}

// Pulls and pushes until a run succeeds.
inline bool syncUntilSuccess() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::optional<bool> result;
        dorvane::CloudService::sync([&](bool success) { result = success; });
        if (!driveUntil([&] { return result.has_value(); })) return false;
        if (*result) return true;
    }
    return false;
}

// One launch of a device: its first pull, the step's edits (offline or under
// random failures), then back online until a sync succeeded. The child tells
// what it did ("add ID", "delete ID", "rename ID=TITLE", "offline", "failed N"
// requests) and "synced" at the end, or, with `final`, its live records.
inline std::optional<std::string> launch(const std::filesystem::path& root, const std::string& device, unsigned seed,
                                         int step, bool final) {
    using Kind = dorvane::CloudService::SyncState::Kind;
    using platform::CKErrorCode;
    using platform::LocalCloud;
    return inChild([&]() -> std::string {
        auto home = root / device;
        std::filesystem::create_directories(home);
        platform::Container::setRoot(home);
        dorvane::Settings::setDeviceId("DEVICE-" + device);
        std::mt19937 random(seed * 1000 + static_cast<unsigned>(step));
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
        bool offline = !final && chance(0.3);
        std::ostringstream out;
        if (offline) {
            out << "offline\n";
            LocalCloud::shared().injectFault({CKErrorCode::networkUnavailable, 1.0, std::nullopt, 0, std::nullopt});
        } else if (!final) {
            LocalCloud::shared().setSeed(seed * 7919 + static_cast<unsigned>(step));
            LocalCloud::shared().injectFault({CKErrorCode::networkFailure, 0.2, std::nullopt, 0, std::nullopt});
            LocalCloud::shared().injectFault({CKErrorCode::zoneBusy, 0.1, std::nullopt, 5, std::nullopt});
            LocalCloud::shared().injectFault({CKErrorCode::serviceUnavailable, 0.05, std::nullopt, 5, std::nullopt});
        }
        dorvane::Database::start();
        driveUntil([] {
            auto kind = dorvane::CloudService::syncState().kind;
            return kind == Kind::success || kind == Kind::failed;
        });
        if (!final) {
            int adds = std::uniform_int_distribution<int>(1, 3)(random);
            for (int i = 0; i < adds; ++i) {
                auto start = platform::Date::now().addingTimeInterval(-3600.0 * (step + 1) + 60 * i);
                out << "add " << dorvane::Database::addPickup(start, start.addingTimeInterval(30)) << "\n";
            }
            auto store = platform::ObjectStore::open(dorvane::Database::storeConfiguration());
            auto live = store->objects<dorvane::Pickup>().filter("isDeleted != true").records<dorvane::Pickup>();
            if (!live.empty() && chance(0.6)) {
                auto& victim = live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random)];
                dorvane::Database::deletePickup(*victim.id);
                out << "delete " << *victim.id << "\n";
            }
            if (chance(0.5)) {
                std::string id = chance(0.5) ? "working" : "studying";
                std::string title = device + "-" + std::to_string(step);
                dorvane::Database::editTag(id, title, std::nullopt, std::nullopt, std::nullopt, {}, {}, std::nullopt,
                                           std::nullopt);
                out << "rename " << id << "=" << title << "\n";
            }
            advance(3);
            LocalCloud::shared().clearFaults();
        }
        if (syncUntilSuccess()) out << "synced\n";
        platform::NotificationCenter::defaultCenter().post("UIApplicationWillTerminateNotification");
        // The app ends once its requests have answered.
        advance(1);
        LocalCloud::shared().waitForCloudThread();
        platform::RunLoop::main().runUntilIdle();
        std::size_t failed = 0;
        for (const auto& request : LocalCloud::shared().requests()) failed += request.error.has_value();
        out << "failed " << failed << "\n";
        if (final) out << "state\n" << liveState();
        return out.str();
    });
}

struct Outcome {
    std::string failure;  // empty when both stores ended equal with nothing lost
    std::string history;  // what each launch did
    int offlineLaunches = 0;
    std::size_t failedRequests = 0;
    std::size_t pickupsAdded = 0, pickupsDeleted = 0, renames = 0;
    bool passed() const { return failure.empty(); }
};

// The whole run of one seed: both devices make their zones, `steps` launches in
// seeded order, then one more launch of each reads its live records.
inline Outcome run(const std::filesystem::path& root, unsigned seed) {
    Outcome outcome;
    std::set<std::string> added, deleted;
    std::map<std::string, std::string> titles{{"working", "Work"}, {"studying", "Study"}};
    auto take = [&](const std::string& report) {
        std::istringstream lines(report);
        std::string line;
        bool synced = false;
        while (std::getline(lines, line)) {
            if (line == "state") break;
            if (line.rfind("add ", 0) == 0) added.insert(line.substr(4));
            if (line.rfind("delete ", 0) == 0) deleted.insert(line.substr(7));
            if (line.rfind("rename ", 0) == 0) {
                auto equals = line.find('=');
                titles[line.substr(7, equals - 7)] = line.substr(equals + 1);
                ++outcome.renames;
            }
            if (line.rfind("failed ", 0) == 0) outcome.failedRequests += std::stoul(line.substr(7));
            outcome.offlineLaunches += line == "offline";
            synced = synced || line == "synced";
        }
        return synced;
    };
    // Both devices have made their zones before anyone edits.
    for (const char* device : {"A", "B"}) {
        auto report = launch(root, device, seed, -1, true);
        if (!report || !take(*report)) {
            outcome.failure = std::string("the first launch of ") + device + " did not sync";
            return outcome;
        }
    }
    std::mt19937 order(seed);
    for (int step = 0; step < steps; ++step) {
        std::string device = order() % 2 ? "A" : "B";
        auto report = launch(root, device, seed, step, false);
        outcome.history += "step " + std::to_string(step) + " on " + device + ":\n" + report.value_or("(crashed)\n");
        if (!report || !take(*report)) {
            outcome.failure = "step " + std::to_string(step) + " on " + device + " did not sync";
            return outcome;
        }
    }
    outcome.pickupsAdded = added.size();
    outcome.pickupsDeleted = deleted.size();
    auto onA = launch(root, "A", seed, steps, true);
    auto onB = launch(root, "B", seed, steps, true);
    if (!onA || !onB || !take(*onA) || !take(*onB)) {
        outcome.failure = "a last launch did not sync";
        return outcome;
    }
    auto stateOf = [](const std::string& report) {
        auto at = report.find("state\n");
        return at == std::string::npos ? std::string() : report.substr(at + 6);
    };
    std::string stateA = stateOf(*onA), stateB = stateOf(*onB);
    if (stateA != stateB) {
        outcome.failure = "the stores differ:\nA:\n" + stateA + "B:\n" + stateB;
        return outcome;
    }
    std::ostringstream expected;
    for (const auto& id : added) {
        if (!deleted.count(id)) expected << "pickup " << id << "\n";
    }
    if (stateA.substr(0, expected.str().size()) != expected.str()) {
        outcome.failure = "pickups lost or not deleted:\nexpected:\n" + expected.str() + "found:\n" + stateA;
        return outcome;
    }
    for (const auto& [id, title] : titles) {
        if (stateA.find("tag " + id + "=" + title + "\n") == std::string::npos) {
            outcome.failure = "the last rename of " + id + " (" + title + ") was lost:\n" + stateA;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace frostelsim
