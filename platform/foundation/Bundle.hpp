#pragma once
// A bundle: an identifier and the resource folder a deliverable ships with
// (strings tables per language, images, fonts). Cheap to copy: copies share one
// state, including the cache of parsed strings tables. Every member is
// thread-safe. Resource folder layout:
//   <res>/<lang>.lproj/<Table>.strings    strings tables ("Localizable" by default)
//   <res>/<name>.png, <res>/Images/<name>.png    images
//   fonts (.ttf, .otf, .ttc) anywhere below <res>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The pairs of one strings file in the platform's format: "key" = "value"; with
// comments and escapes. A malformed file keeps the pairs before the fault.
struct StringsTable {
    std::map<std::string, std::string> entries;
    std::optional<std::string> error;  // "line 3: expected ';'"

    static StringsTable parse(std::string_view text);
};

class Bundle {
public:
    // An empty resourcePath is a bundle without resources: no files, no strings.
    Bundle(std::string identifier, std::filesystem::path resourcePath);

    // Makes the bundle findable by its identifier (replacing an earlier one).
    static void registerBundle(const Bundle& bundle);
    // A registered bundle, else the main bundle when the identifier is its own.
    static std::optional<Bundle> forIdentifier(const std::string& identifier);
    // The running process's bundle; "app.dorvane.host" without resources unless set.
    // A reference once returned stays valid (and keeps naming that bundle) after setMain.
    static const Bundle& main();
    static void setMain(Bundle bundle);

    // The resource folder laid out for a deliverable beside the running program:
    // "<prefix>/share/dorvane/<identifier>", where <prefix> is the nearest of the
    // program's folder's ancestors (up to three levels up) holding such a folder. An
    // installed tree has the programs in <prefix>/bin; the build tree lays the same
    // folders out at its top, above the folders of its programs and tests. Empty
    // (and a warning logged) when there is none; looked up afresh on each call.
    static std::filesystem::path shippedResourcePath(const std::string& identifier);

    const std::string& identifier() const;
    const std::filesystem::path& resourcePath() const;

    // "<res>/<name>.<extension>" when that file exists. Names that could leave the
    // resource folder (containing '/', "..", NUL) give no value.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view extension) const;
    // "<res>/<name>.png", else "<res>/Images/<name>.png".
    std::optional<std::filesystem::path> pathForImage(std::string_view name) const;
    // Every font file below the resource folder, sorted.
    std::vector<std::filesystem::path> fontPaths() const;

    // The translation of key for the preferred languages (SystemInfo): each language
    // from most specific ("de-DE", then "de"), then "en", then "Base"; the first
    // table holding the key wins. Missing everywhere: value when given and not
    // empty, else the key itself. table defaults to "Localizable".
    std::string localizedString(const std::string& key, const std::optional<std::string>& value = std::nullopt,
                                const std::optional<std::string>& table = std::nullopt) const;

    bool operator==(const Bundle& other) const;

    // The folders a lookup tries for the preferred languages: each tag from most
    // specific ("zh-Hans-CN", "zh-Hans", "zh"), then "en" and "Base", without repeats.
    static std::vector<std::string> localizationOrder(const std::vector<std::string>& languages);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
