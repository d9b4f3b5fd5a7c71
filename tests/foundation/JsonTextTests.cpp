#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "platform/foundation/JsonText.hpp"

using Json = nlohmann::ordered_json;
using platform::JsonTextError;
using platform::readJsonText;
using platform::writeJsonText;

namespace {

// What the usual parser makes of text, or none when it refuses it.
std::optional<Json> usualParse(const std::string& text) {
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

std::optional<Json> ourParse(const std::string& text) {
    try {
        return readJsonText(text);
    } catch (const JsonTextError&) {
        return std::nullopt;
    }
}

// Same value and same number kinds (unsigned, signed, real) all the way down.
bool sameValue(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameValue(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_number_float()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

void expectReadsAsTheUsualParser(const std::string& text) {
    auto usual = usualParse(text);
    auto ours = ourParse(text);
    ASSERT_EQ(usual.has_value(), ours.has_value()) << "text: " << text;
    if (usual) {
        EXPECT_TRUE(sameValue(*usual, *ours)) << "text: " << text << "\nusual: " << usual->dump()
                                              << "\nours: " << ours->dump();
    }
}

std::string nested(int depth, const char* open, const char* close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

const char* kRecord =
    R"({"startOfDay":755136000.0,"screenTime":14523.5,"pickupTimes":87,"longestPickup":1804.25,)"
    R"("firstPickupDate":755161300.0,"name":"caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \n\t","tags":[1,-2,3.5e-3,true,)"
    R"(false,null,{},[]],"bestBreak":{"start":755166000.0,"duration":6500.0}})";

}  // namespace

TEST(JsonTextTests, ReadsWhatTheUsualParserReads) {
    const char* texts[] = {
        "0", "-0", "-0.0", "5", "-5", "1.5", "1e3", "1E-3", "2.5e+10", "18446744073709551615", "18446744073709551616",
        "-9223372036854775808", "-9223372036854775809", "1e308", "1e309", "-1e400", "1e-400", "4.9e-324",
        "0.1000000000000000055511151231257827", "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "--1",
        "true", "false", "null", "tru", "nul", "True", "\"\"", "\"a\\u0000b\"", "\"\\ud83d\\ude00\"", "\"\\ud83d\"",
        "\"\\ude00\"", "\"\\ud83dx\"", "\"\\u12\"", "\"\\x\"", "\"tab\there\"", "\"\xc3\xa9\"", "\"\xc3\"",
        "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xef\xbf\xbf\"", "\"\xf0\x9f\x98\x80\"",
        "\"\x7f\"", "[]", "{}", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "{\"a\":1,\"a\":2,\"b\":3}",
        " \t\r\n[1 , 2] \n", "[1] x", "", "   ", "\xef\xbb\xbf[1]", "\xef\xbb[1]", "[\"a\"\"b\"]", "[1]]", "[[1]",
        "\"unterminated", "{\"k\":[{\"k\":[{}]}]}", "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18]",
        "123456789012345678901234567890", "-123456789012345678901234567890", "1.7976931348623157e308",
        "2.2250738585072011e-308",
    };
    for (const char* text : texts) expectReadsAsTheUsualParser(text);
    expectReadsAsTheUsualParser(std::string("[1,\0]", 5));
    expectReadsAsTheUsualParser(std::string("\"a\0\"", 4));
    expectReadsAsTheUsualParser(std::string("[1] \0trailing", 14));
    expectReadsAsTheUsualParser(std::string("\0", 1));
    expectReadsAsTheUsualParser(kRecord);
}

// A short decimal without exponent is read by a way of its own (its digits over a
// power of ten); every one must read bit for bit as the usual parser reads it, up
// to the longest that way takes and past it.
TEST(JsonTextTests, ShortDecimalsReadAsTheUsualParserReadsThem) {
    std::mt19937_64 random(2025);
    std::string list = "[0.1,-0.0,0.30000000000000004,123456789012345.6,12345678901234.5,999999999999999.9,"
                       "0.000000000000001,9007199254740993.0,1799.999999999999,4.35,-1234.5678";
    for (int count = 0; count < 20000; ++count) {
        const int digits = 2 + static_cast<int>(random() % 17);  // 2 to 18 digits
        const int whole = 1 + static_cast<int>(random() % static_cast<unsigned>(digits - 1));
        std::string number = random() % 4 == 0 ? "-" : "";
        for (int i = 0; i < digits; ++i) {
            if (i == whole) number += '.';
            // No leading zero before more digits, as JSON asks.
            const bool leading = i == 0 && whole > 1;
            number += static_cast<char>('0' + (leading ? 1 + random() % 9 : random() % 10));
        }
        list += "," + number;
    }
    expectReadsAsTheUsualParser(list + "]");
}

TEST(JsonTextTests, AgreesWithTheUsualParserOnDamagedRecords) {
    // Every one-byte change and every cut of a record: the same verdict and the same value.
    const std::string record = kRecord;
    const char replacements[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '0', '-', 'e', '.', ' ', '\x01', '\xff'};
    for (size_t i = 0; i < record.size(); ++i) {
        for (char c : replacements) {
            std::string damaged = record;
            damaged[i] = c;
            expectReadsAsTheUsualParser(damaged);
        }
        expectReadsAsTheUsualParser(record.substr(0, i));
        expectReadsAsTheUsualParser(record.substr(0, i) + record.substr(i + 1));
    }
}

TEST(JsonTextTests, RefusesNestingPastTheBoundWithoutExhaustingTheStack) {
    EXPECT_NO_THROW(readJsonText(nested(platform::kMaxJsonDepth, "[", "]")));
    EXPECT_NO_THROW(readJsonText(nested(platform::kMaxJsonDepth / 2, "{\"k\":[", "]}")));
    for (const auto& text : {nested(platform::kMaxJsonDepth + 1, "[", "]"), nested(18000, "[", "]"),
                             nested(18000, "{\"k\":", "}"), nested(1000000, "[", "")}) {
        try {
            readJsonText(text);
            ADD_FAILURE() << "read " << text.size() << " bytes of deep nesting";
        } catch (const JsonTextError& error) {
            EXPECT_TRUE(error.tooDeep()) << error.what();
            EXPECT_NE(std::string(error.what()).find("nested deeper than 512 levels"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_THROW(readJsonText(nested(8, "[", "]"), 7), JsonTextError);
}

TEST(JsonTextTests, WritesExactlyTheBytesOfDump) {
    std::vector<Json> values = {
        nullptr, true, false, 0, -1, std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(), 0.0, -0.0, 1.0, -1.0, 0.1, 1e15, 1e15 - 1, -1e15 + 1, 1e16,
        123456789012345.0, 1e21, 1e-5, 5e-324, 1.7976931348623157e308, 755136000.0, 14523.5,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        "", "plain", "quote \" backslash \\ slash / controls \b\f\n\r\t \x01 \x1f \x7f",
        std::string("nul \0 inside", 12), "caf\xc3\xa9 \xf0\x9f\x98\x80", Json::array(), Json::object(),
        Json::parse(kRecord),
    };
    std::mt19937_64 random(12);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000000000000000ULL) - 1000000000000000LL));
        values.push_back(static_cast<double>(random() % 100000) / 64.0);
    }
    for (const auto& value : values) EXPECT_EQ(writeJsonText(value), value.dump()) << value.dump();
    Json object = Json::object();
    object["z"] = 1;
    object["a"] = Json::array({1.5, "x", Json::object({{"k", nullptr}})});
    EXPECT_EQ(writeJsonText(object), object.dump());
}

TEST(JsonTextTests, RefusesToWriteTextThatIsNotUtf8) {
    EXPECT_THROW(writeJsonText(Json("bad \xff byte")), JsonTextError);
    EXPECT_THROW(writeJsonText(Json::object({{"key \xc3", 1}})), JsonTextError);
    EXPECT_TRUE(platform::isValidUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(platform::isValidUtf8("\xed\xa0\x80"));
    EXPECT_EQ(platform::escapedBytes(std::string("a\xff\0b\xc3\xa9", 6)), "a\\xff\\x00b\xc3\xa9");
}
