#pragma once
// The link's wire form of a property list: a compact binary form that keeps every
// type (integer, real, Boolean, date, data, string, array, dictionary). Decoding
// takes bytes from a peer: it checks every length and count against what is left
// once the enclosing containers' elements not read yet have their least bytes (so
// the room made for claimed elements never exceeds the frame's size), bounds the
// nesting, and refuses text that is not UTF-8. Plain functions, any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyList.hpp"

namespace platform::FrameCodec {

// Deepest nesting of arrays and dictionaries a frame may hold.
constexpr int kMaxDepth = 64;

// Throws std::runtime_error for a value nested deeper than kMaxDepth.
std::string encode(const PropertyList& value);
// Appends the encoded value to out (no copy of the value is made).
void encodeAppend(std::string& out, const PropertyList& value);
// Appends a dictionary's encoded form without wrapping it in a PropertyList first,
// so a large body is written straight from the caller's dictionary.
void encodeAppend(std::string& out, const PlistDictionary& dictionary, int depth = 0);
// Appends the head of a dictionary of count entries; each entry follows as a key
// (encodeKey) and a value (encodeAppend). Entries may come in any order.
void encodeDictionaryHead(std::string& out, std::uint32_t count);
void encodeKey(std::string& out, std::string_view key);
// None for bytes that are not exactly one well-formed value.
std::optional<PropertyList> decode(std::string_view bytes);

}  // namespace platform::FrameCodec
