#include "schedules/QuellaneQuotesCenter.hpp"

#include <algorithm>
#include <memory>
#include <random>

#include "catalogues/quotes/Quote.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "schedules/ScheduleKeys.hpp"

namespace dorvane {

namespace {
// Builds the result instead of replacing in place: GCC 12 warns falsely of an
// overflowing copy inside the standard library's in-place replace when inlined here.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        result.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    if (done == 0) return;
    result.append(text, done, std::string::npos);
    text = std::move(result);
}
}  // namespace

QuellaneQuotesCenter& QuellaneQuotesCenter::shared() {
    // Made on first use, and again after a process reset (its copies of the suite
    // belong to the root it was made on).
    static auto* center = [] {
        auto* slot = new std::unique_ptr<QuellaneQuotesCenter>;
        platform::ProcessReset::add([slot] { slot->reset(); });
        return slot;
    }();
    if (!*center) center->reset(new QuellaneQuotesCenter());
    return **center;
}

QuellaneQuotesCenter::QuellaneQuotesCenter()
    : categories_(QuoteCategory::allCases()), customQuotes_(ScheduleKeys::customQuotes().get()) {
    for (const auto& raw : ScheduleKeys::selectedQuotesCategories().get())
        if (auto category = QuoteCategory::fromRawValue(raw)) selectedCategories_.push_back(*category);
}

void QuellaneQuotesCenter::setSelectedCategories(std::vector<QuoteCategory> categories) {
    selectedCategories_ = std::move(categories);
    storeSelectedCategories();
}

void QuellaneQuotesCenter::updateSelectedCategories(const std::function<void(std::vector<QuoteCategory>&)>& change) {
    change(selectedCategories_);
    storeSelectedCategories();
}

void QuellaneQuotesCenter::setCustomQuotes(std::vector<std::string> quotes) {
    customQuotes_ = std::move(quotes);
    storeCustomQuotes();
}

void QuellaneQuotesCenter::updateCustomQuotes(const std::function<void(std::vector<std::string>&)>& change) {
    change(customQuotes_);
    storeCustomQuotes();
}

void QuellaneQuotesCenter::storeSelectedCategories() const {
    std::vector<std::string> raw;
    for (const auto& category : selectedCategories_) raw.push_back(category.rawValue());
    ScheduleKeys::selectedQuotesCategories().set(raw);
}

void QuellaneQuotesCenter::storeCustomQuotes() const {
    ScheduleKeys::customQuotes().set(customQuotes_);
}

std::vector<std::string> QuellaneQuotesCenter::candidates() const {
    std::vector<std::string> texts = customQuotes_;
    for (const auto& quote : Quote::quotes()) {
        const auto& own = quote->categories();
        bool chosen = std::any_of(own.begin(), own.end(), [&](const QuoteCategory& category) {
            return std::find(selectedCategories_.begin(), selectedCategories_.end(), category) !=
                   selectedCategories_.end();
        });
        if (!chosen) continue;
        // A translation may break its line at a full-width comma (U+FF0C).
        std::string text = quote->localized();
        replaceAll(text, "\xEF\xBC\x8C", "\n");
        texts.push_back(std::move(text));
    }
    return texts;
}

std::string QuellaneQuotesCenter::randomQuote(const std::string& appName) const {
    auto texts = candidates();
    if (texts.empty()) return {};
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
    std::string quote = texts[pick(generator)];
    replaceAll(quote, "[app]", appName);
    return quote;
}

}  // namespace dorvane
