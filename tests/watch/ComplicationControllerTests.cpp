// The complication data source: its descriptors, the current entries and gallery
// samples of the six kinds in every family, the running focus drawn in every
// family, the server's reloads asking it, and the gallery the watch host draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "WatchTestSupport.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/watch/ComplicationRendering.hpp"
#include "watch/app/ComplicationGallery.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/complications/ComplicationController.hpp"
#include "watch/complications/ComplicationFocusSession.hpp"
#include "watch/focus/FocusSession.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::Complication;
using platform::ComplicationFamily;
using platform::ComplicationGaugeProvider;
using platform::ComplicationImageProvider;
using platform::ComplicationTemplate;
using platform::ComplicationTimelineEntry;
using Family = ComplicationFamily;

namespace {

// Each case starts from the same fixed state: the main bundle is the application's, the clock
// reads 9:45, and origin keeps that instant. TearDown clears the shared focus session and detaches
// the server's data source, so no session or controller from one case leaks into the next.
class ComplicationControllerTest : public watchtest::WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        platform::Bundle::setMain(ostrevinBundle());
        // origin is taken after the clock is set, so origin and clock->now() agree until running()
        // or the gallery moves the clock.
        clock->set(watchtest::at(9, 45));
        origin = clock->now();
    }
    void TearDown() override {
        // These shared singletons outlive the fixture, so they are reset before the base teardown
        // runs.
        ComplicationFocusSession::current().reset();
        platform::ComplicationServer::sharedInstance().setDataSource(nullptr);
        WatchTest::TearDown();
    }
    // The same shared store the controller reads from, so what a case writes here is what the
    // controller answers with.
    WatchDatabase& db() { return WatchDatabase::shared(); }
    // Writes the tags' raw values as one plist array under "Watch.focus.tags". Each call replaces
    // the stored list: storing only {read} later drops Work, and the controller then answers as if
    // Work had never existed.
    void storeTags(const std::vector<WatchFocusTag>& tags) {
        platform::PlistArray raw;
        for (const auto& tag : tags) raw.emplace_back(tag.rawValue());
        db().focus().saveModuleData({{"Watch.focus.tags", raw}});
    }
    // The family is passed as its platform name, so a case can also build a complication whose
    // family string the platform does not know, as in {"screenTime", "watchFace", {}}. userInfo
    // carries the "tagID" for per-tag kinds.
    static Complication of(const std::string& identifier, Family family, platform::PlistDictionary userInfo = {}) {
        return {identifier, std::string(platform::complicationFamilyName(family)), std::move(userInfo)};
    }
    // Wraps getCurrentTimelineEntry. It checks that the handler runs exactly once, even when there
    // is no entry, and that any entry it gives is dated at the clock's current time. It returns
    // nullopt when the handler gave nothing.
    std::optional<ComplicationTimelineEntry> entry(const Complication& complication) {
        int calls = 0;
        std::optional<ComplicationTimelineEntry> answer;
        controller.getCurrentTimelineEntry(complication, [&](const auto& given) {
            ++calls;
            answer = given;
        });
        EXPECT_EQ(calls, 1) << complication.identifier;
        if (answer) {
            EXPECT_EQ(answer->date, clock->now()) << "dated now";
        }
        return answer;
    }
    // Only the template matters for most checks. A missing entry stays nullopt, so callers can
    // assert on it.
    std::optional<ComplicationTemplate> current(const Complication& complication) {
        auto answer = entry(complication);
        return answer ? std::optional(answer->complicationTemplate) : std::nullopt;
    }
    // Gallery samples go through getLocalizableSampleTemplate. They are checked for a single
    // handler call but not for a date, because a sample is a bare template and not a timeline
    // entry.
    std::optional<ComplicationTemplate> sample(const Complication& complication) {
        int calls = 0;
        std::optional<ComplicationTemplate> answer;
        controller.getLocalizableSampleTemplate(complication, [&](const auto& given) {
            ++calls;
            answer = given;
        });
        EXPECT_EQ(calls, 1) << complication.identifier;
        return answer;
    }
    // Evaluates a slot's text at the current clock time. preferShort asks for the short form, e.g.
    // "1.5" instead of "1.5h". A missing slot reads "(none)", so a failed comparison prints a
    // readable value instead of dereferencing null.
    std::string shown(const ComplicationTemplate& made, const std::string& slot, bool preferShort = false) {
        const auto* provider = made.text(slot);
        return provider ? provider->textAt(clock->now(), preferShort) : "(none)";
    }
    // A session on the tag, started `seconds` ago and ticked now.
    std::shared_ptr<FocusSession> running(const std::string& tagID, const FocusType& type, double seconds) {
        auto session = FocusSession::make();
        // The clock is moved back before start so the session's start lies `seconds` in the past.
        // It is then returned to origin and ticked, so the session's state reflects that elapsed
        // time. For example, 600 s into Work's 1500 s pomodoro leaves 900 s, shown as "15:00".
        clock->set(origin - seconds);
        session->start(tagID, type);
        clock->set(origin);
        session->tick();
        return session;
    }

    // One controller per case, called directly. The server cases install their own shared
    // instances as data source.
    ComplicationController controller;
    platform::Date origin;
    // The tag with id "default" and the true flag. The descriptors leave it out of the per-tag
    // kinds, and the recent-focus sample names it as "Focus".
    WatchFocusTag focusTag{"default",    "Focus",     std::nullopt, true, FocusType::countdown(1500),
                           std::nullopt, std::nullopt};
    // Work has an emoji, so it is drawn with text templates and its title shows as "💼Work". Not
    // started, its pomodoro reads "25:00, 05:00" from its 1500 s and 300 s lengths.
    WatchFocusTag work{"w",          "Work",      "💼", false, FocusType::pomodoro(1500, 300, 4, 900, false),
                       std::nullopt, std::nullopt};
    // Read has no emoji and a 1800 s countdown, so not started it reads "30:00" and takes the
    // image variants of the templates.
    WatchFocusTag read{"r", "Read", std::nullopt, false, FocusType::countdown(1800), std::nullopt, std::nullopt};
};

