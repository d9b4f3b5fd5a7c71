#include "platform/screentime/ManagedSettingsStore.hpp"

#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/screentime/ScreenTimeState.hpp"

namespace platform {

namespace ShieldSettings {

ActivityCategoryPolicy ActivityCategoryPolicy::all(std::set<ApplicationToken> except) {
    ActivityCategoryPolicy policy;
    policy.all_ = true;
    policy.except_ = std::move(except);
    return policy;
}

ActivityCategoryPolicy ActivityCategoryPolicy::specific(std::set<ActivityCategoryToken> categories,
                                                        std::set<ApplicationToken> except) {
    ActivityCategoryPolicy policy;
    policy.categories_ = std::move(categories);
    policy.except_ = std::move(except);
    return policy;
}

void ActivityCategoryPolicy::encode(KeyedEncoder& encoder) const {
    encoder.encode("policy", std::string(all_ ? "all" : "specific"));
    encoder.encode("categories", std::vector<ActivityCategoryToken>(categories_.begin(), categories_.end()));
    encoder.encode("except", std::vector<ApplicationToken>(except_.begin(), except_.end()));
}

ActivityCategoryPolicy ActivityCategoryPolicy::decode(const KeyedDecoder& decoder) {
    auto kind = decoder.decode<std::string>("policy");
    if (kind != "all" && kind != "specific")
        throw DecodingError(DecodingError::Kind::dataCorrupted, decoder.codingPath() + ".policy",
                            "unknown category policy " + kind);
    auto categories = decoder.decode<std::vector<ActivityCategoryToken>>("categories");
    auto except = decoder.decode<std::vector<ApplicationToken>>("except");
    ActivityCategoryPolicy policy;
    policy.all_ = kind == "all";
    policy.categories_ = {categories.begin(), categories.end()};
    policy.except_ = {except.begin(), except.end()};
    return policy;
}

}  // namespace ShieldSettings

namespace {
std::string areaOf(const std::string& store) {
    return "managedSettings/" + store;
}

template <class Token>
Json tokensJson(const std::set<Token>& tokens) {
    return encodeToJSON(std::vector<Token>(tokens.begin(), tokens.end()));
}
template <class Token>
std::set<Token> tokensFrom(const Json& json) {
    auto list = decodeFromJSON<std::vector<Token>>(json);
    return {list.begin(), list.end()};
}
}  // namespace

ManagedSettingsStore::ManagedSettingsStore(std::string name) : name_(std::move(name)) {}

std::optional<Json> ManagedSettingsStore::read(const std::string& setting) const {
    try {
        return ScreenTimeState::read(areaOf(name_), setting);
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error,
                         "ManagedSettings " + name_ + ": cannot read " + setting + ": " + error.what());
        return std::nullopt;
    }
}

void ManagedSettingsStore::write(const std::string& setting, const std::optional<Json>& value) {
    try {
        if (value)
            ScreenTimeState::write(areaOf(name_), setting, *value);
        else
            ScreenTimeState::remove(areaOf(name_), setting);
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error,
                         "ManagedSettings " + name_ + ": cannot write " + setting + ": " + error.what());
    }
}

std::optional<std::set<ApplicationToken>> ManagedSettingsStore::shieldApplications() const {
    auto stored = read("shield.applications");
    if (!stored) return std::nullopt;
    try {
        return tokensFrom<ApplicationToken>(*stored);
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "ManagedSettings " + name_ + ": damaged application shield: " + error.what());
        return std::nullopt;
    }
}

void ManagedSettingsStore::setShieldApplications(const std::optional<std::set<ApplicationToken>>& tokens) {
    write("shield.applications", tokens ? std::optional<Json>(tokensJson(*tokens)) : std::nullopt);
}

std::optional<ShieldSettings::ActivityCategoryPolicy> ManagedSettingsStore::shieldApplicationCategories() const {
    auto stored = read("shield.applicationCategories");
    if (!stored) return std::nullopt;
    try {
        return decodeFromJSON<ShieldSettings::ActivityCategoryPolicy>(*stored);
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "ManagedSettings " + name_ + ": damaged category shield: " + error.what());
        return std::nullopt;
    }
}

void ManagedSettingsStore::setShieldApplicationCategories(
    const std::optional<ShieldSettings::ActivityCategoryPolicy>& policy) {
    write("shield.applicationCategories", policy ? std::optional<Json>(encodeToJSON(*policy)) : std::nullopt);
}

std::optional<std::set<WebDomainToken>> ManagedSettingsStore::shieldWebDomains() const {
    auto stored = read("shield.webDomains");
    if (!stored) return std::nullopt;
    try {
        return tokensFrom<WebDomainToken>(*stored);
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "ManagedSettings " + name_ + ": damaged web-domain shield: " + error.what());
        return std::nullopt;
    }
}

void ManagedSettingsStore::setShieldWebDomains(const std::optional<std::set<WebDomainToken>>& tokens) {
    write("shield.webDomains", tokens ? std::optional<Json>(tokensJson(*tokens)) : std::nullopt);
}

void ManagedSettingsStore::clearAllSettings() {
    try {
        ScreenTimeState::transaction([&](const ScreenTimeState::Transaction& state) {
            for (const auto& [key, value] : state.all(areaOf(name_))) state.remove(areaOf(name_), key);
        });
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "ManagedSettings " + name_ + ": cannot clear: " + error.what());
    }
}

}  // namespace platform
