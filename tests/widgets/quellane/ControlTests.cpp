#include <array>
#include <cstdlib>

#include <gtest/gtest.h>

#include "QuellaneTestSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/screentime/DeviceActivityCenter.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "shared/AppGroupKeys.hpp"
#include "widgets/quellane/ControlCenterFocusWidget.hpp"
#include "widgets/quellane/ControlCenterIntents.hpp"
#include "widgets/quellane/ControlCenterOpenAppWidget.hpp"
#include "widgets/quellane/ControlCenterQuellaneWidget.hpp"

using namespace dorvane;
using platform::ControlTemplate;

class ControlTests : public testsupport::QuellaneTest {
protected:
    void SetUp() override {
        QuellaneTest::SetUp();
        useSystem(18);
        // The widget extension's process: its bundle is the main one.
        platform::Bundle::setMain(
            platform::Bundle("app.dorvane.Parlowen", platform::Bundle::shippedResourcePath("app.dorvane.Parlowen")));
    }

    static void storeFocusState(WidgetFocusState::State state, bool paused = false) {
        AppGroupKeys::currentFocusState().set(
            WidgetFocusState(std::nullopt, FocusType::defaultCountdown(), state, paused, 120, 1500));
    }

    // The tile laid out and drawn at 3x over Control Centre's dark backdrop; the
    // picture is written to $DORVANE_PICTURES/<name>.png when that is set.
    struct Tile {
        platform::ResolvedNode tree;
        platform::Image image;
    };
    static Tile drawTile(const platform::ControlConfiguration& control, const std::string& name, bool preview = false) {
        auto env = platform::EnvironmentValues::current();
        env.colorScheme = platform::ColorScheme::dark;
        auto tree = platform::resolve(control.tile(preview), env);
        platform::layout(tree, {72, 72});
        platform::RenderOptions options;
        options.canvas = {72, 72};
        options.scale = 3;
        options.backdrop = platform::Color::rgb(0.12, 0.12, 0.14);
        auto image = platform::render(tree, options);
        EXPECT_TRUE(image);
        if (const char* folder = std::getenv("DORVANE_PICTURES"); folder && image)
            image->writePNG(std::filesystem::path(folder) / (name + ".png"));
        return {std::move(tree), image ? *image : platform::Image(1, 1, 1, {0})};
    }
    // The plate's colour beside the icon (pixels of the 3x picture).
    static platform::Color plateColor(const platform::Image& image) {
        return platform::Color::fromPremultipliedARGB(image.pixel(3 * 22, 3 * 22));
    }
};

