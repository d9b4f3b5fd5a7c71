/*
 * Tests how HealthManager writes focus records as mindful-session samples into a test health
 * store. A sync writes one sample per focus, spanning its interval and carrying its metadata, and
 * replaces the app's earlier samples for that focus. Invalid focuses are turned away before the
 * store is touched, and nothing is written without sharing permission. A failed save keeps the old
 * sample, and a failed delete is reported. Removal touches only this app's samples with the focus
 * ID, optionally limited to a date window.
 */
#include <gtest/gtest.h>

#include "HealthManagerTestSupport.hpp"

using dorvane::Focus;
using dorvane::Tag;
using platform::Date;
using platform::HealthFault;
using platform::HealthOperation;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::HealthStore;
using Status = platform::HealthAuthorizationStatus;

namespace {

// This source differs from healthtest::app and stands for samples the manager must leave alone.
const platform::HealthSource otherApp{"Calm", "com.calm.ios"};

class HealthManagerMindfulSessionTests : public healthtest::HealthManagerTest {
protected:
    void SetUp() override {
        HealthManagerTest::SetUp();
        // Two tags: SYNCING opts into mindfulness sync and QUIET does not.
        store(tag("SYNCING", true), tag("QUIET", false));
    }

    static Tag tag(const std::string& id, bool syncToMindfulness, bool isDeleted = false) {
        Tag tag;
        tag.id = id;
        tag.title = id;
        tag.syncToMindfulness = syncToMindfulness;
        tag.isDeleted = isDeleted;
        return tag;
    }
    // A 25-minute pomodoro of the tag starting `minutes` after the reference date.
    static Focus focus(const std::string& id, const std::string& tagId, double minutes = 0) {
        // The start is the reference date plus minutes*60 seconds and the end is 1500 seconds
        // later; for example, minutes=60 starts 3600 seconds after the reference.
        Date start = testsupport::referenceDate() + minutes * 60;
        return Focus(id, start, start + 1500, tagId, 1500, 1500, dorvane::FocusType::countdown(1500),
                     dorvane::FocusMode::easy, std::nullopt);
    }
    // The stored mindful sessions whose metadata "id" is the focus id.
    static std::vector<HealthSample> sessionsOf(const std::string& id) {
        std::vector<HealthSample> sessions;
        // This matches on the metadata "id" across every source, so other apps' samples are
        // included; samples without an id yield null and are skipped.
        for (auto& sample : stored(HealthSampleType::mindfulSession())) {
            const std::string* sampleId = sample.metadataText("id");
            if (sampleId && *sampleId == id) sessions.push_back(sample);
        }
        return sessions;
    }
    static std::vector<HealthSample> ownSessionsOf(const std::string& id) {
        auto sessions = sessionsOf(id);
        // Keeps only samples written by the app under test.
        std::erase_if(sessions, [](const HealthSample& sample) { return sample.source() != healthtest::app; });
        return sessions;
    }
    static HealthSample foreignSession(const std::string& id, Date start) {
        // A 10-minute sample whose only metadata is the id.
        return HealthSample::category(HealthSampleType::mindfulSession(), 0, start, start + 600,
                                      platform::PlistDictionary{{"id", id}});
    }
};

TEST_F(HealthManagerMindfulSessionTests, SyncWritesOneSessionCoveringTheFocusWithItsRecordAsMetadata) {
    Focus record = focus("F1", "SYNCING");
    record.watchName = "Watch";
    store(record);
    EXPECT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "fulfilled");

    auto sessions = sessionsOf("F1");
    ASSERT_EQ(sessions.size(), 1u);
    const HealthSample& session = sessions[0];
    EXPECT_EQ(session.startDate(), *record.start);
    EXPECT_EQ(session.endDate(), *record.end);
    EXPECT_EQ(session.categoryValue(), 0);
    EXPECT_EQ(session.source(), healthtest::app);
    // The metadata equals the record's own, with the start stored as seconds since the reference
    // date.
    EXPECT_EQ(session.metadata(), record.metadata());
    std::vector<std::string> keys;
    for (const auto& [key, value] : *session.metadata()) keys.push_back(key);
    // The keys come out in alphabetical order.
    EXPECT_EQ(keys, (std::vector<std::string>{"deviceId", "end", "goal", "id", "isDeleted", "modeString", "progress",
                                              "start", "tagId", "typeString", "watchName"}));
    EXPECT_EQ(session.metadata()->at("start").numberAsReal(), record.start->timeIntervalSinceReferenceDate());
    EXPECT_EQ(stored(HealthSampleType::mindfulSession()).size(), 1u);
}

