#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "support/TestSupport.hpp"

using platform::Font;
using platform::FontRegistrationError;
using platform::FontTraits;
using Weight = platform::Font::Weight;
using Design = platform::Font::Design;

namespace {

struct SystemFaceCase {
    const char* name;
    Weight weight;
    Design design;
    const char* file;
};

class SystemFaces : public ::testing::TestWithParam<SystemFaceCase> {};

}  // namespace

TEST_P(SystemFaces, WeightAndDesignPickTheShippedFace) {
    auto face = Font::systemFont(17, GetParam().weight, GetParam().design).resolvedFace();
    EXPECT_EQ(face.file.filename(), GetParam().file);
    EXPECT_FALSE(face.hasColorGlyphs);
}

INSTANTIATE_TEST_SUITE_P(
    FontTests, SystemFaces,
    ::testing::Values(SystemFaceCase{"regular", Weight::regular, Design::standard, "DorvaneSans-Regular.ttf"},
                      SystemFaceCase{"light", Weight::light, Design::standard, "DorvaneSans-Light.ttf"},
                      SystemFaceCase{"medium", Weight::medium, Design::standard, "DorvaneSans-Medium.ttf"},
                      SystemFaceCase{"semibold", Weight::semibold, Design::standard, "DorvaneSans-Bold.ttf"},
                      SystemFaceCase{"bold", Weight::bold, Design::standard, "DorvaneSans-Bold.ttf"},
                      SystemFaceCase{"heavy", Weight::heavy, Design::standard, "DorvaneSans-Black.ttf"},
                      SystemFaceCase{"black", Weight::black, Design::standard, "DorvaneSans-Black.ttf"},
                      SystemFaceCase{"rounded", Weight::regular, Design::rounded, "DorvaneSans-Regular.ttf"},
                      SystemFaceCase{"roundedSemibold", Weight::semibold, Design::rounded, "DorvaneSans-Bold.ttf"},
                      SystemFaceCase{"monospaced", Weight::regular, Design::monospaced, "DejaVuSansMono.ttf"},
                      SystemFaceCase{"monospacedBold", Weight::bold, Design::monospaced, "DejaVuSansMono-Bold.ttf"},
                      SystemFaceCase{"serif", Weight::regular, Design::serif, "DejaVuSerif.ttf"},
                      SystemFaceCase{"serifHeavy", Weight::heavy, Design::serif, "DejaVuSerif-Bold.ttf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontTests, EmojiComeFromTheColourFace) {
    for (auto font : {Font::systemFont(50), Font::systemFont(12, Weight::bold, Design::serif)}) {
        for (const char* emoji : {"🎯", "📚", "❤️", "🧘‍♀️"}) {
            auto face = font.resolvedFace(emoji);
            EXPECT_EQ(face.family, "Noto Color Emoji") << emoji;
            EXPECT_TRUE(face.hasColorGlyphs) << emoji;
        }
        EXPECT_EQ(font.resolvedFace("7").file, font.resolvedFace().file);
    }
}

// The running screen's clock sets each figure in a cell of 17 pt with this font: a
// digit of more than 16 pt of ink would touch its neighbour's.
TEST(FontTests, ClockDigitsKeepInsideTheirCells) {
    const Font clock = Font::systemFont(30, Weight::semibold, Design::rounded);
    constexpr double scale = 4, cell = 17, left = 5;
    for (char digit = '0'; digit <= '9'; ++digit) {
        SCOPED_TRACE(std::string(1, digit));
        platform::AttributedString text(std::string(1, digit), {clock, platform::Color::black()});
        const double advance = text.size().width;
        // Centred in its cell, as the clock places it.
        auto image = platform::ImageContext::render({40, 50}, false, scale, [&](platform::ImageContext& ctx) {
            ctx.draw(text, platform::Point{left + (cell - advance) / 2, 5});
        });
        ASSERT_TRUE(image);
        auto ink = testsupport::pixelsWhere(*image, [](std::uint32_t pixel) { return testsupport::alphaOf(pixel) > 0; });
        ASSERT_GT(ink.count, 0);
        EXPECT_LE((ink.maxX - ink.minX + 1) / scale, 16.0);
        EXPECT_GE(ink.minX / scale, left);
        EXPECT_LE((ink.maxX + 1) / scale, left + cell);
    }
}

TEST(FontTests, NamedFacesByPostScriptFullOrFamilyName) {
    auto bold = Font::named("DejaVuSans-Bold", 30);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->familyName(), "DejaVu Sans");
    EXPECT_EQ(bold->weight(), Weight::bold);
    EXPECT_EQ(bold->pointSize(), 30);
    EXPECT_FALSE(bold->isSystemFont());
    EXPECT_EQ(bold->resolvedFace().postscriptName, "DejaVuSans-Bold");

    auto mono = Font::named("dejavu sans mono", 12);  // family names ignore case
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->weight(), Weight::regular);
    EXPECT_EQ(mono->resolvedFace().file.filename(), "DejaVuSansMono.ttf");

    auto serifBold = Font::named("DejaVu Serif Bold", 12);
    ASSERT_TRUE(serifBold);
    EXPECT_EQ(serifBold->resolvedFace().file.filename(), "DejaVuSerif-Bold.ttf");

    EXPECT_FALSE(Font::named("Sequel100Wide-75Wide", 30));
    EXPECT_FALSE(Font::named("", 30));
}

