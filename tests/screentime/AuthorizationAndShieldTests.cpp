#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ScreenTimeTestSupport.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "platform/screentime/ManagedSettingsStore.hpp"

using namespace platform;

namespace {

class AuthorizationTests : public testsupport::ScreenTimeTest {
protected:
    // Requests and pumps until the answer came: empty when approved, else the error code.
    std::optional<FamilyControlsError::Code> request(bool& answered) {
        std::optional<FamilyControlsError::Code> refusal;
        AuthorizationCenter::shared()
            .requestAuthorization(FamilyControlsMember::individual)
            .done([&] { answered = true; })
            .catchError([&](std::exception_ptr error) {
                answered = true;
                try {
                    std::rethrow_exception(error);
                } catch (const FamilyControlsError& refused) {
                    refusal = refused.code();
                } catch (...) {
                }
            });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answered; }, 10));
        return refusal;
    }
};

ApplicationToken app(const char* name) {
    return ApplicationToken(name);
}

}  // namespace

TEST_F(AuthorizationTests, StatusFollowsTheAnswerAndIsSharedBetweenProcesses) {
    EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), AuthorizationStatus::notDetermined);

    AuthorizationCenter::setRequestAnswer(FamilyControlsError::Code::authorizationCanceled);
    bool answered = false;
    EXPECT_EQ(request(answered), FamilyControlsError::Code::authorizationCanceled);
    EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), AuthorizationStatus::denied);

    // A refusal that is no decision of the person leaves the status.
    AuthorizationCenter::setRequestAnswer(FamilyControlsError::Code::networkError);
    answered = false;
    EXPECT_EQ(request(answered), FamilyControlsError::Code::networkError);
    EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), AuthorizationStatus::denied);

    AuthorizationCenter::setRequestAnswer(std::nullopt);
    inOtherProcess([] {
        bool done = false;
        AuthorizationCenter::shared()
            .requestAuthorization(FamilyControlsMember::individual)
            .done([&] { done = true; })
            .catchError([](std::exception_ptr) {});
        RunLoop::main().runUntil([&] { return done; }, 10);
        EXPECT_TRUE(done);
    });
    EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), AuthorizationStatus::approved);
}

using ManagedSettingsTests = testsupport::ScreenTimeTest;

TEST_F(ManagedSettingsTests, NoneAndEmptyDifferAndStoresAreSharedByName) {
    ManagedSettingsStore store("ScreenTime");
    EXPECT_FALSE(store.shieldApplications());
    store.setShieldApplications(std::set<ApplicationToken>{});
    ASSERT_TRUE(store.shieldApplications());
    EXPECT_TRUE(store.shieldApplications()->empty());

    store.setShieldWebDomains(std::set<WebDomainToken>{WebDomainToken("site")});
    inOtherProcess([] {
        ManagedSettingsStore same("ScreenTime");
        same.setShieldApplications(std::set<ApplicationToken>{app("a"), app("b")});
        same.setShieldApplicationCategories(
            ShieldSettings::ActivityCategoryPolicy::specific({ActivityCategoryToken("games")}));
    });
    EXPECT_EQ(store.shieldApplications(), (std::set<ApplicationToken>{app("a"), app("b")}));
    EXPECT_EQ(store.shieldApplicationCategories(),
              ShieldSettings::ActivityCategoryPolicy::specific({ActivityCategoryToken("games")}));
    // Another name is another store; web domains stay as they were set.
    EXPECT_FALSE(ManagedSettingsStore("Focus").shieldApplications());
    EXPECT_EQ(store.shieldWebDomains(), (std::set<WebDomainToken>{WebDomainToken("site")}));

    store.setShieldApplications(std::nullopt);
    EXPECT_FALSE(store.shieldApplications());
    store.clearAllSettings();
    EXPECT_FALSE(store.shieldApplicationCategories());
    EXPECT_FALSE(store.shieldWebDomains());
}

TEST_F(ManagedSettingsTests, SelectionKeepsItsItemsThroughItsStoredForm) {
    FamilyActivitySelection selection(true);
    selection.applications.insert({app("t1"), "com.example.one", "One"});
    selection.applications.insert({std::nullopt, "com.example.two", std::nullopt});
    selection.categories.insert({ActivityCategoryToken("social")});
    selection.webDomains.insert({WebDomainToken("w"), "example.com"});
    auto decoded = decodeFromJSONString<FamilyActivitySelection>(encodeToJSONString(selection));
    EXPECT_EQ(decoded, selection);
    EXPECT_EQ(decoded.applicationTokens(), std::set<ApplicationToken>{app("t1")});
    EXPECT_EQ(decoded.categoryTokens().size(), 1u);
    EXPECT_EQ(decoded.webDomainTokens().size(), 1u);
    EXPECT_THROW(decodeFromJSONString<FamilyActivitySelection>(R"({"applications":[]})"), DecodingError);
}

TEST_F(ManagedSettingsTests, TheStateFileIsPrivateWhateverTheUmask) {
    mode_t previous = ::umask(0);
    ManagedSettingsStore store("ScreenTime");
    store.setShieldApplications(std::set<ApplicationToken>{app("a")});
    ::umask(previous);
    auto path = Container::system("ScreenTime") / "state.sqlite";
    using std::filesystem::perms;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(path.parent_path()).permissions() & perms::all, perms::owner_all);
}
