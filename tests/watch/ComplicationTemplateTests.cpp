#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/ui/Builder.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/watch/ComplicationRendering.hpp"
#include "platform/watch/ComplicationTemplate.hpp"
#include "support/TestSupport.hpp"

using namespace platform;

namespace {

using Text = ComplicationTextProvider;
using ImageP = ComplicationImageProvider;
using Gauge = ComplicationGaugeProvider;
using Template = ComplicationTemplate;
constexpr unsigned hms = CalendarUnits::hour | CalendarUnits::minute | CalendarUnits::second;

class ComplicationTemplateTest : public testsupport::PlatformTest {};

TEST_F(ComplicationTemplateTest, FamiliesByRawValueAndName) {
    const auto& families = allComplicationFamilies();
    ASSERT_EQ(families.size(), 12u);
    for (auto family : families) {
        EXPECT_EQ(complicationFamilyNamed(complicationFamilyName(family)), family);
        EXPECT_GT(complicationCanvasSize(family).width, 0);
        // Every family has at least one template class.
        bool served = false;
        for (const auto& name : Template::classNames())
            for (auto f : Template::familiesOf(name)) served = served || f == family;
        EXPECT_TRUE(served) << complicationFamilyName(family);
    }
    EXPECT_EQ(static_cast<int>(ComplicationFamily::graphicExtraLarge), 12);
    EXPECT_FALSE(complicationFamilyNamed("watchFace").has_value());
}

TEST_F(ComplicationTemplateTest, TemplatesTakeExactlyTheSlotsOfTheirClass) {
    const auto circular = std::make_shared<const Template>(
        Template::make("GraphicCircularImage", {.images = {{"imageProvider", ImageP::fullColor("x")}}}));
    const auto corner = std::make_shared<const Template>(Template::make(
        "GraphicCornerTextImage",
        {.texts = {{"textProvider", Text::simple("a")}}, .images = {{"imageProvider", ImageP::fullColor("x")}}}));
    struct Case {
        const char* name;
        Template::Slots slots;
        bool accepted;
    };
    const Case cases[] = {
        {"ModularSmallStackText",
         {.texts = {{"line1TextProvider", Text::simple("a")}, {"line2TextProvider", Text::simple("b")}}},
         true},
        {"ModularSmallStackText", {.texts = {{"line1TextProvider", Text::simple("a")}}}, false},  // missing line 2
        {"ModularLargeStandardBody",
         {.texts = {{"headerTextProvider", Text::simple("h")}, {"body1TextProvider", Text::simple("b")}}},
         true},  // body 2 is optional
        {"UtilitarianSmallFlat",
         {.texts = {{"textProvider", Text::simple("a")}, {"bodyTextProvider", Text::simple("b")}}},
         false},
        {"ModularSmallRingImage", {.images = {{"imageProvider", ImageP::onePiece("r")}}, .fillFraction = 0.5}, false},
        {"ModularSmallRingImage",
         {.images = {{"imageProvider", ImageP::onePiece("r")}},
          .fillFraction = 0.5,
          .ringStyle = ComplicationRingStyle::closed},
         true},
        {"GraphicCornerGaugeImage", {.images = {{"imageProvider", ImageP::fullColor("x")}}}, false},  // no gauge
        {"GraphicBezelCircularText", {.circularTemplate = circular}, true},
        {"GraphicBezelCircularText", {.circularTemplate = corner}, false},
        {"GraphicRectangularFullView", {.content = ui::Rectangle()}, true},
        {"CLKComplicationTemplateModularSmallSimpleText", {}, false},
    };
    for (const auto& c : cases) {
        if (c.accepted)
            EXPECT_NO_THROW(Template::make(c.name, c.slots)) << c.name;
        else
            EXPECT_THROW(Template::make(c.name, c.slots), std::invalid_argument) << c.name;
    }
}

TEST_F(ComplicationTemplateTest, TextsAsShownAtAMoment) {
    const Date t = testsupport::referenceDate();
    const Text live = Text::relative(t + 900, RelativeDateStyle::timer, hms);
    const Text frozen = Text::frozen(t - 900, t, RelativeDateStyle::timer, hms);
    struct Case {
        Text provider;
        double at;  // seconds after t
        bool preferShort;
        const char* shown;
    };
    const Case cases[] = {
        {Text::simple("6.0h", "6.0"), 0, false, "6.0h"},
        {Text::simple("6.0h", "6.0"), 0, true, "6.0"},
        {Text::simple("45"), 0, true, "45"},
        {live, 0, false, "15:00"},
        {live, 0.5, false, "14:59"},
        {live, 899, false, "0:01"},
        {live, 960, false, "1:00"},  // past the date it counts up again
        {Text::relative(t - 3723, RelativeDateStyle::timer, hms), 0, false, "1:02:03"},
        {Text::relative(t - 3723, RelativeDateStyle::timer, CalendarUnits::minute | CalendarUnits::second), 0, false,
         "62:03"},
        {frozen, 0, false, "15:00"},
        {frozen, 600, false, "15:00"},  // frozen: does not move
        {Text::format("Paused · %@", {frozen}), 30, false, "Paused · 15:00"},
        {Text::format("%@ of %@ (100%%)", {Text::simple("a"), Text::simple("b")}), 0, false, "a of b (100%)"},
        {Text::relative(t + 3900, RelativeDateStyle::natural, hms), 0, false, "1hr 5min"},
        {Text::relative(t + 903, RelativeDateStyle::naturalAbbreviated, hms), 0, false, "15m 3s"},
        {Text::relative(Date(std::nan("")), RelativeDateStyle::timer, hms), 0, false, "0:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.provider.textAt(t + c.at, c.preferShort), c.shown) << c.shown;
}

TEST_F(ComplicationTemplateTest, GaugesFillAsOfAMoment) {
    const Date t = testsupport::referenceDate();
    const auto filling = Gauge::timeIntervalGauge(Gauge::Style::fill, {Color::white()}, {}, t, t + 30, 0.5, 1);
    EXPECT_DOUBLE_EQ(filling.fillAt(t - 5), 0.5);
    EXPECT_DOUBLE_EQ(filling.fillAt(t + 15), 0.75);
    EXPECT_DOUBLE_EQ(filling.fillAt(t + 60), 1);
    const auto instant = Gauge::timeIntervalGauge(Gauge::Style::fill, {}, {}, t, t, 0, 1);  // no length: at its end
    EXPECT_DOUBLE_EQ(instant.fillAt(t), 1);
    EXPECT_DOUBLE_EQ(Gauge::simpleGauge(Gauge::Style::fill, {}, {}, 1.7).fillAt(t), 1);
    EXPECT_DOUBLE_EQ(Gauge::simpleGauge(Gauge::Style::fill, {}, {}, std::nan("")).fillAt(t), 0);
}

TEST_F(ComplicationTemplateTest, TheDumpShowsTheTextsAndGaugeOfTheMoment) {
    const Date t = testsupport::referenceDate();
    auto made =
        Template::make("GraphicRectangularTextGauge",
                       {.texts = {{"headerTextProvider", Text::simple("Work").tinted(Color::rgb24(0x4BB1AC))},
                                  {"body1TextProvider", Text::relative(t + 600, RelativeDateStyle::timer, hms)}},
                        .gauge = Gauge::timeIntervalGauge(Gauge::Style::fill, {Color::white()}, {}, t, t + 600, 0, 1)});
    const PlistDictionary dump = made.tinted(Color::white(0.99)).dictionary(t + 300);
    EXPECT_EQ(*dump.at("class").stringValue(), "GraphicRectangularTextGauge");
    const auto& texts = *dump.at("texts").dictionaryValue();
    EXPECT_EQ(*texts.at("body1TextProvider").dictionaryValue()->at("shown").stringValue(), "5:00");
    EXPECT_EQ(*texts.at("headerTextProvider").dictionaryValue()->at("shown").stringValue(), "Work");
    EXPECT_DOUBLE_EQ(*dump.at("gauge").dictionaryValue()->at("shownFill").realValue(), 0.5);
    EXPECT_TRUE(dump.count("tintColor"));
    EXPECT_NE(made.json(t).find("\"relativeDate\""), std::string::npos);
}

// One template of every class, drawn in each family it serves.
std::vector<Template> everyClass(Date t) {
    const auto gauge =
        Gauge::simpleGauge(Gauge::Style::fill, {Color::rgb24(0xFFAA82), Color::rgb24(0xFF7E3A)}, {0, 1}, 0.75);
    const auto circular = std::make_shared<const Template>(
        Template::make("GraphicCircularOpenGaugeImage", {.texts = {{"centerTextProvider", Text::simple("1.5h")}},
                                                         .images = {{"bottomImageProvider", ImageP::fullColor("none")}},
                                                         .gauge = gauge}));
    std::vector<Template> all;
    for (const auto& name : Template::classNames()) {
        Template::Slots slots;
        const std::vector<std::string> textSlots = {"textProvider",       "line1TextProvider",  "line2TextProvider",
                                                    "headerTextProvider", "bodyTextProvider",   "body1TextProvider",
                                                    "body2TextProvider",  "centerTextProvider", "outerTextProvider",
                                                    "leadingTextProvider"};
        // Find the slots by trying: each accepted slot set is kept.
        for (const auto& slot : textSlots) {
            Template::Slots trial = slots;
            trial.texts[slot] = slot == "body1TextProvider" || slot == "line2TextProvider"
                                    ? Text::relative(t + 754, RelativeDateStyle::timer, hms)
                                    : Text::simple("Work", "W");
            try {
                (void)Template::make(name, trial);
                slots = trial;
            } catch (const std::invalid_argument& error) {
                if (std::string(error.what()).find("has no " + slot) == std::string::npos) slots = trial;
            }
        }
        for (const auto& slot : {"imageProvider", "line1ImageProvider", "bottomImageProvider"}) {
            Template::Slots trial = slots;
            trial.images[slot] = ImageP::onePiece("none");
            try {
                (void)Template::make(name, trial);
                slots = trial;
            } catch (const std::invalid_argument& error) {
                if (std::string(error.what()).find(std::string("has no ") + slot) == std::string::npos) slots = trial;
            }
        }
        if (name.find("Gauge") != std::string::npos) slots.gauge = gauge;
        if (name.find("RingImage") != std::string::npos) {
            slots.fillFraction = 0.75;
            slots.ringStyle = ComplicationRingStyle::closed;
        }
        if (name == "GraphicBezelCircularText") slots.circularTemplate = circular;
        if (name == "GraphicRectangularFullView")
            slots.content = ui::Rectangle().foregroundColor(Color::rgb24(0x3C8CFF));
        all.push_back(Template::make(name, slots));
    }
    return all;
}

TEST_F(ComplicationTemplateTest, EveryClassDrawsInEachOfItsFamiliesAtTheFamilysSize) {
    const Date t = testsupport::referenceDate();
    const char* out = std::getenv("DORVANE_COMPLICATION_PNG_DIR");  // to look at the pictures
    EnvironmentValues env = EnvironmentValues::current();
    for (const auto& made : everyClass(t)) {
        for (auto family : made.families()) {
            auto rendered = renderComplication(made, family, t, env, 2);
            ASSERT_TRUE(rendered.image.has_value()) << made.className();
            const Size size = complicationCanvasSize(family);
            EXPECT_EQ(rendered.image->pixelWidth(), static_cast<int>(size.width * 2)) << made.className();
            EXPECT_EQ(rendered.image->pixelHeight(), static_cast<int>(size.height * 2)) << made.className();
            for (const auto& [slot, provider] : made.slots().texts) {
                const auto* node = query::findOne(rendered.tree, query::identifier(slot));
                ASSERT_NE(node, nullptr) << made.className() << " " << slot;
                EXPECT_EQ(query::shownText(*node), provider.textAt(t)) << made.className() << " " << slot;
            }
            if (out)
                rendered.image->writePNG(
                    std::filesystem::path(out) /
                    (made.className() + "." + std::string(complicationFamilyName(family)) + ".png"));
        }
        EXPECT_THROW(complicationView(made,
                                      made.families().front() == ComplicationFamily::graphicCorner
                                          ? ComplicationFamily::modularSmall
                                          : ComplicationFamily::graphicCorner,
                                      t),
                     std::invalid_argument);
    }
}

}  // namespace
