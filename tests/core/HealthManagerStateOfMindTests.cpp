/*
 * Tests the state-of-mind side of the health manager. It covers the fixed catalogues of labels and
 * associations, their titles, and one log per focus identifier written with
 * saveStateOfMindForFocus and read back by promise or by completion handler. Logs are picked out
 * of the test store by their focus_id metadata. A new save replaces the earlier log of the same
 * focus. Injected save or query faults, refused authorisation and an out-of-range valence each
 * leave the stored log as it was.
 */
#include <gtest/gtest.h>

#include "HealthManagerTestSupport.hpp"
#include "core/Modules/HealthManager/StateOfMindPresentation.hpp"

using dorvane::StateOfMindAssociation;
using dorvane::StateOfMindLabel;
using platform::Date;
using platform::HealthFault;
using platform::HealthOperation;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::HealthStore;
using Label = platform::StateOfMind::Label;
using Association = platform::StateOfMind::Association;

namespace {

// Adds a fixed reference time and a direct look into the store, so checks do not depend on the
// manager's own fetch.
class HealthManagerStateOfMindTests : public healthtest::HealthManagerTest {
protected:
    // Reads every stored state-of-mind sample from the test store and drops those whose focus_id
    // is missing or differs. The result counts the logs of one focus, across any app that saved
    // them.
    static std::vector<HealthSample> logsOf(const std::string& focusId) {
        auto samples = stored(HealthSampleType::stateOfMind());
        std::erase_if(samples, [&](const HealthSample& sample) {
            const std::string* id = sample.metadataText("focus_id");
            return !id || *id != focusId;
        });
        return samples;
    }
    // A fixed instant so that saved and read-back dates compare exactly.
    Date t0 = testsupport::referenceDate();
};

// Labels are listed in raw order from 1 to 38, so index i holds raw value i + 1. Associations come
// in three groups whose raw values are deliberately not ascending, and the recommended lists are
// fixed subsets in their own order.
TEST_F(HealthManagerStateOfMindTests, CatalogueOfLabelsAndAssociations) {
    const auto& labels = StateOfMindLabel::allLabels();
    ASSERT_EQ(labels.size(), 38u);
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(static_cast<int>(labels[i]), static_cast<int>(i) + 1);
    EXPECT_EQ(StateOfMindLabel::recommandedLabels(),
              (std::vector<Label>{Label::calm, Label::confident, Label::content, Label::happy, Label::joyful,
                                  Label::passionate, Label::peaceful}));
    // Pins one raw value outright, so a shift in the enumeration shows up here as well as in the
    // index loop.
    EXPECT_EQ(static_cast<int>(Label::confident), 33);

    std::vector<std::vector<int>> groups;
    for (const auto& group : StateOfMindAssociation::allAssociations()) {
        groups.emplace_back();
        for (auto association : group) groups.back().push_back(static_cast<int>(association));
    }
    EXPECT_EQ(groups,
              (std::vector<std::vector<int>>{{8, 6, 13, 9, 10, 14}, {1, 5, 7, 12, 3}, {15, 17, 4, 16, 18, 2, 11}}));
    EXPECT_EQ(StateOfMindAssociation::recommandedAssociations(),
              (std::vector<Association>{Association::education, Association::work, Association::fitness,
                                        Association::hobbies}));
}

// Raw values outside a catalogue get the title "Others": 0 and 39 for labels, and 0 and anything
// past 18 for associations. So raw 19 is a real label but not a real association.
TEST_F(HealthManagerStateOfMindTests, TitlesAndTheDescriptionOfSeveralAssociations) {
    struct Case {
        int raw;
        const char* label;
        const char* association;
    };
    for (const Case& c :
         {Case{0, "Others", "Others"}, Case{1, "Amazed", "Community"}, Case{2, "Amused", "Current Events"},
          Case{13, "Excited", "Self Care"}, Case{18, "Hopeless", "Weather"}, Case{19, "Irritated", "Others"},
          Case{38, "Satisfied", "Others"}, Case{39, "Others", "Others"}}) {
        EXPECT_EQ(StateOfMindLabel::title(static_cast<Label>(c.raw)), c.label) << c.raw;
        EXPECT_EQ(StateOfMindAssociation::title(static_cast<Association>(c.raw)), c.association) << c.raw;
    }
    // Every title of the catalogues has its own text.
    for (auto label : StateOfMindLabel::allLabels()) {
        // No catalogue entry may come back as text that still contains "StateOfMind.", so each
        // entry has a title of its own.
        EXPECT_EQ(StateOfMindLabel::title(label).find("StateOfMind."), std::string::npos);
    }
    for (const auto& group : StateOfMindAssociation::allAssociations()) {
        for (auto association : group) {
            EXPECT_EQ(StateOfMindAssociation::title(association).find("StateOfMind."), std::string::npos);
        }
    }

    // An empty set gives an empty string and one association gives its title. More than one gives
    // the first title plus the count of the rest, so three give "Work and 2 more".
    EXPECT_EQ(dorvane::associationsDescription({}), "");
    EXPECT_EQ(dorvane::associationsDescription({Association::work}), "Work");
    EXPECT_EQ(dorvane::associationsDescription({Association::work, Association::family, Association::money}),
              "Work and 2 more");
}

// The labels come back as given, including the repeated calm. The metadata holds only focus_id,
// and the kind is momentaryEmotion. Saving F1 again a minute later leaves a single F1 log with the
// new valence, while F2's log is untouched.
TEST_F(HealthManagerStateOfMindTests, SavedLogReadsBackAsGivenAndReplacesTheEarlierOne) {
    std::vector<Label> labels{Label::calm, Label::proud, Label::calm};
    std::vector<Association> associations{Association::work, Association::education};
    ASSERT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0, 0.75, labels, associations)), "fulfilled");
    ASSERT_EQ(outcome(manager().saveStateOfMindForFocus("F2", t0, -0.5, {Label::sad}, {})), "fulfilled");

    auto fetched = manager().fetchSavedStateOfMind("F1");
    ASSERT_EQ(outcome(fetched), "fulfilled");
    auto samples = fetched.fulfilledValue().value();
    ASSERT_EQ(samples.size(), 1u);
    const HealthSample& log = samples.front();
    EXPECT_EQ(log.startDate(), t0);
    EXPECT_EQ(log.metadata(), (platform::PlistDictionary{{"focus_id", "F1"}}));
    EXPECT_EQ(log.stateOfMindValue(),
              (platform::StateOfMind{platform::StateOfMind::Kind::momentaryEmotion, 0.75, labels, associations}));

    ASSERT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0 + 60, 0.1, {Label::content}, {Association::work})),
              "fulfilled");
    auto logs = logsOf("F1");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].stateOfMindValue()->valence, 0.1);
    EXPECT_EQ(logsOf("F2").size(), 1u);
}

