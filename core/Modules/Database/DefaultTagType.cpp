/*
 * Maps each DefaultTagType case to its raw value, title key and optional emoji through one table
 * indexed by the enum value. The fixed tag lists and the no-tag record are built from that table.
 * fromRawValue scans allTags and compares raw values, so the table rows must stay in case order.
 * makeNoTagRecord combines the table with the tag colour palette and localisation.
 */
#include "core/Modules/Database/DefaultTagType.hpp"

#include <functional>

#include "core/Extensions/TagColors.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

namespace {

// One row per case. A row's position must equal its enum value, because every accessor indexes
// entries by value_.
struct Entry {
    const char* rawValue;
    const char* titleKey;
    const char* emoji;  // null: none
};

// Case order. The emoji are exact code-point sequences (joiners and variation selectors included).
constexpr Entry entries[] = {
    {"default", "Focus.NoTag", nullptr},
    {"working", "Focus.Tag.Work", "\U0001F468\u200D\U0001F4BB"},
    {"studying", "Focus.Tag.Study", "\U0001F4A1"},
    {"reading", "Focus.Tag.Read", "\U0001F4D6"},
    {"meditation", "Focus.Tag.Meditate", "\U0001F9D8\u200D\u2640\uFE0F"},
};

}  // namespace

// Scans the five cases in order with an exact comparison: "reading" returns the fourth case, while
// "Reading" or "reading " return none.
std::optional<DefaultTagType> DefaultTagType::fromRawValue(std::string_view rawValue) {
    for (const DefaultTagType& type : allTags())
        if (rawValue == type.rawValue()) return type;
    return std::nullopt;
}

const char* DefaultTagType::rawValue() const {
    return entries[value_].rawValue;
}

const char* DefaultTagType::titleKey() const {
    return entries[value_].titleKey;
}

std::optional<std::string> DefaultTagType::emoji() const {
    // A null pointer in the table means no emoji, so theDefault yields none rather than an empty
    // string.
    if (!entries[value_].emoji) return std::nullopt;
    return std::string(entries[value_].emoji);
}

const std::vector<DefaultTagType>& DefaultTagType::initialTags() {
    static const std::vector<DefaultTagType> tags = {theDefault, working, studying};
    return tags;
}

const std::vector<DefaultTagType>& DefaultTagType::allTags() {
    static const std::vector<DefaultTagType> tags = {theDefault, working, studying, reading, meditation};
    return tags;
}

const std::vector<DefaultTagType>& DefaultTagType::removedTags() {
    static const std::vector<DefaultTagType> tags = {reading, meditation};
    return tags;
}

Tag DefaultTagType::makeNoTagRecord() {
    const DefaultTagType type = theDefault;
    const auto& palette = TagColors::defaultTagColors();
    auto entry = palette.find(type.rawValue());
    // Looks the colour up under the raw value "default"; when the palette lacks that key,
    // TagColors::random(true) supplies one instead.
    const platform::Color color = entry != palette.end() ? entry->second : TagColors::random(true);
    Tag tag(type.rawValue(), localized(type.titleKey()), std::nullopt, color, false, 0);
    tag.isDefault = true;
    return tag;
}

// Hashes the raw value text, so the hash agrees with comparing cases by raw value.
std::size_t DefaultTagType::hash() const {
    return std::hash<std::string_view>()(rawValue());
}

}  // namespace dorvane
