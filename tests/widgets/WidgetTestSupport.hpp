#pragma once
// Helpers of the widget extension's tests: a fresh container and clock in New
// York's zone with an English locale on iOS 18, an environment for views, and
// resolving plus laying out in one step.
#include <string>

#include "platform/foundation/Locale.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "support/TestSupport.hpp"

namespace widgettest {

class WidgetTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::TimeZone::setCurrent(platform::TimeZone("America/New_York"));
        platform::Locale::setCurrent(platform::Locale("en_US"));
        useSystem("18.0");
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        platform::TimeZone::setCurrent(std::nullopt);
        platform::Locale::setCurrent(std::nullopt);
        PlatformTest::TearDown();
    }
    static void useSystem(const std::string& version) {
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion::parse(version));
    }
    // The view environment at the test's now, on `version`.
    static platform::EnvironmentValues environment(const std::string& version = "18.0") {
        platform::EnvironmentValues env = platform::EnvironmentValues::current();
        env.systemVersion = platform::OperatingSystemVersion::parse(version);
        env.locale = platform::Locale("en_US");
        env.timeZone = platform::TimeZone("America/New_York");
        return env;
    }
    static platform::ResolvedNode laidOut(const platform::View& view, platform::Size canvas,
                                          const platform::EnvironmentValues& env) {
        auto tree = platform::resolve(view, env);
        platform::layout(tree, canvas);
        return tree;
    }
};

}  // namespace widgettest
