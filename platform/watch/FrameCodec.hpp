#pragma once
// The link's wire form of a property list: a compact binary form that keeps every
// type (integer, real, Boolean, date, data, string, array, dictionary). Decoding
// takes bytes from a peer: it checks every length against what is left, bounds the
// nesting, and refuses text that is not UTF-8. Plain functions, any thread.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyList.hpp"

namespace platform::FrameCodec {

// Deepest nesting of arrays and dictionaries a frame may hold.
constexpr int kMaxDepth = 64;

// Throws std::runtime_error for a value nested deeper than kMaxDepth.
std::string encode(const PropertyList& value);
// None for bytes that are not exactly one well-formed value.
std::optional<PropertyList> decode(std::string_view bytes);

}  // namespace platform::FrameCodec
