#include "core/Extensions/AppInfo.hpp"

#include <unicode/uloc.h>

#include "core/Extensions/Bundle.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace dorvane {
namespace {

// Placeholder addresses of our own site until the product's pages are live.
constexpr const char* kAppID = "0000000000";
constexpr const char* kSite = "https://dorvane.app";

// A fixed link; one that does not parse is a programming error.
platform::URL link(const std::string& text) {
    return platform::URL::fromString(text).value();
}

std::string regionCode(const std::string& locale) {
    char buffer[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(locale.c_str(), buffer, sizeof buffer, &status);
    return U_SUCCESS(status) ? buffer : "";
}

std::string languageCode(const std::string& locale) {
    char buffer[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(locale.c_str(), buffer, sizeof buffer, &status);
    return U_SUCCESS(status) ? buffer : "";
}

bool firstPreferredLanguageContains(const std::string& part) {
    auto languages = platform::SystemInfo::preferredLanguages();
    return !languages.empty() && languages.front().find(part) != std::string::npos;
}

std::optional<std::string> text(const platform::PlistDictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    if (const std::string* value = found->second.stringValue()) return *value;
    return std::nullopt;
}

const platform::PlistDictionary* dictionaryAt(const platform::PlistDictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : found->second.dictionaryValue();
}

}  // namespace

const std::string& AppInfo::appID() {
    static const std::string id = kAppID;
    return id;
}

const platform::URL& AppInfo::appStoreURL() {
    static const platform::URL url = link(std::string(kSite) + "/app-store/" + appID());
    return url;
}

const platform::URL& AppInfo::appStorerReviewURL() {
    static const platform::URL url = link(appStoreURL().absoluteString() + "?action=write-review");
    return url;
}

const platform::URL& AppInfo::shareFromInvitationCard() {
    static auto* url = new platform::PerProcess<platform::URL>(
        [] { return link(std::string(kSite) + (isAtChina() ? "/cn/invite" : "/invite")); });
    return url->get();
}

const platform::URL& AppInfo::shareFromSettingsURL() {
    static const platform::URL url = link(std::string(kSite) + "/s/settings");
    return url;
}

const platform::URL& AppInfo::shareFromYearWrapURL() {
    static const platform::URL url = link(std::string(kSite) + "/s/year-wrap");
    return url;
}

const std::string& AppInfo::wechatOfficialAccountName() {
    static const std::string name = "Dorvane";
    return name;
}

const std::string& AppInfo::feedbackMail() {
    static const std::string mail = "feedback@dorvane.app";
    return mail;
}

const platform::URL& AppInfo::privacyPolicyURL() {
    static auto* url = new platform::PerProcess<platform::URL>(
        [] { return link(std::string(kSite) + (isChineseLanguage() ? "/zh/privacy" : "/privacy")); });
    return url->get();
}

const platform::URL& AppInfo::termsOfUse() {
    static auto* url = new platform::PerProcess<platform::URL>(
        [] { return link(std::string(kSite) + (isChineseLanguage() ? "/zh/terms" : "/terms")); });
    return url->get();
}

const platform::URL& AppInfo::securityInfoURL() {
    static auto* url = new platform::PerProcess<platform::URL>([] {
        return link(std::string(kSite) + (isSimplifiedChinese()    ? "/zh-Hans/security"
                                          : isTriditionalChinese() ? "/zh-Hant/security"
                                                                   : "/security"));
    });
    return url->get();
}

const platform::URL& AppInfo::faqs() {
    static const platform::URL url = link(std::string(kSite) + "/faq");
    return url;
}

const platform::URL& AppInfo::whitelistFAQs() {
    static const platform::URL url = link(std::string(kSite) + "/faq/allowed-apps");
    return url;
}

const platform::URL& AppInfo::weibo() {
    static const platform::URL url = link(std::string(kSite) + "/weibo");
    return url;
}

bool AppInfo::isAtChina() {
    static auto* flag = new platform::PerProcess<bool>(
        [] { return regionCode(platform::Locale::current().identifier()).find("CN") != std::string::npos; });
    return flag->get();
}

bool AppInfo::isChineseLanguage() {
    static auto* flag = new platform::PerProcess<bool>(
        [] { return languageCode(platform::Locale::current().identifier()).find("zh") != std::string::npos; });
    return flag->get();
}

bool AppInfo::isSimplifiedChinese() {
    static auto* flag = new platform::PerProcess<bool>([] { return firstPreferredLanguageContains("zh-Hans"); });
    return flag->get();
}

bool AppInfo::isTriditionalChinese() {
    static auto* flag = new platform::PerProcess<bool>([] { return firstPreferredLanguageContains("zh-Hant"); });
    return flag->get();
}

std::optional<platform::Image> AppInfo::icon() {
    auto info = Bundle::info();
    const platform::PlistDictionary* icons = dictionaryAt(info, "CFBundleIcons");
    const platform::PlistDictionary* primary = icons ? dictionaryAt(*icons, "CFBundlePrimaryIcon") : nullptr;
    if (!primary) return std::nullopt;
    auto files = primary->find("CFBundleIconFiles");
    const platform::PlistArray* names = files == primary->end() ? nullptr : files->second.arrayValue();
    if (!names || names->empty()) return std::nullopt;
    const std::string* name = names->back().stringValue();
    if (!name) return std::nullopt;
    return platform::Image::named(*name, platform::Bundle::main());
}

std::string AppInfo::displayName() {
    if (auto localized = text(Bundle::localizedInfo(), "CFBundleDisplayName")) return *localized;
    return text(Bundle::info(), "CFBundleDisplayName").value_or("Dorvane");
}

std::string AppInfo::versionString() {
    return text(Bundle::info(), "CFBundleShortVersionString").value_or("Unknown version");
}

std::string AppInfo::buildString() {
    return text(Bundle::info(), "CFBundleVersion").value_or("Unknown Build");
}

}  // namespace dorvane