// A save that reports neither success nor error maps to saveMindfulSessionFailed. A failing query
// also fails the whole save with the store's error, and after both the F1 log is still the earlier
// one.
TEST_F(HealthManagerStateOfMindTests, AFailedSaveKeepsTheEarlierLog) {
    ASSERT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0, 0.5, {Label::calm}, {})), "fulfilled");
    auto before = logsOf("F1");

    HealthStore::setFault(HealthOperation::save, HealthFault::neitherSuccessNorError());
    EXPECT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0, -1, {Label::sad}, {})), "saveMindfulSessionFailed");
    HealthStore::setFault(HealthOperation::save, std::nullopt);
    HealthStore::setFault(HealthOperation::query, HealthFault::error());
    EXPECT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0, -1, {Label::sad}, {})), "HealthError.injected");
    HealthStore::setFault(HealthOperation::query, std::nullopt);
    EXPECT_EQ(logsOf("F1"), before);

    // With the status undetermined and no scripted answer, the request fails. Valence 1.5 is
    // rejected with the range message despite the same undetermined status, so the valence check
    // comes before authorisation is asked for.
    HealthStore::setAuthorizationStatus(HealthSampleType::stateOfMind(),
                                        platform::HealthAuthorizationStatus::notDetermined);
    EXPECT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0, -1, {Label::sad}, {})), "requestAuthorizationFailed");
    EXPECT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0, 1.5, {Label::sad}, {})),
              "other: a valence lies between -1 and 1");
    EXPECT_EQ(logsOf("F1"), before);
}

// The completion form always calls back on the main thread. A found log gives a sample and no
// error, an unknown focus gives neither, and a query fault gives an error without a sample.
TEST_F(HealthManagerStateOfMindTests, CompletionFormAnswersOnTheMainQueue) {
    ASSERT_EQ(outcome(manager().saveStateOfMindForFocus("F1", t0, 0.5, {Label::calm}, {})), "fulfilled");

    struct Answer {
        std::optional<HealthSample> sample;
        std::exception_ptr error;
        bool onMain = false;
    };
    // Pumps the main run loop, with the limit 20, until the callback has stored an answer. If none
    // arrives, a default Answer with onMain false makes the checks below fail instead of hanging.
    auto ask = [&](const std::string& focusId) {
        std::optional<Answer> answer;
        manager().fetchSavedStateOfMind(focusId, [&](std::optional<HealthSample> sample, std::exception_ptr error) {
            answer = Answer{std::move(sample), error, platform::RunLoop::isMainThread()};
        });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20));
        return answer.value_or(Answer{});
    };

    Answer found = ask("F1");
    EXPECT_TRUE(found.onMain);
    ASSERT_TRUE(found.sample.has_value());
    EXPECT_EQ(found.sample->stateOfMindValue()->labels, std::vector<Label>{Label::calm});
    EXPECT_EQ(found.error, nullptr);

    Answer none = ask("NEVER-LOGGED");
    EXPECT_TRUE(none.onMain);
    EXPECT_FALSE(none.sample.has_value());
    EXPECT_EQ(none.error, nullptr);

    HealthStore::setFault(HealthOperation::query, HealthFault::error());
    Answer failed = ask("F1");
    EXPECT_TRUE(failed.onMain);
    EXPECT_FALSE(failed.sample.has_value());
    EXPECT_NE(failed.error, nullptr);
}

}  // namespace
