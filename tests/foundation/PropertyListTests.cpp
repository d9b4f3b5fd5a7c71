#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.hpp"

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;

TEST(PropertyListTests, SerializedFormKeepsEveryType) {
    PropertyList value(PlistDictionary{
        {"b", true},
        {"i", 4},
        {"r", 4.0},
        {"s", "text"},
        {"d", platform::Date(12.25)},
        {"x", platform::Data{0, 1, 255}},
        {"a", PlistArray{1, 2.5, nullptr}},
        {"$date", PlistDictionary{{"$dict", "nested"}}},
    });
    PropertyList back = PropertyList::deserialize(value.serialize());
    EXPECT_EQ(back, value);
    EXPECT_EQ(back.dictionaryValue()->at("i").type(), PropertyList::Type::integer);
    EXPECT_EQ(back.dictionaryValue()->at("r").type(), PropertyList::Type::real);
    EXPECT_THROW(PropertyList::deserialize("{\"$what\":1}"), std::runtime_error);
    EXPECT_THROW(PropertyList::deserialize("not json"), std::runtime_error);
}

TEST(PropertyListTests, GenericNumberReadsConvertOnlyExactly) {
    EXPECT_EQ(PropertyList(4).numberAsReal(), 4.0);
    EXPECT_EQ(PropertyList(4.0).numberAsInteger(), 4);
    EXPECT_FALSE(PropertyList(4.5).numberAsInteger());
    EXPECT_EQ(PropertyList(1).numberAsBool(), true);
    EXPECT_FALSE(PropertyList(2).numberAsBool());
    EXPECT_FALSE(PropertyList("1").numberAsReal());
    EXPECT_FALSE(PropertyList(9007199254740993LL).numberAsReal());
}

TEST(PropertyListTests, DisplayFormShowsJsonDataAsJson) {
    EXPECT_EQ(PropertyList(platform::dataFromString(R"({"a":1})")).toDisplayJSON().dump(), R"({"a":1})");
    EXPECT_EQ(PropertyList(platform::Data{0xff, 0x00}).toDisplayJSON().dump(), "\"/wA=\"");
    EXPECT_EQ(PropertyList(platform::Date(5)).toDisplayJSON().dump(), "5.0");
}

TEST(PropertyListTests, Base64RoundTripsAndRejectsBadText) {
    for (size_t size = 0; size < 7; ++size) {
        platform::Data data;
        for (size_t i = 0; i < size; ++i) data.push_back(static_cast<std::uint8_t>(i * 77));
        EXPECT_EQ(platform::base64Decode(platform::base64Encode(data)), data);
    }
    EXPECT_FALSE(platform::base64Decode("abc"));
    EXPECT_FALSE(platform::base64Decode("a=bc"));
    EXPECT_FALSE(platform::base64Decode("ab!c"));
}
