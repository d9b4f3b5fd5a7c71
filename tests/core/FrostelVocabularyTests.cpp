/*
 * Pins the fixed texts and classifications the sync layer relies on. It covers the keys it stores
 * in user defaults, its subscription IDs and its notification name, and the shared logging flag.
 * It checks how ErrorHandler maps each error code to an outcome kind, a reason and a message, and
 * that retries run on the main run loop after their delay. BackgroundWorker is checked to run
 * every handed-over block exactly once, in order, on one thread of its own, with a nested call
 * running at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "FrostelTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/ErrorHandler.hpp"
#include "core/Frostel/Frostel.hpp"
#include "platform/foundation/UUID.hpp"

using namespace dorvane;
using platform::CKError;
using platform::CKErrorCode;

namespace {

// userDefaultsKey glues the optional prefix straight onto "frostel.keys." plus the raw value, with
// no separator, so prefix "Tag" gives "Tagfrostel.keys.zoneChangesTokenKey".
TEST(FrostelKeys, AreStoredUnderTheirExactTexts) {
    EXPECT_EQ(FrostelKey(FrostelKey::databaseChangesTokenKey).userDefaultsKey(),
              "frostel.keys.databaseChangesTokenKey");
    EXPECT_EQ(FrostelKey(FrostelKey::zoneChangesTokenKey).userDefaultsKey("Tag"),
              "Tagfrostel.keys.zoneChangesTokenKey");
    EXPECT_EQ(FrostelKey(FrostelKey::zoneChangesTokenKey).userDefaultsKey("Focus"),
              "Focusfrostel.keys.zoneChangesTokenKey");
    EXPECT_EQ(FrostelKey(FrostelKey::subscriptionIsLocallyCachedKey).userDefaultsKey(),
              "frostel.keys.subscriptionIsLocallyCachedKey");
    EXPECT_EQ(FrostelKey(FrostelKey::hasCustomZoneCreatedKey).userDefaultsKey("Pickup"),
              "Pickupfrostel.keys.hasCustomZoneCreatedKey");
    EXPECT_STREQ(FrostelKey(FrostelKey::zoneChangesTokenKey).rawValue(), "zoneChangesTokenKey");
    for (const char* name : {"databaseChangesTokenKey", "zoneChangesTokenKey", "subscriptionIsLocallyCachedKey",
                             "hasCustomZoneCreatedKey"}) {
        // The ASSERT stops this case before the next line dereferences an empty result.
        ASSERT_TRUE(FrostelKey::fromRawValue(name));
        EXPECT_STREQ(FrostelKey::fromRawValue(name)->rawValue(), name);
    }
    // fromRawValue takes only the bare name, so the full stored key is not recognised.
    EXPECT_FALSE(FrostelKey::fromRawValue("frostel.keys.zoneChangesTokenKey"));
}

TEST(FrostelKeys, SubscriptionIdsAndTheRemoteChangeNotification) {
    // allIDs lists the private ID first, then the public one, and the comparison depends on that
    // order.
    EXPECT_EQ(FrostelSubscription::allIDs(),
              (std::vector<std::string>{"private_changes", "cloudKitPublicDatabaseSubcriptionID"}));
    // fromRawValue accepts only the exact text that allIDs lists, so any other spelling yields
    // nothing.
    EXPECT_FALSE(FrostelSubscription::fromRawValue("cloudKitPublicDatabaseSubscriptionID"));
    EXPECT_EQ(FrostelSubscription::fromRawValue("cloudKitPublicDatabaseSubcriptionID"),
              FrostelSubscription::cloudKitPublicDatabaseSubscriptionID);
    EXPECT_EQ(Notifications(Notifications::cloudKitDataDidChangeRemotely).name(), "cloudKitDataDidChangeRemotely");
    // Logging starts enabled on the shared instance, and this test leaves it switched off for any
    // later test in the same process.
    EXPECT_TRUE(Frostel::shared().enableLogging());
    Frostel::shared().setEnableLogging(false);
    EXPECT_FALSE(Frostel::shared().enableLogging());
}

TEST(FrostelErrorHandler, ClassifiesEveryCode) {
    using Kind = ErrorHandler::Outcome::Kind;
    using Reason = ErrorHandler::CKOperationFailReason;
    struct Case {
        int code;
        Kind kind;
        Reason reason;
    };
    // Each row pairs a raw code with the expected kind and reason; for example, code 27 gives
    // chunk, whose reason is never checked.
    const std::vector<Case> cases{
        {2, Kind::recoverableError, Reason::partialFailure},
        {3, Kind::recoverableError, Reason::network},
        {4, Kind::recoverableError, Reason::network},
        {14, Kind::recoverableError, Reason::serverRecordChanged},
        {21, Kind::recoverableError, Reason::changeTokenExpired},
        {25, Kind::fail, Reason::quotaExceeded},
        {27, Kind::chunk, Reason::unknown},
        {29, Kind::fail, Reason::shareRelated},
        {30, Kind::fail, Reason::shareRelated},
        {31, Kind::fail, Reason::shareRelated},
        {33, Kind::fail, Reason::shareRelated},
        {32, Kind::fail, Reason::unknown},
        {13, Kind::fail, Reason::unknown},
        {26, Kind::fail, Reason::unknown},
        {28, Kind::fail, Reason::unknown},
        {35, Kind::fail, Reason::unknown},
        {6, Kind::fail, Reason::unknown},
        {7, Kind::fail, Reason::unknown},
        {23, Kind::fail, Reason::unknown},
    };
    for (const auto& c : cases) {
        auto outcome = ErrorHandler::outcome(CKError(static_cast<CKErrorCode>(c.code)));
        EXPECT_EQ(outcome.kind(), c.kind) << c.code;
        // Reason and message are compared only for fail and recoverable outcomes, because the
        // chunk rows carry no meaningful reason.
        if (c.kind == Kind::fail || c.kind == Kind::recoverableError) {
            EXPECT_EQ(outcome.reason(), c.reason) << c.code;
            EXPECT_EQ(outcome.message(), ErrorHandler::message(c.code));
        }
    }
    // In the table, codes 6, 7 and 23 are plain failures, but with a retry-after of 30 they become
    // a retry carrying 30.0 seconds and the same message.
    for (int code : {6, 7, 23}) {
        auto outcome = ErrorHandler::outcome(CKError(static_cast<CKErrorCode>(code)).withRetryAfter(30));
        EXPECT_EQ(outcome, ErrorHandler::Outcome::retry(30.0, ErrorHandler::message(code)));
    }
    // No error at all maps to success.
    EXPECT_EQ(ErrorHandler::outcome(std::nullopt).kind(), Kind::success);
    // limitExceeded stays chunk even with a retry-after, so chunking wins over retrying.
    EXPECT_EQ(ErrorHandler::outcome(CKError(CKErrorCode::limitExceeded).withRetryAfter(3)).kind(), Kind::chunk);
    // An error from another domain is not classified by its code: code 4 here does not give
    // network but a fixed unknown failure.
    EXPECT_EQ(ErrorHandler::outcome(CKError("NSCocoaErrorDomain", 4, "no file")),
              ErrorHandler::Outcome::fail(Reason::unknown, "The error returned is not a CKError"));
}

TEST(FrostelErrorHandler, MessagesAppendTheCode) {
    // The code suffix is appended with no separator, so the text ends "offline.CKError.Code: 3".
    EXPECT_EQ(ErrorHandler::message(3),
              "Network Unavailable: the internet connection appears to be offline.CKError.Code: 3");
    // The expected text keeps the double space after "Unknown Item:".
    EXPECT_EQ(ErrorHandler::message(11), "Unknown Item:  the specified record does not exist.CKError.Code: 11");
    // Codes without a text of their own, here 13, 35 and 0, share "Unhandled Error.".
    EXPECT_EQ(ErrorHandler::message(13), "Unhandled Error.CKError.Code: 13");
    EXPECT_EQ(ErrorHandler::message(35), "Unhandled Error.CKError.Code: 35");
    EXPECT_EQ(ErrorHandler::message(0), "Unhandled Error.CKError.Code: 0");
    // This description has no trailing period, so the suffix follows "Lost" directly.
    EXPECT_EQ(ErrorHandler::message(34), "Server Response LostCKError.Code: 34");
}

class FrostelRetryTest : public testsupport::PlatformTest {};

TEST_F(FrostelRetryTest, RetriesRunOnTheMainQueueAfterTheGivenSeconds) {
    int ran = 0;
    // Even a zero delay is deferred to the main run loop, so the block cannot run before runFor is
    // called.
    ErrorHandler::retry(0, [&] { ++ran; });
    EXPECT_EQ(ran, 0);  // never inside the call
    platform::RunLoop::main().runFor(0);
    EXPECT_EQ(ran, 1);
    ErrorHandler::retry(30, [&] {
        EXPECT_TRUE(platform::RunLoop::isMainThread());
        ++ran;
    });
    // After 29.9 seconds the block has not run; the next 0.1 seconds reaches 30 in total, which
    // shows the delay counts across successive runFor calls.
    platform::RunLoop::main().runFor(29.9);
    EXPECT_EQ(ran, 1);
    platform::RunLoop::main().runFor(0.1);
    EXPECT_EQ(ran, 2);
}

TEST(FrostelBackgroundWorker, RunsEachBlockOnceInOrderOnItsOneThread) {
    auto& worker = BackgroundWorker::shared();
    // shared returns the same instance every time.
    EXPECT_EQ(&worker, &BackgroundWorker::shared());
    std::thread::id workerThread;
    // The first block records the worker's thread ID, which must differ from the caller's.
    worker.run([&] { workerThread = std::this_thread::get_id(); });
    EXPECT_NE(workerThread, std::this_thread::get_id());

    // Callers on many threads: every block runs exactly once, and each caller
    // returns only after its own block ran.
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    // 8 callers times 50 blocks makes 400. Because i stays below 100, id = t*100 + i is unique and
    // id/100 gives back the caller.
    for (int t = 0; t < 8; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                int id = t * 100 + i;
                // done is a plain bool that the worker sets and the caller reads right after run
                // returns. A false value counts a run that returned before its block finished.
                bool done = false;
                worker.run([&] {
                    if (std::this_thread::get_id() != workerThread) ++wrong;
                    std::lock_guard lock(mutex);
                    ran.push_back(id);
                    done = true;
                });
                if (!done) ++wrong;
            }
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(wrong, 0);
    ASSERT_EQ(ran.size(), 400u);
    // A set of 400 distinct IDs shows no block ran twice.
    EXPECT_EQ(std::set<int>(ran.begin(), ran.end()).size(), 400u);
    // One caller's blocks run in the order it handed them over.
    for (int t = 0; t < 8; ++t) {
        int last = -1;
        for (int id : ran) {
            if (id / 100 != t) continue;
            // IDs from one caller grow with i, so each must exceed the previous one seen for that
            // caller.
            EXPECT_GT(id, last);
            last = id;
        }
    }
}

TEST(FrostelBackgroundWorker, ANestedBlockRunsAtOnceAndTheNameIsUnique) {
    auto& worker = BackgroundWorker::shared();
    std::vector<int> order;
    // The inner run is called from the worker thread itself and executes inline, which yields the
    // order 1, 2, 3 rather than 1, 3, 2.
    worker.run([&] {
        order.push_back(1);
        worker.run([&] { order.push_back(2); });
        order.push_back(3);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    const std::string& name = worker.threadName();
    // rfind(..., 0) == 0 is a prefix test: the thread name is the description, a dash, then a UUID
    // that must parse.
    EXPECT_EQ(name.rfind(worker.description() + "-", 0), 0u);
    EXPECT_TRUE(platform::UUID::fromString(name.substr(worker.description().size() + 1)));
    EXPECT_EQ(worker.description().rfind("<BackgroundWorker: 0x", 0), 0u);
}

}  // namespace
