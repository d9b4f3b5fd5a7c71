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

// The length of a run of bytes as the wire writes it, or a throw past what it holds.
std::size_t runSize(std::size_t bytes) {
    if (bytes > UINT32_MAX) throw std::runtime_error("frame: value too large");
    return 4 + bytes;
}

// Encoding is two passes: the exact size first (which also checks nesting and
// lengths), then every byte written in place, with no growth checks on the way.
std::size_t sizeOf(const PropertyList& value, int depth);

std::size_t sizeOfDictionary(const PlistDictionary& dictionary, int depth) {
    if (depth >= kMaxDepth) throw std::runtime_error("frame: value nested too deeply");
    std::size_t size = 5;
    for (const auto& [key, element] : dictionary) size += runSize(key.size()) + sizeOf(element, depth + 1);
    return size;
}

std::size_t sizeOf(const PropertyList& value, int depth) {
    switch (value.type()) {
        case PropertyList::Type::null:
        case PropertyList::Type::boolean:
            return 1;
        case PropertyList::Type::integer:
        case PropertyList::Type::real:
        case PropertyList::Type::date:
            return 9;
        case PropertyList::Type::string:
            return 1 + runSize(value.stringValue()->size());
        case PropertyList::Type::data:
            return 1 + runSize(value.dataValue()->size());
        case PropertyList::Type::array: {
            if (depth >= kMaxDepth) throw std::runtime_error("frame: value nested too deeply");
            std::size_t size = 5;
            for (const auto& element : *value.arrayValue()) size += sizeOf(element, depth + 1);
            return size;
        }
        case PropertyList::Type::dictionary:
            return sizeOfDictionary(*value.dictionaryValue(), depth);
    }
    return 1;
}

// Writes into room already made; big-endian, as the wire has it.
class Writer {
public:
    explicit Writer(char* at) : at_(at) {}

    void tag(std::uint8_t tag) { *at_++ = static_cast<char>(tag); }
    void put32(std::uint32_t value) {
        at_[0] = static_cast<char>(value >> 24);
        at_[1] = static_cast<char>(value >> 16);
        at_[2] = static_cast<char>(value >> 8);
        at_[3] = static_cast<char>(value);
        at_ += 4;
    }
    void put64(std::uint64_t value) {
        put32(static_cast<std::uint32_t>(value >> 32));
        put32(static_cast<std::uint32_t>(value));
    }
    void run(const void* bytes, std::size_t size) {
        put32(static_cast<std::uint32_t>(size));
        if (size > 0) std::memcpy(at_, bytes, size);
        at_ += size;
    }

    void dictionary(const PlistDictionary& dictionary) {
        tag(tDictionary);
        put32(static_cast<std::uint32_t>(dictionary.size()));
        for (const auto& [key, element] : dictionary) {
            run(key.data(), key.size());
            value(element);
        }
    }

    void value(const PropertyList& value) {
        switch (value.type()) {
            case PropertyList::Type::null:
                tag(tNull);
                break;
            case PropertyList::Type::boolean:
                tag(*value.boolValue() ? tTrue : tFalse);
                break;
            case PropertyList::Type::integer:
                tag(tInteger);
                put64(static_cast<std::uint64_t>(*value.integerValue()));
                break;
            case PropertyList::Type::real:
                tag(tReal);
                put64(std::bit_cast<std::uint64_t>(*value.realValue()));
                break;
            case PropertyList::Type::string: {
                const std::string& text = *value.stringValue();
                tag(tString);
                run(text.data(), text.size());
                break;
            }
            case PropertyList::Type::date:
                tag(tDate);
                put64(std::bit_cast<std::uint64_t>(value.dateValue()->timeIntervalSinceReferenceDate()));
                break;
            case PropertyList::Type::data: {
                const Data& data = *value.dataValue();
                tag(tData);
                run(data.data(), data.size());
                break;
            }
            case PropertyList::Type::array: {
                const PlistArray& array = *value.arrayValue();
                tag(tArray);
                put32(static_cast<std::uint32_t>(array.size()));
                for (const auto& element : array) this->value(element);
                break;
            }
            case PropertyList::Type::dictionary:
                dictionary(*value.dictionaryValue());
                break;
        }
    }

private:
    char* at_;
};

