#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/FocusTimeToday.hpp"
#include "shared/TagIcon.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/TestSupport.hpp"

using dorvane::FocusTimeToday;
using dorvane::FocusType;
using dorvane::IntentDatabase;
using dorvane::WidgetTag;
using platform::Bundle;
using platform::Image;

namespace {

// The resource folder the widget-shared library ships, as laid out beside this program.
const std::filesystem::path shippedResources = Bundle::shippedResourcePath("app.dorvane.Mirrowel");

WidgetTag tag(std::string id, std::optional<std::string> emoji) {
    return WidgetTag(std::move(id), "Reading", std::move(emoji), std::nullopt, FocusType::addTime(), false);
}

FocusTimeToday::FocusTimeData entry(std::string tagId, std::optional<std::string> tagEmoji) {
    return FocusTimeToday::FocusTimeData(std::move(tagId), std::move(tagEmoji), "Reading", 1500, std::nullopt,
                                         "#72A7F1");
}

// An opaque pixel whose channels differ widely: colour, not black, white or grey.
bool isColourful(std::uint32_t pixel) {
    int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (pixel >> 24) == 255 && std::max({r, g, b}) - std::min({r, g, b}) >= 100;
}

class TagIconTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::SystemInfo::setDevice(platform::DeviceInfo::iPhone());
        Bundle::setMain(Bundle("app.dorvane.tests", shippedResources));
    }
    static void useMainBundleWithoutResources() { Bundle::setMain(Bundle("app.dorvane.host", {})); }
};

}  // namespace

TEST_F(TagIconTests, WithoutEmojiTheIconIsTheMainBundlesFocusImage) {
    auto shipped = Image::named("focus", Bundle::main());
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->width(), 60);
    EXPECT_EQ(shipped->height(), 60);
    EXPECT_FALSE(shipped->isBlank());
    EXPECT_EQ(tag("reading", std::nullopt).icon(), shipped);

    // Whatever picture the running process's bundle holds.
    testsupport::TemporaryDirectory resources;
    Image dot(2, 2, 1, {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u});
    dot.writePNG(resources.path() / "focus.png");
    Bundle::setMain(Bundle("app.dorvane.widget", resources.path()));
    EXPECT_EQ(tag("reading", std::nullopt).icon(), dot);

    useMainBundleWithoutResources();
    EXPECT_FALSE(tag("reading", std::nullopt).icon());
}

TEST_F(TagIconTests, AnEmptyEmojiGivesABlankImageNotTheFallback) {
    for (auto device : {platform::DeviceInfo::iPhone(), platform::DeviceInfo::appleWatch()}) {
        platform::SystemInfo::setDevice(device);
        auto icon = tag("reading", "").icon();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width(), 60);
        EXPECT_EQ(icon->height(), 60);
        EXPECT_EQ(icon->scale(), device.screenScale);
        EXPECT_EQ(icon->pixelWidth(), 60 * device.screenScale);
        EXPECT_TRUE(icon->isBlank());
    }
    useMainBundleWithoutResources();
    EXPECT_TRUE(tag("reading", "").icon());
}

TEST_F(TagIconTests, AnEmojiIsDrawnInColourInTheMiddle) {
    for (auto device : {platform::DeviceInfo::iPhone(), platform::DeviceInfo::appleWatch()}) {
        platform::SystemInfo::setDevice(device);
        auto icon = tag("reading", "📚").icon();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width(), 60);
        EXPECT_EQ(icon->height(), 60);
        EXPECT_EQ(icon->scale(), device.screenScale);
        int side = icon->pixelWidth();
        int colourful = 0, left = side, right = 0, top = side, bottom = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (isColourful(icon->pixel(x, y))) {
                    ++colourful;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(colourful, side * side / 10);
        EXPECT_NEAR((left + right) / 2.0, side / 2.0, side / 15.0);
        EXPECT_NEAR((top + bottom) / 2.0, side / 2.0, side / 10.0);
        EXPECT_EQ(icon->pixel(0, 0), 0u);  // the corners stay transparent
        EXPECT_EQ(icon->pixel(side - 1, side - 1), 0u);
    }
    EXPECT_NE(tag("a", "📚").icon(), tag("b", "🎯").icon());
    EXPECT_EQ(tag("a", "📚").icon(), dorvane::drawTagEmoji("📚"));
}

TEST_F(TagIconTests, FocusTimeEntriesTakeTheIconOfTheIntentListsTag) {
    auto focus = dorvane::focusImage();
    ASSERT_TRUE(focus);
    auto books = dorvane::drawTagEmoji("📚");

    // Never written: no icon, even with an emoji on the entry.
    EXPECT_FALSE(entry("reading", "📚").tagIcon());

    IntentDatabase::setTags({tag("working", std::nullopt), tag("reading", "📚"), tag("reading", "🎯")});
    struct Case {
        const char* tagId;
        std::optional<std::string> entryEmoji;
        std::optional<Image> expected;
    };
    for (const auto& c : {Case{"studying", "📚", std::nullopt},          // not in the list
                          Case{"Reading", std::nullopt, std::nullopt},  // ids match exactly
                          Case{"working", "🎯", focus},                  // the list's tag has no emoji
                          Case{"reading", std::nullopt, books},         // the first "reading" of the list
                          Case{"reading", "🎯", books}})
        EXPECT_EQ(entry(c.tagId, c.entryEmoji).tagIcon(), c.expected) << c.tagId;

    IntentDatabase::setTags({});
    EXPECT_FALSE(entry("reading", "📚").tagIcon());

    IntentDatabase::setTags({tag("working", std::nullopt)});
    useMainBundleWithoutResources();
    EXPECT_FALSE(entry("working", "📚").tagIcon());
}
