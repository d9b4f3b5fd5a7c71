#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/foundation/Container.hpp"
#include "platform/intents/DateComponents.hpp"
#include "platform/intents/INIntent.hpp"
#include "platform/intents/INIntentResponse.hpp"
#include "platform/intents/INInteraction.hpp"
#include "platform/intents/Number.hpp"
#include "support/TestSupport.hpp"

using namespace platform;

namespace {

class IntentsPlatformTests : public testsupport::PlatformTest {};

class SampleIntent : public INIntent {
public:
    SampleIntent() : INIntent("SampleIntent") {}
};

class SampleResponse : public INIntentResponse {
public:
    SampleResponse() : INIntentResponse("SampleIntentResponse") {}
};

Calendar berlin() {
    return Calendar(TimeZone("Europe/Berlin"), Locale("en_US"));
}

}  // namespace

TEST_F(IntentsPlatformTests, NumbersKeepTheirKind) {
    struct Case {
        const char* text;
        std::optional<std::string> description;
        bool integer;
    } cases[] = {
        {"1500", "1500", true}, {"-60", "-60", true},    {"1500.9", "1500.9", false}, {"1e3", "1000", false},
        {"nan", "nan", false},  {"-inf", "-inf", false}, {"", std::nullopt, false},   {"12ab", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto number = Number::parse(c.text);
        ASSERT_EQ(number.has_value(), c.description.has_value());
        if (!number) continue;
        EXPECT_EQ(number->description(), *c.description);
        EXPECT_EQ(number->isInteger(), c.integer);
        EXPECT_EQ(number->propertyList().type(), c.integer ? PropertyList::Type::integer : PropertyList::Type::real);
    }
}

TEST_F(IntentsPlatformTests, DateComponentsDenoteADateOnlyWithACalendarAndADay) {
    DateComponents components;
    components.year = 2026;
    components.month = 11;
    components.day = 20;
    components.hour = 9;
    EXPECT_FALSE(components.date());  // no calendar
    components.calendar = berlin();
    // 09:00 in Berlin is 08:00 UTC in November.
    EXPECT_EQ(components.date()->description(), "2026-11-20 08:00:00 +0000");
    EXPECT_EQ(components.description(), "2026-11-20 09:?:? Europe/Berlin");
    components.day.reset();
    EXPECT_FALSE(components.date());

    auto whole = DateComponents::of(Date(0), berlin());
    EXPECT_EQ(whole.description(), "2001-01-01 01:00:00 Europe/Berlin");
    EXPECT_EQ(DateComponents::fromArchive(whole.archive()), whole);
}

TEST_F(IntentsPlatformTests, ObjectsAndIntentsReadBackFromTheirArchives) {
    INObject object("working", "Work", std::string("werk"));
    EXPECT_EQ(INObject::fromArchive(object.archive()), object);
    EXPECT_THROW(INObject::fromArchive({{"displayString", "x"}}), std::runtime_error);

    SampleIntent intent;
    intent.setValue("kind", std::int64_t{2});
    intent.setValue("seconds", Number(1500.5));
    intent.setValue("objects", std::vector<INObject>{object, INObject(std::nullopt, "Other")});
    intent.setValue("when", DateComponents::of(Date(0), berlin()));
    SampleIntent restored;
    restored.restore(intent.archive());
    EXPECT_EQ(restored.description(), intent.description());
    EXPECT_EQ(restored.value("seconds"), intent.value("seconds"));
    EXPECT_EQ(restored.value("objects"), intent.value("objects"));
    intent.setValue("kind", std::nullopt);
    EXPECT_FALSE(intent.value("kind"));
}

TEST_F(IntentsPlatformTests, DonationsAreSeenByOtherProcesses) {
    SampleIntent intent;
    intent.setValue("kind", std::int64_t{2});
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        INInteraction interaction(intent, nullptr);
        interaction.setIdentifier("default");
        bool ok = false;
        interaction.donate([&ok](std::optional<std::string> error) { ok = !error; });
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    SampleResponse response;
    response.setCode(INIntentResponseCode::success);
    INInteraction(intent, &response).donate();

    auto donations = INInteraction::donations();
    ASSERT_EQ(donations.size(), 2u);
    EXPECT_EQ(donations[0].intentClassName, "SampleIntent");
    EXPECT_EQ(donations[0].identifier, "default");
    EXPECT_EQ(donations[0].date, testsupport::referenceDate());
    EXPECT_EQ(donations[0].intent, intent.archive());
    EXPECT_FALSE(donations[0].response);
    EXPECT_FALSE(donations[1].identifier);
    EXPECT_EQ(donations[1].response, response.archive());
}

TEST_F(IntentsPlatformTests, TheDonationsFileIsPrivateWhateverTheUmask) {
    mode_t previous = ::umask(0);
    SampleIntent intent;
    INInteraction(intent, nullptr).donate();
    ::umask(previous);
    auto path = platform::Container::system("Intents") / "donations.sqlite";
    using std::filesystem::perms;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(path.parent_path()).permissions() & perms::all, perms::owner_all);
}
