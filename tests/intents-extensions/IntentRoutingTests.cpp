// The phone's intents extensions: each routing list in order, subclasses, a new
// handler per call, the fatal stop for an intent neither routes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "core/Intents/AddFocusRecordIntentHandler.hpp"
#include "core/Intents/ContinueInAppHandlers.hpp"
#include "core/Intents/Intents.hpp"
#include "core/Intents/LockScreenIntentHandler.hpp"
#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "intents-extensions/Thissel/IntentHandler.hpp"
#include "intents-extensions/Venkarra/IntentHandler.hpp"
#include "platform/foundation/FatalError.hpp"

using namespace dorvane;

namespace {

struct Stopped : std::runtime_error {
    platform::FatalErrorReport report;
    explicit Stopped(platform::FatalErrorReport r) : std::runtime_error(r.message), report(std::move(r)) {}
};

// Catches the fatal stop as an exception for the test's length.
class IntentRoutingTests : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = platform::setFatalErrorHandler([](const platform::FatalErrorReport& r) { throw Stopped(r); });
    }
    void TearDown() override { platform::setFatalErrorHandler(previous_); }

    template <class Expected>
    static void routesTo(const platform::INExtension& extension, const platform::INIntent& intent) {
        auto first = extension.handler(intent);
        auto second = extension.handler(intent);
        ASSERT_TRUE(first) << intent.className();
        EXPECT_EQ(typeid(*first), typeid(Expected)) << intent.className();
        EXPECT_NE(first, second) << "a new handler per call";
        EXPECT_EQ(typeid(*second), typeid(Expected));
    }
    static platform::FatalErrorReport stopOf(const platform::INExtension& extension, const platform::INIntent& intent) {
        try {
            extension.handler(intent);
        } catch (const Stopped& stopped) {
            return stopped.report;
        }
        ADD_FAILURE() << "no fatal stop for " << intent.className();
        return {};
    }

private:
    std::function<void(const platform::FatalErrorReport&)> previous_;
};

// A subclass of a listed intent class, as a newer definition could make.
class SpecialStartToFocusIntent : public StartToFocusIntent {};
class SpecialLSFocusSummaryIntent : public LSFocusSummaryConfigurationIntent {};

}  // namespace

TEST_F(IntentRoutingTests, SiriExtensionRoutesItsFiveIntents) {
    venkarra::IntentHandler extension;
    routesTo<StartToFocusIntentHandler>(extension, StartToFocusIntent());
    routesTo<StopFocusingInetntHandler>(extension, StopFocusingIntent());
    routesTo<AddFocusRecordIntentHandler>(extension, AddFocusRecordIntent());
    routesTo<OpenFlipClockIntentHandler>(extension, OpenFlipClockIntent());
    routesTo<IntentsDonaterHandler>(extension, OpenDorvaneIntent());
    routesTo<StartToFocusIntentHandler>(extension, SpecialStartToFocusIntent());
    EXPECT_EQ(venkarra::IntentHandler::routes().size(), 5u);
}

TEST_F(IntentRoutingTests, WidgetConfigurationExtensionRoutesItsIntents) {
    thissel::IntentHandler extension;
    routesTo<QuellaneInetntHandler>(extension, QuellaneConfigurationIntent());
    routesTo<ViewFocusWidgetIntentHandler>(extension, ViewFocusWidgetIntent());
    routesTo<ViewFocusWidgetIntentHandler>(extension, FocusTimeOfDaysConfigurationIntent());
    // The focus-today widget's intent goes to the handler that adopts its protocol.
    routesTo<ViewFocusWidgetIntentHandler>(extension, FocusSummaryConfigurationIntent());
    routesTo<IntentsDonaterHandler>(extension, FocusSummaryExtraLargeConfigurationIntent());
    routesTo<ViewScreenTimeWidgetIntentHandler>(extension, ScreenTimeOfDaysConfigurationIntent());
    routesTo<ViewScreenTimeWidgetIntentHandler>(extension, ViewScreenTimeLargerWidgetIntent());
    routesTo<LockScreenIntentHandler>(extension, LSScreenTimeDataConfigurationIntent());
    routesTo<LockScreenIntentHandler>(extension, LSFocusSpecificTagConfigurationIntent());
    routesTo<LockScreenIntentHandler>(extension, LSFocusSummaryConfigurationIntent());
    routesTo<LockScreenIntentHandler>(extension, SpecialLSFocusSummaryIntent());
    auto handler = extension.handler(FocusSummaryConfigurationIntent());
    EXPECT_TRUE(std::dynamic_pointer_cast<FocusSummaryConfigurationIntentHandling>(handler));
}

TEST_F(IntentRoutingTests, AnUnroutedIntentStopsTheExtension) {
    // Siri: with the message and the intent's description.
    auto siri = stopOf(venkarra::IntentHandler(), ViewFocusWidgetIntent());
    EXPECT_EQ(siri.message, "Unhandled intent type: " + ViewFocusWidgetIntent().description());
    EXPECT_EQ(siri.file, "IntentHandler");
    EXPECT_EQ(siri.line, 27);
    // Widget configuration: no message.
    auto configuration = stopOf(thissel::IntentHandler(), StartToFocusIntent());
    EXPECT_EQ(configuration.message, "");
    EXPECT_EQ(configuration.line, 37);
    EXPECT_EQ(stopOf(thissel::IntentHandler(), LSQuellaneConfigurationIntent()).line, 37);
}

TEST_F(IntentRoutingTests, WithoutAHandlerTheStopAbortsTheProcess) {
    platform::setFatalErrorHandler(nullptr);
    EXPECT_DEATH(venkarra::IntentHandler().handler(QuellaneConfigurationIntent()),
                 "Unhandled intent type: .*file IntentHandler, line 27");
}