// Room for size more bytes at the end of out, and a writer into it.
Writer extend(std::string& out, std::size_t size) {
    const std::size_t old = out.size();
    out.resize(old + size);
    return Writer(out.data() + old);
}

// Most text (every key) is short ASCII: a word at a time settles it.
bool isASCII(std::string_view text) {
    const char* at = text.data();
    std::size_t left = text.size();
    std::uint64_t any = 0;
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        any |= word;
    }
    for (; left > 0; ++at, --left) any |= static_cast<unsigned char>(*at);
    return (any & 0x8080808080808080ULL) == 0;
}

bool isUTF8(std::string_view text) {
    if (isASCII(text)) return true;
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
// values. The payload is complete before it goes in; moving it cannot throw.
template <class T>
void place(PropertyList& slot, T&& payload) noexcept {
    // The slot holds the empty alternative, which owns nothing: built over, not destroyed first.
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
                // Every element takes at least one byte of what this level may still use: a
                // count past that is a lie. The bytes stay promised to the elements not read
                // yet, so nested containers cannot each claim the same rest of the frame.
                if (depth >= kMaxDepth || !get32(count) || count > available()) return false;
                PlistArray array(count);
                reserved_ += count;
                for (auto& element : array) {
                    --reserved_;
                    if (!value(depth + 1, element)) return false;
                }
                place(out, std::move(array));
                return true;
            }
            case tDictionary: {
                std::uint32_t count;
                // An entry takes at least five bytes: a key's length and a value's tag.
                if (depth >= kMaxDepth || !get32(count) || count > available() / kEntryBytes) return false;
                reserved_ += std::size_t{count} * kEntryBytes;
                // Entries are decoded where they will stay and ordered once at the end (our
                // encoder writes keys in order, so that is one check). A repeated key keeps
                // its last value. The reservation is bounded: a count is only a claim.
                PlistDictionary::container_type entries;
                entries.reserve(std::min<std::uint32_t>(count, 1024));
                for (std::uint32_t i = 0; i < count; ++i) {
                    reserved_ -= kEntryBytes;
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
    static constexpr std::size_t kEntryBytes = 5;
    std::size_t left() const { return bytes_.size() - position_; }
    // What the value being read may use: the rest, less what the enclosing containers
    // promised to their elements not read yet. Every read is checked against it.
    std::size_t available() const { return left() - reserved_; }
    bool byte(std::uint8_t& out) {
        if (available() < 1) return false;
        out = static_cast<std::uint8_t>(bytes_[position_++]);
        return true;
    }
    bool get32(std::uint32_t& out) {
        if (available() < 4) return false;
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
        if (!get32(size) || size > available()) return false;
        out = bytes_.substr(position_, size);
        position_ += size;
        return true;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
    // Bytes promised to elements of enclosing containers not read yet (never more than left()).
    std::size_t reserved_ = 0;
};

}  // namespace

std::string encode(const PropertyList& value) {
    std::string out;
    encodeAppend(out, value);
    return out;
}

void encodeAppend(std::string& out, const PropertyList& value) {
    const std::size_t size = sizeOf(value, 0);
    extend(out, size).value(value);
}

void encodeAppend(std::string& out, const PlistDictionary& dictionary, int depth) {
    const std::size_t size = sizeOfDictionary(dictionary, depth);
    extend(out, size).dictionary(dictionary);
}

void encodeDictionaryHead(std::string& out, std::uint32_t count) {
    Writer writer = extend(out, 5);
    writer.tag(tDictionary);
    writer.put32(count);
}

void encodeKey(std::string& out, std::string_view key) {
    extend(out, runSize(key.size())).run(key.data(), key.size());
}

std::optional<PropertyList> decode(std::string_view bytes) {
    Reader reader(bytes);
    std::optional<PropertyList> value(std::in_place);
    if (!reader.value(0, *value) || !reader.atEnd()) return std::nullopt;
    return value;
}

}  // namespace platform::FrameCodec
