#pragma once
// One built-in quotation: its English text (also its translation key) and its
// category; and the catalogue of all 211 of them in five fixed lists. Quotations
// are made only here, once per process on first use of their list, and shared
// as immutable objects; every member is safe from any thread.
#include <memory>
#include <string>
#include <vector>

#include "catalogues/quotes/QuoteCategory.hpp"

namespace dorvane {

class Quote {
public:
    using Ref = std::shared_ptr<const Quote>;

    const std::string& text() const { return text_; }
    const std::vector<QuoteCategory>& categories() const { return *categories_; }
    // text() translated from table "Quote"; the text itself when untranslated.
    std::string localized() const;

    // wisdom, inspiration, productive, life and love lists concatenated, each in
    // its own order: a new list on every call holding the same objects.
    static std::vector<Ref> quotes();
    static const Ref& defaultQuote();            // the first wisdom quote
    static const Ref& defaultShortQuote();       // the first inspiration quote, under 30 characters
    static const Ref& defaultSuperShortQuote();  // the second inspiration quote, under 20 characters

    Quote(std::string text, std::shared_ptr<const std::vector<QuoteCategory>> categories);

private:
    std::string text_;
    std::shared_ptr<const std::vector<QuoteCategory>> categories_;
};

}  // namespace dorvane
