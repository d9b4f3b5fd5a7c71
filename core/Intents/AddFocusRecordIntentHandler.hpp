#pragma once
// Answers a request to record a focus that already took place: offers the user's
// tags, insists on a tag, a start, a record type, an end and a length, refuses a
// start in the future, an end not after the start and a length that is not a
// whole number of seconds the calendar can add (negative, not finite or beyond
// 2147483647 s), and hands the record to the phone application as an
// ".addFocusRecord" activity with the tag id, the start and the end. Stores
// nothing. No state: one per intent; any thread.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Intents/IntentHandling.hpp"

namespace dorvane {

class AddFocusRecordIntentHandler : public AddFocusRecordIntentHandling {
public:
    // The largest length, in seconds, that the calendar adds to a start.
    static constexpr std::int64_t maximumDuratingSeconds = 2147483647;
    // The length as whole seconds (the fraction dropped toward zero); none when it is
    // negative, not finite or longer than maximumDuratingSeconds.
    static std::optional<std::int64_t> wholeSeconds(const platform::Number& durating);

    OptionsCollection<IntentTag> provideTagOptionsCollection(const AddFocusRecordIntent& intent) override;
    // The older array form of the options.
    std::optional<std::vector<IntentTag>> provideTagOptions(const AddFocusRecordIntent& intent);

    IntentTagResolutionResult resolveTag(const AddFocusRecordIntent& intent) override;
    AddFocusRecordStartResolutionResult resolveStart(const AddFocusRecordIntent& intent) override;
    IntentRecordTypeResolutionResult resolveRecordType(const AddFocusRecordIntent& intent) override;
    AddFocusRecordEndResolutionResult resolveEnd(const AddFocusRecordIntent& intent) override;
    platform::INTimeIntervalResolutionResult resolveDurating(const AddFocusRecordIntent& intent) override;

    // continueInApp with the ".addFocusRecord" activity; failure and no activity when
    // the handoff cannot be built.
    AddFocusRecordIntentResponse handle(const AddFocusRecordIntent& intent) override;
};

}  // namespace dorvane