TEST_F(HealthManagerMindfulSessionTests, SyncingAgainLeavesOneSessionEvenWhenTheFocusMovedAway) {
    store(focus("F1", "SYNCING"), focus("F2", "SYNCING", 60));
    ASSERT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "fulfilled");
    ASSERT_EQ(outcome(manager().syncFocusToHealthKit("F2")), "fulfilled");
    auto first = ownSessionsOf("F1");
    ASSERT_EQ(first.size(), 1u);
    // Another app's sample that happens to carry the same id is not ours to replace.
    saveAs(otherApp, {foreignSession("F1", testsupport::referenceDate())});

    // Unchanged: the session is replaced by a new one.
    ASSERT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "fulfilled");
    auto second = ownSessionsOf("F1");
    ASSERT_EQ(second.size(), 1u);
    // A new UUID shows the session was deleted and rewritten, not left in place.
    EXPECT_NE(second[0].uuid(), first[0].uuid());

    // Edited to a day later, not overlapping the old interval: still one, at the new time.
    store(focus("F1", "SYNCING", 24 * 60));
    ASSERT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "fulfilled");
    auto moved = ownSessionsOf("F1");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].startDate(), testsupport::referenceDate() + 86400);
    // Two sessions carry the F1 id: the app's moved one and the other app's, which is untouched;
    // F2 keeps its own.
    EXPECT_EQ(sessionsOf("F1").size(), 2u);
    EXPECT_EQ(sessionsOf("F2").size(), 1u);
}

TEST_F(HealthManagerMindfulSessionTests, WhatIsNotWrittenAndWhy) {
    Focus deleted = focus("DELETED", "SYNCING");
    deleted.isDeleted = true;
    Focus untagged = focus("UNTAGGED", "SYNCING");
    untagged.tagId.reset();
    Focus backwards = focus("BACKWARDS", "SYNCING");
    backwards.end = *backwards.start - 60;
    Focus undated = focus("UNDATED", "SYNCING");
    undated.end.reset();
    store(tag("GONE", true, true), deleted, untagged, backwards, undated, focus("QUIET-FOCUS", "QUIET"),
          focus("GONE-TAG-FOCUS", "GONE"), focus("NO-TAG-RECORD", "MISSING"));

    struct Case {
        const char* id;
        const char* expected;
    };
    // Unknown, deleted, backwards or end-less focuses give focusIsNil, and a missing tagId gives
    // tagIsNil. A tag that is quiet, deleted or absent still gives fulfilled, although the check
    // below shows nothing was written.
    for (const Case& c : {Case{"UNKNOWN", "focusIsNil"}, Case{"DELETED", "focusIsNil"}, Case{"BACKWARDS", "focusIsNil"},
                          Case{"UNDATED", "focusIsNil"}, Case{"UNTAGGED", "tagIsNil"}, Case{"QUIET-FOCUS", "fulfilled"},
                          Case{"GONE-TAG-FOCUS", "fulfilled"}, Case{"NO-TAG-RECORD", "fulfilled"}}) {
        auto promise = manager().syncFocusToHealthKit(c.id);
        // Each is decided on the calling thread, before any question to the health store.
        EXPECT_FALSE(promise.isPending()) << c.id;
        EXPECT_EQ(outcome(promise), c.expected) << c.id;
    }
    // No authorization request was made for any of these cases.
    EXPECT_EQ(HealthStore::authorizationRequestCount(), 0u);
    EXPECT_TRUE(stored(HealthSampleType::mindfulSession()).empty());
}

TEST_F(HealthManagerMindfulSessionTests, WithoutSharingNothingIsWritten) {
    store(focus("F1", "SYNCING"));
    // Both notDetermined and sharingDenied block sync and removal alike.
    for (Status status : {Status::notDetermined, Status::sharingDenied}) {
        HealthStore::setAuthorizationStatus(HealthSampleType::mindfulSession(), status);
        EXPECT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "requestAuthorizationFailed");
        EXPECT_EQ(outcome(manager().removeFocusFromHealthKit("F1", std::nullopt, std::nullopt)),
                  "requestAuthorizationFailed");
    }
    EXPECT_TRUE(stored(HealthSampleType::mindfulSession()).empty());
}