TEST_F(ControlTests, TheBreakControlShowsTheBlockingState) {
    ControlCenterQuellaneProvider provider;
    EXPECT_EQ(provider.previewValue(), (ControlCenterQuellaneEntry{true, false, false}));
    // No group in force; a window later today.
    addGroup("evening", apps({"mail"}), {{today(18, 0), today(20, 0)}});
    EXPECT_EQ(provider.currentValue(), (ControlCenterQuellaneEntry{false, false, false}));
    addGroup("work", apps({"chat"}), {{today(9, 0), today(17, 0)}});
    EXPECT_EQ(provider.currentValue(), (ControlCenterQuellaneEntry{false, true, false}));
    center().startBreak(300, true);
    EXPECT_EQ(provider.currentValue(), (ControlCenterQuellaneEntry{false, false, true}));

    struct Case {
        ControlCenterQuellaneEntry value;
        bool isOn;
        const char* text;
        const char* picture;
    } cases[] = {
        {{false, true, false}, true, "Control.Quellane.State.On", "quellane-on"},
        {{false, false, true}, false, "Control.Quellane.State.Paused", "quellane-paused"},
        {{false, false, false}, false, "Control.Quellane.State.NotRunning", "quellane-off"},
        {{true, false, false}, false, "Control.Quellane.State.NotRunning", "quellane-preview"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ControlTemplate t = ControlCenterQuellaneWidget::toggle(c.value);
        EXPECT_EQ(t.kind, ControlTemplate::Kind::toggle);
        EXPECT_EQ(t.title, "Control.Quellane.Title");
        EXPECT_FALSE(t.titleIsVerbatim);
        EXPECT_EQ(t.isOn, c.isOn);
        ASSERT_TRUE(t.label);
        EXPECT_EQ(t.label->title, c.text);
        EXPECT_EQ(t.label->image, "control-center.quellane");
        EXPECT_FALSE(t.label->effect);
        EXPECT_EQ(t.tint, colorFromHex("#3399FF"));
        EXPECT_EQ(t.action.intentName, "ControlCenterQuellaneIntent");
        EXPECT_EQ(t.action.parameters.at("isRunning"), c.value.isRunning ? "true" : "false");
        EXPECT_EQ(t.action.parameters.at("isBreaking"), c.value.isBreaking ? "true" : "false");
        EXPECT_EQ(t.action.parameters.at("value"), c.isOn ? "false" : "true");

        auto control = platform::StaticControlConfiguration("app.dorvane.Control.Quellane", [t] { return t; });
        auto tile = drawTile(control, c.picture);
        EXPECT_TRUE(platform::query::findOne(tile.tree, platform::query::text(c.value.isBreaking  ? "On a break"
                                                                              : c.value.isRunning ? "Blocking"
                                                                                                  : "Not running")));
        EXPECT_TRUE(platform::query::findOne(tile.tree, platform::query::text("Quellane")));
        auto plate = plateColor(tile.image);
        if (c.isOn) {
            EXPECT_NEAR(plate.blue, 1.0, 0.02);
            EXPECT_NEAR(plate.red, 0.2, 0.02);
        } else {
            EXPECT_NEAR(plate.red, plate.blue, 0.02);  // grey
        }
    }

    auto control = ControlCenterQuellaneWidget().body();
    EXPECT_EQ(control.kind(), "app.dorvane.Control.Quellane");
    EXPECT_EQ(control.displayName(), "Control.Quellane.DisplayName");
    EXPECT_EQ(control.description(), "");
    EXPECT_EQ(control.controlTemplate(true).label->title, "Control.Quellane.State.NotRunning");
    EXPECT_EQ(control.controlTemplate().label->title, "Control.Quellane.State.Paused");
}

TEST_F(ControlTests, TheFocusControlsRunningRule) {
    using State = WidgetFocusState::State;
    const AbstractFocusType modes[] = {AbstractFocusType::pomodoro, AbstractFocusType::countdown,
                                       AbstractFocusType::addTime};
    struct Case {
        const char* name;
        std::optional<State> stored;
        bool paused;
        std::array<bool, 3> running;  // pomodoro, countdown, add time
    } cases[] = {
        {"no state", std::nullopt, false, {false, false, false}},
        {"not started", State::notStarted, false, {false, false, false}},
        {"pomodoro", State::pomodoro, false, {true, false, false}},
        {"a pomodoro break", State::breaking, false, {true, false, false}},
        {"a paused countdown", State::countdown, true, {false, true, false}},
        {"add time", State::addtime, false, {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            storeFocusState(*c.stored, c.paused);
        else
            AppGroupKeys::currentFocusState().set(std::nullopt);
        for (int i = 0; i < 3; ++i) {
            ControlCenterFocusProvider provider(modes[i]);
            EXPECT_EQ(provider.currentValue(), (ControlCenterFocusEntry{false, c.running[i]})) << modes[i].rawValue();
            EXPECT_EQ(provider.previewValue(), (ControlCenterFocusEntry{true, false}));
        }
    }
}

TEST_F(ControlTests, TheFocusControlsByMode) {
    struct Case {
        AbstractFocusType mode;
        const char* kind;
        const char* title;
        const char* icon;
        const char* tint;
    } cases[] = {
        {AbstractFocusType::pomodoro, "app.dorvane.Control.pomodoro", "Pomodoro", "control-center.pomodoro", "#E15454"},
        {AbstractFocusType::countdown, "app.dorvane.Control.countdown", "Countdown", "control-center.countdown",
         "#B266FF"},
        {AbstractFocusType::addTime, "app.dorvane.Control.addTime", "Count Up", "control-center.addTime", "#3399FF"},
    };
    storeFocusState(WidgetFocusState::State::addtime);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto control = ControlCenterFocusWidget{c.mode}.body();
        EXPECT_EQ(control.kind(), c.kind);
        EXPECT_EQ(control.displayName(), c.title);
        for (bool on : {false, true}) {
            ControlTemplate t = ControlCenterFocusWidget{c.mode}.toggle({false, on});
            EXPECT_EQ(t.title, c.title);
            EXPECT_TRUE(t.titleIsVerbatim);
            EXPECT_EQ(t.isOn, on);
            EXPECT_EQ(t.tint, colorFromHex(c.tint));
            ASSERT_TRUE(t.label);
            EXPECT_EQ(t.label->title, on ? "Control.Focus.State.Running" : "Control.Focus.State.Off");
            EXPECT_EQ(t.label->image, c.icon);
            ASSERT_TRUE(t.label->effect);
            EXPECT_EQ(t.label->effect->name, "rotate");
            EXPECT_TRUE(t.label->effect->byLayer);
            // Only the add-time icon turns, and only while on.
            EXPECT_EQ(t.label->effect->isActive, on && c.mode.value() == AbstractFocusType::addTime);
            EXPECT_EQ(t.action.intentName, "ControlCenterFocusIntent");
            EXPECT_EQ(t.action.parameters.at("focusType"), c.mode.rawValue());
            EXPECT_EQ(t.action.parameters.at("isFocusing"), on ? "true" : "false");
        }
        auto preview = control.controlTemplate(true);
        EXPECT_EQ(preview.isOn, false);
        EXPECT_EQ(preview.label->title, "Control.Focus.State.Off");
        auto tile = drawTile(control, std::string("focus-") + c.mode.rawValue());
        EXPECT_EQ(!platform::query::findAll(tile.tree, platform::query::identifier("effect.rotate")).empty(),
                  c.mode.value() == AbstractFocusType::addTime);
        EXPECT_TRUE(platform::query::findOne(tile.tree, platform::query::text(c.title)));
    }
}

TEST_F(ControlTests, TheOpenAppControlIsAButtonThatOpensTheApp) {
    auto control = ControlCenterOpenAppWidget().body();
    EXPECT_EQ(control.kind(), "app.dorvane.Control.OpenApp");
    EXPECT_EQ(control.displayName(), "Control.OpenDorvane.DisplayName");
    for (bool preview : {false, true}) {
        auto t = control.controlTemplate(preview);
        EXPECT_EQ(t.kind, ControlTemplate::Kind::button);
        EXPECT_EQ(t.title, "Control.OpenDorvane.Title");
        ASSERT_TRUE(t.label);
        EXPECT_EQ(t.label->image, "control-center.open");
        EXPECT_FALSE(t.tint);
        EXPECT_EQ(t.action.intentName, "ControlCenterOpenAppIntent");
        EXPECT_TRUE(t.action.parameters.empty());
    }
    drawTile(control, "open-app");
}

TEST_F(ControlTests, TheControlIntentsDeclarations) {
    ControlCenterOpenAppIntent openApp;
    EXPECT_EQ(openApp.title(), "Open App");
    EXPECT_TRUE(openApp.opensAppWhenRun());
    EXPECT_FALSE(openApp.isDiscoverable());
    EXPECT_TRUE(std::as_const(openApp).parameters().empty());
    EXPECT_EQ(platform::intentKinds(openApp), std::vector<std::string>{"AppIntent"});

    ControlCenterOpenURLIntent openURL;
    EXPECT_EQ(openURL.title(), "Open URL");
    EXPECT_TRUE(openURL.opensAppWhenRun());
    EXPECT_FALSE(openURL.isDiscoverable());
    EXPECT_EQ(openURL.url.value().absoluteString(), "dorvane://");
    EXPECT_FALSE(openURL.value.hasValue());
    EXPECT_EQ(ControlCenterOpenURLIntent(platform::URL::fromString("dorvane://x-callback-url/schedule-list"))
                  .url.value()
                  .absoluteString(),
              "dorvane://x-callback-url/schedule-list");
    EXPECT_EQ(platform::intentKinds(openURL), (std::vector<std::string>{"AppIntent", "SetValueIntent"}));

    ControlCenterQuellaneIntent quellane;
    EXPECT_EQ(quellane.title(), "Quellane Control");
    EXPECT_FALSE(quellane.isDiscoverable());
    EXPECT_FALSE(quellane.opensAppWhenRun());
    EXPECT_EQ(*quellane.isRunning, false);
    EXPECT_EQ(*quellane.isBreaking, false);
    EXPECT_FALSE(quellane.value.hasValue());
    EXPECT_EQ(platform::intentKinds(quellane),
              (std::vector<std::string>{"AppIntent", "SetValueIntent", "LiveActivityIntent", "SystemIntent"}));

    ControlCenterFocusIntent focus;
    EXPECT_EQ(focus.title(), "Start Focus");
    EXPECT_FALSE(focus.isDiscoverable());
    EXPECT_EQ(*focus.focusType, "addTime");
    EXPECT_EQ(*focus.isFocusing, false);
    EXPECT_FALSE(focus.value.hasValue());
    EXPECT_EQ(platform::intentKinds(focus), platform::intentKinds(quellane));

    struct Declared {
        platform::AppIntent& intent;
        std::vector<std::pair<std::string, std::string>> parameters;  // name, title
    } declared[] = {
        {openURL, {{"url", "URL"}, {"value", "Value"}}},
        {quellane, {{"isRunning", "Running"}, {"isBreaking", "Breking"}, {"value", "Value"}}},
        {focus, {{"focusType", "FocusType"}, {"isFocusing", "Focusing"}, {"value", "Value"}}},
    };
    for (const auto& d : declared) {
        std::vector<std::pair<std::string, std::string>> actual;
        for (const auto& [name, parameter] : std::as_const(d.intent).parameters())
            actual.emplace_back(name, parameter->title());
        EXPECT_EQ(actual, d.parameters) << d.intent.typeName();
    }
}

TEST_F(ControlTests, ControlIntentsChangeNothingInTheExtension) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    storeFocusState(WidgetFocusState::State::pomodoro);
    platform::WidgetCenter::clearReloadRequests();
    auto before = platform::UserDefaults::suite("group.app.dorvane")->dictionaryRepresentation();
    auto activities = platform::DeviceActivityCenter().activities();
    auto shields = shieldedApps();

    registerWidgetAppIntents();
    for (const char* name : {"ControlCenterOpenAppIntent", "ControlCenterOpenURLIntent", "ControlCenterQuellaneIntent",
                             "ControlCenterFocusIntent"}) {
        SCOPED_TRACE(name);
        auto intent = platform::AppIntentRegistry::make(name);
        ASSERT_TRUE(intent);
        if (auto* settable = dynamic_cast<platform::SetValueIntent*>(intent.get())) settable->value.set(true);
        EXPECT_TRUE(intent->perform().isEmpty());
    }
    // A flip of the break toggle as the platform makes it: the state shown, then the new value.
    auto flip = ControlCenterQuellaneWidget::toggle(ControlCenterQuellaneProvider().currentValue());
    flip.action.action();

    EXPECT_EQ(platform::UserDefaults::suite("group.app.dorvane")->dictionaryRepresentation(), before);
    EXPECT_EQ(platform::DeviceActivityCenter().activities(), activities);
    EXPECT_EQ(shieldedApps(), shields);
    EXPECT_TRUE(reloads().empty());
    EXPECT_FALSE(center().isBreaking());
}
