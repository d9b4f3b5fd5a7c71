// Both screen-time widgets drawn in every family from the fixture suite and from
// an empty one, in light, dark, StandBy, accented and redacted looks. Every
// picture is written to the folder named by DORVANE_PICTURES (when set) for people
// to look at; a few are kept as reference images (tests/widgets/reference,
// "screentime-…") and compared with a tolerance.
#include <cstdlib>
#include <filesystem>

#include "WidgetTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"
#include "widgets/screentime/ScreenTimeTodayWidget.hpp"

using dorvane::DateRange;
using platform::ColorScheme;
using platform::WidgetFamily;
using screentimetest::Look;

namespace {

// Wednesday 22 May 2024, 10:00 UTC: a week half gone and most of a month.
const platform::Date pictureDay = platform::Date::fromUnix(1716372000.0);

class ScreenTimePictureTests : public screentimetest::ScreenTimeWidgetTest {
protected:
    void SetUp() override {
        ScreenTimeWidgetTest::SetUp();
        clock->set(pictureDay);
        dorvane::Settings::setWeekStartsFromMonday(true);
        dorvane::Settings::setUsing24HoursFormat(false);
    }

    static dorvane::ScreenTimeOfDaysConfigurationIntent ofDaysConfiguration() {
        dorvane::ScreenTimeOfDaysConfigurationIntent intent;
        auto item = [](const std::string& id, const std::string& name, DateRange range) {
            dorvane::ScreenTimeWidgetDataTypeWithDateRange chart(id, name);
            chart.setDataID(id);
            chart.setDataName(name);
            chart.setDateRange(range);
            return chart;
        };
        intent.setChartItems(std::vector{item("screenTime", "Screen Time", DateRange::weekly),
                                         item("firstPickup", "First Pickup", DateRange::monthly)});
        return intent;
    }
    static dorvane::ViewScreenTimeLargerWidgetIntent todayConfiguration() {
        dorvane::ViewScreenTimeLargerWidgetIntent intent;
        intent.setMainItems(std::vector{dorvane::ScreenTimeWidgetDataType("screenTime", "Screen Time"),
                                        dorvane::ScreenTimeWidgetDataType("pickups", "Pickups")});
        return intent;
    }

    // Draws one picture, writes it where people look, and checks it drew something.
    static platform::RenderedWidget picture(const platform::View& view, const Look& look, const std::string& name) {
        auto drawn = screentimetest::draw(view, look);
        EXPECT_TRUE(drawn.image) << name;
        if (drawn.image && std::getenv("DORVANE_PICTURES")) {
            std::filesystem::path folder = std::getenv("DORVANE_PICTURES");
            std::filesystem::create_directories(folder);
            drawn.image->writePNG(folder / (name + "-" + look.name() + ".png"));
        }
        return drawn;
    }

    static std::vector<Look> looks(WidgetFamily family) {
        return {{family},
                {family, ColorScheme::dark},
                {family, ColorScheme::dark, true},
                {family, ColorScheme::light, false, true},
                {family, ColorScheme::light, false, false, true}};
    }
};

TEST_F(ScreenTimePictureTests, EveryFamilyAndLookFromTheFixtureSuite) {
    screentimetest::writeFixtureSuite(pictureDay);
    dorvane::ScreenTimeTodayWidget::Provider today;
    dorvane::ScreenTimeOfDaysWidget::Provider ofDays;
    for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge})
        for (const auto& look : looks(family))
            today.getSnapshot(todayConfiguration(), {}, [&](dorvane::ScreenTimeEntry entry) {
                picture(dorvane::ScreenTimeTodayWidget::content(entry), look, "today");
            });
    for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                        WidgetFamily::systemExtraLarge})
        for (const auto& look : looks(family))
            ofDays.getSnapshot(ofDaysConfiguration(), {}, [&](dorvane::ScreenTimeOfDaysEntry entry) {
                picture(dorvane::ScreenTimeOfDaysWidget::content(entry), look, "ofdays");
            });
}

TEST_F(ScreenTimePictureTests, KeptReferenceImages) {
    screentimetest::writeFixtureSuite(pictureDay);
    dorvane::ScreenTimeTodayWidget::Provider today;
    dorvane::ScreenTimeOfDaysWidget::Provider ofDays;
    today.getSnapshot(todayConfiguration(), {}, [&](dorvane::ScreenTimeEntry entry) {
        const Look look{WidgetFamily::systemMedium};
        auto drawn = picture(dorvane::ScreenTimeTodayWidget::content(entry), look, "today");
        ASSERT_TRUE(drawn.image);
        EXPECT_TRUE(widgettest::matchesReference(*drawn.image, "screentime-today-" + look.name()));
    });
    for (const Look& look :
         {Look{WidgetFamily::systemMedium, ColorScheme::dark}, Look{WidgetFamily::systemSmall, ColorScheme::dark, true},
          Look{WidgetFamily::systemLarge, ColorScheme::light, false, true}})
        ofDays.getSnapshot(ofDaysConfiguration(), {}, [&](dorvane::ScreenTimeOfDaysEntry entry) {
            auto drawn = picture(dorvane::ScreenTimeOfDaysWidget::content(entry), look, "ofdays");
            ASSERT_TRUE(drawn.image);
            EXPECT_TRUE(widgettest::matchesReference(*drawn.image, "screentime-ofdays-" + look.name()));
        });
}

TEST_F(ScreenTimePictureTests, EveryFamilyFromAnEmptySuite) {
    dorvane::ScreenTimeTodayWidget::Provider today;
    dorvane::ScreenTimeOfDaysWidget::Provider ofDays;
    for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge})
        today.getSnapshot(todayConfiguration(), {}, [&](dorvane::ScreenTimeEntry entry) {
            picture(dorvane::ScreenTimeTodayWidget::content(entry), {family}, "today-empty");
        });
    for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                        WidgetFamily::systemExtraLarge})
        ofDays.getSnapshot(ofDaysConfiguration(), {}, [&](dorvane::ScreenTimeOfDaysEntry entry) {
            picture(dorvane::ScreenTimeOfDaysWidget::content(entry), {family, ColorScheme::dark}, "ofdays-empty");
        });
}

}  // namespace
