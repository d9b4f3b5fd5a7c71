#include "platform/foundation/StringComparison.hpp"

#include <string>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

// The NFC form as UTF-8, whose byte order is the code-point order; the bytes as
// they are when ICU cannot normalise them.
std::string canonical(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    if (source.isBogus()) return std::string(text);
    icu::UnicodeString normalized = nfc->normalize(source, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string result;
    normalized.toUTF8String(result);
    return result;
}

}  // namespace

bool stringLess(std::string_view a, std::string_view b) {
    return canonical(a) < canonical(b);
}

bool stringEqual(std::string_view a, std::string_view b) {
    return a == b || canonical(a) == canonical(b);
}

}  // namespace platform
