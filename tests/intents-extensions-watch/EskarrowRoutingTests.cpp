// The watch's intents extension, built against Pellitor with its own copies of
// the intent classes and handlers.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <typeinfo>

#ifndef DORVANE_WATCH
#error "these tests check the watch build"
#endif

#include "core/Intents/Intents.hpp"
#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "intents-extensions/Eskarrow/IntentHandler.hpp"
#include "platform/foundation/FatalError.hpp"

using namespace dorvane;

namespace {

struct Stopped : std::runtime_error {
    platform::FatalErrorReport report;
    explicit Stopped(platform::FatalErrorReport r) : std::runtime_error(r.message), report(std::move(r)) {}
};

class SpecialScreenTimeIntent : public ScreenTimeOfDaysConfigurationIntent {};

}  // namespace

TEST(EskarrowRoutingTests, RoutesScreenTimeToTheFocusWidgetHandlerAndStartToFocus) {
    eskarrow::IntentHandler extension;
    auto screenTime = extension.handler(ScreenTimeOfDaysConfigurationIntent());
    ASSERT_TRUE(screenTime);
    EXPECT_EQ(typeid(*screenTime), typeid(ViewFocusWidgetIntentHandler));
    EXPECT_NE(screenTime, extension.handler(ScreenTimeOfDaysConfigurationIntent()));
    EXPECT_EQ(typeid(*extension.handler(SpecialScreenTimeIntent())), typeid(ViewFocusWidgetIntentHandler));
    auto start = extension.handler(StartToFocusIntent());
    ASSERT_TRUE(start);
    EXPECT_EQ(typeid(*start), typeid(StartToFocusIntentHandler));
}

// The handler adopts none of the screen-time protocol: the system's questions get
// the framework's empty answer (nothing is offered, nothing resolved) instead of a crash.
TEST(EskarrowRoutingTests, TheScreenTimeIntentGetsTheEmptyAnswer) {
    auto handler = eskarrow::IntentHandler().handler(ScreenTimeOfDaysConfigurationIntent());
    EXPECT_FALSE(std::dynamic_pointer_cast<ScreenTimeOfDaysConfigurationIntentHandling>(handler));
    EXPECT_TRUE(std::dynamic_pointer_cast<FocusTimeOfDaysConfigurationIntentHandling>(handler));
}

TEST(EskarrowRoutingTests, AnUnroutedIntentStopsWithoutAMessage) {
    auto previous = platform::setFatalErrorHandler([](const platform::FatalErrorReport& r) { throw Stopped(r); });
    try {
        eskarrow::IntentHandler().handler(ViewFocusWidgetIntent());
        ADD_FAILURE() << "no stop";
    } catch (const Stopped& stopped) {
        EXPECT_EQ(stopped.report.message, "");
        EXPECT_EQ(stopped.report.file, "IntentHandler");
        EXPECT_EQ(stopped.report.line, 22);
    }
    platform::setFatalErrorHandler(previous);
}
