/*
 * Implements FocusGoal over a two-case variant, reading and writing the shared duration with
 * std::visit, and formats it for display. Coding uses the case name as the single key. Decoding
 * checks the duration with goals::isSettableDuration before building either case.
 */
#include "core/Modules/Database/FocusGoal.hpp"

#include "core/Extensions/DurationFormatting.hpp"
#include "shared/Localization.hpp"
#include "shared/SettableGoals.hpp"

namespace dorvane {

namespace {

constexpr const char* lessKey = "lessThanOrEqualTo";
constexpr const char* moreKey = "moreThanOrEqualTo";

std::string durationText(double duration) {
    return getTimeIntervalString(duration, true, false, std::nullopt);
}

}  // namespace

double FocusGoal::duration() const {
    return std::visit([](const auto& goal) { return goal.duration; }, value_);
}

void FocusGoal::setDuration(double duration) {
    std::visit([duration](auto& goal) { goal.duration = duration; }, value_);
}

std::string FocusGoal::symbol() const {
    return isGoal() ? "\u2265" : "\u2264";
}

std::string FocusGoal::durationDescription() const {
    return localized("Focus.CreateTag.goal.time.summary", std::nullopt, durationText(duration()));
}

std::string FocusGoal::localizedDescription() const {
    return symbol() + " " + durationText(duration());
}

void FocusGoal::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode(isGoal() ? moreKey : lessKey, duration());
}

FocusGoal FocusGoal::decode(const platform::KeyedDecoder& decoder) {
    auto settable = [&](const char* key, double duration) {
        // A duration no goal editor offers (a damaged or forged record) makes the goal unreadable: no goal.
        if (!goals::isSettableDuration(duration))
            throw platform::DecodingError(platform::DecodingError::Kind::dataCorrupted, key, "a goal no one can set");
        return duration;
    };
    // The limit key wins when both are present, so {"lessThanOrEqualTo": 1800,
    // "moreThanOrEqualTo": 3600} decodes as at most 1800 seconds. Only without it is the target
    // key read, defaulting to 5400, which also passes through the settable check.
    if (auto limit = decoder.decodeIfPresent<double>(lessKey)) return lessThanOrEqualTo(settable(lessKey, *limit));
    return moreThanOrEqualTo(settable(moreKey, decoder.decodeIfPresent<double>(moreKey).value_or(5400)));
}

}  // namespace dorvane
