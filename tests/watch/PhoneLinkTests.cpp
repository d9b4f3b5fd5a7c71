#include <gtest/gtest.h>

#include <limits>
#include <mutex>

#include "WatchTestSupport.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;
using platform::WCSession;
using Reload = platform::ComplicationServer::Reload;

namespace {

// The phone's end, in this process: records messages and answers as told.
class Phone : public platform::WCSessionDelegate {
public:
    bool answer = true;
    std::vector<ReplyHandler> held;  // replies kept back when answer is false

    void sessionActivationDidComplete(WCSession&, platform::WCSessionActivationState,
                                      const std::optional<std::string>&) override {
        std::lock_guard lock(mutex);
        activated = true;
    }
    void sessionDidReceiveMessage(WCSession&, const PlistDictionary& message, ReplyHandler reply) override {
        std::lock_guard lock(mutex);
        messages.push_back(message);
        if (!reply) return;
        if (answer)
            reply({{"ok", true}});
        else
            held.push_back(reply);
    }
    std::vector<PlistDictionary> received() {
        std::lock_guard lock(mutex);
        return messages;
    }
    bool isActivated() {
        std::lock_guard lock(mutex);
        return activated;
    }
    std::mutex mutex;
    std::vector<PlistDictionary> messages;
    bool activated = false;
};

class PhoneLinkTest : public watchtest::WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        WCSession::configureDefault(WCSession::Role::watch, root() / "System" / "WatchLink");
    }
    void startPhone() {
        phoneSession = std::make_unique<WCSession>(WCSession::Role::phone, root() / "System" / "WatchLink");
        phoneSession->setDelegate(&phone);
        phoneSession->activate();
        ASSERT_TRUE(wait([&] { return phone.isActivated(); }));
    }
    void startWatch() {
        db().setupSession();
        ASSERT_TRUE(wait([&] { return db().linkActivity().activations == 1; }));
    }
    bool wait(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 20); }
    static WatchFocus finished(const std::string& id, int minute) {
        return WatchFocus(id, "w", AbstractFocusType::countdown, watchtest::at(9, minute), watchtest::at(9, minute + 1),
                          60, 60, "Watch");
    }
    std::vector<WatchFocus> queue() { return db().focus().focusesWatingForSync.wrappedValue(); }

    // Made after SetUp has named the pairing folder.
    WatchDatabase& db() { return WatchDatabase::shared(); }
    Phone phone;
    std::unique_ptr<WCSession> phoneSession;
};

TEST_F(PhoneLinkTest, SessionsFinishedWhileUnreachableGoOutTogetherOldestFirst) {
    startWatch();
    db().handleWatchFocus(finished("a", 0));
    db().handleWatchFocus(finished("b", 5));
    EXPECT_EQ(queue().size(), 2u);
    EXPECT_EQ(db().linkActivity().messagesSent, 0u);

    startPhone();
    db().syncWatchFocusesIfExist();
    ASSERT_TRUE(wait([&] { return db().linkActivity().refreshRequests == 1 && phone.received().size() == 2; }));
    auto messages = phone.received();
    const auto& sync = messages[0];
    const auto* sessions = sync.at("Watch.watchFocusesToSync").arrayValue();
    ASSERT_EQ(sessions->size(), 2u);
    EXPECT_EQ(sessions->at(0), PropertyList(finished("a", 0).rawValue()));
    EXPECT_EQ(sessions->at(1), PropertyList(finished("b", 5).rawValue()));
    EXPECT_EQ(sync.at("Watch.watchFocusesSyncID").stringValue()->size(), 36u);
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(messages[1], (PlistDictionary{{"Watch.NeedsRefreshData", true}}));
    EXPECT_EQ(db().linkActivity().syncReplies, 1u);
}

TEST_F(PhoneLinkTest, AReplyRemovesOnlyWhatItsMessageCarried) {
    startPhone();
    startWatch();
    phone.answer = false;
    db().handleWatchFocus(finished("a", 0));
    ASSERT_TRUE(wait([&] { return phone.received().size() == 1; }));
    db().session().setReachableForTesting(false);
    db().handleWatchFocus(finished("c", 10));  // joins while the phone cannot be reached
    db().session().setReachableForTesting(std::nullopt);
    phone.held.at(0)({});
    ASSERT_TRUE(wait([&] { return db().linkActivity().syncReplies == 1; }));
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0].id, "c");
}

