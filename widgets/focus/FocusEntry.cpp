#include "widgets/focus/FocusEntry.hpp"

#include <mutex>
#include <random>

#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "shared/WidgetDatabase.hpp"

namespace dorvane {

namespace {

std::mutex quoteSourceMutex;

std::mt19937_64& quoteSource() {
    static std::mt19937_64 source{std::random_device{}()};
    return source;
}

// The identifiers of the options in their order, options without one skipped.
std::optional<std::vector<std::string>> identifiers(const std::optional<std::vector<FocusWidgetTag>>& tags) {
    if (!tags) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& tag : *tags)
        if (tag.identifier()) ids.push_back(*tag.identifier());
    return ids;
}

}  // namespace

void FocusEntry::seedQuoteSource(std::uint64_t seed) {
    std::lock_guard lock(quoteSourceMutex);
    quoteSource().seed(seed);
}

Quote::Ref FocusEntry::drawQuote() {
    auto quotes = Quote::quotes();
    if (quotes.empty()) return Quote::defaultQuote();
    std::uniform_int_distribution<std::size_t> pick(0, quotes.size() - 1);
    std::lock_guard lock(quoteSourceMutex);
    return quotes[pick(quoteSource())];
}

FocusEntry::FocusEntry(platform::Date date, const std::optional<ViewFocusWidgetIntent>& configuration)
    : FocusEntry(date, configuration ? configuration->theme() : WidgetTheme::system,
                 configuration ? identifiers(configuration->tags()) : std::nullopt) {}

FocusEntry::FocusEntry(platform::Date date, const FocusTimeOfDaysConfigurationIntent& configuration)
    : FocusEntry(date, configuration.theme(), identifiers(configuration.mainTags())) {}

FocusEntry::FocusEntry(platform::Date date, WidgetTheme theme, std::optional<std::vector<std::string>> tagIds)
    : date(date),
      quote(drawQuote()),
      configurationTheme(theme),
      widgetEnvironment(WidgetEnvironmentValues::default_()) {
    if (tagIds && !tagIds->empty()) {
        this->tagIds = std::move(tagIds);
    } else {
        this->tagIds = identifiers(ViewFocusWidgetIntentHandler::defaultTags());
    }
    data = WidgetDatabase::focusTimeToday();
}

const FocusEntry& FocusEntry::placeholder() {
    // Built once from the stored tags, and again after a process reset (the tags are
    // the container's).
    static auto* entry = new platform::PerProcess<FocusEntry>([] {
        ViewFocusWidgetIntent intent;
        if (auto stored = IntentDatabase::tags()) {
            std::vector<FocusWidgetTag> tags;
            for (const auto& tag : *stored) tags.emplace_back(tag.id, tag.title);
            intent.setTags(tags);
        } else {
            intent.setTags(std::nullopt);
        }
        return FocusEntry(platform::Date::now(), std::optional<ViewFocusWidgetIntent>(intent));
    });
    return entry->get();
}

}  // namespace dorvane
