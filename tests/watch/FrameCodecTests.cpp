#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/watch/FrameCodec.hpp"
#include "support/TestSupport.hpp"

using namespace platform;

namespace {

// A dictionary written piece by piece, keys out of order and one twice, reads as
// the same dictionary a whole encode gives (the last of a repeated key wins).
TEST(FrameCodecTest, ADictionaryWrittenInPiecesReadsAsAWhole) {
    const PlistDictionary body{{"a", 1}, {"b", PlistArray{2.0, "x"}}};
    std::string pieces;
    FrameCodec::encodeDictionaryHead(pieces, 4);
    FrameCodec::encodeKey(pieces, "z");
    FrameCodec::encodeAppend(pieces, PropertyList(true));
    FrameCodec::encodeKey(pieces, "body");
    FrameCodec::encodeAppend(pieces, body, 1);
    FrameCodec::encodeKey(pieces, "k");
    FrameCodec::encodeAppend(pieces, PropertyList(1));
    FrameCodec::encodeKey(pieces, "k");
    FrameCodec::encodeAppend(pieces, PropertyList("last"));
    auto back = FrameCodec::decode(pieces);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (PropertyList(PlistDictionary{{"z", true}, {"body", body}, {"k", "last"}})));

    // The nesting bound counts from where the piece sits.
    std::string deep;
    EXPECT_THROW(FrameCodec::encodeAppend(deep, body, FrameCodec::kMaxDepth), std::runtime_error);
}

TEST(FrameCodecTest, EveryTypeSurvives) {
    const PropertyList value = PlistDictionary{
        {"int", std::numeric_limits<long long>::min()},
        {"real", -0.5},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"bool", false},
        {"date", testsupport::referenceDate()},
        {"data", Data{0, 255, 7}},
        {"text", "Grüße 🍅"},
        {"null", nullptr},
        {"nested", PlistArray{PlistDictionary{{"x", PlistArray{}}}, 3, 3.0}},
    };
    auto back = FrameCodec::decode(FrameCodec::encode(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    EXPECT_EQ(back->dictionaryValue()->at("real").type(), PropertyList::Type::real);
    auto nan = FrameCodec::decode(FrameCodec::encode(std::nan("")));
    ASSERT_TRUE(nan && nan->realValue());
    EXPECT_TRUE(std::isnan(*nan->realValue()));
}

TEST(FrameCodecTest, RefusesWhatIsNotOneWellFormedValue) {
    PropertyList deep = PlistArray{};
    for (int i = 0; i < FrameCodec::kMaxDepth; ++i) deep = PlistArray{deep};
    EXPECT_THROW(FrameCodec::encode(deep), std::runtime_error);

    const std::string good = FrameCodec::encode(PlistDictionary{{"key", "value"}});
    EXPECT_TRUE(FrameCodec::decode(good));
    for (std::size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(FrameCodec::decode(good.substr(0, cut))) << cut;
    EXPECT_FALSE(FrameCodec::decode(good + std::string(1, '\0')));
    EXPECT_FALSE(FrameCodec::decode(std::string("\x0a", 1))) << "unknown tag";
    EXPECT_FALSE(FrameCodec::decode(std::string("\x05\x00\x00\x00\x02\xc0\xaf", 7))) << "overlong UTF-8";
    EXPECT_FALSE(FrameCodec::decode(std::string("\x05\x00\x00\x00\x03\xed\xa0\x80", 8))) << "a surrogate";
    EXPECT_FALSE(FrameCodec::decode(std::string("\x09\xff\xff\xff\xff", 5))) << "a count past the bytes";
}

}  // namespace
