#pragma once
// Chooses the quote a shield shows: one text drawn at random from the user's own
// quotes and the built-in quotes of the chosen categories, with the blocked
// app's name in place of "[app]". The two user settings live in the app-group
// suite: a centre reads them when made and writes each one whole whenever it is
// set; reads never go back to the suite (the shield makes a new centre for every
// shield it dresses). Not thread-safe: use a centre from one thread; shared() is
// made once, safely, on first use.
#include <functional>
#include <string>
#include <vector>

#include "catalogues/quotes/QuoteCategory.hpp"

namespace dorvane {

class QuellaneQuotesCenter {
public:
    static QuellaneQuotesCenter& shared();

    // Loaded from the suite; stored names of no category are dropped.
    QuellaneQuotesCenter();

    // Every category of the catalogue, in catalogue order; kept in memory only.
    const std::vector<QuoteCategory>& categories() const { return categories_; }
    void setCategories(std::vector<QuoteCategory> categories) { categories_ = std::move(categories); }

    // The categories whose built-in quotes may be drawn; stored as raw values.
    const std::vector<QuoteCategory>& selectedCategories() const { return selectedCategories_; }
    void setSelectedCategories(std::vector<QuoteCategory> categories);
    // Changes the list in place and stores it when the change is done.
    void updateSelectedCategories(const std::function<void(std::vector<QuoteCategory>&)>& change);

    // The user's own quotes, in the user's order.
    const std::vector<std::string>& customQuotes() const { return customQuotes_; }
    void setCustomQuotes(std::vector<std::string> quotes);
    void updateCustomQuotes(const std::function<void(std::vector<std::string>&)>& change);

    // What a draw chooses from: the custom quotes as they are, then the localised
    // built-in quotes of the selected categories in catalogue order, each
    // full-width comma of a built-in text turned into a line break.
    std::vector<std::string> candidates() const;
    // One candidate, each equally likely, with every "[app]" replaced by appName;
    // empty when there is no candidate.
    std::string randomQuote(const std::string& appName) const;

private:
    void storeSelectedCategories() const;
    void storeCustomQuotes() const;

    std::vector<QuoteCategory> categories_;
    std::vector<QuoteCategory> selectedCategories_;
    std::vector<std::string> customQuotes_;
};

}  // namespace dorvane
