#pragma once
// What the user picked in the system's activity picker: applications, app
// categories and web domains, each known to the app only by an opaque token
// (the system fills in a bundle identifier, a display name or a domain where it
// reveals them). Plain values, safe to copy between threads. The stored form is
// the platform's own keyed encoding: tokens as their opaque text.
#include <compare>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/KeyedCoding.hpp"

namespace platform {

// An opaque token of one picked item. Equal tokens name the same item.
template <class Tag>
class ActivityToken {
public:
    explicit ActivityToken(std::string opaque) : opaque_(std::move(opaque)) {}
    const std::string& opaque() const { return opaque_; }
    auto operator<=>(const ActivityToken&) const = default;

private:
    std::string opaque_;
};

struct ApplicationTokenTag {};
struct ActivityCategoryTokenTag {};
struct WebDomainTokenTag {};
using ApplicationToken = ActivityToken<ApplicationTokenTag>;
using ActivityCategoryToken = ActivityToken<ActivityCategoryTokenTag>;
using WebDomainToken = ActivityToken<WebDomainTokenTag>;

template <class Tag>
struct Coding<ActivityToken<Tag>> {
    static Json encode(const ActivityToken<Tag>& token) { return token.opaque(); }
    static ActivityToken<Tag> decode(const Json& json, const std::string& path) {
        return ActivityToken<Tag>(Coding<std::string>::decode(json, path));
    }
};

struct Application {
    std::optional<ApplicationToken> token;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedDisplayName;

    auto operator<=>(const Application&) const = default;
    void encode(KeyedEncoder& encoder) const;
    static Application decode(const KeyedDecoder& decoder);
};

struct ActivityCategory {
    std::optional<ActivityCategoryToken> token;

    auto operator<=>(const ActivityCategory&) const = default;
    void encode(KeyedEncoder& encoder) const;
    static ActivityCategory decode(const KeyedDecoder& decoder);
};

struct WebDomain {
    std::optional<WebDomainToken> token;
    std::optional<std::string> domain;

    auto operator<=>(const WebDomain&) const = default;
    void encode(KeyedEncoder& encoder) const;
    static WebDomain decode(const KeyedDecoder& decoder);
};

class FamilyActivitySelection {
public:
    FamilyActivitySelection() = default;
    explicit FamilyActivitySelection(bool includeEntireCategory) : includeEntireCategory(includeEntireCategory) {}

    bool includeEntireCategory = false;
    std::set<Application> applications;
    std::set<ActivityCategory> categories;
    std::set<WebDomain> webDomains;

    // The tokens of the picked items that have one.
    std::set<ApplicationToken> applicationTokens() const;
    std::set<ActivityCategoryToken> categoryTokens() const;
    std::set<WebDomainToken> webDomainTokens() const;

    bool operator==(const FamilyActivitySelection&) const = default;
    void encode(KeyedEncoder& encoder) const;
    static FamilyActivitySelection decode(const KeyedDecoder& decoder);
};

}  // namespace platform
