#include "platform/screentime/FamilyActivitySelection.hpp"

#include <vector>

namespace platform {

void Application::encode(KeyedEncoder& encoder) const {
    encoder.encodeIfPresent("token", token);
    encoder.encodeIfPresent("bundleIdentifier", bundleIdentifier);
    encoder.encodeIfPresent("localizedDisplayName", localizedDisplayName);
}

Application Application::decode(const KeyedDecoder& decoder) {
    return {decoder.decodeIfPresent<ApplicationToken>("token"),
            decoder.decodeIfPresent<std::string>("bundleIdentifier"),
            decoder.decodeIfPresent<std::string>("localizedDisplayName")};
}

void ActivityCategory::encode(KeyedEncoder& encoder) const {
    encoder.encodeIfPresent("token", token);
}

ActivityCategory ActivityCategory::decode(const KeyedDecoder& decoder) {
    return {decoder.decodeIfPresent<ActivityCategoryToken>("token")};
}

void WebDomain::encode(KeyedEncoder& encoder) const {
    encoder.encodeIfPresent("token", token);
    encoder.encodeIfPresent("domain", domain);
}

WebDomain WebDomain::decode(const KeyedDecoder& decoder) {
    return {decoder.decodeIfPresent<WebDomainToken>("token"), decoder.decodeIfPresent<std::string>("domain")};
}

namespace {
template <class Item, class Token>
std::set<Token> tokensOf(const std::set<Item>& items) {
    std::set<Token> tokens;
    for (const auto& item : items)
        if (item.token) tokens.insert(*item.token);
    return tokens;
}

template <class T>
std::vector<T> asList(const std::set<T>& items) {
    return std::vector<T>(items.begin(), items.end());
}
template <class T>
std::set<T> asSet(const std::vector<T>& items) {
    return std::set<T>(items.begin(), items.end());
}
}  // namespace

std::set<ApplicationToken> FamilyActivitySelection::applicationTokens() const {
    return tokensOf<Application, ApplicationToken>(applications);
}
std::set<ActivityCategoryToken> FamilyActivitySelection::categoryTokens() const {
    return tokensOf<ActivityCategory, ActivityCategoryToken>(categories);
}
std::set<WebDomainToken> FamilyActivitySelection::webDomainTokens() const {
    return tokensOf<WebDomain, WebDomainToken>(webDomains);
}

void FamilyActivitySelection::encode(KeyedEncoder& encoder) const {
    encoder.encode("includeEntireCategory", includeEntireCategory);
    encoder.encode("applications", asList(applications));
    encoder.encode("categories", asList(categories));
    encoder.encode("webDomains", asList(webDomains));
}

FamilyActivitySelection FamilyActivitySelection::decode(const KeyedDecoder& decoder) {
    FamilyActivitySelection selection(decoder.decode<bool>("includeEntireCategory"));
    selection.applications = asSet(decoder.decode<std::vector<Application>>("applications"));
    selection.categories = asSet(decoder.decode<std::vector<ActivityCategory>>("categories"));
    selection.webDomains = asSet(decoder.decode<std::vector<WebDomain>>("webDomains"));
    return selection;
}

}  // namespace platform
