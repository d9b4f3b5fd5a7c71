#include "platform/watch/FrameCodec.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace platform::FrameCodec {

namespace {

enum Tag : std::uint8_t { tNull, tFalse, tTrue, tInteger, tReal, tString, tDate, tData, tArray, tDictionary };

// Big-endian, as the wire has it.
void store32(char* at, std::uint32_t value) {
    at[0] = static_cast<char>(value >> 24);
    at[1] = static_cast<char>(value >> 16);
    at[2] = static_cast<char>(value >> 8);
    at[3] = static_cast<char>(value);
}

void put32(std::string& out, std::uint32_t value) {
    char bytes[4];
    store32(bytes, value);
    out.append(bytes, 4);
}

// A tag and its eight-byte payload in one append (a frame is mostly such small pieces).
void putTagged64(std::string& out, std::uint8_t tag, std::uint64_t value) {
    char bytes[9];
    bytes[0] = static_cast<char>(tag);
    store32(bytes + 1, static_cast<std::uint32_t>(value >> 32));
    store32(bytes + 5, static_cast<std::uint32_t>(value));
    out.append(bytes, 9);
}

// A length-prefixed run of bytes, after an optional tag byte.
void putBytes(std::string& out, std::string_view bytes, int tag = -1) {
    if (bytes.size() > UINT32_MAX) throw std::runtime_error("frame: value too large");
    char head[5];
    char* at = head;
    if (tag >= 0) *at++ = static_cast<char>(tag);
    store32(at, static_cast<std::uint32_t>(bytes.size()));
    out.append(head, static_cast<std::size_t>(at + 4 - head));
    out.append(bytes);
}

void encodeInto(std::string& out, const PropertyList& value, int depth);

void encodeDictionaryInto(std::string& out, const PlistDictionary& dictionary, int depth) {
    if (depth >= kMaxDepth) throw std::runtime_error("frame: value nested too deeply");
    out.push_back(tDictionary);
    put32(out, static_cast<std::uint32_t>(dictionary.size()));
    for (const auto& [key, element] : dictionary) {
        putBytes(out, key);
        encodeInto(out, element, depth + 1);
    }
}

void encodeInto(std::string& out, const PropertyList& value, int depth) {
    switch (value.type()) {
        case PropertyList::Type::null:
            out.push_back(tNull);
            break;
        case PropertyList::Type::boolean:
            out.push_back(*value.boolValue() ? tTrue : tFalse);
            break;
        case PropertyList::Type::integer:
            putTagged64(out, tInteger, static_cast<std::uint64_t>(*value.integerValue()));
            break;
        case PropertyList::Type::real:
            putTagged64(out, tReal, std::bit_cast<std::uint64_t>(*value.realValue()));
            break;
        case PropertyList::Type::string:
            putBytes(out, *value.stringValue(), tString);
            break;
        case PropertyList::Type::date:
            putTagged64(out, tDate, std::bit_cast<std::uint64_t>(value.dateValue()->timeIntervalSinceReferenceDate()));
            break;
        case PropertyList::Type::data: {
            const Data& data = *value.dataValue();
            putBytes(out, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), tData);
            break;
        }
        case PropertyList::Type::array: {
            if (depth >= kMaxDepth) throw std::runtime_error("frame: value nested too deeply");
            out.push_back(tArray);
            const PlistArray& array = *value.arrayValue();
            put32(out, static_cast<std::uint32_t>(array.size()));
            for (const auto& element : array) encodeInto(out, element, depth + 1);
            break;
        }
        case PropertyList::Type::dictionary:
            encodeDictionaryInto(out, *value.dictionaryValue(), depth);
            break;
    }
}

