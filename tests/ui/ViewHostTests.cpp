// The view host: state kept across evaluations, inputs by identifier and title,
// the crown, focus, wheels, pages, sheets and hooks.
#include <gtest/gtest.h>

#include "UITestSupport.hpp"
#include "platform/ui/Interaction.hpp"
#include "platform/ui/ViewHost.hpp"

using namespace platform;
namespace I = platform::interactions;

namespace {

class ViewHostTest : public testsupport::PlatformTest {
protected:
    std::unique_ptr<ViewHost> host(std::function<View()> root) {
        return std::make_unique<ViewHost>(std::move(root), Size{176, 215}, uitest::environment());
    }
    static std::string shown(ViewHost& host, const std::string& id) {
        return query::shownText(uitest::one(host.screen(), id));
    }
};

// A counter whose state lives in the view.
struct Counter {
    int step = 1;
    View body(const EnvironmentValues&) const {
        auto count = ui::State<int>("count", 0);
        int by = step;
        return ui::VStack({ui::Verbatim(std::to_string(count.get())).view().identifier("count"),
                           ui::Button("Add", [count, by] { count.set(count.get() + by); }),
                           ui::disabled(ui::Button("Never", [count] { count.set(-100); }), true)});
    }
};

TEST_F(ViewHostTest, StateSurvivesEvaluationsAndEachPlaceHasItsOwn) {
    auto screen = host([] {
        return ui::HStack({ui::Component("Counter", Counter{1}).identifier("a"),
                           ui::Component("Counter", Counter{10}).identifier("b")});
    });
    EXPECT_TRUE(screen->tap("Add"));  // by title: the first button titled so
    EXPECT_TRUE(screen->tap("Add"));
    EXPECT_EQ(query::shownText(*query::findAll(screen->screen(), query::identifier("count"))[0]), "2");
    EXPECT_EQ(query::shownText(*query::findAll(screen->screen(), query::identifier("count"))[1]), "0");
    EXPECT_FALSE(screen->tap("Never")) << "a disabled button takes nothing";
    EXPECT_EQ(query::shownText(*query::findAll(screen->screen(), query::identifier("count"))[0]), "2");
    EXPECT_FALSE(screen->tap("no such thing"));
}

TEST_F(ViewHostTest, ToggleFlipsItsBinding) {
    auto isOn = Binding<bool>::variable(false);
    auto screen = host([isOn] { return ui::Toggle("Sound", isOn).identifier("toggle"); });
    EXPECT_TRUE(screen->tap("toggle"));
    EXPECT_TRUE(isOn.get());
    EXPECT_TRUE(screen->tap("Sound"));
    EXPECT_FALSE(isOn.get());
}

TEST_F(ViewHostTest, CrownMovesTheFocusedBindingWithinItsRangeOrWraps) {
    struct Case {
        bool continuous;
        double turns;
        double expected;
    } cases[] = {{false, 2, 4}, {false, 10, 10}, {false, -10, 0}, {true, 12, 4}};
    for (const auto& c : cases) {
        auto value = Binding<double>::variable(2);
        auto screen = host([value, c] {
            return ui::digitalCrownRotation(ui::focusable(ui::Verbatim("x").view()), value, 0, 10, 1,
                                            I::CrownSensitivity::medium, c.continuous, true);
        });
        EXPECT_TRUE(screen->rotateCrown(c.turns));
        EXPECT_DOUBLE_EQ(value.get(), c.expected) << c.continuous << " " << c.turns;
    }
}

TEST_F(ViewHostTest, CrownTurnsTheFocusedWheelAndDragsScrollOrSelect) {
    auto first = Binding<int>::variable(2), second = Binding<int>::variable(20);
    auto focusSecond = Binding<bool>::variable(true);
    auto dragged = std::make_shared<int>(0);
    auto screen = host([=] {
        auto rows = [](int base) {
            std::vector<std::pair<int, View>> r;
            for (int i = 0; i < 5; ++i) r.emplace_back(base + i, ui::Verbatim(std::to_string(base + i)).view());
            return r;
        };
        I::DragGesture drag;
        drag.minimumDistance = 10;
        drag.simultaneous = true;
        drag.onChanged = [dragged](double, double) { ++*dragged; };
        return ui::HStack(
            {ui::focused(ui::WheelPicker(first, rows(0)), Binding<bool>::constant(false)).identifier("w1"),
             ui::gesture(ui::focused(ui::WheelPicker(second, rows(20)), focusSecond), drag).identifier("w2")});
    });
    EXPECT_TRUE(screen->rotateCrown(1));
    EXPECT_EQ(second.get(), 21);
    EXPECT_EQ(first.get(), 2);
    EXPECT_TRUE(screen->rotateCrown(10));
    EXPECT_EQ(second.get(), 24) << "a wheel stops at its last row";
    // Dragging up by two rows scrolls forward; the simultaneous gesture sees it too.
    EXPECT_TRUE(screen->drag("w1", 0, -74));
    EXPECT_EQ(first.get(), 4);
    EXPECT_TRUE(screen->drag("w2", 0, 37));
    EXPECT_EQ(second.get(), 23);
    EXPECT_EQ(*dragged, 1);
    EXPECT_FALSE(screen->drag("w2", 0, 5)) << "too short for the gesture and less than half a row";
}

TEST_F(ViewHostTest, PagesTurnBySwipeOrCrownAndStopAtTheEnds) {
    auto selection = Binding<std::string>::variable("b");
    auto screen = host([selection] {
        std::vector<std::pair<std::string, View>> pages;
        for (std::string tag : {"a", "b", "c"}) pages.emplace_back(tag, ui::Verbatim("page " + tag).view());
        return ui::TabView(selection, I::PageStyle::carousel, pages);
    });
    EXPECT_EQ(shown(*screen, "page.b"), "page b");
    EXPECT_TRUE(screen->swipe(1));
    EXPECT_EQ(selection.get(), "c");
    EXPECT_FALSE(screen->swipe(1));
    EXPECT_TRUE(screen->rotateCrown(-2));
    EXPECT_EQ(selection.get(), "a");
    EXPECT_EQ(shown(*screen, "page.a"), "page a");
}

struct SheetPage {
    View body(const EnvironmentValues&) const {
        auto shown = ui::State<bool>("shown", false);
        View base = ui::Button("Open", [shown] { shown.set(true); });
        base = ui::navigationTitle(base, Text::verbatim("Home"));
        return ui::sheet(base, shown, [] { return ui::Component("Editor", Editor{}); });
    }
    struct Editor {
        View body(const EnvironmentValues&) const {
            auto value = ui::State<int>("value", 1);
            auto dismiss = ui::dismissAction();
            View content =
                ui::VStack({ui::Verbatim("value " + std::to_string(value.get())).view().identifier("value"),
                            ui::Button("More", [value] { value.set(value.get() + 1); }), ui::Button("Close", dismiss)});
            return ui::toolbar(ui::navigationTitle(content, Text::verbatim("Editor")), I::ToolbarPlacement::bottomBar,
                               {ui::Verbatim("bar").view().identifier("barItem")});
        }
    };
};

TEST_F(ViewHostTest, SheetsShowOverTheScreenAndLoseTheirStateWhenClosed) {
    auto screen = host([] { return ui::Component("SheetPage", SheetPage{}); });
    EXPECT_EQ(screen->presentationDepth(), 0);
    EXPECT_EQ(shown(*screen, "host.titleBar"), "Home");
    EXPECT_TRUE(screen->tap("Open"));
    EXPECT_EQ(screen->presentationDepth(), 1);
    EXPECT_EQ(shown(*screen, "host.titleBar"), "Editor");
    EXPECT_EQ(shown(*screen, "host.bottomBar"), "bar");
    EXPECT_TRUE(screen->tap("More"));
    EXPECT_EQ(shown(*screen, "value"), "value 2");
    EXPECT_TRUE(screen->tap("Close"));
    EXPECT_EQ(screen->presentationDepth(), 0);
    EXPECT_TRUE(screen->tap("Open"));
    EXPECT_EQ(shown(*screen, "value"), "value 1") << "a sheet opens with fresh state";
}

TEST_F(ViewHostTest, ItemSheetClosesBySettingTheItemToNone) {
    auto item = Binding<std::optional<std::string>>::variable(std::string("x"));
    auto screen = host([item] {
        return ui::sheet(ui::EmptyView(), item,
                         [](std::string value) { return ui::Button("Done " + value, ui::dismissAction()); });
    });
    EXPECT_EQ(screen->presentationDepth(), 1);
    EXPECT_TRUE(screen->tap("Done x"));
    EXPECT_FALSE(item.get().has_value());
}

TEST_F(ViewHostTest, AppearRunsOnceAndChangeRunsWhenTheValueChanges) {
    auto appeared = std::make_shared<int>(0), changed = std::make_shared<int>(0);
    auto value = Binding<int>::variable(1);
    auto screen = host([=] {
        View view = ui::Button("Bump", [value] { value.set(value.get() + 1); });
        view = ui::onAppear(view, [appeared] { ++*appeared; });
        return ui::onChange(view, std::to_string(value.get()), [changed] { ++*changed; });
    });
    screen->update();
    EXPECT_EQ(*appeared, 1);
    EXPECT_EQ(*changed, 0);
    screen->tap("Bump");
    screen->tap("Bump");
    EXPECT_EQ(*appeared, 1);
    EXPECT_EQ(*changed, 2);
}

TEST_F(ViewHostTest, ObservedObjectsReEvaluateAndAnimationsAreRecorded) {
    struct Model {
        int value = 0;
        ObservableObjectPublisher publisher;
        ObservableObjectPublisher& objectWillChange() { return publisher; }
    };
    auto model = std::make_shared<Model>();
    auto screen = host([model] {
        return ui::observedObject(ui::Button(Text::verbatim(std::to_string(model->value)).view(),
                                             [] { ui::withAnimation("linear(0.1)", [] {}); })
                                      .identifier("button"),
                                  model);
    });
    EXPECT_EQ(shown(*screen, "button"), "0");
    model->value = 5;
    model->publisher.send();
    EXPECT_EQ(shown(*screen, "button"), "5");
    screen->tap("button");
    EXPECT_EQ(screen->animations(), std::vector<std::string>{"linear(0.1)"});
}

TEST_F(ViewHostTest, MixedFontRunsKeepTheirFonts) {
    Text text = Text::verbatim("2").font(Font::systemFont(35, Font::Weight::semibold)) +
                Text::verbatim("h").font(Font::systemFont(17, Font::Weight::medium));
    auto runs = text.shownRuns(uitest::environment());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].second.font->pointSize(), 35);
    EXPECT_EQ(runs[1].second.font->pointSize(), 17);
    auto screen = host([text] { return text.view().identifier("t"); });
    EXPECT_EQ(shown(*screen, "t"), "2h");
    EXPECT_TRUE(screen->render().has_value());
}

}  // namespace
