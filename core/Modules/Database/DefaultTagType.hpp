#pragma once
// The built-in tags: the no-tag entry that stands for a focus without a tag, and a
// few typical activities. A built-in tag's record has its type's raw value as id.
// Plain value; the lists are built once and may be read from any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Modules/Database/Tag.hpp"

namespace dorvane {

class DefaultTagType {
public:
    enum Value { theDefault, working, studying, reading, meditation };

    constexpr DefaultTagType(Value value) : value_(value) {}
    // The case whose raw value equals the text exactly; none otherwise.
    static std::optional<DefaultTagType> fromRawValue(std::string_view rawValue);

    // "default", "working", "studying", "reading", "meditation"; also the record's id.
    const char* rawValue() const;
    const char* id() const { return rawValue(); }
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

    // The localisation key of the title a record of this type is created with.
    const char* titleKey() const;
    // The emoji a record of this type is created with; none for theDefault.
    std::optional<std::string> emoji() const;

    // theDefault, working, studying: the tags the store creates at its first start.
    static const std::vector<DefaultTagType>& initialTags();
    // All five, in case order.
    static const std::vector<DefaultTagType>& allTags();
    // reading, meditation.
    static const std::vector<DefaultTagType>& removedTags();

    // The no-tag record as the store creates it: id "default", the localised
    // "Focus.NoTag", no emoji, the palette's colour for "default" (a random
    // Recommended one when the palette has none), sort 0, isDefault true. Not stored.
    static Tag makeNoTagRecord();

    std::size_t hash() const;

private:
    Value value_;
};

}  // namespace dorvane

template <>
struct std::hash<dorvane::DefaultTagType> {
    std::size_t operator()(const dorvane::DefaultTagType& type) const { return type.hash(); }
};
