#include "catalogues/quotes/Quote.hpp"

#include "catalogues/quotes/QuilmetStrings.hpp"
#include "catalogues/quotes/QuoteTexts.hpp"

namespace dorvane {

Quote::Quote(std::string text, std::shared_ptr<const std::vector<QuoteCategory>> categories)
    : text_(std::move(text)), categories_(std::move(categories)) {}

std::string Quote::localized() const {
    return QuilmetStrings::localized(text_);
}

namespace {
// One category's quotations, made once per process (thread-safe static start);
// they share one category list.
std::vector<Quote::Ref> makeList(const std::vector<const char*>& texts, QuoteCategory category) {
    auto categories = std::make_shared<const std::vector<QuoteCategory>>(std::vector<QuoteCategory>{category});
    std::vector<Quote::Ref> list;
    list.reserve(texts.size());
    for (const char* text : texts) list.push_back(std::make_shared<const Quote>(text, categories));
    return list;
}

const std::vector<Quote::Ref>& wisdomQuotes() {
    static const auto list = makeList(QuoteTexts::wisdom(), QuoteCategory::wisdom());
    return list;
}
const std::vector<Quote::Ref>& inspirationQuotes() {
    static const auto list = makeList(QuoteTexts::inspiration(), QuoteCategory::inspiration());
    return list;
}
const std::vector<Quote::Ref>& productiveQuotes() {
    static const auto list = makeList(QuoteTexts::productive(), QuoteCategory::productive());
    return list;
}
const std::vector<Quote::Ref>& lifeQuotes() {
    static const auto list = makeList(QuoteTexts::life(), QuoteCategory::life());
    return list;
}
const std::vector<Quote::Ref>& loveQuotes() {
    static const auto list = makeList(QuoteTexts::love(), QuoteCategory::love());
    return list;
}
}  // namespace

std::vector<Quote::Ref> Quote::quotes() {
    std::vector<Ref> all;
    for (const auto* list : {&wisdomQuotes(), &inspirationQuotes(), &productiveQuotes(), &lifeQuotes(), &loveQuotes()})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

const Quote::Ref& Quote::defaultQuote() {
    static const Ref quote = quotes().at(0);
    return quote;
}

const Quote::Ref& Quote::defaultShortQuote() {
    static const Ref quote = inspirationQuotes().at(0);
    return quote;
}

const Quote::Ref& Quote::defaultSuperShortQuote() {
    static const Ref quote = inspirationQuotes().at(1);
    return quote;
}

}  // namespace dorvane
