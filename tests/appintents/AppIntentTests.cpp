#include <gtest/gtest.h>

#include "platform/appintents/AppIntent.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "support/TestSupport.hpp"

namespace {

class BreakIntent : public platform::AppIntent {
public:
    platform::IntentParameter<double> minutes{"Minutes", 5};
    int* performed = nullptr;
    std::string typeName() const override { return "QuellaneAppIntent"; }
    std::map<std::string, std::string> parameterValues() const override {
        return {{"minutes", std::to_string(static_cast<int>(*minutes))}};
    }
    platform::IntentResult perform() override {
        if (*minutes <= 0) throw platform::AppIntentError("no break left");
        if (performed) ++*performed;
        return platform::IntentResult::result();
    }
};

class LightIntent : public platform::SetValueIntent {
public:
    std::vector<bool>* values = nullptr;
    std::string typeName() const override { return "Quellane Control"; }
    platform::IntentResult perform() override {
        values->push_back(*value);
        return platform::IntentResult::result();
    }
};

}  // namespace

class AppIntentTests : public testsupport::PlatformTest {};

TEST_F(AppIntentTests, ButtonsCarryTheirIntentAndRunIt) {
    int performed = 0;
    auto intent = std::make_shared<BreakIntent>();
    intent->performed = &performed;
    intent->minutes.set(10);
    auto tree =
        platform::resolve(platform::Button(intent, platform::ui::Key("Break").view().identifier("button.break")),
                          platform::EnvironmentValues());
    const auto* button = platform::query::findOne(tree, platform::query::kind("Button"));
    ASSERT_TRUE(button);
    const auto& data = std::get<platform::nodes::Button>(button->data);
    EXPECT_EQ(data.intentName, "QuellaneAppIntent");
    EXPECT_EQ(data.parameters.at("minutes"), "10");
    data.action();
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(platform::query::dump(tree)["intent"], "QuellaneAppIntent");
    // A failing intent throws its error to whoever runs it.
    intent->minutes.set(0);
    EXPECT_THROW(intent->perform(), platform::AppIntentError);
}

TEST_F(AppIntentTests, TogglesSetTheOppositeValueAndTheRegistryMakesIntentsByName) {
    std::vector<bool> values;
    auto intent = std::make_shared<LightIntent>();
    intent->values = &values;
    auto tree = platform::resolve(platform::Toggle(true, intent, platform::ui::SystemImage("moon.fill")),
                                  platform::EnvironmentValues());
    const auto& data =
        std::get<platform::nodes::Button>(platform::query::findOne(tree, platform::query::kind("Toggle"))->data);
    EXPECT_EQ(data.parameters.at("value"), "false");
    data.action();
    EXPECT_EQ(values, std::vector<bool>{false});

    platform::AppIntentRegistry::registerIntent("QuellaneAppIntent", [] { return std::make_shared<BreakIntent>(); });
    auto made = platform::AppIntentRegistry::make("QuellaneAppIntent");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->typeName(), "QuellaneAppIntent");
    EXPECT_FALSE(platform::AppIntentRegistry::make("Unknown"));
}
