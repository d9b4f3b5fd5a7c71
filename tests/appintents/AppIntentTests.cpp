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

namespace {

class SettingsIntent : public platform::SetValueIntent, public platform::SystemIntent {
public:
    platform::IntentParameter<std::string> name{"Name"};
    platform::IntentParameter<long long> count{"Count", 3};
    platform::IntentParameter<double> seconds{"Seconds"};
    platform::IntentParameter<platform::URL> url{"URL"};
    std::string typeName() const override { return "SettingsIntent"; }
    std::vector<std::pair<std::string, platform::AnyIntentParameter*>> parameters() override {
        return {{"name", &name}, {"count", &count}, {"seconds", &seconds}, {"url", &url}, {"value", &value}};
    }
    using AppIntent::parameters;
    platform::IntentResult perform() override { return platform::IntentResult::result(); }
};

}  // namespace

TEST_F(AppIntentTests, ParametersAreTypedAndSetFromTextByName) {
    SettingsIntent intent;
    EXPECT_EQ(platform::intentKinds(intent), (std::vector<std::string>{"AppIntent", "SetValueIntent", "SystemIntent"}));
    EXPECT_TRUE(intent.isDiscoverable());
    EXPECT_FALSE(intent.opensAppWhenRun());
    // Only the default holds a value at first.
    EXPECT_EQ(intent.parameterValues(), (std::map<std::string, std::string>{{"count", "3"}}));
    EXPECT_THROW(*intent.seconds, platform::AppIntentError);

    struct Case {
        const char* name;
        const char* text;
        bool accepted;
    } cases[] = {
        {"name", "Deep work", true}, {"name", "", true},          {"count", "12", true},     {"count", "1.5", false},
        {"count", "", false},        {"seconds", "90.5", true},   {"seconds", "nan", false}, {"seconds", "ten", false},
        {"url", "dorvane://", true}, {"url", "not a url", false}, {"value", "true", true},   {"value", "yes", false},
        {"value", "TRUE", false},    {"missing", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text);
        auto before = intent.parameterValues();
        if (c.accepted) {
            intent.setParameter(c.name, c.text);
            EXPECT_EQ(intent.parameterValues().at(c.name), c.text);
        } else {
            EXPECT_THROW(intent.setParameter(c.name, c.text), platform::AppIntentError);
            EXPECT_EQ(intent.parameterValues(), before);
        }
    }
    EXPECT_EQ(*intent.count, 12);
    EXPECT_EQ(*intent.seconds, 90.5);
    EXPECT_EQ(intent.count.defaultValue(), 3);
    EXPECT_EQ(intent.url.typeName(), "URL");
    intent.count.reset();
    EXPECT_FALSE(intent.count.hasValue());
}
