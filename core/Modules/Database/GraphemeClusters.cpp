/*
 * Splits UTF-8 text into user-perceived characters with ICU's root-locale character break
 * iterator, returning each cluster as its own UTF-8 string. Empty text gives an empty list, since
 * the first next() already reports DONE.
 */
#include "core/Modules/Database/GraphemeClusters.hpp"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace dorvane {

std::vector<std::string> graphemeClusters(std::string_view text) {
    std::vector<std::string> clusters;
    // Converts once to UTF-16, because the iterator's boundaries are offsets into the
    // UnicodeString, not into the original bytes.
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        // No break rules: fall back to code points, which is never worse than bytes.
        for (int32_t index = 0; index < unicode.length(); index = unicode.moveIndex32(index, 1)) {
            std::string piece;
            unicode.tempSubStringBetween(index, unicode.moveIndex32(index, 1)).toUTF8String(piece);
            clusters.push_back(std::move(piece));
        }
        return clusters;
    }
    iterator->setText(unicode);
    // Each pass takes the span between two consecutive boundaries, and the loop stops when next()
    // reports DONE after the last one.
    for (int32_t start = iterator->first(), end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next()) {
        std::string piece;
        unicode.tempSubStringBetween(start, end).toUTF8String(piece);
        clusters.push_back(std::move(piece));
    }
    return clusters;
}

}  // namespace dorvane
