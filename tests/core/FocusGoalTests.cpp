/*
 * Checks how a focus goal decodes from and encodes to JSON, how its case decides its symbol and
 * widget form, and how it is written as text. The decoded helper parses a JSON string into a
 * FocusGoal and lets decoding errors reach the throw checks.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/FocusGoal.hpp"

using dorvane::FocusGoal;

namespace {

class FocusGoalTests : public databasetest::DatabaseTest {};

FocusGoal decoded(const char* json) {
    return platform::decodeFromJSONString<FocusGoal>(json);
}

}  // namespace

TEST_F(FocusGoalTests, DecodesTheLimitFirstThenTheTargetElseNinetyMinutes) {
    struct Case {
        const char* json;
        FocusGoal expected;
    };
    // A non-null lessThanOrEqualTo wins over moreThanOrEqualTo. With neither present, or only
    // nulls, the goal is at least 5400 seconds, and unknown keys are ignored.
    const Case cases[] = {
        {"{}", FocusGoal::moreThanOrEqualTo(5400)},
        {R"({"moreThanOrEqualTo":null})", FocusGoal::moreThanOrEqualTo(5400)},
        {R"({"lessThanOrEqualTo":1800})", FocusGoal::lessThanOrEqualTo(1800)},
        {R"({"moreThanOrEqualTo":7200.5})", FocusGoal::moreThanOrEqualTo(7200.5)},
        {R"({"lessThanOrEqualTo":60,"moreThanOrEqualTo":7200})", FocusGoal::lessThanOrEqualTo(60)},
        {R"({"lessThanOrEqualTo":null,"moreThanOrEqualTo":120})", FocusGoal::moreThanOrEqualTo(120)},
        {R"({"somethingElse":3})", FocusGoal::moreThanOrEqualTo(5400)},
    };
    for (const auto& c : cases) EXPECT_EQ(decoded(c.json), c.expected) << c.json;
    EXPECT_EQ(decoded("{}"), FocusGoal::default_());

    // A type mismatch, and a duration no goal editor offers (a damaged or forged tag): no goal.
    for (const char* broken :
         {R"({"lessThanOrEqualTo":"60"})", R"({"moreThanOrEqualTo":true})", "[]", "7200",
          R"({"moreThanOrEqualTo":1e308})", R"({"lessThanOrEqualTo":-5})", R"({"moreThanOrEqualTo":86401})"})
        EXPECT_THROW(decoded(broken), platform::DecodingError) << broken;
    // 86400 is the largest duration accepted; 86401 and negative values throw.
    EXPECT_EQ(decoded(R"({"moreThanOrEqualTo":86400})"), FocusGoal::moreThanOrEqualTo(86400));
}

TEST_F(FocusGoalTests, EncodesOneKeyNamedAfterTheCase) {
    // Each case encodes as a single key holding the duration, and decoding that output gives the
    // same goal back.
    auto limit = platform::encodeToJSON(FocusGoal::lessThanOrEqualTo(1800));
    ASSERT_EQ(limit.size(), 1u);
    EXPECT_EQ(limit["lessThanOrEqualTo"].get<double>(), 1800);
    auto target = platform::encodeToJSON(FocusGoal::moreThanOrEqualTo(7200));
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target["moreThanOrEqualTo"].get<double>(), 7200);
    EXPECT_EQ(decoded(target.dump().c_str()), FocusGoal::moreThanOrEqualTo(7200));
}

TEST_F(FocusGoalTests, CaseDecidesSignAndGoalFlagAndDurationKeepsTheCase) {
    FocusGoal limit = FocusGoal::lessThanOrEqualTo(1800);
    EXPECT_FALSE(limit.isGoal());
    EXPECT_EQ(limit.symbol(), "\u2264");
    // setDuration changes only the duration; the limit stays a limit.
    limit.setDuration(900);
    EXPECT_EQ(limit, FocusGoal::lessThanOrEqualTo(900));
    EXPECT_EQ(limit.toWidgetFocusGoal().duration, 900);
    EXPECT_FALSE(limit.toWidgetFocusGoal().isGoal);

    FocusGoal target = FocusGoal::default_();
    EXPECT_TRUE(target.isGoal());
    EXPECT_EQ(target.symbol(), "\u2265");
    EXPECT_TRUE(target.toWidgetFocusGoal().isGoal);
}

TEST_F(FocusGoalTests, DescriptionsWriteTheDurationWithoutSeconds) {
    // The text is the case's symbol, a space and the duration without seconds, so 3661 gives 1h1m.
    EXPECT_EQ(FocusGoal::default_().localizedDescription(), "\u2265 1h30m");
    EXPECT_EQ(FocusGoal::default_().durationDescription(), "1h30m a day");
    EXPECT_EQ(FocusGoal::lessThanOrEqualTo(3661).localizedDescription(), "\u2264 1h1m");
    // Zero is allowed and written by the zero rule of the duration text.
    EXPECT_EQ(FocusGoal::lessThanOrEqualTo(0).durationDescription(), "0s a day");
}
