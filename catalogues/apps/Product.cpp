#include "catalogues/apps/Product.hpp"

#include <algorithm>
#include <cctype>

#include "catalogues/apps/CorvennaText.hpp"
#include "catalogues/apps/StoreLinks.hpp"

namespace dorvane {

namespace {
struct Row {
    std::string rawValue;
    std::string stem;
    std::string trackId;
    std::optional<std::string> scheme;
    bool visionPro;
};

// The maker's apps. Names and identifiers are the maker's own: the App Store
// identifiers lie above the range the store hands out today, so no link can
// lead to somebody else's app.
const std::vector<Row>& rows() {
    static const std::vector<Row> table{
        {"dorvane", "Dorvane", "9100000001", "dorvane", false},
        {"pendrick", "Pendrick", "9100000002", "pendrick", false},
        {"lumisk", "Lumisk", "9100000003", "lumisk", false},
        {"orrowine", "Orrowine", "9100000004", "orrowine", false},
        {"brackfell", "Brackfell", "9100000005", "brackfell", false},
        {"quessaly", "Quessaly", "9100000006", "quessaly", false},
        {"tamberlow", "Tamberlow", "9100000007", "tamberlow", false},
        {"wystrel", "Wystrel", "9100000008", "wystrel", false},
        {"calvaro", "Calvaro", "9100000009", "calvaro", false},
        {"miraduneNotes", "Miradune.Notes", "9100000010", "miradune-notes", false},
        {"hesket", "Hesket", "9100000011", std::nullopt, false},
        {"pendrickVP", "PendrickVP", "9100000012", "pendrick-vp", true},
        {"lumiskVP", "LumiskVP", "9100000013", "lumisk-vp", true},
        {"tamberlowVP", "TamberlowVP", "9100000014", "tamberlow", true},
        {"miraduneNotesVP", "Miradune.NotesVP", "9100000015", "miradune-notes-vp", true},
    };
    return table;
}

bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

Product Product::dorvane() {
    return Product(0);
}

std::optional<Product> Product::fromRawValue(std::string_view rawValue) {
    for (std::size_t i = 0; i < rows().size(); ++i)
        if (rows()[i].rawValue == rawValue) return Product(i);
    return std::nullopt;
}

const std::string& Product::rawValue() const {
    return rows()[index_].rawValue;
}

const std::string& Product::keyStem() const {
    return rows()[index_].stem;
}

std::vector<Product::Platform> Product::supportedPlatform() const {
    if (rows()[index_].visionPro) return {Platform::visionPro};
    return {Platform::iPhone, Platform::iPad};
}

std::optional<std::string> Product::trackId() const {
    return rows()[index_].trackId;
}

std::string Product::title() const {
    std::string stem = keyStem();
    if (rows()[index_].visionPro && endsWith(stem, "VP")) stem.resize(stem.size() - 2);
    return CorvennaText::localized(stem + ".Title");
}

std::optional<std::string> Product::subtitle() const {
    return CorvennaText::localized(keyStem() + ".Subtitle");
}

std::optional<std::string> Product::description() const {
    return CorvennaText::localized(keyStem() + ".Description");
}

std::optional<platform::Image> Product::icon100() const {
    std::string name = rawValue();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (endsWith(name, "vp")) name.resize(name.size() - 2);
    return CorvennaText::image(name + ".100");
}

std::optional<platform::URL> Product::urlScheme() const {
    const auto& scheme = rows()[index_].scheme;
    if (!scheme) return std::nullopt;
    return platform::URL::fromString(*scheme + "://");
}

std::optional<platform::URL> Product::urlForDownload(const std::optional<std::string>& campaignToken) const {
    const auto platforms = supportedPlatform();
    const bool onStore = std::any_of(platforms.begin(), platforms.end(), [](Platform p) {
        return p == Platform::iPhone || p == Platform::Mac || p == Platform::visionPro;
    });
    if (!onStore) return std::nullopt;
    std::string text = std::string("itms-apps://") + StoreLinks::appStoreHost + "/app/id" + *trackId();
    text += "?pt=" + platform::URL::percentEncodeQueryComponent(StoreLinks::providerToken);
    text += "&ct";
    if (campaignToken) text += "=" + platform::URL::percentEncodeQueryComponent(*campaignToken);
    text += "&mt=8";
    return platform::URL::fromString(text);
}

std::optional<platform::URL> Product::urlForReview() const {
    const auto platforms = supportedPlatform();
    if (std::find(platforms.begin(), platforms.end(), Platform::iPhone) == platforms.end()) return std::nullopt;
    return platform::URL::fromString(std::string("https://") + StoreLinks::appStoreHost + "/app/id" + *trackId() +
                                     "?action=write-review");
}

platform::DynamicColor Product::iconBorderColor(bool isDark) {
    return CorvennaText::color(isDark ? "icon.border.dark" : "icon.border.light");
}

}  // namespace dorvane
