/*
 * Drives the shared notification centre through the main run loop, checking when time-interval
 * triggers fire, how pending and delivered entries with the same identifier replace one another,
 * and what the authorisation status, the delegate and the application state do to each delivery.
 * Each test gets the same instance from current(), so the fixture resets it before and after every
 * test. presentations() keeps every delivery, including ones later replaced or removed from the
 * delivered list, so the tests count it apart from deliveredNotifications(). The last tests carry
 * a notification through its property-list form and check forwarded deliveries and delivery
 * observers.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/notifications/UserNotificationCenter.hpp"
#include "support/TestSupport.hpp"

using namespace platform;

namespace {

using Options = UNNotificationPresentationOptions;

// Builds a request with a fixed body. With no interval the trigger stays unset, which the tests
// use for delivery at once. An interval goes through UNTimeIntervalNotificationTrigger, so a
// refused value throws here.
UNNotificationRequest request(std::string identifier, std::string title, std::optional<double> after,
                              bool repeats = false) {
    UNNotificationRequest made;
    made.identifier = std::move(identifier);
    made.content.title = std::move(title);
    made.content.body = "body";
    if (after) made.trigger = UNTimeIntervalNotificationTrigger(*after, repeats);
    return made;
}

// Delegate that logs every identifier it is asked about. It answers only when answer is set; left
// unset, it never calls the handler, which is how the tests model a delegate that stays silent.
class Answering : public UNUserNotificationCenterDelegate {
public:
    std::optional<std::uint32_t> answer;
    // Kept in order so a test can show the delegate is not asked while the application is in the
    // background.
    std::vector<std::string> asked;
    void userNotificationCenterWillPresent(UNUserNotificationCenter&, const UNNotification& notification,
                                           std::function<void(UNNotificationPresentationOptions)> handler) override {
        asked.push_back(notification.request.identifier);
        if (answer) {
            handler(Options{*answer});
            handler(Options{0});  // a second answer is ignored
        }
    }
};

class UserNotificationCenterTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Clears whatever a previous test left in the shared centre before this test starts.
        center().reset();
    }
    void TearDown() override {
        // Reset on the way out too, so the next test starts with an empty centre.
        center().reset();
        PlatformTest::TearDown();
    }
    static UNUserNotificationCenter& center() { return UNUserNotificationCenter::current(); }
    // Zero only drains what is already due, without moving time on; any other value runs the main
    // loop for that many seconds, firing the triggers that fall due within it.
    static void run(double seconds) {
        if (seconds == 0)
            RunLoop::main().runUntilIdle();
        else
            RunLoop::main().runFor(seconds);
    }
};

// Trace: a and b are both due at 0.1. At 0.05 nothing has come. Re-adding a with a 10-second
// interval drops the first a, so at 0.15 only b has been delivered, and a arrives at 0.05 + 10 =
// 10.05.
TEST_F(UserNotificationCenterTest, TriggersFireOnTheClockAndALaterRequestReplacesAPendingOne) {
    center().add(request("a", "first", 0.1));
    center().add(request("b", "other", 0.1));
    run(0.05);
    EXPECT_TRUE(center().deliveredNotifications().empty());
    // Same identifier: the first request never fires, the second fires on its own trigger.
    center().add(request("a", "second", 10));
    run(0.1);
    ASSERT_EQ(center().deliveredNotifications().size(), 1u);
    EXPECT_EQ(center().deliveredNotifications()[0].request.identifier, "b");
    run(9.9);
    auto delivered = center().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].request.content.title, "second");
    // 10.05 is the time of the second add plus its ten-second interval, measured from
    // testsupport::referenceDate().
    EXPECT_NEAR(delivered[1].date.timeIntervalSince(testsupport::referenceDate()), 10.05, 1e-6);
    // A non-repeating request leaves the pending list once it fires.
    EXPECT_TRUE(center().pendingNotificationRequests().empty());

    // A request without a trigger is delivered at once; a newer delivery of an
    // identifier replaces the older in the delivered list, not in the record.
    center().add(request("b", "again", std::nullopt));
    run(0);
    delivered = center().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 2u);
    // The older b is dropped and the new one appended, so the list goes from [b, a] to [a, again].
    EXPECT_EQ(delivered[1].request.content.title, "again");
    // Three presentations: b, the second a and the re-added b. The replaced delivery stays in the
    // record.
    EXPECT_EQ(center().presentations().size(), 3u);
    center().removeDeliveredNotifications({"a"});
    // Removing a leaves only the re-added b.
    EXPECT_EQ(center().deliveredNotifications().size(), 1u);
}

// Only tick is left after the removal. Over 180 seconds it fires at 60, 120 and 180.
TEST_F(UserNotificationCenterTest, RemovedAndRepeatingRequests) {
    center().add(request("gone", "x", 5));
    center().add(request("tick", "y", 60, true));
    center().removePendingNotificationRequests({"gone"});
    run(180);
    EXPECT_EQ(center().presentations().size(), 3u);  // the repeating one at 60, 120 and 180
    // A repeating request stays pending after it fires.
    EXPECT_EQ(center().pendingNotificationRequests().size(), 1u);
    center().removeAllPendingNotificationRequests();
    // With nothing pending, two more minutes add no presentation.
    run(120);
    EXPECT_EQ(center().presentations().size(), 3u);
}

// A non-repeating interval must be finite and above zero. A repeating one below 60 seconds is
// refused as well, so 59.9 throws.
TEST_F(UserNotificationCenterTest, TriggersThePlatformRefuses) {
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(UNTimeIntervalNotificationTrigger(bad, false), std::invalid_argument) << bad;
    EXPECT_THROW(UNTimeIntervalNotificationTrigger(59.9, true), std::invalid_argument);
    // A short interval is accepted when it does not repeat.
    EXPECT_NO_THROW(UNTimeIntervalNotificationTrigger(0.1, false));
}

TEST_F(UserNotificationCenterTest, WithoutAuthorisationRequestsAreDroppedAndTheCompletionToldWhy) {
    struct Case {
        UNAuthorizationStatus status;
        bool delivered;
    };
    // Denied and notDetermined drop the request; provisional and authorized deliver it.
    for (auto [status, delivered] : {Case{UNAuthorizationStatus::denied, false},
                                     Case{UNAuthorizationStatus::notDetermined, false},
                                     Case{UNAuthorizationStatus::provisional, true},
                                     Case{UNAuthorizationStatus::authorized, true}}) {
        // Reset for each case so the delivered and refused counts start from zero.
        center().reset();
        center().setAuthorizationStatus(status);
        // The outer optional tells whether the completion ran at all. The inner one holds the
        // error text and is empty on success.
        std::optional<std::optional<std::string>> completed;
        center().add(request("n", "t", 0.1), [&](const std::optional<std::string>& error) { completed = error; });
        run(1);
        ASSERT_TRUE(completed.has_value());
        // Success is an empty error, so an empty inner value must match the delivered flag.
        EXPECT_EQ(!completed->has_value(), delivered);
        EXPECT_EQ(center().deliveredNotifications().size(), delivered ? 1u : 0u);
        EXPECT_EQ(center().refusedCount(), delivered ? 0u : 1u);
    }
    // Asking settles an undetermined status only.
    center().setAuthorizationStatus(UNAuthorizationStatus::notDetermined);
    std::optional<bool> granted;
    // From notDetermined, asking grants.
    center().requestAuthorization([&](bool allowed, const std::optional<std::string>&) { granted = allowed; });
    run(0);
    EXPECT_EQ(granted, true);
    center().setAuthorizationStatus(UNAuthorizationStatus::denied);
    center().requestAuthorization([&](bool allowed, const std::optional<std::string>&) { granted = allowed; });
    run(0);
    EXPECT_EQ(granted, false);
    // Asking after a denial is refused and leaves the status as it was.
    EXPECT_EQ(center().authorizationStatus(), UNAuthorizationStatus::denied);
}

// Four deliveries in turn: a delegate that answers, one that never answers, no delegate, and the
// answering delegate again with the application in the background.
TEST_F(UserNotificationCenterTest, InFrontTheDelegateDecidesHowItShowsBehindTheSystemDoes) {
    Answering delegate;
    delegate.answer = 27;
    center().setDelegate(&delegate);
    center().add(request("front", "t", 0.1));
    run(1);

    Answering silent;  // never answers
    center().setDelegate(&silent);
    center().add(request("unanswered", "t", 0.1));
    run(1);

    center().setDelegate(nullptr);
    center().add(request("nodelegate", "t", 0.1));
    run(1);

    center().setDelegate(&delegate);
    center().setApplicationState(UNApplicationState::background);
    auto withSound = request("behind", "t", 0.1);
    withSound.content.sound = "default";
    center().add(withSound);
    run(1);

    auto record = center().presentations();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_TRUE(record[0].inForeground);
    // 27 and not 0, so the handler's first answer is the one kept.
    EXPECT_EQ(record[0].options, Options{27});
    EXPECT_TRUE(record[0].options->contains(Options::badge | Options::sound | Options::list | Options::banner));
    EXPECT_TRUE(record[0].shown());
    // Without an answer no options are recorded and nothing is shown.
    EXPECT_FALSE(record[1].options.has_value());
    EXPECT_FALSE(record[1].shown());
    // With no delegate in front, nothing is shown either.
    EXPECT_FALSE(record[2].shown());
    EXPECT_FALSE(record[3].inForeground);
    // In the background the delegate is skipped. The request carries a sound, and the recorded
    // options include it with banner and list.
    EXPECT_EQ(record[3].options, Options{Options::banner | Options::list | Options::sound});
    EXPECT_EQ(delegate.asked, std::vector<std::string>{"front"});  // not asked behind the application
    EXPECT_EQ(silent.asked, std::vector<std::string>{"unanswered"});
}

}  // namespace

namespace {

// Fills the optional content fields, with nested arrays and dictionaries in userInfo, so the round
// trip covers more than plain text.
TEST_F(UserNotificationCenterTest, ANotificationCrossesProcessesWhole) {
    UNNotification sent{Date::fromUnix(1714550000.5), request("insight", "Daily Insight", 30)};
    sent.request.content.subtitle = "sub";
    sent.request.content.categoryIdentifier = "ShareWithWatch";
    sent.request.content.threadIdentifier = "thread";
    sent.request.content.userInfo = {{"yesterday", 7200.0}, {"days", PlistArray{1, PlistDictionary{{"n", true}}}}};
    sent.request.content.sound = "default";
    sent.request.content.badge = 3;
    auto form = propertyList(sent);
    // Through the text form the transfer file keeps.
    auto read = notificationFromPropertyList(*PropertyList::deserialize(PropertyList(form).serialize()).dictionaryValue());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, sent);
    UNNotification bare{Date::fromUnix(0), request("bare", "", std::nullopt)};
    // An empty title and no trigger must round-trip too.
    EXPECT_EQ(notificationFromPropertyList(propertyList(bare)), bare);

    struct Case {
        const char* name;
        const char* key;
        PropertyList value;  // null: the key removed
    };
    // Each case breaks one key of an otherwise valid form, and each broken form must be rejected.
    const Case bad[] = {{"no identifier", "identifier", nullptr},
                        {"no date", "date", nullptr},
                        {"identifier not text", "identifier", 5},
                        {"title not text", "title", 5},
                        {"user info not a dictionary", "userInfo", "x"},
                        {"badge a Boolean", "badge", true},
                        {"trigger refused", "triggerInterval", -1.0},
                        {"trigger without its repeat flag", "triggerRepeats", nullptr}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so only one key is ever wrong.
        auto broken = form;
        if (c.value.type() == PropertyList::Type::null)
            broken.erase(c.key);
        else
            broken[c.key] = c.value;
        EXPECT_FALSE(notificationFromPropertyList(broken));
    }
}

// local is delivered at once. pending waits 60 seconds and never fires here. forwarded arrives as
// an already delivered notification from the paired device.
TEST_F(UserNotificationCenterTest, ForwardedNotificationsAreDeliveredAndObserversHearOfEveryDelivery) {
    auto& center = UNUserNotificationCenter::current();
    std::vector<std::pair<std::string, bool>> heard;
    auto token = center.addDeliveryObserver(
        [&](const UNNotification& n, bool fromPairedDevice) { heard.emplace_back(n.request.identifier, fromPairedDevice); });
    center.add(request("local", "Local", std::nullopt));
    UNNotification forwarded{Date::fromUnix(1714550000), request("forwarded", "Forwarded", 30)};
    center.add(request("pending", "Pending", 60));
    center.deliverForwarded(forwarded);
    EXPECT_TRUE(heard.empty()) << "delivered on the main run loop, not in the caller";
    RunLoop::main().runUntilIdle();
    // The observer hears both deliveries in order, with the paired-device flag set only for the
    // forwarded one.
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"local", false}, {"forwarded", true}}));
    auto delivered = center.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], forwarded) << "kept as it came, its date and trigger too";
    EXPECT_EQ(center.pendingNotificationRequests().size(), 1u) << "what is pending is untouched";
    // A forwarded delivery adds to the presentation record just as a local one does.
    EXPECT_EQ(center.presentations().size(), 2u);

    center.removeDeliveryObserver(token);
    center.deliverForwarded(forwarded);
    RunLoop::main().runUntilIdle();
    // Once its token is removed, the observer hears nothing more.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(center.deliveredNotifications().size(), 2u) << "a newer delivery of an identifier replaces the older";

    // A forwarded notification still on its way when the centre is reset is dropped.
    center.deliverForwarded(forwarded);
    center.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(center.deliveredNotifications().empty());
}

}  // namespace
