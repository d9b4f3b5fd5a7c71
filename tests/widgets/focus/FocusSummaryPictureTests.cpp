// Pictures of the focus summary from the fixture suite: a sheet per family (rows:
// 0, 1, 3, 4 and 7 tags; columns: light, dark, StandBy, accented, redacted) for
// people to look at, written to $DORVANE_PICTURES when set, and a few renderings
// compared with the reference images in reference/ beside this file, within a
// tolerance (DORVANE_UPDATE_REFERENCES=1 writes them anew, to be looked at).
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "FocusSummaryFixtures.hpp"
#include "platform/graphics/ImageContext.hpp"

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

// The share of pixels whose colour differs by more than 40 of 255 in a channel
// (text edges move a little between font builds), and the mean difference.
struct Difference {
    double changedShare = 1;
    double meanDifference = 1;
};

Difference compareImages(const platform::Image& a, const platform::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return {};
    std::size_t changed = 0;
    double sum = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            int largest = 0;
            for (int shift : {0, 8, 16, 24}) {
                int d = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                largest = std::max(largest, d);
                sum += d / 255.0 / 4;
            }
            if (largest > 40) ++changed;
        }
    double count = double(a.pixelWidth()) * a.pixelHeight();
    return {double(changed) / count, sum / count};
}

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
    const std::filesystem::path folder = std::filesystem::path(FOCUS_SUMMARY_TESTS_DIR) / "reference";
    const char* update = std::getenv("DORVANE_UPDATE_REFERENCES");
    for (const auto& c : cases) {
        std::string name =
            "FocusSummary-" + familyName(c.family) + "-" + std::to_string(c.tags) + "-" + lookName(c.look) + ".png";
        SCOPED_TRACE(name);
        storeWeekWithTags(c.tags);
        auto rendered = render(c.family, c.look, dorvane::RicherDateRange::thisWeek, dorvane::WidgetTheme::unknown, 1);
        ASSERT_TRUE(rendered.image);
        if (update && std::string(update) == "1") {
            std::filesystem::create_directories(folder);
            rendered.image->writePNG(folder / name);
            continue;
        }
        auto reference = platform::Image::fromPNGFile(folder / name);
        ASSERT_TRUE(reference) << "no reference image " << (folder / name);
        auto difference = compareImages(*rendered.image, *reference);
        EXPECT_LT(difference.changedShare, 0.01);
        EXPECT_LT(difference.meanDifference, 0.01);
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
    EXPECT_EQ(compareImages(*three.image, *three.image).changedShare, 0);
    auto difference = compareImages(*three.image, *four.image);
    EXPECT_GT(difference.changedShare, 0.01);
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
