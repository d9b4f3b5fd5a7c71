// The predicate texts the store's queries use, over real files: what each selects,
// that arguments stay data, and that mistakes fail as typed errors.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectStoreTestSupport.hpp"

namespace objectstoretest {
namespace {

using platform::ObjectUsageError;
using platform::PredicateFormat;

constexpr std::int64_t kNotPlaced = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kFirst = std::numeric_limits<std::int64_t>::min();

// A predicate can only come from code.
static_assert(!std::is_constructible_v<PredicateFormat, std::string>);
static_assert(!std::is_constructible_v<PredicateFormat, const char*>);

class PredicateTests : public ObjectStoreTest {
protected:
    void SetUp() override {
        ObjectStoreTest::SetUp();
        Object unplaced = tag("C1", kNotPlaced);
        Object anonymous = tag("anonymous", 9);
        anonymous.setValue("id", std::nullopt);
        addAll(*store, {
                           pickup("p1", "A", at(9), at(11)),
                           pickup("p2", "A", at(12), at(12.5)),
                           pickup("p3", "B", at(11), at(11.25)),
                           pickup("p4", "A", at(10), at(10 + 5.0 / 60), true),
                           pickup("p5", "C", at(8), at(13)),
                           pickup("p6", "A", at(13), at(13)),
                           tag("default", kFirst, true),
                           tag("working", 0),
                           tag("studying", 2, false, true),
                           tag("working-2B1F", 5),
                           tag("Working-x", 6),
                           unplaced,
                           tag("old", 7, false, false, true),
                           anonymous,
                           session("s1", "working", at(9), at(10)),
                           session("s2", "working-2B1F", at(10), at(11)),
                           session("s3", "reading-77", at(11), at(12), true),
                           session("s4", "Working", at(12), at(13)),
                       });
        store->write([&] {
            auto p6 = *store->object("Pickup", "p6");
            store->setValue(p6, "isIgnoredForSleepTime", true);
        });
    }

