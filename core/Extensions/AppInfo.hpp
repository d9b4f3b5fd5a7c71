#pragma once
// Facts about the product and the device's language: store and help links,
// contact values, the display name, version and icon of the running
// application, and the region and language flags that choose between the
// Chinese pages and the others. Links and flags are made once per process and
// never refreshed; the main-bundle facts are read on every call. Thread-safe.
#include <optional>
#include <string>

#include "platform/foundation/URL.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

class AppInfo {
public:
    static const std::string& appID();  // digits
    static const platform::URL& appStoreURL();
    // The App Store page followed by "?action=write-review".
    static const platform::URL& appStorerReviewURL();
    // The Chinese link when isAtChina(), the other one otherwise.
    static const platform::URL& shareFromInvitationCard();
    static const platform::URL& shareFromSettingsURL();
    static const platform::URL& shareFromYearWrapURL();
    static const std::string& wechatOfficialAccountName();
    static const std::string& feedbackMail();
    // The Chinese page when isChineseLanguage(), the other one otherwise.
    static const platform::URL& privacyPolicyURL();
    static const platform::URL& termsOfUse();
    // The simplified-Chinese page, else the traditional-Chinese page, else the other one.
    static const platform::URL& securityInfoURL();
    static const platform::URL& faqs();
    static const platform::URL& whitelistFAQs();
    static const platform::URL& weibo();

    // The current locale's region code contains "CN" (false without a region).
    static bool isAtChina();
    // The current locale's language code contains "zh" (false without a language).
    static bool isChineseLanguage();
    // The first preferred language contains "zh-Hans".
    static bool isSimplifiedChinese();
    // The first preferred language contains "zh-Hant".
    static bool isTriditionalChinese();

    // The last image name of "CFBundleIcons" → "CFBundlePrimaryIcon" →
    // "CFBundleIconFiles" in the main bundle's information dictionary, looked up in
    // the main bundle; none when a step is missing or of another type, or the list
    // is empty.
    static std::optional<platform::Image> icon();
    // The localized "CFBundleDisplayName", else the plain one, else "Dorvane".
    static std::string displayName();
    // "CFBundleShortVersionString", else "Unknown version".
    static std::string versionString();
    // "CFBundleVersion", else "Unknown Build".
    static std::string buildString();
};

}  // namespace dorvane
