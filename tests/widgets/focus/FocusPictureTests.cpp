// Every focus widget of this group in each of its families and looks, drawn from
// the fixture suite and from an empty one; a few are kept as reference pictures.
#include <gtest/gtest.h>

#include "FocusViewSupport.hpp"
#include "widgets/focus/FocusOfDaysWidget.hpp"
#include "widgets/focus/FocusTodayWidget.hpp"
#include "widgets/focus/StartFocusWidget.hpp"

using dorvane::DateRange;
using dorvane::FocusWidgetTag;
using focustest::Look;
using platform::WidgetFamily;

namespace {

class FocusPictureTests : public focustest::FocusWidgetTest {
protected:
    struct Drawing {
        std::string name;
        platform::View content;
        WidgetFamily family;
    };
    std::vector<Drawing> drawings() const {
        using dorvane::FocusOfDaysWidget;
        using dorvane::FocusTodayWidget;
        using dorvane::StartFocusWidget;
        std::vector<Drawing> all;
        dorvane::ViewFocusWidgetIntent startFocus;
        auto focusEntry = dorvane::FocusEntry(platform::Date::now(), std::optional(startFocus));
        for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge})
            all.push_back(
                {"start-focus-" + platform::widgetFamilyName(family), StartFocusWidget::content(focusEntry), family});
        for (int content : {1, 2, 3}) {
            dorvane::FocusTodayEntry entry{platform::Date::now(), dorvane::WidgetTheme::system,
                                           static_cast<dorvane::FocusSummaryContent>(content)};
            all.push_back({"focus-today-" + std::to_string(content), FocusTodayWidget::content(entry),
                           WidgetFamily::systemSmall});
        }
        dorvane::FocusTimeOfDaysConfigurationIntent ofDays;
        ofDays.setChartTags(std::vector{FocusWidgetTag("work", "Work").withDateRange(DateRange::weekly),
                                        FocusWidgetTag::totalTag().withDateRange(DateRange::monthly)});
        dorvane::FocusOfDaysEntry ofDaysEntry(platform::Date::now(), ofDays);
        for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                            WidgetFamily::systemExtraLarge})
            all.push_back({"focus-of-days-" + platform::widgetFamilyName(family),
                           FocusOfDaysWidget::content(ofDaysEntry), family});
        dorvane::FocusTimeOfDaysConfigurationIntent readingMonth;
        readingMonth.setChartTags(std::vector{FocusWidgetTag("read", "Reading").withDateRange(DateRange::monthly)});
        all.push_back({"focus-of-days-reading-month",
                       FocusOfDaysWidget::content(dorvane::FocusOfDaysEntry(platform::Date::now(), readingMonth)),
                       WidgetFamily::systemMedium});
        return all;
    }

    void drawAll(const std::string& suite) {
        for (const auto& drawing : drawings())
            for (auto look : {Look::light, Look::dark, Look::standBy, Look::accented, Look::redacted}) {
                auto drawn = draw(drawing.content, drawing.family, look);
                ASSERT_TRUE(drawn.image) << drawing.name;
                keep(drawn, suite + "-" + drawing.name + "-" + focustest::lookName(look));
            }
    }
};

}  // namespace

TEST_F(FocusPictureTests, EveryFamilyAndLookFromTheFixture) {
    focustest::writeFixtureSuite();
    drawAll("fixture");
}

TEST_F(FocusPictureTests, EveryFamilyAndLookFromAnEmptySuite) {
    drawAll("empty");
}

TEST_F(FocusPictureTests, ReferencePictures) {
    focustest::writeFixtureSuite();
    struct Kept {
        const char* drawing;
        Look look;
    };
    auto all = drawings();
    for (const auto& kept : std::vector<Kept>{{"start-focus-systemMedium", Look::light},
                                              {"start-focus-systemLarge", Look::dark},
                                              {"focus-today-1", Look::standBy},
                                              {"focus-of-days-systemMedium", Look::light},
                                              {"focus-of-days-systemExtraLarge", Look::accented}}) {
        auto it = std::find_if(all.begin(), all.end(), [&](const Drawing& d) { return d.name == kept.drawing; });
        ASSERT_NE(it, all.end());
        auto drawn = draw(it->content, it->family, kept.look);
        ASSERT_TRUE(drawn.image);
        std::string name = std::string("focus-") + kept.drawing + "-" + focustest::lookName(kept.look);
        EXPECT_TRUE(widgettest::matchesReference(*drawn.image, name)) << name;
    }
}