    // A moment of the test day, in hours.
    static Date at(double hours) { return Date(757382400 + hours * 3600); }
};

struct PredicateCase {
    const char* name;
    const char* className;
    PredicateFormat format;
    std::vector<PropertyValue> arguments;
    std::vector<std::string> expected;
};

TEST_F(PredicateTests, EachPredicateSelectsItsObjectsInInsertionOrder) {
    using Ids = std::vector<std::string>;
    using Texts = std::vector<std::string>;
    const PredicateCase cases[] = {
        {"live objects of a device list",
         "Pickup",
         "isDeleted != true && deviceId in %@",
         {Texts{"A", "B"}},
         Ids{"p1", "p2", "p3", "p6"}},
        {"an empty device list matches nothing", "Pickup", "isDeleted != true && deviceId in %@", {Texts{}}, Ids{}},
        {"one device", "Pickup", "isDeleted != true && deviceId == %@", {"A"}, Ids{"p1", "p2", "p6"}},
        {"sleep-relevant pickups",
         "Pickup",
         "isDeleted == false && isIgnoredForSleepTime == false && deviceId in %@",
         {Texts{"A", "C"}},
         Ids{"p1", "p2", "p5"}},
        {"neither end inside, and a spanning record, are not selected",
         "Pickup",
         "start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}",
         {at(9.5), at(10.5), at(9.5), at(10.5)},
         Ids{"p4"}},
        {"both bounds are included",
         "Pickup",
         "start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}",
         {at(10), at(12), at(10), at(12)},
         Ids{"p1", "p2", "p3", "p4"}},
        {"an end on the lower bound",
         "Pickup",
         "start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}",
         {at(11), at(12), at(11), at(12)},
         Ids{"p1", "p2", "p3"}},
        {"start in a window", "Pickup", "start BETWEEN {%@, %@}", {at(9), at(12)}, Ids{"p1", "p2", "p3", "p4"}},
        {"exact start or end", "Pickup", "start == %@ || end == %@", {at(12), at(11)}, Ids{"p1", "p2"}},
        {"property against property", "Pickup", "start >= end", {}, Ids{"p6"}},
        {"after a moment", "Pickup", "end > %@", {at(12.75)}, Ids{"p5", "p6"}},
        {"AND binds tighter than OR",
         "Pickup",
         "isDeleted == true || deviceId == %@ && start > %@",
         {"A", at(12)},
         Ids{"p4", "p6"}},
        {"parentheses group",
         "Pickup",
         "(isDeleted == true OR deviceId == %@) AND start > %@",
         {"A", at(11.5)},
         Ids{"p2", "p6"}},
        {"live tags",
         "Tag",
         "isDeleted != true",
         {},
         Ids{"default", "working", "studying", "working-2B1F", "Working-x", "C1", "-"}},
        {"unarchived, without the default, glued without a blank",
         "Tag",
         PredicateFormat("isDeleted != true && isArchived == ") + PredicateFormat("false") +
             PredicateFormat("&& isDefault == false"),
         {},
         Ids{"working", "working-2B1F", "Working-x", "C1", "-"}},
        {"the intent list's tags",
         "Tag",
         "isDeleted != true && isArchived == false && isDefault == false",
         {},
         Ids{"working", "working-2B1F", "Working-x", "C1", "-"}},
        {"archived tags",
         "Tag",
         PredicateFormat("isDeleted != true && isArchived == ") + PredicateFormat("true"),
         {},
         Ids{"studying"}},
        {"other default tags than the canonical one",
         "Tag",
         "isDeleted != true && isDefault == true && id != %@",
         {"default"},
         Ids{}},
        {"an absent id differs from any text",
         "Tag",
         "isDeleted != true && isDefault == false && id != %@",
         {"working"},
         Ids{"studying", "working-2B1F", "Working-x", "C1", "-"}},
        {"duplicates of a default tag, case-sensitive",
         "Tag",
         "isDeleted != true && id BEGINSWITH %@ && id != %@",
         {"working", "working"},
         Ids{"working-2B1F"}},
        {"one live tag", "Tag", "isDeleted != true && id == %@", {"working"}, Ids{"working"}},
        {"tags awaiting a place", "Tag", "sort == %@", {kNotPlaced}, Ids{"C1"}},
        {"placed tags, deleted ones too",
         "Tag",
         "sort != %@",
         {kNotPlaced},
         Ids{"default", "working", "studying", "working-2B1F", "Working-x", "old", "-"}},
        {"sessions of a tag", "Session", "isDeleted != true && tagId == %@", {"working"}, Ids{"s1"}},
        {"sessions of a tag, deleted ones too", "Session", "tagId == %@", {"reading-77"}, Ids{"s3"}},
        {"stray sessions of a default tag",
         "Session",
         "isDeleted != true && tagId BEGINSWITH %@ && tagId != %@",
         {"working", "working"},
         Ids{"s2"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto results = store->objects(test.className).filterWithArguments(test.format, test.arguments);
        EXPECT_EQ(ids(results), test.expected);
        EXPECT_EQ(results.count(), test.expected.size());
    }
}

TEST_F(PredicateTests, SuccessiveFiltersMustAllHold) {
    auto results = store->objects("Pickup")
                       .filter("isDeleted != true && deviceId in %@", std::vector<std::string>{"A", "B", "C"})
                       .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", at(10), at(12), at(10), at(12));
    EXPECT_EQ(ids(results), (std::vector<std::string>{"p1", "p2", "p3"}));
}

TEST_F(PredicateTests, LongDeviceListsMatchLikeShortOnes) {
    std::vector<std::string> devices;
    for (int index = 0; index < 800; ++index) devices.push_back("D" + std::to_string(index));
    devices.push_back("B");
    EXPECT_EQ(ids(store->objects("Pickup").filter("deviceId in %@", devices)), (std::vector<std::string>{"p3"}));
}

TEST_F(PredicateTests, ArgumentsAreMatchedAsDataNeverAsSql) {
    const std::vector<std::string> hostile = {
        "x'); DROP TABLE \"class_Pickup\"; --", "' OR '1'='1", "\" OR 1=1 --", "A' || 'B", "%", "_%",
        "p1; DELETE FROM class_Pickup",
    };
    store->write([&] {
        for (std::size_t index = 0; index < hostile.size(); ++index) {
            store->add(pickup(hostile[index], hostile[index], at(14 + index), at(14.5 + index)));
        }
    });
    for (const auto& text : hostile) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ids(store->objects("Pickup").filter("deviceId == %@", text)), std::vector<std::string>{text});
        EXPECT_EQ(ids(store->objects("Pickup").filter("id in %@", std::vector<std::string>{text})),
                  std::vector<std::string>{text});
        EXPECT_EQ(ids(store->objects("Pickup").filter("id BEGINSWITH %@", text)), std::vector<std::string>{text});
        EXPECT_TRUE(store->object("Pickup", text).has_value());
    }
    // Wildcards of LIKE and quotes select nothing more than their own text.
    EXPECT_TRUE(store->objects("Pickup").filter("deviceId == %@", "A' OR 'x'='x").isEmpty());
    EXPECT_EQ(store->objects("Pickup").count(), 6 + hostile.size());
    EXPECT_EQ(store->objects("Tag").count(), 8u);
}

TEST_F(PredicateTests, MistakesFailAsTypedErrors) {
    using K = ObjectUsageError::Kind;
    using Texts = std::vector<std::string>;
    struct Mistake {
        const char* name;
        PredicateFormat format;
        std::vector<PropertyValue> arguments;
        K kind;
    };
    const Mistake mistakes[] = {
        {"unknown property", "isDeleted != true && nope == %@", {"x"}, K::unknownProperty},
        {"missing right-hand side", "isDeleted != ", {}, K::predicateSyntax},
        {"text literal", "deviceId == 'A'", {}, K::predicateSyntax},
        {"a second statement", "deviceId == %@; DROP TABLE class_Pickup", {"A"}, K::predicateSyntax},
        {"unclosed parenthesis", "(isDeleted == true", {}, K::predicateSyntax},
        {"too few arguments", "deviceId == %@", {}, K::predicateArguments},
        {"too many arguments", "deviceId == %@", {"A", "B"}, K::predicateArguments},
        {"text for a date", "start BETWEEN {%@, %@}", {"9", "10"}, K::predicateArguments},
        {"one text for in", "deviceId in %@", {"A"}, K::predicateArguments},
        {"integers for a text in", "deviceId in %@", {std::vector<std::int64_t>{1}}, K::predicateArguments},
        {"list for ==", "deviceId == %@", {Texts{"A"}}, K::predicateArguments},
        {"ordering a boolean", "isDeleted > true", {}, K::typeMismatch},
        {"prefix of a date", "start BEGINSWITH %@", {"2024"}, K::typeMismatch},
        {"date against text", "start >= deviceId", {}, K::typeMismatch},
    };
    for (const auto& mistake : mistakes) {
        SCOPED_TRACE(mistake.name);
        try {
            (void)store->objects("Pickup").filterWithArguments(mistake.format, mistake.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const ObjectUsageError& error) {
            EXPECT_EQ(error.kind(), mistake.kind) << error.what();
        }
    }
}

}  // namespace
}  // namespace objectstoretest
