// Navigation in the view host: pushes by hidden links bound to flags, going back,
// page views with an integer selection, sheets that follow their binding and may
// refuse the person's dismissal, coloured titles and the scene phase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UITestSupport.hpp"
#include "platform/ui/Navigation.hpp"
#include "platform/ui/ViewHost.hpp"

using namespace platform;
namespace I = platform::interactions;

namespace {

class NavigationTest : public testsupport::PlatformTest {
protected:
    std::unique_ptr<ViewHost> host(std::function<View()> root) {
        return std::make_unique<ViewHost>(std::move(root), Size{176, 215}, uitest::environment());
    }
    static std::string shown(ViewHost& host, const std::string& id) {
        return query::shownText(uitest::one(host.screen(), id));
    }
    static bool has(ViewHost& host, const std::string& id) {
        return query::findOne(host.screen(), query::identifier(id)) != nullptr;
    }
};

// A list whose row raises a flag that a hidden link follows; the detail keeps a counter.
struct ListPage {
    Binding<bool> pushed;
    View body(const EnvironmentValues&) const {
        auto flag = pushed;
        View list = ui::VStack({ui::Button("Row", [flag] { flag.set(true); }), ui::NavigationLink(flag, [] {
                                    return ui::Component("Detail", Detail{});
                                })});
        return ui::NavigationStack(ui::navigationTitle(list, Text::verbatim("List")));
    }
    struct Detail {
        View body(const EnvironmentValues&) const {
            auto taps = ui::State<int>("taps", 0);
            auto dismiss = ui::dismissAction();
            View content = ui::VStack({ui::Verbatim("taps " + std::to_string(taps.get())).view().identifier("taps"),
                                       ui::Button("Tap", [taps] { taps.set(taps.get() + 1); }),
                                       ui::Button("Leave", dismiss)});
            return ui::navigationTitle(content, Text::verbatim("Detail"), Color::rgb(0.2, 0.6, 1));
        }
    };
};

TEST_F(NavigationTest, HiddenLinkPushesWhileItsFlagIsUpAndGoingBackLowersIt) {
    auto pushed = Binding<bool>::variable(false);
    auto screen = host([pushed] { return ui::Component("ListPage", ListPage{pushed}); });
    EXPECT_EQ(screen->navigationDepth(), 0);
    EXPECT_FALSE(screen->back()) << "nothing pushed";
    EXPECT_FALSE(has(*screen, "host.back"));

    EXPECT_TRUE(screen->tap("Row"));
    EXPECT_EQ(screen->navigationDepth(), 1);
    EXPECT_EQ(shown(*screen, "host.titleBar"), "Detail");
    EXPECT_TRUE(has(*screen, "host.back")) << "the pushed screen has its back button";
    EXPECT_TRUE(screen->tap("Tap"));
    EXPECT_EQ(shown(*screen, "taps"), "taps 1");

    EXPECT_TRUE(screen->back());
    EXPECT_FALSE(pushed.get()) << "going back writes false";
    EXPECT_EQ(screen->navigationDepth(), 0);
    EXPECT_EQ(shown(*screen, "host.titleBar"), "List");

    pushed.set(true);  // raised from outside the view
    screen->reload();
    EXPECT_EQ(screen->navigationDepth(), 1);
    EXPECT_EQ(shown(*screen, "taps"), "taps 0") << "a pushed screen opens with fresh state";
    EXPECT_TRUE(screen->tap("host.back"));
    EXPECT_FALSE(pushed.get());
    EXPECT_TRUE(screen->tap("Row"));
    EXPECT_TRUE(screen->tap("Leave")) << "the environment's dismiss pops a pushed screen";
    EXPECT_FALSE(pushed.get());
    EXPECT_EQ(screen->navigationDepth(), 0);
}

TEST_F(NavigationTest, PushedScreenMayHideItsBackButton) {
    // The pushed screen hides its back button while its flag says so; hidden from
    // its own content or from deep inside it, the bar and the back action follow.
    struct Case {
        const char* name;
        bool hidden;
        bool nested;
    } cases[] = {{"shown", false, false}, {"hidden", true, false}, {"hidden deep inside", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pushed = Binding<bool>::variable(true);
        auto hide = Binding<bool>::variable(c.hidden);
        const bool nested = c.nested;
        auto screen = host([pushed, hide, nested] {
            View done = ui::Button("Done", [pushed] { pushed.set(false); });
            View detail = nested ? ui::VStack({ui::navigationBarBackButtonHidden(done, hide.get())})
                                 : ui::navigationBarBackButtonHidden(ui::VStack({done}), hide.get());
            detail = ui::navigationTitle(detail, Text::verbatim("Detail"), Color::white());
            return ui::NavigationStack(
                ui::VStack({ui::Verbatim("root").view(), ui::NavigationLink(pushed, [detail] { return detail; })}));
        });
        ASSERT_EQ(screen->navigationDepth(), 1);
        EXPECT_EQ(has(*screen, "host.back"), !c.hidden);
        EXPECT_EQ(shown(*screen, "host.titleBar"), "Detail") << "the title stays";
        EXPECT_EQ(screen->back(), !c.hidden);
        if (c.hidden) {
            EXPECT_TRUE(pushed.get()) << "the back action leaves a screen without back button";
            hide.set(false);  // the screen shows its button again
            screen->reload();
            EXPECT_TRUE(has(*screen, "host.back"));
            EXPECT_TRUE(screen->tap("Done")) << "its own action still pops it";
        }
        EXPECT_FALSE(pushed.get());
        EXPECT_EQ(screen->navigationDepth(), 0);
    }
}

TEST_F(NavigationTest, ScreenBackInFrontAfterAPopAppearsAgainButNotUnderASheet) {
    auto pushed = Binding<bool>::variable(false);
    auto sheet = Binding<bool>::variable(false);
    auto appeared = std::make_shared<int>(0);
    auto screen = host([pushed, sheet, appeared] {
        View root = ui::VStack(
            {ui::Verbatim("root").view(), ui::NavigationLink(pushed, [] { return ui::Verbatim("detail").view(); })});
        root = ui::onAppear(root, [appeared] { ++*appeared; });
        root = ui::sheet(root, sheet, [] { return ui::Verbatim("sheet").view(); });
        return ui::NavigationStack(root);
    });
    screen->update();
    EXPECT_EQ(*appeared, 1);
    pushed.set(true);
    screen->reload();
    EXPECT_EQ(*appeared, 1) << "pushing over the screen does not show it";
    EXPECT_TRUE(screen->back());
    EXPECT_EQ(*appeared, 2) << "back in front after the pop";
    sheet.set(true);
    screen->reload();
    sheet.set(false);
    screen->reload();
    EXPECT_EQ(*appeared, 2) << "a sheet only covers the screen";
}

TEST_F(NavigationTest, LinkOutsideAStackPushesNothing) {
    auto pushed = Binding<bool>::variable(true);
    auto screen = host([pushed] {
        return ui::VStack({ui::Verbatim("root").view(), ui::NavigationLink(pushed, [] { return ui::EmptyView(); })});
    });
    EXPECT_EQ(screen->presentationDepth(), 0);
    EXPECT_TRUE(pushed.get());
}

TEST_F(NavigationTest, ColouredTitleKeepsItsColourInTheTitleBar) {
    auto pushed = Binding<bool>::variable(true);
    auto screen = host([pushed] { return ui::Component("ListPage", ListPage{pushed}); });
    const auto* title = query::findOne(uitest::one(screen->screen(), "host.titleBar"), query::text("Detail"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(query::foregroundColor(*title), Color::rgb(0.2, 0.6, 1));
}

TEST_F(NavigationTest, IntegerPagersTurnBySwipeAndShowWhereTheyStand) {
    struct Case {
        I::PageStyle style;
        const char* name;
    };
    for (const Case& c : {Case{I::PageStyle::page, "horizontal"}, Case{I::PageStyle::verticalPage, "vertical"}}) {
        SCOPED_TRACE(c.name);
        auto selection = Binding<int>::variable(1);
        auto screen = host([selection, style = c.style] {
            return ui::TabView(selection, style,
                               {{0, ui::Verbatim("zero").view()},
                                {1, ui::Verbatim("one").view()},
                                {2, ui::Verbatim("two").view()}});
        });
        EXPECT_EQ(shown(*screen, "page.1"), "one");
        EXPECT_TRUE(screen->swipe(1));
        EXPECT_EQ(selection.get(), 2);
        EXPECT_FALSE(screen->swipe(1)) << "the last page";
        EXPECT_TRUE(screen->swipe(-2));
        EXPECT_EQ(selection.get(), 0);
        EXPECT_EQ(shown(*screen, "page.0"), "zero");
        const auto& indicator = uitest::one(screen->screen(), "pageIndicator");
        const Rect frame = indicator.frame;
        if (c.style == I::PageStyle::page)
            EXPECT_GT(frame.size.width, frame.size.height);
        else
            EXPECT_GT(frame.size.height, frame.size.width);
        selection.set(1);  // set from outside
        screen->reload();
        EXPECT_EQ(shown(*screen, "page.1"), "one");
    }
}

TEST_F(NavigationTest, NamedPagersShowTheirDotsButACarouselShowsNone) {
    namespace I = platform::interactions;
    struct Case {
        I::PageStyle style;
        std::size_t dots;  // 0: no indicator
    };
    for (const Case& c : {Case{I::PageStyle::page, 3}, Case{I::PageStyle::verticalPage, 3},
                          Case{I::PageStyle::carousel, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto selection = Binding<std::string>::variable("b");
        auto screen = host([selection, style = c.style] {
            return ui::TabView(selection, style,
                               {{"a", ui::Verbatim("first").view()},
                                {"b", ui::Verbatim("second").view()},
                                {"c", ui::Verbatim("third").view()}});
        });
        const auto indicators =
            platform::query::findAll(screen->screen(), platform::query::identifier("pageIndicator"));
        if (c.dots == 0) {
            EXPECT_TRUE(indicators.empty());
            continue;
        }
        ASSERT_EQ(indicators.size(), 1u);
        const auto circles = platform::query::findAll(*indicators[0], platform::query::kind("Circle"));
        EXPECT_EQ(circles.size(), c.dots);
        ASSERT_TRUE(screen->swipe(1));
        EXPECT_EQ(selection.get(), "c");
        EXPECT_EQ(platform::query::findAll(screen->screen(), platform::query::identifier("pageIndicator")).size(), 1u);
    }
}

TEST_F(NavigationTest, SheetFollowsItsBindingAndMayRefuseThePersonsDismissal) {
    auto presented = Binding<bool>::variable(false);
    auto locked = Binding<bool>::variable(false);
    auto screen = host([presented, locked] {
        return ui::sheet(ui::Verbatim("base").view(), presented, [locked] {
            return ui::interactiveDismissDisabled(ui::Button("Close", ui::dismissAction()), locked.get());
        });
    });
    EXPECT_FALSE(screen->dismissSheet()) << "no sheet";
    presented.set(true);
    screen->reload();
    EXPECT_EQ(screen->presentationDepth(), 1);
    EXPECT_TRUE(screen->dismissSheet());
    EXPECT_FALSE(presented.get()) << "dismissal writes the binding back";
    EXPECT_EQ(screen->presentationDepth(), 0);

    locked.set(true);
    presented.set(true);
    screen->reload();
    EXPECT_FALSE(screen->dismissSheet()) << "interactive dismissal is off";
    EXPECT_TRUE(presented.get());
    EXPECT_TRUE(screen->tap("Close")) << "its own action still closes it";
    EXPECT_FALSE(presented.get());

    presented.set(true);
    screen->reload();
    EXPECT_EQ(screen->presentationDepth(), 1);
    presented.set(false);  // the binding falls: the sheet closes
    screen->reload();
    EXPECT_EQ(screen->presentationDepth(), 0);
}

TEST_F(NavigationTest, SheetOverAPushedScreenClosesBeforeGoingBack) {
    auto pushed = Binding<bool>::variable(true);
    auto sheet = Binding<bool>::variable(true);
    auto screen = host([pushed, sheet] {
        return ui::NavigationStack(ui::NavigationLink(pushed, [sheet] {
            return ui::sheet(ui::Verbatim("detail").view(), sheet, [] { return ui::Verbatim("sheet").view(); });
        }));
    });
    EXPECT_EQ(screen->presentationDepth(), 2);
    EXPECT_EQ(screen->navigationDepth(), 1);
    EXPECT_FALSE(screen->back()) << "the sheet is on top";
    EXPECT_TRUE(screen->dismissSheet());
    EXPECT_TRUE(screen->back());
    EXPECT_FALSE(pushed.get());
    EXPECT_EQ(screen->presentationDepth(), 0);
}

// Shows the scene phase and records each change of it.
struct PhaseLabel {
    std::shared_ptr<std::vector<std::string>> changes;
    View body(const EnvironmentValues& env) const {
        std::string phase = env.scenePhase == ScenePhase::active     ? "active"
                            : env.scenePhase == ScenePhase::inactive ? "inactive"
                                                                     : "background";
        auto into = changes;
        return ui::onChange(ui::Verbatim(phase).view().identifier("phase"), phase,
                            [into, phase] { into->push_back(phase); });
    }
};

TEST_F(NavigationTest, ScenePhaseReachesTheViewsAndItsChangeRunsHooks) {
    auto changes = std::make_shared<std::vector<std::string>>();
    auto screen = host([changes] { return ui::Component("PhaseLabel", PhaseLabel{changes}); });
    EXPECT_EQ(shown(*screen, "phase"), "active");
    auto env = screen->environment();
    env.scenePhase = ScenePhase::inactive;
    screen->setEnvironment(env);
    EXPECT_EQ(shown(*screen, "phase"), "inactive");
    EXPECT_EQ(*changes, std::vector<std::string>{"inactive"});
}

TEST_F(NavigationTest, PushedScreenRendersWithItsTitleBar) {
    auto pushed = Binding<bool>::variable(true);
    auto screen = host([pushed] { return ui::Component("ListPage", ListPage{pushed}); });
    auto image = screen->render(2);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 176);
    if (const char* out = std::getenv("DORVANE_UI_PNG_DIR")) image->writePNG(std::filesystem::path(out) / "pushed.png");
    const auto& bar = uitest::one(screen->screen(), "host.titleBar");
    EXPECT_LT(bar.frame.origin.y, 10);
    EXPECT_TRUE(has(*screen, "host.back"));
}

}  // namespace
