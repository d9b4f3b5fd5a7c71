/*
 * Tests the health manager's authorisation requests and the statuses it reports for each sample
 * type. It also covers how a request fails, the absence of the state-of-mind type on an older
 * system, opening the Health app's URL and the text of SaveToHealthKitError. Cases reset the test
 * store and script the current status and the user's answer. They then compare the outcome, the
 * number of requests the store saw and the status the manager reports afterwards.
 */
#include <gtest/gtest.h>

#include "HealthManagerTestSupport.hpp"

using dorvane::HealthManager;
using platform::HealthAuthorizationStatus;
using platform::HealthFault;
using platform::HealthOperation;
using platform::HealthSampleType;
using platform::HealthStore;
using Status = platform::HealthAuthorizationStatus;

namespace {

class HealthManagerTests : public healthtest::HealthManagerTest {};

// A nullopt user answer stands for a dismissed sheet, so the status stays notDetermined. The
// expected counts show a share-only type already allowed is not asked again, sleep analysis is
// always asked because reading cannot be checked in advance, and a denied type is asked yet stays
// denied.
TEST_F(HealthManagerTests, AuthorisationAsksOnlyWhenSharingOrReadingIsOpen) {
    struct Case {
        const char* name;
        HealthSampleType type;
        Status before;
        std::optional<Status> userAnswer;
        std::string expected;
        std::size_t requests;
        Status after;
    };
    const std::vector<Case> cases = {
        {"share-only type already allowed", HealthSampleType::mindfulSession(), Status::sharingAuthorized, std::nullopt,
         "fulfilled", 0, Status::sharingAuthorized},
        {"reading cannot be checked in advance", HealthSampleType::sleepAnalysis(), Status::sharingAuthorized,
         std::nullopt, "fulfilled", 1, Status::sharingAuthorized},
        {"user allows", HealthSampleType::mindfulSession(), Status::notDetermined, Status::sharingAuthorized,
         "fulfilled", 1, Status::sharingAuthorized},
        {"user dismisses the sheet", HealthSampleType::mindfulSession(), Status::notDetermined, std::nullopt,
         "requestAuthorizationFailed", 1, Status::notDetermined},
        {"user declines", HealthSampleType::stateOfMind(), Status::notDetermined, Status::sharingDenied,
         "requestAuthorizationFailed", 1, Status::sharingDenied},
        {"denied earlier: asked, not shown, still denied", HealthSampleType::sleepAnalysis(), Status::sharingDenied,
         Status::sharingAuthorized, "requestAuthorizationFailed", 1, Status::sharingDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset store, so request counts and statuses do not carry over
        // from the case before.
        HealthStore::resetTestState();
        HealthStore::setCurrentSource(healthtest::app);
        HealthStore::setAuthorizationStatus(c.type, c.before);
        HealthStore::setResponseToAuthorizationRequest(c.type, c.userAnswer);

        // Chooses the request method that matches the case's type, falling through to state of
        // mind for the third type.
        platform::Promise<void> request =
            c.type == HealthSampleType::mindfulSession()  ? manager().requestMindfulSessionAuthorization()
            : c.type == HealthSampleType::sleepAnalysis() ? manager().requestSleepAnalysisAuthorization()
                                                          : manager().requestStateOfMindAuthorization();
        EXPECT_EQ(outcome(request), c.expected);
        EXPECT_EQ(HealthStore::authorizationRequestCount(), c.requests);
        // sleepAnalysisAuthorized returns a status like the other two, not a bool.
        Status reported = c.type == HealthSampleType::mindfulSession()  ? manager().mindfulSessionAuthorizationStatus()
                          : c.type == HealthSampleType::sleepAnalysis() ? manager().sleepAnalysisAuthorized()
                                                                        : manager().stateOfMindAuthorizationStatus();
        EXPECT_EQ(reported, c.after);
    }
}

// An injected store error is passed through unchanged. A request that reports neither success nor
// error becomes requestAuthorizationFailed and leaves the status notDetermined, and once the fault
// is cleared the same request is fulfilled.
TEST_F(HealthManagerTests, AuthorisationFailsWithTheStoresErrorOrWhenItAnswersNeitherWay) {
    HealthStore::setAuthorizationStatus(HealthSampleType::sleepAnalysis(), Status::notDetermined);
    HealthStore::setResponseToAuthorizationRequest(HealthSampleType::sleepAnalysis(), Status::sharingAuthorized);

    HealthStore::setFault(HealthOperation::authorizationRequest, HealthFault::error());
    EXPECT_EQ(outcome(manager().requestSleepAnalysisAuthorization()), "HealthError.injected");
    HealthStore::setFault(HealthOperation::authorizationRequest, HealthFault::neitherSuccessNorError());
    EXPECT_EQ(outcome(manager().requestSleepAnalysisAuthorization()), "requestAuthorizationFailed");
    EXPECT_EQ(manager().sleepAnalysisAuthorized(), Status::notDetermined);

    HealthStore::setFault(HealthOperation::authorizationRequest, std::nullopt);
    EXPECT_EQ(outcome(manager().requestSleepAnalysisAuthorization()), "fulfilled");
}

// Version 17.5 makes every state-of-mind call reject with typeIsNil. The status reads
// notDetermined although the fixture authorised the type, no request reaches the store, and
// nothing is saved.
TEST_F(HealthManagerTests, StatesOfMindDoNotExistBeforeIOS18) {
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{17, 5, 0});
    EXPECT_EQ(outcome(manager().requestStateOfMindAuthorization()), "typeIsNil");
    EXPECT_EQ(outcome(manager().fetchSavedStateOfMind("F1")), "typeIsNil");
    EXPECT_EQ(outcome(manager().saveStateOfMindForFocus("F1", testsupport::referenceDate(), 0.5, {}, {})), "typeIsNil");
    // The store would allow it; the system has no such type to ask about.
    EXPECT_EQ(manager().stateOfMindAuthorizationStatus(), Status::notDetermined);
    EXPECT_EQ(HealthStore::authorizationRequestCount(), 0u);
    EXPECT_TRUE(stored(HealthSampleType::stateOfMind()).empty());
}

// The URL is checked straight after the call without pumping the run loop, so the opener is called
// before openHealthApp returns.
TEST_F(HealthManagerTests, OpeningTheHealthAppHandsItsURL) {
    std::vector<std::string> opened;
    manager().openHealthApp([&](const platform::URL& url) { opened.push_back(url.absoluteString()); });
    EXPECT_EQ(opened, std::vector<std::string>{"x-apple-health://"});
}

// what() has the form HealthManager.SaveToHealthKitError.<case>, which the fixture's outcome()
// cuts after the last dot. The case deleteSamplesFailed has raw value 9.
TEST_F(HealthManagerTests, ErrorsNameTheirCase) {
    using Error = HealthManager::SaveToHealthKitError;
    EXPECT_STREQ(Error(Error::typeIsNil).what(), "HealthManager.SaveToHealthKitError.typeIsNil");
    EXPECT_STREQ(Error(Error::deleteSamplesFailed).what(), "HealthManager.SaveToHealthKitError.deleteSamplesFailed");
    EXPECT_EQ(static_cast<int>(Error::deleteSamplesFailed), 9);
}

}  // namespace
