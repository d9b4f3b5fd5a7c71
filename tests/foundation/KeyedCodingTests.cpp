#include <gtest/gtest.h>

#include "platform/foundation/KeyedCoding.hpp"

using platform::DecodingError;
using platform::Json;
using platform::KeyedDecoder;
using platform::KeyedEncoder;

namespace {
struct Sample {
    std::int64_t count = 0;
    double seconds = 0;
    std::optional<std::string> note;
    std::vector<platform::Date> dates;

    void encode(KeyedEncoder& encoder) const {
        encoder.encode("count", count);
        encoder.encode("seconds", seconds);
        encoder.encodeIfPresent("note", note);
        encoder.encode("dates", dates);
    }
    static Sample decode(const KeyedDecoder& decoder) {
        return {decoder.decode<std::int64_t>("count"), decoder.decode<double>("seconds"),
                decoder.decodeIfPresent<std::string>("note"), decoder.decode<std::vector<platform::Date>>("dates")};
    }
};

DecodingError::Kind failureOf(const char* text) {
    try {
        platform::decodeFromJSONString<Sample>(text);
    } catch (const DecodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "decoded: " << text;
    return DecodingError::Kind::dataCorrupted;
}
}  // namespace

TEST(KeyedCodingTests, WritesKeysInRecordOrderAndKeepsIntegersApartFromReals) {
    Sample sample{4, 1500, std::nullopt, {platform::Date(10.5)}};
    EXPECT_EQ(platform::encodeToJSONString(sample), R"({"count":4,"seconds":1500.0,"dates":[10.5]})");
    sample.note = "x";
    auto decoded = platform::decodeFromJSONString<Sample>(platform::encodeToJSONString(sample));
    EXPECT_EQ(decoded.count, 4);
    EXPECT_EQ(decoded.note, "x");
    ASSERT_EQ(decoded.dates.size(), 1u);
    EXPECT_EQ(decoded.dates[0], platform::Date(10.5));
}

TEST(KeyedCodingTests, MissingOrNullOptionalReadsAsAbsent) {
    auto a = platform::decodeFromJSONString<Sample>(R"({"count":1,"seconds":2,"dates":[]})");
    auto b = platform::decodeFromJSONString<Sample>(R"({"count":1,"seconds":2,"note":null,"dates":[]})");
    EXPECT_FALSE(a.note);
    EXPECT_FALSE(b.note);
    // A whole real converts to an integer exactly; a whole integer reads as a real.
    auto c = platform::decodeFromJSONString<Sample>(R"({"count":3.0,"seconds":2,"dates":[]})");
    EXPECT_EQ(c.count, 3);
}

TEST(KeyedCodingTests, FailuresNameTheirKind) {
    using K = DecodingError::Kind;
    EXPECT_EQ(failureOf(R"({"seconds":2,"dates":[]})"), K::keyNotFound);
    EXPECT_EQ(failureOf(R"({"count":null,"seconds":2,"dates":[]})"), K::valueNotFound);
    EXPECT_EQ(failureOf(R"({"count":"1","seconds":2,"dates":[]})"), K::typeMismatch);
    EXPECT_EQ(failureOf(R"({"count":1.5,"seconds":2,"dates":[]})"), K::dataCorrupted);
    EXPECT_EQ(failureOf(R"({"count":1,"seconds":true,"dates":[]})"), K::typeMismatch);
    EXPECT_EQ(failureOf(R"({"count":1,"seconds":2,"note":7,"dates":[]})"), K::typeMismatch);
    EXPECT_EQ(failureOf(R"({"count":1,"seconds":2,"dates":["x"]})"), K::typeMismatch);
    EXPECT_EQ(failureOf(R"([1,2])"), K::typeMismatch);
    EXPECT_EQ(failureOf(R"({"count":)"), K::dataCorrupted);
    try {
        platform::decodeFromJSONString<Sample>(R"({"count":1,"seconds":2,"dates":[1,"x"]})");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), "dates[1]");
    }
}

TEST(KeyedCodingTests, DateIntervalsCodeAsStartAndDuration) {
    platform::DateInterval interval(platform::Date(100), platform::Date(160));
    Json json = platform::encodeToJSON(interval);
    EXPECT_EQ(json.dump(), R"({"start":100.0,"duration":60.0})");
    EXPECT_EQ(platform::decodeFromJSON<platform::DateInterval>(json), interval);
    EXPECT_THROW(platform::decodeFromJSONString<platform::DateInterval>(R"({"start":1,"duration":-1})"),
                 DecodingError);
}
