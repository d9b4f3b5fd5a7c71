#include "platform/watch/FrameCodec.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform::FrameCodec {

namespace {

enum Tag : std::uint8_t { tNull, tFalse, tTrue, tInteger, tReal, tString, tDate, tData, tArray, tDictionary };

void put32(std::string& out, std::uint32_t value) {
    char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                     static_cast<char>(value)};
    out.append(bytes, 4);
}

void put64(std::string& out, std::uint64_t value) {
    put32(out, static_cast<std::uint32_t>(value >> 32));
    put32(out, static_cast<std::uint32_t>(value));
}

void putBytes(std::string& out, std::string_view bytes) {
    if (bytes.size() > UINT32_MAX) throw std::runtime_error("frame: value too large");
    put32(out, static_cast<std::uint32_t>(bytes.size()));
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
            out.push_back(tInteger);
            put64(out, static_cast<std::uint64_t>(*value.integerValue()));
            break;
        case PropertyList::Type::real:
            out.push_back(tReal);
            put64(out, std::bit_cast<std::uint64_t>(*value.realValue()));
            break;
        case PropertyList::Type::string:
            out.push_back(tString);
            putBytes(out, *value.stringValue());
            break;
        case PropertyList::Type::date:
            out.push_back(tDate);
            put64(out, std::bit_cast<std::uint64_t>(value.dateValue()->timeIntervalSinceReferenceDate()));
            break;
        case PropertyList::Type::data: {
            out.push_back(tData);
            const Data& data = *value.dataValue();
            putBytes(out, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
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
    std::size_t i = 0;
    while (i < text.size()) {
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

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return position_ == bytes_.size(); }

    std::optional<PropertyList> value(int depth) {
        std::uint8_t tag;
        if (!byte(tag)) return std::nullopt;
        switch (tag) {
            case tNull:
                return PropertyList();
            case tFalse:
                return PropertyList(false);
            case tTrue:
                return PropertyList(true);
            case tInteger: {
                std::uint64_t raw;
                if (!get64(raw)) return std::nullopt;
                return PropertyList(static_cast<long long>(raw));
            }
            case tReal: {
                std::uint64_t raw;
                if (!get64(raw)) return std::nullopt;
                return PropertyList(std::bit_cast<double>(raw));
            }
            case tDate: {
                std::uint64_t raw;
                if (!get64(raw)) return std::nullopt;
                return PropertyList(Date(std::bit_cast<double>(raw)));
            }
            case tString: {
                std::string_view text;
                if (!bytesOf(text) || !isUTF8(text)) return std::nullopt;
                return PropertyList(std::string(text));
            }
            case tData: {
                std::string_view raw;
                if (!bytesOf(raw)) return std::nullopt;
                return PropertyList(Data(raw.begin(), raw.end()));
            }
            case tArray: {
                std::uint32_t count;
                // Every element takes at least one byte: a count past what is left is a lie.
                if (depth >= kMaxDepth || !get32(count) || count > left()) return std::nullopt;
                PlistArray array;
                array.reserve(count);
                for (std::uint32_t i = 0; i < count; ++i) {
                    auto element = value(depth + 1);
                    if (!element) return std::nullopt;
                    array.push_back(std::move(*element));
                }
                return PropertyList(std::move(array));
            }
            case tDictionary: {
                std::uint32_t count;
                if (depth >= kMaxDepth || !get32(count) || count > left() / 5) return std::nullopt;
                PlistDictionary dictionary;
                for (std::uint32_t i = 0; i < count; ++i) {
                    std::string_view key;
                    if (!bytesOf(key) || !isUTF8(key)) return std::nullopt;
                    auto element = value(depth + 1);
                    if (!element) return std::nullopt;
                    // Our encoder writes keys in order: the end hint makes each insert constant time.
                    dictionary.insert_or_assign(dictionary.end(), std::string(key), std::move(*element));
                }
                return PropertyList(std::move(dictionary));
            }
            default:
                return std::nullopt;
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
        out = 0;
        for (int i = 0; i < 4; ++i) out = (out << 8) | static_cast<std::uint8_t>(bytes_[position_++]);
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
    auto value = reader.value(0);
    if (!value || !reader.atEnd()) return std::nullopt;
    return value;
}

}  // namespace platform::FrameCodec