TEST_F(ComplicationControllerTest, FiveDescriptorsThenOnePerTagThatIsNotTheDefault) {
    // Collects the list the controller hands back and checks the handler is called exactly once
    // per request.
    auto descriptors = [&] {
        std::vector<platform::ComplicationDescriptor> given;
        int calls = 0;
        controller.getComplicationDescriptors([&](const auto& list) {
            given = list;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return given;
    };
    // With no tags stored there are exactly five fixed kinds, in this order, with empty userInfo.
    // Only recentFocus (index 3) is limited to two families; every other kind supports all twelve.
    auto none = descriptors();
    ASSERT_EQ(none.size(), 5u);
    const char* identifiers[] = {"screenTime", "pickups", "sleepTime", "recentFocus", "startFocus"};
    const char* names[] = {"Screen Time", "Pickups", "Sleep", "Last Focus", "Start Focus"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(none[i].identifier, identifiers[i]);
        EXPECT_EQ(none[i].displayName, names[i]);
        EXPECT_TRUE(none[i].userInfo.empty());
        EXPECT_EQ(none[i].supportedFamilies.size(), i == 3 ? 2u : 12u) << identifiers[i];
    }
    EXPECT_EQ(none[3].supportedFamilies, (std::vector<Family>{Family::modularLarge, Family::graphicRectangular}));

    // The default tag is skipped, so Work and Read add two descriptors after the fixed five, in
    // stored order. Each is "startFocusForTag" plus the tag id, named "Focus on " plus the title,
    // and carries the id as a string under "tagID".
    storeTags({focusTag, work, read});
    auto withTags = descriptors();
    ASSERT_EQ(withTags.size(), 7u);
    EXPECT_EQ(withTags[5].identifier, "startFocusForTagw");
    EXPECT_EQ(withTags[5].displayName, "Focus on Work");
    EXPECT_EQ(withTags[5].userInfo, (platform::PlistDictionary{{"tagID", std::string("w")}}));
    EXPECT_EQ(withTags[6].identifier, "startFocusForTagr");
    // A title is shown as it stands, never read as a format.
    WatchFocusTag odd{"p", "100%@ %d", std::nullopt, false, FocusType::addTime(), std::nullopt, std::nullopt};
    // The percent signs and %d pass straight into the display name.
    storeTags({odd});
    EXPECT_EQ(descriptors().back().displayName, "Focus on 100%@ %d");
    // The full tag list is stored again so the server's reload below can be compared with
    // withTags.
    storeTags({focusTag, work, read});

    // The server asks the data source when the descriptors are reloaded.
    auto& server = platform::ComplicationServer::sharedInstance();
    // A separate controller serves as the server's data source. The server holds no descriptors
    // until a reload makes it ask that source.
    auto source = std::make_shared<ComplicationController>();
    server.setDataSource(source);
    EXPECT_FALSE(server.descriptors().has_value());
    server.reloadComplicationDescriptors();
    EXPECT_EQ(server.descriptors(), withTags);
}

TEST_F(ComplicationControllerTest, MetricFiguresAgainstTheirGoals) {
    // One row per goal case: the stored figure, the expected long and short texts, and the
    // expected gauge fill.
    struct Case {
        const char* identifier;
        double goal;
        std::optional<double> today;
        const char* text;
        const char* shortText;
        double fill;
    };
    // The fill is today's figure over the goal, capped at 1. For example, 5400/7200 = 0.75, while
    // 9000/7200 clamps to 1. Seconds show as hours with one decimal, so 5400 s reads "1.5h".
    // Pickups show as a whole count. A goal of zero or below reads "--" on a full ring.
    const Case cases[] = {
        {"screenTime", 7200, 5400, "1.5h", "1.5", 0.75},
        {"screenTime", 7200, 9000, "2.5h", "2.5", 1},
        {"screenTime", 7200, std::nullopt, "0.0h", "0.0", 0},  // a missing figure counts as 0
        {"screenTime", 0, 5400, "--", "--", 1},                // no goal: "--" on a full ring
        {"sleepTime", 28800, 21600, "6.0h", "6.0", 0.75},
        {"sleepTime", -60, 21600, "--", "--", 1},
        {"pickups", 60, 45, "45", "45", 0.75},
        {"pickups", 60, 90, "90", "90", 1},
        {"pickups", 0, 50, "--", "--", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.identifier) + " goal " + std::to_string(c.goal));
        // A fresh record dated at origin per case. Only the case's own figure and goal are set,
        // and the record is stored as today's before the templates are asked for.
        ScreenTimeData today(origin);
        const std::string id = c.identifier;
        if (id == "screenTime") {
            today.screenTime = c.today;
            db().settings().screenTimeGoal.setWrappedValue(c.goal);
        } else if (id == "sleepTime") {
            today.sleepTime = c.today;
            db().settings().sleepTimeGoal.setWrappedValue(c.goal);
        } else {
            // Pickups are stored as an integer count. A missing figure leaves the field as the
            // record was made.
            if (c.today) today.pickupTimes = static_cast<std::int64_t>(*c.today);
            db().settings().pickupGoal.setWrappedValue(static_cast<std::int64_t>(c.goal));
        }
        db().screenTime().screenTimeOfToday.setWrappedValue(today);

        // The circular family uses an open gauge whose centre text carries the figure and whose
        // gauge spans locations 0 and 1 with the same fill as the ring below.
        auto circular = current(of(c.identifier, Family::graphicCircular));
        ASSERT_TRUE(circular);
        EXPECT_EQ(circular->className(), "GraphicCircularOpenGaugeImage");
        EXPECT_EQ(shown(*circular, "centerTextProvider"), c.text);
        EXPECT_EQ(shown(*circular, "centerTextProvider", true), c.shortText);
        EXPECT_NEAR(circular->slots().gauge->fillFraction, c.fill, 1e-6);
        EXPECT_EQ(circular->slots().gauge->locations, (std::vector<double>{0, 1}));
        auto ring = current(of(c.identifier, Family::modularSmall));
        EXPECT_NEAR(*ring->slots().fillFraction, c.fill, 1e-6);
        EXPECT_EQ(ring->slots().ringStyle, platform::ComplicationRingStyle::closed);
        // The large utilitarian line joins the kind's title and the figure with " · ". Pickups
        // carry no short text there, while both time kinds do.
        auto large = current(of(c.identifier, Family::utilitarianLarge));
        const std::string title = id == "screenTime" ? "Screen Time" : id == "sleepTime" ? "Sleep" : "Pickups";
        EXPECT_EQ(shown(*large, "textProvider"), title + " · " + c.text);
        EXPECT_EQ(large->text("textProvider")->shortText.has_value(), id != "pickups") << "pickups have no short text";
    }
    // The kinds' colours: a two-colour gauge, light to main, and the header in the main colour.
    auto sleep = current(of("sleepTime", Family::graphicCorner));
    EXPECT_EQ(sleep->slots().gauge->colors, (std::vector<platform::Color>{UIColor::hex98C2FF(), UIColor::hex3C8CFF()}));
    auto modular = current(of("screenTime", Family::modularLarge));
    EXPECT_EQ(modular->text("headerTextProvider")->tintColor, UIColor::hexFE9A6B());
    EXPECT_EQ(UIColor::hexFE9A6B(), platform::Color::rgb24(0xFF7E3A));
    // The modular large template itself carries a near-white tint, separate from the header's
    // colour.
    EXPECT_EQ(modular->tintColor(), platform::Color::white(0.99, 1));
}

TEST_F(ComplicationControllerTest, EveryFamilyOfTheMetricKindsWithItsImages) {
    // A goal is stored so the screen-time gauges have something to measure against across every
    // family.
    db().settings().screenTimeGoal.setWrappedValue(7200);
    struct Case {
        Family family;
        const char* className;
        const char* slot;
        const char* screenTimeImage;
        const char* pickupImage;
    };
    // Per family: the expected template class, the image slot if that family shows one, and the
    // screen-time and pickup image names. A null slot means no image is checked for that family.
    const Case cases[] = {
        {Family::modularSmall, "ModularSmallRingImage", "imageProvider", "complication.screentime19x19.template",
         "complication.pickups19x19"},
        {Family::modularLarge, "ModularLargeTallBody", nullptr, nullptr, nullptr},
        {Family::utilitarianSmall, "UtilitarianSmallFlat", "imageProvider", "complication.screentime11x11.template",
         "complication.pickups11x11"},
        {Family::utilitarianSmallFlat, "UtilitarianSmallFlat", "imageProvider", "complication.screentime11x11.template",
         "complication.pickups11x11"},
        {Family::utilitarianLarge, "UtilitarianLargeFlat", nullptr, nullptr, nullptr},
        {Family::circularSmall, "CircularSmallRingImage", "imageProvider", "complication.screentime22x22.template",
         "complication.pickups22x22"},
        {Family::extraLarge, "ExtraLargeRingImage", "imageProvider", "complication.screentime665x665.template",
         "complication.pickups665x665"},
        {Family::graphicCorner, "GraphicCornerGaugeImage", "imageProvider", "complication.screentime20x20",
         "complication.pickups20x20"},
        {Family::graphicBezel, "GraphicBezelCircularText", nullptr, nullptr, nullptr},
        {Family::graphicCircular, "GraphicCircularOpenGaugeImage", "bottomImageProvider",
         "complication.screentime11x11", "complication.pickups11x11"},
        {Family::graphicRectangular, "GraphicRectangularFullView", nullptr, nullptr, nullptr},
        {Family::graphicExtraLarge, "GraphicExtraLargeCircularOpenGaugeImage", "bottomImageProvider",
         "complication.screentime31x31", "complication.pickups31x31"},
    };
    // When this variable names a folder, each rendering is also written there as
    // "<identifier>.<family>.png" for inspection. Otherwise nothing is written.
    const char* out = std::getenv("DORVANE_COMPLICATION_PNG_DIR");  // to look at the pictures
    for (const auto& c : cases) {
        const std::string family(platform::complicationFamilyName(c.family));
        for (const char* identifier : {"screenTime", "pickups", "sleepTime"}) {
            auto made = current(of(identifier, c.family));
            ASSERT_TRUE(made) << identifier << " " << family;
            EXPECT_EQ(made->className(), c.className) << family;
            EXPECT_TRUE(made->serves(c.family));
            // Sleep's images are not checked here; only screen time and pickups are compared
            // against the table.
            if (c.slot && std::string(identifier) != "sleepTime") {
                const auto* image = made->image(c.slot);
                ASSERT_NE(image, nullptr);
                EXPECT_EQ(image->imageName, std::string(identifier) == "pickups" ? c.pickupImage : c.screenTimeImage);
                // Full-colour images carry a tinted one-piece form, except pickups' and the extra large one.
                if (image->kind == ComplicationImageProvider::Kind::fullColor) {
                    const bool tinted =
                        std::string(identifier) == "screenTime" && c.family != Family::graphicExtraLarge;
                    EXPECT_EQ(image->tintedImageProvider != nullptr, tinted) << identifier << " " << family;
                    if (tinted) {
                        EXPECT_EQ(image->tintedImageProvider->imageName, std::string(c.screenTimeImage) + ".template");
                    }
                }
                // Every named image is a resource of the application.
                EXPECT_TRUE(platform::Image::named(image->imageName, ostrevinBundle())) << image->imageName;
            }
            // Rendered at scale 2, so the picture is exactly twice the family's canvas width.
            auto rendered = platform::renderComplication(*made, c.family, clock->now(), watchEnvironment({}), 2);
            ASSERT_TRUE(rendered.image) << identifier << " " << family;
            EXPECT_EQ(rendered.image->pixelWidth(), platform::complicationCanvasSize(c.family).width * 2);
            if (out)
                rendered.image->writePNG(std::filesystem::path(out) /
                                         (std::string(identifier) + "." + family + ".png"));
        }
    }
}

TEST_F(ComplicationControllerTest, GallerySamples) {
    // Work is stored so the per-tag sample below has a tag to draw.
    storeTags({work});
    // Samples use fixed figures whatever the store holds: 45 pickups and "6.0h" of screen time,
    // each at a fill of 0.75.
    auto pickups = sample(of("pickups", Family::graphicCircular));
    EXPECT_EQ(shown(*pickups, "centerTextProvider"), "45");
    EXPECT_NEAR(pickups->slots().gauge->fillFraction, 0.75, 1e-6);
    auto screenTime = sample(of("screenTime", Family::graphicCircular));
    EXPECT_EQ(shown(*screenTime, "centerTextProvider"), "6.0h");
    EXPECT_EQ(shown(*screenTime, "centerTextProvider", true), "6.0");
    EXPECT_NEAR(screenTime->slots().gauge->fillFraction, 0.75, 1e-6);
    EXPECT_NEAR(*sample(of("sleepTime", Family::extraLarge))->slots().fillFraction, 0.75, 1e-6);
    // The sample chart is the sample week, whatever the store holds.
    EXPECT_EQ(sample(of("pickups", Family::graphicRectangular))->className(), "GraphicRectangularFullView");

    // The shortcut sample shows "Start Focus" over "00:00" and the localized quote, as the
    // gallery's picture of an idle focus.
    auto shortcut = sample(of("startFocus", Family::graphicRectangular));
    EXPECT_EQ(shortcut->className(), "GraphicRectangularStandardBody");
    EXPECT_EQ(shown(*shortcut, "headerTextProvider"), "Start Focus");
    EXPECT_EQ(shown(*shortcut, "body1TextProvider"), "00:00");
    EXPECT_EQ(shown(*shortcut, "body2TextProvider"), watchLocalized("Focus.Complication.Quote"));

    // The per-tag sample is the tag's shortcut even while a session runs for it.
    auto session = running("w", work.focusType(), 600);
    auto tagSample = sample(of("startFocusForTagw", Family::graphicRectangular, {{"tagID", std::string("w")}}));
    EXPECT_EQ(shown(*tagSample, "body1TextProvider"), "25:00, 05:00");

    // The recent focus sample names the no-tag tag, so it shows only when that tag is stored.
    auto recent = sample(of("recentFocus", Family::modularLarge));
    EXPECT_EQ(shown(*recent, "body1TextProvider"), "--");
    EXPECT_EQ(shown(*recent, "body2TextProvider"), "--");
    storeTags({focusTag, work});
    recent = sample(of("recentFocus", Family::graphicRectangular));
    EXPECT_EQ(shown(*recent, "body1TextProvider"), "Focus · 30m");
    EXPECT_EQ(shown(*recent, "body2TextProvider"), "9:00-9:30");
    // Recent focus has no template outside modular large and graphic rectangular, and an unknown
    // identifier has no sample at all.
    EXPECT_FALSE(sample(of("recentFocus", Family::graphicCircular)));
    EXPECT_FALSE(sample(of("weather", Family::graphicCircular)));
}

TEST_F(ComplicationControllerTest, RecentFocusTexts) {
    struct Case {
        double progress;
        const char* summary;
    };
    // The summary joins the tag title and the progress as hours and whole minutes, with minutes
    // truncated. For example, 7199.9 s reads "1h59m" and 59 s reads "0m". A full hour shows as
    // "1h0m". Negative and NaN progress read as "0m".
    const Case cases[] = {{5400, "Work · 1h30m"},   {1500, "Work · 25m"}, {3600, "Work · 1h0m"},      {59, "Work · 0m"},
                          {7199.9, "Work · 1h59m"}, {-30, "Work · 0m"},   {std::nan(""), "Work · 0m"}};
    for (const auto& c : cases) {
        WatchFocus focus(std::nullopt, "w", AbstractFocusType::countdown, std::nullopt, std::nullopt, c.progress, 0,
                         std::nullopt);
        EXPECT_EQ(ComplicationController::RecentFocus::summaryText(work, focus), c.summary) << c.progress;
    }

    storeTags({work});
    // A stored recent focus from 14:05 to 14:30 with 1500 s of progress reads "Work · 25m" on the
    // first body line.
    WatchFocus recent(std::nullopt, "w", AbstractFocusType::pomodoro, watchtest::at(14, 5), watchtest::at(14, 30), 1500,
                      1500, std::nullopt);
    db().focus().recentFocus.setWrappedValue(recent);
    auto rectangular = current(of("recentFocus", Family::graphicRectangular));
    EXPECT_EQ(rectangular->className(), "GraphicRectangularStandardBody");
    EXPECT_EQ(shown(*rectangular, "headerTextProvider"), "Last Focus");
    EXPECT_EQ(rectangular->text("headerTextProvider")->tintColor, UIColor::hex4BB1AC());
    EXPECT_EQ(shown(*rectangular, "body1TextProvider"), "Work · 25m");
    EXPECT_EQ(shown(*rectangular, "body2TextProvider"), "14:05-14:30");
    // With 24-hour format off, the same range reads "2:05PM-2:30PM", so the second line follows
    // the stored setting each time it is built.
    db().settings().using24HoursFormat.setWrappedValue(false);
    EXPECT_EQ(shown(*current(of("recentFocus", Family::modularLarge)), "body2TextProvider"), "2:05PM-2:30PM");

    // Without an end there is no second line.
    recent.end.reset();
    db().focus().recentFocus.setWrappedValue(recent);
    auto modular = current(of("recentFocus", Family::modularLarge));
    EXPECT_EQ(modular->className(), "ModularLargeStandardBody");
    EXPECT_EQ(modular->text("body2TextProvider"), nullptr);
    // A tag no longer stored, or no session at all: "--" on both lines.
    storeTags({read});
    EXPECT_EQ(shown(*current(of("recentFocus", Family::modularLarge)), "body1TextProvider"), "--");
    db().focus().recentFocus.setWrappedValue(std::nullopt);
    EXPECT_EQ(shown(*current(of("recentFocus", Family::modularLarge)), "body2TextProvider"), "--");
    // Every family other than the two supported ones gives no entry for recent focus.
    for (auto family : platform::allComplicationFamilies()) {
        if (family == Family::modularLarge || family == Family::graphicRectangular) continue;
        EXPECT_FALSE(current(of("recentFocus", family))) << platform::complicationFamilyName(family);
    }
}

TEST_F(ComplicationControllerTest, OneEntryNowAndNoFutureEntries) {
    // Per-tag identifiers are included with no tags stored and no userInfo; they still yield a
    // current entry.
    for (const char* identifier : {"screenTime", "startFocus", "startFocusForTagw", "recentFocus"}) {
        const auto complication = of(identifier, Family::modularLarge);
        // Past, present and future start dates and limits of 0, 1 and 100 all give nullopt through
        // a single handler call, so only the current entry is ever drawn.
        for (double after : {-86400.0, 0.0, 60.0, 86400.0})
            for (int limit : {0, 1, 100}) {
                int calls = 0;
                controller.getTimelineEntries(complication, origin + after, limit, [&](const auto& entries) {
                    ++calls;
                    EXPECT_FALSE(entries.has_value()) << identifier;
                });
                EXPECT_EQ(calls, 1);
            }
        int calls = 0;
        controller.getTimelineEndDate(complication, [&](const auto& end) {
            ++calls;
            EXPECT_FALSE(end.has_value());
        });
        // Both the end date and the privacy answers must arrive once each, which the shared count
        // of 2 checks.
        controller.getPrivacyBehavior(complication, [&](auto behaviour) {
            ++calls;
            EXPECT_EQ(behaviour, platform::ComplicationPrivacyBehavior::showOnLockScreen);
        });
        EXPECT_EQ(calls, 2);
        EXPECT_TRUE(entry(complication).has_value()) << identifier;
    }
    // An identifier of no known kind, or a family the platform does not have.
    EXPECT_FALSE(entry(of("weather", Family::modularLarge)));
    EXPECT_FALSE(entry(of("startfocus", Family::modularLarge)));
    EXPECT_FALSE(entry({"screenTime", "watchFace", {}}));
}

TEST_F(ComplicationControllerTest, PerTagComplicationsWhileAnotherTagRuns) {
    storeTags({focusTag, work, read});
    // Both per-tag complications carry their tag id as a string under "tagID".
    const auto forWork = of("startFocusForTagw", Family::modularLarge, {{"tagID", std::string("w")}});
    const auto forRead = of("startFocusForTagr", Family::modularLarge, {{"tagID", std::string("r")}});
    EXPECT_EQ(shown(*current(forRead), "headerTextProvider"), "Read");
    EXPECT_EQ(shown(*current(forRead), "bodyTextProvider"), "30:00");

    // Work runs 600 s into 1500 s, so its body shows 900 s as "15:00". The text is live: 60 s
    // later it reads "14:00". Read, not started, keeps its "30:00".
    auto session = running("w", work.focusType(), 600);
    EXPECT_EQ(shown(*current(forWork), "headerTextProvider"), "💼Work");
    EXPECT_EQ(shown(*current(forWork), "bodyTextProvider"), "15:00");
    EXPECT_EQ(current(forWork)->text("bodyTextProvider")->textAt(origin + 60), "14:00") << "a live countdown";
    EXPECT_EQ(shown(*current(forRead), "bodyTextProvider"), "30:00") << "Read is not started";
    EXPECT_EQ(current(forRead)->text("headerTextProvider")->tintColor, UIColor::hexAF8FF3());
    // A per-tag identifier without a tag id as text is drawn from the running session.
    const auto bare = of("startFocusForTag", Family::modularLarge);
    EXPECT_EQ(shown(*current(bare), "headerTextProvider"), "💼Work");
    const auto numbered = of("startFocusForTagr", Family::modularLarge, {{"tagID", 7}});
    EXPECT_EQ(shown(*current(numbered), "headerTextProvider"), "💼Work");

    // Stopping clears the shared focus session, so the shortcut and the bare per-tag complication
    // both return to "Start Focus".
    session->stop();
    EXPECT_FALSE(ComplicationFocusSession::current());
    EXPECT_EQ(shown(*current(of("startFocus", Family::modularLarge)), "headerTextProvider"), "Start Focus");
    EXPECT_EQ(shown(*current(bare), "headerTextProvider"), "Start Focus") << "no tag without a session";
    // A per-tag complication whose tag is no longer stored falls back to the shortcut as well.
    storeTags({focusTag, read});
    EXPECT_EQ(shown(*current(forWork), "headerTextProvider"), "Start Focus") << "a tag no longer stored";
}

// The running focus in every family: the shortcut without a tag, a tag not
// started, running, paused and in a pomodoro break.
TEST_F(ComplicationControllerTest, RunningFocusInEveryFamily) {
    storeTags({work, read});
    // The template class expected in each state. A tag with an emoji takes the text variants, and
    // a plain tag the image variants.
    struct Shape {
        const char* noTag;
        const char* notStarted;  // the tag with an emoji
        const char* notStartedPlain;
        const char* running;
        const char* runningPlain;
        const char* inBreak;
    };
    // Paused reuses the running class, so it has no column of its own.
    const std::map<Family, Shape> shapes = {
        {Family::modularSmall,
         {"ModularSmallSimpleImage", "ModularSmallStackText", "ModularSmallStackImage", "ModularSmallStackText",
          "ModularSmallStackImage", "ModularSmallStackImage"}},
        {Family::modularLarge,
         {"ModularLargeTallBody", "ModularLargeTallBody", "ModularLargeTallBody", "ModularLargeTallBody",
          "ModularLargeTallBody", "ModularLargeTallBody"}},
        {Family::utilitarianSmall,
         {"UtilitarianSmallFlat", "UtilitarianSmallFlat", "UtilitarianSmallFlat", "UtilitarianSmallFlat",
          "UtilitarianSmallFlat", "UtilitarianSmallFlat"}},
        {Family::utilitarianSmallFlat,
         {"UtilitarianSmallFlat", "UtilitarianSmallFlat", "UtilitarianSmallFlat", "UtilitarianSmallFlat",
          "UtilitarianSmallFlat", "UtilitarianSmallFlat"}},
        {Family::utilitarianLarge,
         {"UtilitarianLargeFlat", "UtilitarianLargeFlat", "UtilitarianLargeFlat", "UtilitarianLargeFlat",
          "UtilitarianLargeFlat", "UtilitarianLargeFlat"}},
        {Family::circularSmall,
         {"CircularSmallSimpleImage", "CircularSmallSimpleText", "CircularSmallSimpleImage", "CircularSmallStackText",
          "CircularSmallStackImage", "CircularSmallStackText"}},
        {Family::extraLarge,
         {"ExtraLargeSimpleImage", "ExtraLargeStackText", "ExtraLargeStackImage", "ExtraLargeStackText",
          "ExtraLargeStackImage", "ExtraLargeStackText"}},
        {Family::graphicCorner,
         {"GraphicCornerTextImage", "GraphicCornerGaugeText", "GraphicCornerGaugeImage", "GraphicCornerGaugeText",
          "GraphicCornerGaugeImage", "GraphicCornerGaugeImage"}},
        {Family::graphicBezel,
         {"GraphicBezelCircularText", "GraphicBezelCircularText", "GraphicBezelCircularText",
          "GraphicBezelCircularText", "GraphicBezelCircularText", "GraphicBezelCircularText"}},
        {Family::graphicCircular,
         {"GraphicCircularImage", "GraphicCircularStackText", "GraphicCircularStackImage", "GraphicCircularStackText",
          "GraphicCircularStackImage", "GraphicCircularStackText"}},
        {Family::graphicRectangular,
         {"GraphicRectangularStandardBody", "GraphicRectangularTextGauge", "GraphicRectangularTextGauge",
          "GraphicRectangularTextGauge", "GraphicRectangularTextGauge", "GraphicRectangularTextGauge"}},
        {Family::graphicExtraLarge,
         {"GraphicExtraLargeCircularImage", "GraphicExtraLargeCircularStackText", "GraphicExtraLargeCircularStackImage",
          "GraphicExtraLargeCircularStackText", "GraphicExtraLargeCircularStackImage",
          "GraphicExtraLargeCircularStackText"}},
    };
    ASSERT_EQ(shapes.size(), 12u);
    const auto now = clock->now();
    // Data sources are built directly, so templateFor is exercised without the store or a session.
    // The not-started form takes the date, the tag and nothing running. The running form also
    // takes the state, the type, elapsed and total seconds, the break length and a flag that is
    // true only for the break.
    const ComplicationFocusDataSource noTag(now, std::nullopt, std::nullopt);
    const ComplicationFocusDataSource workNotStarted(now, work, std::nullopt);
    const ComplicationFocusDataSource readNotStarted(now, read, std::nullopt);
    // Work 600 s into its 1500 s pomodoro, paused there, and 60 s into its 300 s break.
    using State = ComplicationTimerState;
    const ComplicationFocusDataSource workRunning(State::inProgress, now, work, work.focusType(), 600, 1500, 300.0,
                                                  false);
    const ComplicationFocusDataSource readRunning(State::inProgress, now, read, read.focusType(), 600, 1800,
                                                  std::nullopt, false);
    const ComplicationFocusDataSource workPaused(State::paused, now, work, work.focusType(), 600, 1500, 300.0, false);
    const ComplicationFocusDataSource workBreak(State::breakTime, now, work, work.focusType(), 60, 300, 300.0, true);
    const char* out = std::getenv("DORVANE_COMPLICATION_PNG_DIR");
    for (const auto& [family, shape] : shapes) {
        const auto complication = of("startFocus", family);
        const std::string name(platform::complicationFamilyName(family));
        // Seven drawings per family, in a fixed order. index names the PNG when the output folder
        // is set.
        const std::pair<const ComplicationFocusDataSource*, const char*> drawn[] = {
            {&noTag, shape.noTag},
            {&workNotStarted, shape.notStarted},
            {&readNotStarted, shape.notStartedPlain},
            {&workRunning, shape.running},
            {&readRunning, shape.runningPlain},
            {&workPaused, shape.running},
            {&workBreak, shape.inBreak}};
        int index = 0;
        for (const auto& [data, className] : drawn) {
            auto made = ComplicationController::StartFocus::templateFor(complication, *data);
            ASSERT_TRUE(made) << name << " " << index;
            EXPECT_EQ(made->className(), className) << name << " " << index;
            auto rendered = platform::renderComplication(*made, family, now, watchEnvironment({}), 2);
            ASSERT_TRUE(rendered.image);
            // Every image any state puts into a slot must resolve in the bundle.
            for (const auto& [slot, image] : made->slots().images)
                EXPECT_TRUE(platform::Image::named(image.imageName, ostrevinBundle())) << image.imageName;
            if (out)
                rendered.image->writePNG(std::filesystem::path(out) /
                                         ("startFocus." + name + "." + std::to_string(index) + ".png"));
            ++index;
        }
    }
    // An unknown family name gives no template even for the shortcut.
    EXPECT_FALSE(ComplicationController::StartFocus::templateFor({"startFocus", "watchFace", {}}, noTag));

    // The texts and tints the Part's cases name.
    auto text = [&](const ComplicationFocusDataSource& data, Family family, const char* slot, double after = 0) {
        auto made = ComplicationController::StartFocus::templateFor(of("startFocus", family), data);
        return made->text(slot)->textAt(now + after);
    };
    auto rectangular =
        *ComplicationController::StartFocus::templateFor(of("startFocus", Family::graphicRectangular), workRunning);
    EXPECT_EQ(shown(rectangular, "headerTextProvider"), "💼Work");
    EXPECT_EQ(shown(rectangular, "body1TextProvider"), "15:00 left");
    // The gauge drains what is left: 900 of 1500 s gives 0.6 now, and it reaches 0 at now + 900
    // when the countdown ends.
    EXPECT_NEAR(rectangular.slots().gauge->fillAt(now), 0.6, 1e-6);
    EXPECT_NEAR(rectangular.slots().gauge->fillAt(now + 900), 0, 1e-6);
    EXPECT_EQ(text(workNotStarted, Family::graphicRectangular, "body1TextProvider"), "25:00, 05:00");
    // A paused tag shows its emoji before "Paused", and its body stays at "15:00" 300 s later.
    EXPECT_EQ(text(workPaused, Family::modularLarge, "headerTextProvider"), "💼Paused");
    EXPECT_EQ(text(workPaused, Family::modularLarge, "bodyTextProvider", 300), "15:00") << "frozen";
    EXPECT_FALSE(ComplicationController::StartFocus::templateFor(of("startFocus", Family::modularLarge), workPaused)
                     ->tintColor())
        << "a paused modular large has no template tint";
    // Utilitarian large labels the time "Paused" or "Remaining". The bezel shows the title,
    // prefixed with "Paused · " or "Break · " in those states.
    EXPECT_EQ(text(workPaused, Family::utilitarianLarge, "textProvider"), "Paused · 15:00");
    EXPECT_EQ(text(workRunning, Family::utilitarianLarge, "textProvider"), "Remaining · 15:00");
    EXPECT_EQ(text(readRunning, Family::graphicBezel, "textProvider"), "Read");
    EXPECT_EQ(text(workPaused, Family::graphicBezel, "textProvider"), "Paused · Work");
    EXPECT_EQ(text(workBreak, Family::graphicBezel, "textProvider"), "Break · Work");
    EXPECT_EQ(text(workNotStarted, Family::utilitarianSmall, "textProvider"), "💼Work");
    EXPECT_EQ(text(noTag, Family::utilitarianSmall, "textProvider"), "Focus");

    // The break counts up from its 60 s elapsed: "1:00" now and "2:00" a minute on. Its gauge
    // fills from 60/300 = 0.2 to 1 at now + 240, when the 300 s break is spent.
    auto corner = *ComplicationController::StartFocus::templateFor(of("startFocus", Family::graphicCorner), workBreak);
    EXPECT_EQ(corner.image("imageProvider")->imageName, "complication.focus.break20x20");
    EXPECT_EQ(corner.image("imageProvider")->kind, ComplicationImageProvider::Kind::fullColor);
    EXPECT_EQ(shown(corner, "leadingTextProvider"), "1:00");
    EXPECT_EQ(corner.text("leadingTextProvider")->textAt(now + 60), "2:00") << "counts up";
    EXPECT_NEAR(corner.slots().gauge->fillAt(now), 0.2, 1e-6);
    EXPECT_NEAR(corner.slots().gauge->fillAt(now + 240), 1, 1e-6);
    // Paused, the gauge's first colour and the leading text are drawn at half alpha. The fill is a
    // fixed 0.6, the share still left.
    auto pausedCorner =
        *ComplicationController::StartFocus::templateFor(of("startFocus", Family::graphicCorner), workPaused);
    EXPECT_EQ(pausedCorner.slots().gauge->colors.front(), UIColor::hexFF7E35().withAlpha(0.5));
    EXPECT_EQ(pausedCorner.text("leadingTextProvider")->tintColor, platform::Color::white(1, 0.5));
    EXPECT_NEAR(pausedCorner.slots().gauge->fillFraction, 0.6, 1e-6) << "a paused gauge stands at what is left";

    // The mode image is the tag's own mode, not the mode the session runs.
    const ComplicationFocusDataSource readAsPomodoro(State::inProgress, now, read, FocusType::defaultPomodoro(), 10,
                                                     1500, 300.0, false);
    auto small =
        ComplicationController::StartFocus::templateFor(of("startFocus", Family::utilitarianSmall), readAsPomodoro);
    EXPECT_EQ(small->image("imageProvider")->imageName, "complication.focus.countdown10x10");
    EXPECT_EQ(small->text("textProvider")->tintColor, platform::Color::white());
    // An empty emoji is no emoji: the focus mark shows instead of a blank line.
    WatchFocusTag blank = read;
    blank.emoji = "";
    const ComplicationFocusDataSource blankRunning(State::inProgress, now, blank, blank.focusType(), 600, 1800,
                                                   std::nullopt, false);
    EXPECT_EQ(ComplicationController::StartFocus::templateFor(of("startFocus", Family::circularSmall), blankRunning)
                  ->className(),
              "CircularSmallStackImage");
    EXPECT_EQ(text(blankRunning, Family::modularLarge, "headerTextProvider"), "Read");
    auto circularBreak =
        ComplicationController::StartFocus::templateFor(of("startFocus", Family::circularSmall), workBreak);
    EXPECT_EQ(circularBreak->text("line1TextProvider")->tintColor, UIColor::hexFF7E35());
}

TEST_F(ComplicationControllerTest, AddTimeAtHalfAMinuteAndACountdownPastItsGoal) {
    storeTags({work, read});
    // 150 s counting up is two and a half minutes. The gauge stands at 0.5 of the current minute
    // and reaches 1 thirty seconds later, when the minute completes. The text has no "Remaining"
    // label.
    auto addTime = running("r", FocusType::addTime(), 150);
    auto large = current(of("startFocusForTagr", Family::utilitarianLarge, {{"tagID", std::string("r")}}));
    EXPECT_EQ(shown(*large, "textProvider"), "2:30") << "no remaining label while counting up";
    EXPECT_EQ(large->image("imageProvider")->imageName, "complication.focus.countdown10x10");
    auto gauge = current(of("startFocus", Family::graphicRectangular))->slots().gauge;
    EXPECT_NEAR(gauge->fillAt(clock->now()), 0.5, 1e-6);
    EXPECT_NEAR(gauge->fillAt(clock->now() + 30), 1, 1e-6);
    addTime->stop();

    // 1600 s into a 1500 s countdown, the body counts the elapsed time upward as "26:40". The
    // gauge turns into a simple one with fill 0.
    auto countdown = running("r", FocusType::countdown(1500), 1600);
    auto past = current(of("startFocus", Family::graphicRectangular));
    EXPECT_EQ(shown(*past, "body1TextProvider"), "26:40") << "counts the elapsed time upward";
    EXPECT_EQ(past->slots().gauge->kind, ComplicationGaugeProvider::Kind::simple);
    EXPECT_EQ(past->slots().gauge->fillFraction, 0);
    countdown->stop();
}

// A goal of 0 (a phone tag's countdown) counts as reached: every family draws
// with finite figures and no end date that is not a number.
TEST_F(ComplicationControllerTest, GoalOfZeroDrawsAsReached) {
    // A countdown of zero seconds with an emoji, stored as the only tag, so it can be asked for by
    // id.
    WatchFocusTag zero{"z", "Zero", "⏱", false, FocusType::countdown(0), std::nullopt, std::nullopt};
    storeTags({zero});
    auto session = running("z", zero.focusType(), 45);
    for (auto family : platform::allComplicationFamilies()) {
        // Each family is drawn running and then paused. The session is resumed after each paused
        // pass, so the next family starts running again.
        for (bool paused : {false, true}) {
            if (paused) session->pause();
            auto made = current(of("startFocusForTagz", family, {{"tagID", std::string("z")}}));
            ASSERT_TRUE(made);
            // The template's JSON at now must contain no "null", so no figure computed against the
            // zero goal came out NaN or missing.
            const std::string json = made->json(clock->now());
            EXPECT_EQ(json.find("null"), std::string::npos) << json;
            if (const auto& gauge = made->slots().gauge) {
                EXPECT_TRUE(std::isfinite(gauge->fillFraction));
                EXPECT_TRUE(std::isfinite(gauge->end.timeIntervalSinceReferenceDate()));
            }
            if (paused) session->resume();
        }
    }
    // Not started with a zero goal, the corner gauge has nothing left to drain and stands at 0.
    // templateFor does not reject the identifier "s".
    ComplicationFocusDataSource notStarted(clock->now(), zero, std::nullopt);
    auto corner = ComplicationController::StartFocus::templateFor(of("s", Family::graphicCorner), notStarted);
    EXPECT_EQ(corner->slots().gauge->fillFraction, 0) << "reached: nothing left to drain";
    session->stop();
}

TEST_F(ComplicationControllerTest, AReloadAsksTheDataSourceForTheCurrentEntry) {
    storeTags({work});
    auto& server = platform::ComplicationServer::sharedInstance();
    const auto startFocus = of("startFocus", Family::graphicCircular);
    const auto screenTime = of("screenTime", Family::modularSmall);
    // Both complications are active, but the server has no current entry until a reload asks the
    // newly set data source.
    server.setActiveComplications(std::vector<Complication>{startFocus, screenTime});
    server.setDataSource(std::make_shared<ComplicationController>());
    EXPECT_FALSE(server.currentEntry(startFocus));

    // Starting the session reloads the focus complications. The graphic circular entry then shows
    // Work's emoji on its first line, while screen time stays without an entry.
    auto session = running("w", work.focusType(), 600);  // its start reloads the focus complications
    auto entry = server.currentEntry(startFocus);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->complicationTemplate.className(), "GraphicCircularStackText");
    EXPECT_EQ(entry->complicationTemplate.text("line1TextProvider")->text, "💼");
    EXPECT_FALSE(server.currentEntry(screenTime)) << "only the focus complications are reloaded";

    // Pause and stop each reload again: pausing dims the second line to half-white, and stopping
    // returns to the shortcut's image template.
    session->pause();
    entry = server.currentEntry(startFocus);
    EXPECT_EQ(entry->complicationTemplate.text("line2TextProvider")->tintColor, platform::Color::white(1, 0.5));
    session->stop();
    EXPECT_EQ(server.currentEntry(startFocus)->complicationTemplate.className(), "GraphicCircularImage")
        << "back to the shortcut";
    // Screen time gets its entry only from an explicit reload of its own timeline.
    server.reloadTimeline(screenTime);
    EXPECT_EQ(server.currentEntry(screenTime)->complicationTemplate.className(), "ModularSmallRingImage");
}

