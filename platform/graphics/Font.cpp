#include "platform/graphics/Font.hpp"

#include <pango/pangofc-font.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>

#include "platform/foundation/ProcessReset.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/TextBackend.hpp"

namespace platform {

namespace tb = text_backend;

namespace {

double clampSize(double size) {
    if (!std::isfinite(size) || size < 0) return 0;
    return std::min(size, 10000.0);
}

const char* systemFamily(Font::Design design) {
    switch (design) {
        case Font::Design::monospaced:
            return "DejaVu Sans Mono";
        case Font::Design::serif:
            return "DejaVu Serif";
        case Font::Design::standard:
        case Font::Design::rounded:
            break;
    }
    // Shipped with the graphics layer (Roboto under our name): its proportions are
    // the ones the screens were laid out for. No rounded cut exists; rounded text
    // takes the same faces.
    return "Dorvane Sans";
}

// fontconfig weight -> the nearest of our nine weights (100, 200, … 900 in CSS terms).
Font::Weight weightOf(FcPattern* face) {
    int fcWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(face, FC_WEIGHT, 0, &fcWeight);
    double css = FcWeightToOpenTypeDouble(fcWeight);
    int step = static_cast<int>(std::lround(std::clamp(css, 100.0, 900.0) / 100)) - 1;
    return static_cast<Font::Weight>(step);
}

bool isSlanted(FcPattern* face) {
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(face, FC_SLANT, 0, &slant);
    return slant != FC_SLANT_ROMAN;
}

Font::Width widthOf(FcPattern* face) {
    int width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(face, FC_WIDTH, 0, &width);
    if (width < FC_WIDTH_SEMICONDENSED) return Font::Width::condensed;
    if (width > FC_WIDTH_SEMIEXPANDED) return Font::Width::expanded;
    return Font::Width::standard;
}

std::string stringOf(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

using FontSetPtr = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

FontSetPtr listFaces(FcConfig* config, const char* object, const std::string& value) {
    FcPattern* pattern = FcPatternCreate();
    if (object) FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(value.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_POSTSCRIPT_NAME,
                                            FC_FULLNAME, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return FontSetPtr(set ? set : FcFontSetCreate(), &FcFontSetDestroy);
}

FontFace faceOf(PangoFont* font) {
    FontFace face;
    if (!font || !PANGO_IS_FC_FONT(font)) return face;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    face.family = stringOf(pattern, FC_FAMILY);
    face.style = stringOf(pattern, FC_STYLE);
    face.postscriptName = stringOf(pattern, FC_POSTSCRIPT_NAME);
    face.file = stringOf(pattern, FC_FILE);
    FcBool color = FcFalse;
    FcPatternGetBool(pattern, FC_COLOR, 0, &color);
    face.hasColorGlyphs = color;
    return face;
}

std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

struct Aliases {
    std::shared_mutex mutex;
    std::map<std::string, std::string> names;  // lower-cased alias -> name
};

Aliases& aliases() {
    static Aliases instance;
    // Aliases are what the process added; a fresh one has none.
    [[maybe_unused]] static const bool resettable = (ProcessReset::add([] {
                                                         std::unique_lock lock(instance.mutex);
                                                         instance.names.clear();
                                                     }),
                                                     true);
    return instance;
}

}  // namespace

void Font::addAlias(std::string_view alias, std::string_view name) {
    if (alias.empty() || name.empty()) return;
    auto& a = aliases();
    std::unique_lock lock(a.mutex);
    a.names.insert_or_assign(lowercased(alias), std::string(name));
}

Font Font::systemFont(double size, Weight weight, Design design) {
    Font font;
    font.family_ = systemFamily(design);
    font.size_ = clampSize(size);
    font.weight_ = weight;
    font.design_ = design;
    font.system_ = true;
    return font;
}

std::optional<Font> Font::named(std::string_view name, double size) {
    if (name.empty()) return std::nullopt;
    std::string wanted(name);
    {
        auto& a = aliases();
        std::shared_lock lock(a.mutex);
        if (auto found = a.names.find(lowercased(name)); found != a.names.end()) wanted = found->second;
    }
    auto config = tb::currentConfig();

    // A face named exactly: PostScript name first, then full name.
    for (const char* object : {FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
        auto faces = listFaces(config.get(), object, wanted);
        for (int i = 0; i < faces->nfont; ++i) {
            FcPattern* face = faces->fonts[i];
            bool matches = false;
            for (int n = 0; !matches && !stringOf(face, object, n).empty(); ++n)
                matches = equalsIgnoringCase(stringOf(face, object, n), wanted);
            if (!matches) continue;
            Font font;
            font.family_ = stringOf(face, FC_FAMILY);
            font.size_ = clampSize(size);
            font.weight_ = weightOf(face);
            font.italic_ = isSlanted(face);
            font.width_ = widthOf(face);
            return font;
        }
    }

    // A family: its face nearest to upright, normal width and regular weight.
    auto faces = listFaces(config.get(), FC_FAMILY, wanted);
    FcPattern* best = nullptr;
    std::tuple<bool, bool, int> bestRank;
    for (int i = 0; i < faces->nfont; ++i) {
        FcPattern* face = faces->fonts[i];
        int distance = std::abs(static_cast<int>(weightOf(face)) - static_cast<int>(Weight::regular));
        std::tuple<bool, bool, int> rank{isSlanted(face), widthOf(face) != Width::standard, distance};
        if (!best || rank < bestRank) {
            best = face;
            bestRank = rank;
        }
    }
    if (!best) return std::nullopt;
    Font font;
    font.family_ = wanted;
    for (int n = 0; !stringOf(best, FC_FAMILY, n).empty(); ++n)
        if (equalsIgnoringCase(stringOf(best, FC_FAMILY, n), wanted)) font.family_ = stringOf(best, FC_FAMILY, n);
    font.size_ = clampSize(size);
    font.weight_ = weightOf(best);
    font.italic_ = isSlanted(best);
    font.width_ = widthOf(best);
    return font;
}

std::vector<std::string> Font::registerFontFile(const std::filesystem::path& file) {
    return tb::registerFontFile(file);
}

std::vector<std::string> Font::familyNames() {
    auto config = tb::currentConfig();
    auto faces = listFaces(config.get(), nullptr, {});
    std::vector<std::string> names;
    for (int i = 0; i < faces->nfont; ++i)
        for (int n = 0; !stringOf(faces->fonts[i], FC_FAMILY, n).empty(); ++n)
            names.push_back(stringOf(faces->fonts[i], FC_FAMILY, n));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Font Font::withSize(double size) const {
    Font font = *this;
    font.size_ = clampSize(size);
    return font;
}

FontTraits Font::traits() const {
    FontTraits traits = FontTraits::none;
    if (italic_) traits = traits | FontTraits::italic;
    if (weight_ >= Weight::semibold) traits = traits | FontTraits::bold;
    if (width_ == Width::condensed) traits = traits | FontTraits::condensed;
    if (width_ == Width::expanded) traits = traits | FontTraits::expanded;
    if (design_ == Design::monospaced) traits = traits | FontTraits::monoSpace;
    return traits;
}

Font Font::withTraits(FontTraits traits) const {
    if (hasTraits(traits, FontTraits::monoSpace) && !system_) return *this;
    Font font = *this;
    if (hasTraits(traits, FontTraits::italic)) font.italic_ = true;
    if (hasTraits(traits, FontTraits::bold)) font.weight_ = std::max(font.weight_, Weight::bold);
    if (hasTraits(traits, FontTraits::condensed)) font.width_ = Width::condensed;
    if (hasTraits(traits, FontTraits::expanded)) font.width_ = Width::expanded;
    if (hasTraits(traits, FontTraits::monoSpace)) {
        font.design_ = Design::monospaced;
        font.family_ = systemFamily(Design::monospaced);
    }
    return font;
}

Font Font::withoutTraits(FontTraits traits) const {
    Font font = *this;
    if (hasTraits(traits, FontTraits::italic)) font.italic_ = false;
    if (hasTraits(traits, FontTraits::bold) && font.weight_ >= Weight::semibold) font.weight_ = Weight::regular;
    if (hasTraits(traits, FontTraits::condensed) && font.width_ == Width::condensed) font.width_ = Width::standard;
    if (hasTraits(traits, FontTraits::expanded) && font.width_ == Width::expanded) font.width_ = Width::standard;
    if (hasTraits(traits, FontTraits::monoSpace) && system_ && design_ == Design::monospaced) {
        font.design_ = Design::standard;
        font.family_ = systemFamily(Design::standard);
    }
    return font;
}

Font Font::monospacedDigits() const {
    Font font = *this;
    font.monospacedDigits_ = true;
    return font;
}

FontMetrics Font::metrics() const {
    auto description = tb::describe(*this);
    PangoFontMetrics* metrics = pango_context_get_metrics(tb::measuringContext(), description.get(), nullptr);
    FontMetrics result{pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE),
                       -pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE),
                       pango_font_metrics_get_height(metrics) / double(PANGO_SCALE)};
    pango_font_metrics_unref(metrics);
    return result;
}

FontFace Font::resolvedFace(std::string_view sample) const {
    PangoContext* context = tb::measuringContext();
    if (sample.empty()) {
        auto description = tb::describe(*this);
        PangoFont* font = pango_context_load_font(context, description.get());
        FontFace face = faceOf(font);
        if (font) g_object_unref(font);
        return face;
    }
    auto layout = tb::makeLayout(context, AttributedString(sample, {*this, std::nullopt}), {});
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line || !line->runs) return {};
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    return faceOf(run->item->analysis.font);
}

std::string Font::description() const {
    auto description = tb::describe(*this);
    char* text = pango_font_description_to_string(description.get());
    std::string result(text);
    g_free(text);
    return result;
}

}  // namespace platform