TEST_F(PhoneLinkTest, EachMessageIsGatedOnActivationAndReachability) {
    // Not activated: nothing goes out, but the finished session is kept.
    db().sendNeedsRefreshMessage();
    db().syncTag("w", FocusType::countdown(600));
    db().syncScreenTimeGoal();
    db().syncPickupGoal();
    db().syncSleepTimeGoal();
    db().handleWatchFocus(finished("a", 0));
    EXPECT_EQ(db().linkActivity().messagesSent, 0u);

    // Activated but the phone not reachable: still nothing, and nothing remembered.
    startPhone();
    startWatch();
    db().session().setReachableForTesting(false);
    db().sendNeedsRefreshMessage();
    db().syncTag("w", FocusType::countdown(600));
    db().syncScreenTimeGoal();
    db().syncPickupGoal();
    db().syncSleepTimeGoal();
    db().syncWatchFocusesIfExist();
    EXPECT_EQ(db().linkActivity().messagesSent, 0u);
    db().session().setReachableForTesting(std::nullopt);
    platform::RunLoop::main().runFor(60);
    EXPECT_TRUE(phone.received().empty());
    EXPECT_EQ(queue().size(), 1u);
}

TEST_F(PhoneLinkTest, TagAndGoalMessages) {
    startPhone();
    startWatch();
    db().settings().screenTimeGoal.setWrappedValue(7200);
    db().settings().pickupGoal.setWrappedValue(50);
    db().settings().sleepTimeGoal.setWrappedValue(28800.5);
    db().syncTag("w", FocusType::pomodoro(1500, 300, 4, 900, false));
    ASSERT_TRUE(wait([&] { return db().linkActivity().tagReplies == 1 && db().linkActivity().refreshRequests == 1; }));
    db().syncScreenTimeGoal();
    db().syncPickupGoal();
    db().syncSleepTimeGoal();
    ASSERT_TRUE(wait([&] { return phone.received().size() == 5; }));
    auto messages = phone.received();
    EXPECT_EQ(messages[0], (PlistDictionary{{"Watch.needsSyncTag", "w"},
                                            {"focusType", FocusType::pomodoro(1500, 300, 4, 900, false).toJSON()}}));
    EXPECT_EQ(messages[1], (PlistDictionary{{"Watch.NeedsRefreshData", true}}));
    EXPECT_EQ(messages[2], (PlistDictionary{{"Watch.needsSyncScreenTimeGoal", 7200.0}}));
    EXPECT_EQ(messages[3], (PlistDictionary{{"Watch.needsSyncPickupGoal", 50}}));
    EXPECT_EQ(messages[3].at("Watch.needsSyncPickupGoal").type(), PropertyList::Type::integer);
    EXPECT_EQ(messages[4], (PlistDictionary{{"Watch.needsSyncSleepTimeGoal", 28800.5}}));
}

TEST_F(PhoneLinkTest, ReceivedDictionariesAreAppliedOnTheMainQueueAndReloadComplications) {
    auto& server = platform::ComplicationServer::sharedInstance();
    server.setActiveComplications(
        std::vector<platform::Complication>{{"startFocus", "graphicCorner", {}}, {"screenTime", "modularSmall", {}}});
    startPhone();
    startWatch();
    db().settings().saveModuleData({{"Watch.Settings.PickupGoal", 30}});
    WatchFocusTag tag("w", "Work", std::nullopt, false, FocusType::countdown(900), std::nullopt, std::nullopt);

    // A "focus"-only dictionary, sent as a message expecting a reply.
    std::optional<std::string> phoneError;
    phoneSession->setReplyTimeout(10);
    phoneSession->sendMessage(
        {{"focus", PlistDictionary{{"Watch.focus.tags", PlistArray{tag.rawValue()}}}}},
        [](const PlistDictionary&) { ADD_FAILURE() << "the watch never answers"; },
        [&](const std::string& why) { phoneError = why; });
    ASSERT_TRUE(wait([&] { return db().linkActivity().dictionariesApplied == 1; }));
    EXPECT_EQ(db().focusTags(), std::vector<WatchFocusTag>{tag});
    EXPECT_EQ(db().pickupGoal(), 30);
    EXPECT_EQ(db().screenTimeOfToday(), ScreenTimeData::empty());
    EXPECT_EQ(server.reloads(), (std::vector<Reload>{{Reload::Kind::descriptors, ""},
                                                     {Reload::Kind::timeline, "startFocus"},
                                                     {Reload::Kind::timeline, "screenTime"}}));
    platform::RunLoop::main().runFor(11);
    ASSERT_TRUE(wait([&] { return phoneError.has_value(); })) << "a phone message expecting a reply gets none";

    // A "settings" array changes nothing and still reloads.
    server.clearReloads();
    ASSERT_TRUE(
        phoneSession->transferUserInfo({{"settings", PlistArray{PlistDictionary{{"Watch.Settings.PickupGoal", 5}}}}}));
    ASSERT_TRUE(wait([&] { return db().linkActivity().dictionariesApplied == 2; }));
    EXPECT_EQ(db().pickupGoal(), 30);
    EXPECT_EQ(server.reloads().size(), 2u);

    // The application context is applied as well.
    ASSERT_TRUE(phoneSession->updateApplicationContext(
        {{"settings", PlistDictionary{{"Watch.Settings.Using24HoursFormat", false}}}}));
    ASSERT_TRUE(wait([&] { return db().linkActivity().dictionariesApplied == 3; }));
    EXPECT_FALSE(db().using24HoursFormat());
}