TEST(FontTests, AliasesLeadToTheFaceOrFamilyTheyName) {
    EXPECT_FALSE(Font::named("Stand-In Bold", 20));
    Font::addAlias("Stand-In Bold", "DejaVuSans-Bold");
    Font::addAlias("Stand-In", "DejaVu Serif");
    Font::addAlias("Missing Face", "NoSuchFace-Regular");

    auto bold = Font::named("stand-in bold", 20);  // aliases ignore case
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->resolvedFace().postscriptName, "DejaVuSans-Bold");
    EXPECT_EQ(bold->familyName(), "DejaVu Sans");
    EXPECT_EQ(bold->weight(), Weight::bold);
    auto family = Font::named("Stand-In", 12);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->familyName(), "DejaVu Serif");
    EXPECT_EQ(family->weight(), Weight::regular);
    EXPECT_FALSE(Font::named("Missing Face", 12));

    Font::addAlias("Stand-In", "DejaVu Sans Mono");  // replaces the earlier one
    ASSERT_TRUE(Font::named("Stand-In", 12));
    EXPECT_EQ(Font::named("Stand-In", 12)->familyName(), "DejaVu Sans Mono");
    Font::addAlias("Second Step", "Stand-In");  // aliases do not chain
    EXPECT_FALSE(Font::named("Second Step", 12));
    EXPECT_EQ(Font::named("DejaVu Serif", 12)->familyName(), "DejaVu Serif");  // real names stay
}

TEST(FontTests, RegisteredFileMakesItsFamilyAvailableOnEveryThread) {
    testsupport::TemporaryDirectory folder;
    auto file = testsupport::writeRenamedDejaVu(folder.path(), "Zorvan");

    // A thread that drew text before the registration must see the new face afterwards.
    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;
    platform::FontFace seenByThread;
    std::thread reader([&] {
        EXPECT_EQ(Font::systemFont(12).resolvedFace().family, "Dorvane Sans");
        std::unique_lock lock(mutex);
        stage = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return stage == 2; });
        lock.unlock();
        seenByThread = Font::named("Zorvan Sans", 12).value_or(Font::systemFont(12)).resolvedFace();
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stage == 1; });
    }

    EXPECT_FALSE(Font::named("Zorvan Sans", 12));
    auto families = Font::registerFontFile(file);
    EXPECT_EQ(families, std::vector<std::string>{"Zorvan Sans"});
    {
        std::lock_guard lock(mutex);
        stage = 2;
        changed.notify_all();
    }
    reader.join();

    EXPECT_EQ(seenByThread.file, file);
    EXPECT_EQ(seenByThread.postscriptName, "ZorvanSans");
    auto byName = Font::named("ZorvanSans", 20);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->familyName(), "Zorvan Sans");
    EXPECT_EQ(byName->resolvedFace().file, file);
    auto all = Font::familyNames();
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), "Zorvan Sans"));
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), "Noto Color Emoji"));
}

