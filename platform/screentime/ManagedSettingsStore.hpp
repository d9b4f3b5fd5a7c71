#pragma once
// A named store of managed settings: the shields the system raises over
// applications, app categories and web domains while the store holds them. Each
// setting is absent (no shield from this store) or a value; a present empty set
// differs from an absent one. Stores of the same name are one store in every
// process of the container (kept in the shared Screen-Time state; a store object
// is a handle). Thread-safe. Reads of unreadable state log and give absent;
// writes that fail log and leave the stored value.
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "platform/screentime/FamilyActivitySelection.hpp"

namespace platform {

namespace ShieldSettings {
// Which app categories to shield: all but some, or some but some.
class ActivityCategoryPolicy {
public:
    static ActivityCategoryPolicy all(std::set<ApplicationToken> except = {});
    static ActivityCategoryPolicy specific(std::set<ActivityCategoryToken> categories,
                                           std::set<ApplicationToken> except = {});

    bool isAll() const { return all_; }
    const std::set<ActivityCategoryToken>& categories() const { return categories_; }
    const std::set<ApplicationToken>& except() const { return except_; }
    bool operator==(const ActivityCategoryPolicy&) const = default;

    void encode(KeyedEncoder& encoder) const;
    static ActivityCategoryPolicy decode(const KeyedDecoder& decoder);

private:
    bool all_ = false;
    std::set<ActivityCategoryToken> categories_;
    std::set<ApplicationToken> except_;
};
}  // namespace ShieldSettings

class ManagedSettingsStore {
public:
    // The store of that name ("ScreenTime", "Focus", ...).
    explicit ManagedSettingsStore(std::string name);
    const std::string& name() const { return name_; }

    std::optional<std::set<ApplicationToken>> shieldApplications() const;
    void setShieldApplications(const std::optional<std::set<ApplicationToken>>& tokens);
    std::optional<ShieldSettings::ActivityCategoryPolicy> shieldApplicationCategories() const;
    void setShieldApplicationCategories(const std::optional<ShieldSettings::ActivityCategoryPolicy>& policy);
    std::optional<std::set<WebDomainToken>> shieldWebDomains() const;
    void setShieldWebDomains(const std::optional<std::set<WebDomainToken>>& tokens);

    // Removes every setting of this store.
    void clearAllSettings();

private:
    std::optional<Json> read(const std::string& setting) const;
    void write(const std::string& setting, const std::optional<Json>& value);
    std::string name_;
};

}  // namespace platform
