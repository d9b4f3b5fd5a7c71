/*
 * Supplies the lock-screen widgets' options and defaults. Screen-time figures come from
 * ScreenTimeDataType and are built once into a static list. Tag lists are read from WidgetDatabase
 * on every call and leave out default tags. The summary widget's list puts a fixed all-focus tag
 * first and uses that tag as its default.
 */
#include "core/Intents/LockScreenIntentHandler.hpp"

#include "core/Statistics/ScreenTimeDataType.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

namespace {

LSFocusTag optionOf(const WidgetTag& tag) {
    return LSFocusTag(tag.id, tag.title);
}

std::vector<LSFocusTag> nonDefaultTagOptions() {
    std::vector<LSFocusTag> options;
    for (const auto& tag : WidgetDatabase::tags())
        if (!tag.isDefault) options.push_back(optionOf(tag));
    return options;
}

}  // namespace

const std::vector<LSScreenTimeDataType>& LockScreenIntentHandler::dataTypes() {
    // Built on the first call only; later calls return the same vector, so defaultDataType's front
    // is the collection's first item.
    static const std::vector<LSScreenTimeDataType> options = [] {
        std::vector<LSScreenTimeDataType> made;
        for (const auto& kind : ScreenTimeDataType::allCases()) {
            // Pickup times are left out of the lock-screen choices.
            if (kind == ScreenTimeDataType::lastPickup || kind == ScreenTimeDataType::firstPickup) continue;
            // A figure without a title shows as "-".
            made.emplace_back(kind.identifier(), kind.title().value_or("-"));
        }
        return made;
    }();
    return options;
}

const LSFocusTag& LockScreenIntentHandler::defaultAllFocusSummaryTag() {
    // Localized once, in the language active at first use.
    static const LSFocusTag tag("LockScreen.AllFocusSummary", localized("Focus.Tag.All"));
    return tag;
}

OptionsCollection<LSScreenTimeDataType> LockScreenIntentHandler::provideDataTypeOptionsCollection(
    const LSScreenTimeDataConfigurationIntent&) {
    return platform::INObjectCollection<LSScreenTimeDataType>(dataTypes());
}

std::optional<LSScreenTimeDataType> LockScreenIntentHandler::defaultDataType(
    const LSScreenTimeDataConfigurationIntent&) {
    return dataTypes().front();
}

OptionsCollection<LSFocusTag> LockScreenIntentHandler::provideTagOptionsCollection(
    const LSFocusSpecificTagConfigurationIntent&) {
    return platform::INObjectCollection<LSFocusTag>(nonDefaultTagOptions());
}

std::optional<LSFocusTag> LockScreenIntentHandler::defaultTag(const LSFocusSpecificTagConfigurationIntent&) {
    auto options = nonDefaultTagOptions();
    if (!options.empty()) return options.front();
    // Only default tags: the first of them, an option the list does not offer.
    auto tags = WidgetDatabase::tags();
    // With no tags stored at all, there is no default.
    if (tags.empty()) return std::nullopt;
    return optionOf(tags.front());
}

OptionsCollection<LSFocusTag> LockScreenIntentHandler::provideTagOptionsCollection(
    const LSFocusSummaryConfigurationIntent&) {
    auto options = nonDefaultTagOptions();
    // The all-focus tag goes first, ahead of the stored tags.
    options.insert(options.begin(), defaultAllFocusSummaryTag());
    return platform::INObjectCollection<LSFocusTag>(std::move(options));
}

std::optional<LSFocusTag> LockScreenIntentHandler::defaultTag(const LSFocusSummaryConfigurationIntent&) {
    return defaultAllFocusSummaryTag();
}

}  // namespace dorvane
