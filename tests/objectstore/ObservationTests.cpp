// Observation of results: notices on the observer's run loop or queue, with the
// positions each commit deleted, inserted and modified; skipped and released tokens.
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectStoreTestSupport.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace objectstoretest {
namespace {

using platform::CommitOptions;
using platform::DispatchQueue;
using platform::NotificationToken;
using platform::ResultsChange;
using platform::RunLoop;
using Positions = std::vector<std::size_t>;

struct Notice {
    ResultsChange::Kind kind;
    Positions deletions, insertions, modifications;
    bool onMainThread;
    bool operator==(const Notice&) const = default;
};

void PrintTo(const Notice& notice, std::ostream* out) {
    auto list = [&](const Positions& positions) {
        *out << "{";
        for (auto position : positions) *out << position << " ";
        *out << "}";
    };
    *out << (notice.kind == ResultsChange::Kind::initial ? "initial" : "update") << " -";
    list(notice.deletions);
    *out << " +";
    list(notice.insertions);
    *out << " ~";
    list(notice.modifications);
    *out << (notice.onMainThread ? " main" : " other");
}

Notice update(Positions deletions, Positions insertions, Positions modifications) {
    return Notice{ResultsChange::Kind::update, std::move(deletions), std::move(insertions), std::move(modifications),
                  true};
}

class ObservationTests : public ObjectStoreTest {
protected:
    static Date at(double hours) { return Date(757382400 + hours * 3600); }

    std::unique_ptr<NotificationToken> observe(const platform::Results& results, std::vector<Notice>& notices) {
        return results.observe([&notices](const ResultsChange& change) {
            notices.push_back(Notice{change.kind, change.deletions, change.insertions, change.modifications,
                                     RunLoop::isMainThread()});
        });
    }
    void setStart(const std::string& id, double hours) {
        auto object = *store->object("Pickup", id);
        store->setValue(object, "start", at(hours));
    }

    RunLoop& loop = RunLoop::main();
};

TEST_F(ObservationTests, EachCommitThatChangesTheResultsIsToldWithItsPositions) {
    // Live pickups by start, and every pickup of the class in insertion order.
    std::vector<Notice> live, all;
    auto liveToken = observe(store->objects("Pickup").filter("isDeleted != true").sorted("start"), live);
    auto allToken = observe(store->objects("Pickup"), all);
    EXPECT_TRUE(live.empty());  // delivered by the run loop, not inside observe()
    loop.runUntilIdle();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], (Notice{ResultsChange::Kind::initial, {}, {}, {}, true}));
    ASSERT_EQ(all.size(), 1u);

    struct Step {
        const char* name;
        std::function<void()> write;
        std::optional<Notice> expectedLive;  // none: no notice
        std::optional<Notice> expectedAll;
    };
    const Step steps[] = {
        {"three inserted",
         [&] {
             addAll(*store, {pickup("p1", "A", at(1), at(2)), pickup("p2", "A", at(3), at(4)),
                             pickup("p3", "A", at(5), at(6))});
         },
         update({}, {0, 1, 2}, {}), update({}, {0, 1, 2}, {})},
        {"one modified in place",
         [&] {
             store->write([&] {
                 auto p2 = *store->object("Pickup", "p2");
                 store->setValue(p2, "deviceId", "B");
             });
         },
         update({}, {}, {1}), update({}, {}, {1})},
        {"one soft-deleted leaves the filter",
         [&] {
             store->write([&] {
                 auto p1 = *store->object("Pickup", "p1");
                 store->setValue(p1, "isDeleted", true);
             });
         },
         update({0}, {}, {}), update({}, {}, {0})},
        {"an insertion and a hard delete",
         [&] {
             store->write([&] {
                 store->add(pickup("p0", "A", at(0), at(0.5)));
                 store->remove(*store->object("Pickup", "p3"));
             });
         },
         update({1}, {0}, {}), update({2}, {2}, {})},
        {"a modification that keeps its place beside an insertion",
         [&] {
             store->write([&] {
                 setStart("p2", 10);
                 store->add(pickup("p4", "A", at(4), at(4.5)));
             });
         },
         update({}, {1}, {2}), update({}, {3}, {1})},
        {"a new sort key moves the object", [&] { store->write([&] { setStart("p0", 20); }); }, update({0}, {2}, {}),
         update({}, {}, {2})},
        {"another class only", [&] { addAll(*store, {tag("t", 1)}); }, std::nullopt, std::nullopt},
        {"an object outside the filter", [&] { addAll(*store, {pickup("p9", "A", at(1), at(2), true)}); }, std::nullopt,
         update({}, {4}, {})},
        {"an upsert with nothing to change",
         [&] {
             store->write(
                 [&] { store->add(*store->object("Pickup", "p4"), platform::ObjectStore::UpdatePolicy::modified); });
         },
         std::nullopt, std::nullopt},
        {"the last row removed and a new one taking its row id",
         [&] {
             store->write([&] {
                 store->remove(*store->object("Pickup", "p9"));
                 store->add(pickup("p10", "A", at(30), at(31)));
             });
         },
         update({}, {3}, {}), update({4}, {4}, {})},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::size_t liveBefore = live.size();
        std::size_t allBefore = all.size();
        step.write();
        loop.runUntilIdle();
        for (auto [notices, before, expected] :
             {std::tuple(&live, liveBefore, &step.expectedLive), std::tuple(&all, allBefore, &step.expectedAll)}) {
            if (*expected) {
                ASSERT_EQ(notices->size(), before + 1);
                EXPECT_EQ(notices->back(), **expected);
            } else {
                EXPECT_EQ(notices->size(), before);
            }
        }
    }
    EXPECT_EQ(ids(store->objects("Pickup").filter("isDeleted != true").sorted("start")),
              (std::vector<std::string>{"p4", "p2", "p0", "p10"}));
    EXPECT_EQ(ids(store->objects("Pickup")), (std::vector<std::string>{"p1", "p2", "p0", "p4", "p10"}));
}