TEST_F(PhoneLinkTest, FuzzedPayloadsLeaveTheStoreAtItsDefaults) {
    startPhone();
    startWatch();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PropertyList deep = PlistDictionary{};
    for (int i = 0; i < 200; ++i) deep = PlistDictionary{{"Watch.focus.tags", PlistArray{deep}}};
    const std::vector<PlistDictionary> payloads = {
        {{"settings", PlistDictionary{{"Watch.Settings.ScreenTimeGoal", inf},
                                      {"Watch.Settings.PickupGoal", 1e300},
                                      {"Watch.Settings.SleepTimeGoal", nan},
                                      {"Watch.Settings.WeekStartsFromMonday", 0},
                                      {"Watch.Settings.Using24HoursFormat", "false"}}}},
        {{"screentime", PlistDictionary{{"Watch.screenTime.dataTimestamp", -inf},
                                        {"Watch.screenTime.screenTimeOfToday", PlistArray{}}}}},
        {{"screentime", PlistDictionary{{"Watch.screenTime.dataTimestamp", -5.0}}}},
        {{"focus",
          PlistDictionary{{"Watch.focus.tags", PlistDictionary{{"tagID", "x"}, {"title", "y"}}},
                          {"Watch.focus.recentFocus", PlistArray{}},
                          {"Watch.focus.weekFocuses", PlistArray{PlistDictionary{{"id", 5}, {"tagID", "t"}}}}}}},
        {{"focus", deep}},
        {{"focus", 5}, {"settings", "x"}, {"screentime", platform::Data{1, 2}}},
        {{"focus",
          PlistDictionary{{"Watch.focus.tags",
                           PlistArray{PlistDictionary{
                               {"tagID", "t"}, {"title", "T"}, {"todayFocusTime", inf}, {"focusType", 5.0}}}}}}},
    };
    std::atomic<std::size_t> refused{0};
    for (const auto& payload : payloads) {
        phoneSession->sendMessage(payload, nullptr, [&](const std::string&) { ++refused; });
    }
    // The nesting past what the link carries is refused by the sender; the rest arrive.
    ASSERT_TRUE(wait([&] { return db().linkActivity().dictionariesApplied + refused == payloads.size(); }));
    EXPECT_EQ(refused, 1u);
    EXPECT_TRUE(db().weekStartsFromMonday());
    EXPECT_TRUE(db().using24HoursFormat());
    EXPECT_EQ(db().screenTimeGoal(), 0);
    EXPECT_EQ(db().pickupGoal(), 0);
    EXPECT_EQ(db().sleepTimeGoal(), 0);
    // A non-finite stamp counts as missing (1.0); -5 is then stale. The figures stay empty.
    EXPECT_EQ(db().screenTime().dataTimestamp.wrappedValue(), 1.0);
    EXPECT_TRUE(db().screenTimeOfWeek().empty());
    EXPECT_EQ(db().screenTimeOfToday(), ScreenTimeData::empty());
    EXPECT_FALSE(db().recentFocus());
    EXPECT_TRUE(db().weekFocuses().empty());
    auto tags = db().focusTags();
    ASSERT_EQ(tags.size(), 1u) << "only the last, well-formed tag list is kept";
    EXPECT_FALSE(tags[0].todayFocusTime);
    EXPECT_EQ(tags[0].focusType(), FocusType::defaultType());
}

}  // namespace