bool isUTF8(std::string_view text) {
    // Most text (every key) is short ASCII: one pass that ORs the bytes settles it.
    unsigned char any = 0;
    for (char c : text) any |= static_cast<unsigned char>(c);
    if (any < 0x80) return true;
    std::size_t i = 0;
    while (i < text.size()) {
        // Most text is ASCII: eight bytes at a time while no high bit is set.
        if (std::uint64_t word; i + 8 <= text.size()) {
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        if ((extra == 1 && code < 0x80) || (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) ||
            code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Builds a decoded value straight into its slot, which holds nothing yet (a fresh
// element): no temporary value and no move-assignment for each of the many small
// values. The payload is complete before the slot is emptied; moving it cannot throw.
template <class T>
void place(PropertyList& slot, T&& payload) noexcept {
    std::destroy_at(&slot);
    std::construct_at(&slot, std::forward<T>(payload));
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return position_ == bytes_.size(); }

    // Decodes one value into out (in place: no value is moved through temporaries).
    bool value(int depth, PropertyList& out) {
        std::uint8_t tag;
        if (!byte(tag)) return false;
        switch (tag) {
            case tNull:
                place(out, nullptr);
                return true;
            case tFalse:
            case tTrue:
                place(out, tag == tTrue);
                return true;
            case tInteger: {
                std::uint64_t raw;
                if (!get64(raw)) return false;
                place(out, static_cast<long long>(raw));
                return true;
            }
            case tReal: {
                std::uint64_t raw;
                if (!get64(raw)) return false;
                place(out, std::bit_cast<double>(raw));
                return true;
            }
            case tDate: {
                std::uint64_t raw;
                if (!get64(raw)) return false;
                place(out, Date(std::bit_cast<double>(raw)));
                return true;
            }
            case tString: {
                std::string_view text;
                if (!bytesOf(text) || !isUTF8(text)) return false;
                place(out, std::string(text));
                return true;
            }
            case tData: {
                std::string_view raw;
                if (!bytesOf(raw)) return false;
                place(out, Data(raw.begin(), raw.end()));
                return true;
            }
            case tArray: {
                std::uint32_t count;
                // Every element takes at least one byte: a count past what is left is a lie.
                if (depth >= kMaxDepth || !get32(count) || count > left()) return false;
                PlistArray array(count);
                for (auto& element : array)
                    if (!value(depth + 1, element)) return false;
                place(out, std::move(array));
                return true;
            }
            case tDictionary: {
                std::uint32_t count;
                if (depth >= kMaxDepth || !get32(count) || count > left() / 5) return false;
                // Entries are decoded where they will stay and ordered once at the end (our
                // encoder writes keys in order, so that is one check). A repeated key keeps
                // its last value. The reservation is bounded: a count is only a claim.
                PlistDictionary::container_type entries;
                entries.reserve(std::min<std::uint32_t>(count, 1024));
                for (std::uint32_t i = 0; i < count; ++i) {
                    std::string_view key;
                    if (!bytesOf(key) || !isUTF8(key)) return false;
                    auto& entry = entries.emplace_back(std::piecewise_construct,
                                                       std::forward_as_tuple(key.data(), key.size()),
                                                       std::forward_as_tuple());
                    if (!value(depth + 1, entry.second)) return false;
                }
                auto dictionary = PlistDictionary::fromEntries(std::move(entries), PlistDictionary::Repeated::keepLast);
                place(out, std::move(dictionary));
                return true;
            }
            default:
                return false;
        }
    }

private:
    std::size_t left() const { return bytes_.size() - position_; }
    bool byte(std::uint8_t& out) {
        if (left() < 1) return false;
        out = static_cast<std::uint8_t>(bytes_[position_++]);
        return true;
    }
    bool get32(std::uint32_t& out) {
        if (left() < 4) return false;
        const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data() + position_);
        out = (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
        position_ += 4;
        return true;
    }
    bool get64(std::uint64_t& out) {
        std::uint32_t high, low;
        if (!get32(high) || !get32(low)) return false;
        out = (std::uint64_t{high} << 32) | low;
        return true;
    }
    bool bytesOf(std::string_view& out) {
        std::uint32_t size;
        if (!get32(size) || size > left()) return false;
        out = bytes_.substr(position_, size);
        position_ += size;
        return true;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
};

}  // namespace

std::string encode(const PropertyList& value) {
    std::string out;
    encodeInto(out, value, 0);
    return out;
}

void encodeAppend(std::string& out, const PropertyList& value) {
    encodeInto(out, value, 0);
}

void encodeAppend(std::string& out, const PlistDictionary& dictionary, int depth) {
    encodeDictionaryInto(out, dictionary, depth);
}

void encodeDictionaryHead(std::string& out, std::uint32_t count) {
    out.push_back(tDictionary);
    put32(out, count);
}

void encodeKey(std::string& out, std::string_view key) {
    putBytes(out, key);
}

std::optional<PropertyList> decode(std::string_view bytes) {
    Reader reader(bytes);
    std::optional<PropertyList> value(std::in_place);
    if (!reader.value(0, *value) || !reader.atEnd()) return std::nullopt;
    return value;
}

}  // namespace platform::FrameCodec