TEST(FontTests, RegistrationFailures) {
    testsupport::TemporaryDirectory folder;
    auto kindOf = [](const std::filesystem::path& file) -> std::optional<FontRegistrationError::Kind> {
        try {
            Font::registerFontFile(file);
        } catch (const FontRegistrationError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    // An installed file may be registered once; the second time it is refused.
    EXPECT_EQ(Font::registerFontFile(testsupport::dejaVuSans), std::vector<std::string>{"DejaVu Sans"});
    EXPECT_EQ(kindOf(testsupport::dejaVuSans), FontRegistrationError::Kind::alreadyRegistered);

    auto renamed = testsupport::writeRenamedDejaVu(folder.path(), "Kestra");
    auto copy = folder.path() / "copy.ttf";
    std::filesystem::copy_file(renamed, copy);
    try {
        Font::registerFontFile(renamed);
    } catch (const FontRegistrationError& error) {
        ADD_FAILURE() << error.what();
    }
    // Another file carrying the same PostScript name is the same font.
    EXPECT_EQ(kindOf(copy), FontRegistrationError::Kind::alreadyRegistered);

    auto text = folder.path() / "notes.ttf";
    std::ofstream(text) << "not a font";
    EXPECT_EQ(kindOf(text), FontRegistrationError::Kind::notAFont);
    EXPECT_EQ(kindOf(folder.path() / "missing.ttf"), FontRegistrationError::Kind::fileNotReadable);
    EXPECT_EQ(kindOf(folder.path()), FontRegistrationError::Kind::fileNotReadable);
}

TEST(FontTests, TraitsChangeWeightSlantAndDesign) {
    Font caption = Font::systemFont(14, Weight::bold);
    EXPECT_EQ(caption.traits(), FontTraits::bold);

    Font italic = caption.withTraits(FontTraits::italic);
    EXPECT_EQ(italic.pointSize(), 14);
    EXPECT_EQ(italic.traits(), FontTraits::bold | FontTraits::italic);
    // The bold oblique face where it is installed, else the bold face slanted.
    EXPECT_NE(italic.resolvedFace().postscriptName.find("Bold"), std::string::npos);
    EXPECT_NE(italic.description().find("Italic"), std::string::npos);

    Font plain = italic.withoutTraits(FontTraits::bold);
    EXPECT_EQ(plain.weight(), Weight::regular);
    EXPECT_EQ(plain.traits(), FontTraits::italic);

    Font mono = Font::systemFont(18, Weight::heavy).withTraits(FontTraits::monoSpace);
    EXPECT_EQ(mono.design(), Design::monospaced);
    EXPECT_EQ(mono.resolvedFace().file.filename(), "DejaVuSansMono-Bold.ttf");
    EXPECT_EQ(mono.withoutTraits(FontTraits::monoSpace), Font::systemFont(18, Weight::heavy));

    auto named = Font::named("DejaVuSerif", 12);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->withTraits(FontTraits::monoSpace), *named);
}

TEST(FontTests, MetricsScaleWithSize) {
    auto small = Font::systemFont(10).metrics();
    auto large = Font::systemFont(40).metrics();
    EXPECT_GT(small.ascender, 0);
    EXPECT_LT(small.descender, 0);
    EXPECT_GE(small.lineHeight, small.ascender - small.descender - 0.01);
    EXPECT_NEAR(large.lineHeight, small.lineHeight * 4, 0.05 * large.lineHeight);
    EXPECT_NEAR(large.ascender, small.ascender * 4, 0.05 * large.ascender);
}
