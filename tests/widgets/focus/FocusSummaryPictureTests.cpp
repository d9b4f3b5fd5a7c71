// Pictures of the focus summary from the fixture suite: a sheet per family (rows:
// 0, 1, 3, 4 and 7 tags; columns: light, dark, StandBy, accented, redacted) for
// people to look at, written to $DORVANE_PICTURES when set, and a few renderings
// compared with the reference pictures of the widget tests ("focus-summary-…"),
// within their tolerance (DORVANE_UPDATE_REFERENCES=1 writes them anew, to be looked at).
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "FocusSummaryFixtures.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "widgets/WidgetTestSupport.hpp"

using namespace focussummarytest;
using platform::WidgetFamily;

namespace {

const std::size_t tagCounts[] = {0, 1, 3, 4, 7};
const Look looks[] = {Look::light, Look::dark, Look::standBy, Look::accented, Look::redacted};

class FocusSummaryPictureTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        PlatformTest::TearDown();
    }
    static std::optional<std::filesystem::path> picturesFolder() {
        const char* folder = std::getenv("DORVANE_PICTURES");
        if (!folder || !*folder) return std::nullopt;
        std::filesystem::create_directories(folder);
        return std::filesystem::path(folder);
    }
};

}  // namespace

TEST_F(FocusSummaryPictureTests, RenderingsMatchTheReferenceImages) {
    struct Case {
        WidgetFamily family;
        std::size_t tags;
        Look look;
    };
    const Case cases[] = {
        {WidgetFamily::systemSmall, 3, Look::light},         {WidgetFamily::systemSmall, 0, Look::standBy},
        {WidgetFamily::systemMedium, 4, Look::dark},         {WidgetFamily::systemMedium, 0, Look::light},
        {WidgetFamily::systemExtraLarge, 3, Look::light},    {WidgetFamily::systemExtraLarge, 7, Look::accented},
        {WidgetFamily::systemExtraLarge, 4, Look::redacted},
    };
    for (const auto& c : cases) {
        std::string name =
            "focus-summary-" + familyName(c.family) + "-" + std::to_string(c.tags) + "-" + lookName(c.look);
        SCOPED_TRACE(name);
        storeWeekWithTags(c.tags);
        auto rendered = render(c.family, c.look, dorvane::RicherDateRange::thisWeek, dorvane::WidgetTheme::unknown, 1);
        ASSERT_TRUE(rendered.image);
        EXPECT_TRUE(widgettest::matchesReference(*rendered.image, name));
    }
}

TEST_F(FocusSummaryPictureTests, TheComparisonSeesADifferentPicture) {
    storeWeekWithTags(3);
    auto three = render(WidgetFamily::systemSmall, Look::light, dorvane::RicherDateRange::thisWeek,
                        dorvane::WidgetTheme::unknown, 1);
    storeWeekWithTags(4);
    auto four = render(WidgetFamily::systemSmall, Look::light, dorvane::RicherDateRange::thisWeek,
                       dorvane::WidgetTheme::unknown, 1);
    ASSERT_TRUE(three.image && four.image);
    EXPECT_TRUE(widgettest::looksLike(*three.image, *three.image));
    EXPECT_FALSE(widgettest::looksLike(*three.image, *four.image));
}

TEST_F(FocusSummaryPictureTests, SheetsOfEveryFamilyLookAndTagCount) {
    auto folder = picturesFolder();
    if (!folder) GTEST_SKIP() << "set DORVANE_PICTURES to a folder to draw the sheets";
    for (WidgetFamily family :
         {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemExtraLarge}) {
        platform::Size cell = platform::widgetCanvasSize(family);
        const double gap = 12;
        platform::Size sheet{(cell.width + gap) * 5 + gap, (cell.height + gap) * 5 + gap};
        auto context = platform::ImageContext::begin(sheet, true, 2);
        ASSERT_TRUE(context);
        context->fill(platform::Rect(0, 0, sheet.width, sheet.height), platform::Color::white(0.55));
        for (std::size_t row = 0; row < 5; ++row) {
            storeWeekWithTags(tagCounts[row]);
            for (std::size_t column = 0; column < 5; ++column) {
                auto rendered = render(family, looks[column]);
                ASSERT_TRUE(rendered.image);
                rendered.image->writePNG(*folder /
                                         ("FocusSummary-" + familyName(family) + "-" + std::to_string(tagCounts[row]) +
                                          "-" + lookName(looks[column]) + ".png"));
                context->draw(*rendered.image,
                              platform::Rect(gap + column * (cell.width + gap), gap + row * (cell.height + gap),
                                             cell.width, cell.height));
            }
        }
        context->image().writePNG(*folder / ("FocusSummary-" + familyName(family) + "-sheet.png"));
    }
}