TEST_F(ComplicationControllerTest, TheGalleryDrawsEveryKindInEveryFamily) {
    // The store is filled with every figure the gallery draws: tags, today's and the week's screen
    // time, goals and a recent focus.
    storeTags({focusTag, work, read});
    ScreenTimeData today(origin);
    today.screenTime = 5400;
    today.pickupTimes = 45;
    today.sleepTime = 25200;
    db().screenTime().screenTimeOfToday.setWrappedValue(today);
    db().screenTime().screenTimeOfWeek.setWrappedValue(ScreenTimeData::sampleWeek());
    db().settings().screenTimeGoal.setWrappedValue(7200);
    db().settings().pickupGoal.setWrappedValue(60);
    db().settings().sleepTimeGoal.setWrappedValue(28800);
    db().focus().recentFocus.setWrappedValue(WatchFocus(std::nullopt, "w", AbstractFocusType::pomodoro,
                                                        watchtest::at(8, 0), watchtest::at(8, 25), 1500, 1500,
                                                        std::nullopt));
    const auto folder = root() / "complications";
    // The gallery writes a PNG and a JSON per picture into the folder. It must leave the clock at
    // origin and no focus session behind.
    auto pictures = renderComplicationGallery(folder, *clock);
    EXPECT_EQ(clock->now(), origin) << "the clock ends at the moment";
    EXPECT_FALSE(ComplicationFocusSession::current());
    // Seven kinds (two tags besides the default) in twelve families, and the two focus
    // kinds of the running tag in three states.
    ASSERT_EQ(pictures.size(), 7u * 12 + 3 * 2 * 12);
    int absent = 0;
    // Recent focus has no template in ten of the twelve families, so exactly those ten pictures
    // have no PNG. Every other picture is twice its canvas width and has its JSON beside it.
    for (const auto& picture : pictures) {
        if (!picture.png) {
            ++absent;
            EXPECT_EQ(picture.complication.identifier, "recentFocus") << picture.name;
            continue;
        }
        auto image = platform::Image::fromPNGFile(*picture.png);
        ASSERT_TRUE(image) << picture.name;
        const auto size =
            platform::complicationCanvasSize(*platform::complicationFamilyNamed(picture.complication.family));
        EXPECT_EQ(image->pixelWidth(), size.width * 2) << picture.name;
        EXPECT_TRUE(std::filesystem::exists(*picture.json));
    }
    EXPECT_EQ(absent, 10);

    // Texts read back from the templates' JSON.
    auto shownIn = [&](const std::string& name, const std::string& slot) {
        std::ifstream in(folder / (name + ".json"));
        const auto json = nlohmann::json::parse(in);
        return json.at("texts").at(slot).at("shown").get<std::string>();
    };
    EXPECT_EQ(shownIn("screenTime.graphicCircular", "centerTextProvider"), "1.5h");
    EXPECT_EQ(shownIn("recentFocus.graphicRectangular", "body1TextProvider"), "Work · 25m");
    EXPECT_EQ(shownIn("startFocusForTagw.graphicRectangular", "body1TextProvider"), "25:00, 05:00");
    EXPECT_EQ(shownIn("startFocusForTagw.graphicRectangular.running", "body1TextProvider"), "15:00 left");
    EXPECT_EQ(shownIn("startFocus.modularLarge.paused", "headerTextProvider"), "💼Paused");
    EXPECT_EQ(shownIn("startFocus.graphicCorner.break", "leadingTextProvider"), "1:00");
    EXPECT_EQ(shownIn("startFocus.circularSmall.break", "line1TextProvider"), "Break");

    // A few pictures kept as references.
    const std::filesystem::path references = std::filesystem::path(DORVANE_WATCH_REFERENCES);
    // Each listed render is compared with its stored reference and must differ by less than 0.01.
    // When DORVANE_UPDATE_REFERENCES is set, the new render is first copied over the reference, so
    // the comparison then passes trivially.
    for (const char* name :
         {"screenTime.graphicCircular", "pickups.graphicRectangular", "startFocusForTagw.graphicRectangular.running",
          "startFocus.graphicCorner.break", "startFocus.modularLarge"}) {
        const auto file = folder / (std::string(name) + ".png");
        const auto reference = references / ("complication." + std::string(name) + ".png");
        if (std::getenv("DORVANE_UPDATE_REFERENCES"))
            std::filesystem::copy_file(file, reference, std::filesystem::copy_options::overwrite_existing);
        auto expected = platform::Image::fromPNGFile(reference);
        ASSERT_TRUE(expected.has_value()) << reference;
        EXPECT_LT(watchtest::imageDifference(*platform::Image::fromPNGFile(file), *expected), 0.01) << name;
    }
}

}  // namespace
