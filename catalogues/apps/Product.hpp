#pragma once
// The maker's family of apps, this product among them: eleven apps for iPhone
// and iPad, then four editions for Apple Vision Pro, in a fixed order; each with
// its texts, icon, URL scheme and App Store links. Plain value; every member is
// computed on every call and safe from any thread. Like the enumeration it
// stands for, it offers no list of all its entries: an entry is named.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

class Product {
public:
    enum class Platform { iPhone, iPad, Mac, wechat, visionPro };

    static Product dorvane();  // this product
    // The entry of exactly that raw value (case-sensitive); none otherwise.
    static std::optional<Product> fromRawValue(std::string_view rawValue);

    const std::string& rawValue() const;
    std::vector<Platform> supportedPlatform() const;
    // The App Store identifier: ten decimal digits.
    std::optional<std::string> trackId() const;
    // Localised "<stem>.Title"; a Vision Pro edition shows its base app's title.
    std::string title() const;
    std::optional<std::string> subtitle() const;     // "<stem>.Subtitle"
    std::optional<std::string> description() const;  // "<stem>.Description"
    // "<raw value in lower case without a trailing vp>.100"; none when missing.
    std::optional<platform::Image> icon100() const;
    // "<scheme>://" to open the installed app; none for the app without a scheme.
    std::optional<platform::URL> urlScheme() const;
    // "itms-apps://<store host>/app/id<trackId>?pt=<provider>&ct[=<token>]&mt=8";
    // none for an entry on none of iPhone, Mac and Vision Pro.
    std::optional<platform::URL> urlForDownload(const std::optional<std::string>& campaignToken) const;
    // "https://<store host>/app/id<trackId>?action=write-review"; iPhone apps only.
    std::optional<platform::URL> urlForReview() const;
    // "icon.border.dark" or "icon.border.light" from the catalogue's colours.
    static platform::DynamicColor iconBorderColor(bool isDark);

    // The key stem of the entry's own texts ("Dorvane", "PendrickVP", ...).
    const std::string& keyStem() const;

    bool operator==(const Product& other) const { return index_ == other.index_; }

private:
    explicit Product(std::size_t index) : index_(index) {}
    std::size_t index_;
};

}  // namespace dorvane