TEST_F(HealthManagerMindfulSessionTests, AFailedSaveKeepsTheSessionItWouldHaveReplaced) {
    store(focus("F1", "SYNCING"));
    ASSERT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "fulfilled");
    auto before = sessionsOf("F1");
    ASSERT_EQ(before.size(), 1u);

    store(focus("F1", "SYNCING", 24 * 60));
    // An injected save error surfaces under its own name, and the earlier session survives, so
    // nothing is deleted before a successful save.
    HealthStore::setFault(HealthOperation::save, HealthFault::error());
    EXPECT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "HealthError.injected");
    EXPECT_EQ(sessionsOf("F1"), before);
    HealthStore::setFault(HealthOperation::save, HealthFault::neitherSuccessNorError());
    // A save that reports neither success nor error has a distinct outcome and also keeps the old
    // session.
    EXPECT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "saveMindfulSessionFailed");
    EXPECT_EQ(sessionsOf("F1"), before);

    // A failing delete after a good save leaves both, and says so.
    HealthStore::setFault(HealthOperation::save, std::nullopt);
    HealthStore::setFault(HealthOperation::deleteObjects, HealthFault::neitherSuccessNorError());
    EXPECT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "deleteSamplesFailed");
    // The new session was saved and the old one could not be deleted, so both exist.
    EXPECT_EQ(sessionsOf("F1").size(), 2u);
    HealthStore::setFault(HealthOperation::deleteObjects, std::nullopt);
    EXPECT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "fulfilled");
    // Once deletes work, a single sync clears both earlier sessions and leaves just the new one.
    EXPECT_EQ(sessionsOf("F1").size(), 1u);
}

TEST_F(HealthManagerMindfulSessionTests, RemovingDeletesOnlyThisAppsSessionsOfTheFocusWithinTheBounds) {
    Date t0 = testsupport::referenceDate();
    store(focus("F1", "SYNCING"), focus("F2", "SYNCING"));
    ASSERT_EQ(outcome(manager().syncFocusToHealthKit("F1")), "fulfilled");
    ASSERT_EQ(outcome(manager().syncFocusToHealthKit("F2")), "fulfilled");
    // A session of F1 from an earlier version, a week before, and another app's sample with that id.
    ASSERT_TRUE(saveNow({HealthSample::category(HealthSampleType::mindfulSession(), 0, t0 - 7 * 86400,
                                                t0 - 7 * 86400 + 1500, platform::PlistDictionary{{"id", "F1"}})}));
    saveAs(otherApp, {foreignSession("F1", t0)});
    ASSERT_EQ(sessionsOf("F1").size(), 3u);

    // Bounds around the week-old session only.
    EXPECT_EQ(outcome(manager().removeFocusFromHealthKit("F1", t0 - 8 * 86400, t0 - 6 * 86400)), "fulfilled");
    auto left = sessionsOf("F1");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].startDate(), t0);

    // No bounds, as the store calls it after deleting a focus.
    EXPECT_EQ(outcome(manager().removeFocusFromHealthKit("F1", std::nullopt, std::nullopt)), "fulfilled");
    left = sessionsOf("F1");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].source(), otherApp);
    EXPECT_EQ(sessionsOf("F2").size(), 1u);

    // Nothing left to delete: no request is sent, so even a failing delete is not met.
    HealthStore::setFault(HealthOperation::deleteObjects, HealthFault::neitherSuccessNorError());
    // F1 has no own sessions left, so no delete request is sent and the fault is never met; F2
    // still has one, so its delete fails and it stays.
    EXPECT_EQ(outcome(manager().removeFocusFromHealthKit("F1", std::nullopt, std::nullopt)), "fulfilled");
    EXPECT_EQ(outcome(manager().removeFocusFromHealthKit("F2", std::nullopt, std::nullopt)), "deleteSamplesFailed");
    EXPECT_EQ(sessionsOf("F2").size(), 1u);
}

}  // namespace