TEST_F(ObservationTests, WritesOfAnotherThreadsHandleReachTheObserver) {
    std::vector<Notice> notices;
    auto token = observe(store->objects("Pickup"), notices);
    loop.runUntilIdle();
    std::thread([&] {
        auto other = ObjectStore::open(configuration());
        other->write([&] { other->add(pickup("p1", "B", at(1), at(2))); });
    }).join();
    loop.runUntilIdle();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], update({}, {0}, {}));
}

TEST_F(ObservationTests, SkippedAndReleasedTokensAreNotTold) {
    std::vector<Notice> skipped, told;
    auto skippedToken = observe(store->objects("Pickup"), skipped);
    auto toldToken = observe(store->objects("Pickup"), told);
    loop.runUntilIdle();

    store->write([&] { store->add(pickup("p1", "A", at(1), at(2))); }, CommitOptions{{skippedToken.get()}, false});
    loop.runUntilIdle();
    EXPECT_EQ(skipped.size(), 1u);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], update({}, {0}, {}));

    // The next notice is relative to the results after the skipped commit.
    addAll(*store, {pickup("p2", "A", at(3), at(4))});
    loop.runUntilIdle();
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[1], update({}, {1}, {}));

    store->write([&] { store->remove(*store->object("Pickup", "p1")); }, CommitOptions{{}, true});
    loop.runUntilIdle();
    EXPECT_EQ(skipped.size(), 2u);
    EXPECT_EQ(told.size(), 3u);

    // Released after the commit, before the loop ran: the queued notice is dropped.
    addAll(*store, {pickup("p3", "A", at(5), at(6))});
    skippedToken.reset();
    loop.runUntilIdle();
    EXPECT_EQ(skipped.size(), 2u);
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[3], update({}, {1}, {}));  // after p2; p1's untold removal is not told later either

    toldToken->invalidate();
    addAll(*store, {pickup("p4", "A", at(7), at(8))});
    loop.runUntilIdle();
    EXPECT_EQ(told.size(), 4u);
}

TEST_F(ObservationTests, AnObserverOnAQueueIsToldThere) {
    auto queue = DispatchQueue::make("observer");
    std::vector<Notice> notices;
    std::unique_ptr<NotificationToken> token;
    std::thread::id queueThread;
    queue->sync([&] {
        queueThread = std::this_thread::get_id();
        auto handle = ObjectStore::open(configuration());
        token = handle->objects("Pickup").observe(
            [&notices, handle](const ResultsChange& change) {
                // The block reads the results on the queue that owns its handle.
                EXPECT_EQ(handle->objects("Pickup").count(), change.insertions.size());
                notices.push_back(Notice{change.kind, change.deletions, change.insertions, change.modifications,
                                         RunLoop::isMainThread()});
            },
            queue);
    });
    queue->sync([] {});  // the initial notice
    addAll(*store, {pickup("p1", "A", at(1), at(2))});
    queue->sync([] {});  // the notice was queued before the commit returned
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].kind, ResultsChange::Kind::update);
    EXPECT_EQ(notices[1].insertions, Positions{0});
    EXPECT_FALSE(notices[1].onMainThread);
    queue->sync([&] { token.reset(); });
}

}  // namespace
}  // namespace objectstoretest
