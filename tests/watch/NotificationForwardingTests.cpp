// The system's sharing of notifications between the paired devices over the link:
// the phone's deliveries in the watch's categories go out as system items, wait for
// the watch, and are delivered to its centre; the application's own delegate never
// sees them.
#include <gtest/gtest.h>

#include <mutex>

#include "WatchTestSupport.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/watch/NotificationForwarding.hpp"
#include "platform/watch/WCSession.hpp"

using platform::PlistDictionary;
using platform::UNNotification;
using platform::UNUserNotificationCenter;
using platform::WCSession;

namespace {

class Delegate : public platform::WCSessionDelegate {
public:
    void sessionActivationDidComplete(WCSession&, platform::WCSessionActivationState,
                                      const std::optional<std::string>&) override {
        activated = true;
    }
    void sessionDidReceiveUserInfo(WCSession&, const PlistDictionary& info) override {
        std::lock_guard lock(mutex);
        userInfos.push_back(info);
    }
    std::atomic<bool> activated{false};
    std::mutex mutex;
    std::vector<PlistDictionary> userInfos;
};

class NotificationForwardingTest : public watchtest::WatchTest {
protected:
    // The centre is one per process: what an earlier case delivered must not read
    // as this case's delivery.
    void SetUp() override {
        WatchTest::SetUp();
        UNUserNotificationCenter::current().reset();
    }
    void TearDown() override {
        UNUserNotificationCenter::current().reset();
        WatchTest::TearDown();
    }
    std::filesystem::path folder() { return root() / "System" / "WatchLink"; }
    std::unique_ptr<WCSession> start(WCSession::Role role, Delegate& delegate,
                                     const std::function<void(WCSession&)>& beforeActivation = nullptr) {
        auto session = std::make_unique<WCSession>(role, folder());
        session->setDelegate(&delegate);
        if (beforeActivation) beforeActivation(*session);
        session->activate();
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return delegate.activated.load(); }, 20));
        return session;
    }
    static platform::UNNotificationRequest request(const std::string& identifier, const std::string& category) {
        platform::UNNotificationRequest made;
        made.identifier = identifier;
        made.content.title = "Daily Insight";
        made.content.categoryIdentifier = category;
        made.content.userInfo = {{"yesterday", 7200.0}, {"theDayBeforeYesterday", 5400.0}};
        return made;
    }
    Delegate phoneDelegate, watchDelegate;
};

TEST_F(NotificationForwardingTest, ThePhonesDeliveriesInTheWatchCategoryReachTheWatchsCentre) {
    auto& center = UNUserNotificationCenter::current();
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    std::vector<std::pair<std::string, bool>> forwarded;
    platform::NotificationForwarding::forwardToWatch(
        *phone, center, {"ShareWithWatch"},
        [&](const UNNotification& n, bool went) { forwarded.emplace_back(n.request.identifier, went); });
    std::vector<UNNotification> arrived;
    center.addDeliveryObserver([&](const UNNotification& n, bool fromPairedDevice) {
        if (fromPairedDevice) arrived.push_back(n);
    });

    // Posted while no watch runs: the insight waits on the link, the other is not shared.
    center.add(request("insight", "ShareWithWatch"));
    center.add(request("other", "SomethingElse"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(forwarded, (std::vector<std::pair<std::string, bool>>{{"insight", true}}));
    const auto sent = center.deliveredNotifications();

    auto watch = start(WCSession::Role::watch, watchDelegate, [&](WCSession& session) {
        platform::NotificationForwarding::receiveFromPhone(session, center);
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !arrived.empty(); }, 20));
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(arrived.size(), 1u) << "what came from the phone is not sent back";
    EXPECT_EQ(arrived[0].request.identifier, "insight");
    ASSERT_EQ(sent.front().request.identifier, "insight");
    EXPECT_EQ(arrived[0], sent.front()) << "its date, texts, category and user info as the phone delivered it";
    EXPECT_EQ(forwarded.size(), 1u);
    std::lock_guard lock(watchDelegate.mutex);
    EXPECT_TRUE(watchDelegate.userInfos.empty()) << "the application's delegate never sees a system item";
}

TEST_F(NotificationForwardingTest, ItemsOfAnUnhandledChannelOrUnreadableAreDropped) {
    auto& center = UNUserNotificationCenter::current();
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    ASSERT_TRUE(phone->transferSystemItem("elsewhere", {{"n", 1}}));
    ASSERT_TRUE(phone->transferSystemItem(platform::NotificationForwarding::kChannel, {{"identifier", 5}}));
    ASSERT_TRUE(phone->transferUserInfo({{"app", 1}}));
    std::size_t heard = 0;
    center.addDeliveryObserver([&](const UNNotification&, bool) { ++heard; });
    auto watch = start(WCSession::Role::watch, watchDelegate, [&](WCSession& session) {
        platform::NotificationForwarding::receiveFromPhone(session, center);
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(watchDelegate.mutex);
            return !watchDelegate.userInfos.empty();
        },
        20));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, 0u);
    EXPECT_TRUE(center.deliveredNotifications().empty());
    std::lock_guard lock(watchDelegate.mutex);
    EXPECT_EQ(watchDelegate.userInfos, (std::vector<PlistDictionary>{{{"app", 1}}})) << "the application's own arrives";
    EXPECT_FALSE(WCSession(WCSession::Role::phone, folder()).transferSystemItem("x", {}))
        << "not before activation";
}

}  // namespace
