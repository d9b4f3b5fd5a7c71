#include "platform/graphics/TextBackend.hpp"

#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/Font.hpp"

namespace platform::text_backend {

namespace {

struct Registry {
    std::mutex mutex;
    FcConfig* config = nullptr;    // the current configuration, one reference held here
    std::uint64_t generation = 1;  // bumped whenever `config` is replaced
    std::vector<std::filesystem::path> files;
    std::set<std::string> postscriptNames;

    // Starts from our own font configuration (the same fonts and options on every
    // machine), made here before pango's font maps ask for one (on a thread of their
    // own) so that it is parsed only once and becomes fontconfig's current one.
    Registry() {
        config = loadSystemConfig();
        FcConfigSetCurrent(config);
    }

    // Our configuration file when it is there, with exactly the faces our
    // drawings use; else fontconfig's default one. An empty configuration (no
    // fonts rather than a crash) when neither loads.
    static FcConfig* loadSystemConfig() {
        auto resources = platform::Bundle::shippedResourcePath("app.dorvane.platform.graphics");
        auto file = resources.empty() ? std::filesystem::path() : resources / "fonts.conf";
        std::error_code error;
        if (!file.empty() && std::filesystem::exists(file, error)) {
            FcConfig* own = FcConfigCreate();
            if (FcConfigParseAndLoad(own, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) &&
                FcConfigBuildFonts(own)) {
                addNamedFaces(own, resources);
                return own;
            }
            FcConfigDestroy(own);
        }
        FcConfig* loaded = FcInitLoadConfigAndFonts();
        return loaded ? loaded : FcConfigCreate();
    }

    // The files themselves, never the folders that hold them: a face installed
    // beside one of them changes no picture. The shipped faces draw text; the
    // machine's colour emoji face draws emoji, and DejaVu draws the monospaced and
    // serif designs and the few characters our faces lack.
    static void addNamedFaces(FcConfig* config, const std::filesystem::path& resources) {
        static constexpr const char* shipped[] = {"DorvaneSans-Regular.ttf", "DorvaneSans-Medium.ttf",
                                                  "DorvaneSans-Bold.ttf",    "DorvaneSans-Black.ttf",
                                                  "DorvaneSans-Light.ttf"};
        static constexpr const char* machine[] = {
            "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",     "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
        };
        for (const char* name : shipped) addFace(config, resources / name);
        // Under FONTCONFIG_SYSROOT when it is set, as fontconfig reads a machine's folders.
        const char* root = std::getenv("FONTCONFIG_SYSROOT");
        for (const char* path : machine)
            addFace(config, root && *root ? std::filesystem::path(root) / (path + 1) : std::filesystem::path(path));
    }

    static void addFace(FcConfig* config, const std::filesystem::path& file) {
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
            SystemLog::write(LogLevel::warning, "font file missing, text may be drawn otherwise: " + file.string());
    }
};

// Never destroyed: threads that outlive main() may still draw.
Registry& registry() {
    static auto* instance = [] {
        auto* made = new Registry;
        // The font files the process registered go: a fresh process has only the
        // configuration's fonts.
        ProcessReset::add([made] {
            std::lock_guard lock(made->mutex);
            if (made->files.empty()) return;
            FcConfig* next = Registry::loadSystemConfig();
            FcConfigDestroy(made->config);
            made->config = next;
            ++made->generation;
            made->files.clear();
            made->postscriptNames.clear();
        });
        return made;
    }();
    return *instance;
}

struct ThreadFontMap {
    PangoFontMap* map = nullptr;
    std::uint64_t generation = 0;
    ~ThreadFontMap() {
        if (map) g_object_unref(map);
    }
};

PangoFontMap* threadFontMap(std::uint64_t* generation = nullptr) {
    auto& r = registry();  // first, so that fontconfig is set up before pango looks for it
    thread_local ThreadFontMap local;
    if (!local.map) local.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    std::lock_guard lock(r.mutex);
    if (local.generation != r.generation) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(local.map), r.config);
        local.generation = r.generation;
    }
    if (generation) *generation = local.generation;
    return local.map;
}

void appendUnique(std::vector<std::string>& list, const char* value) {
    if (value && std::find(list.begin(), list.end(), value) == list.end()) list.emplace_back(value);
}

std::vector<std::string> stringsOf(FcFontSet* set, const char* object) {
    std::vector<std::string> values;
    for (int font = 0; font < set->nfont; ++font) {
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(set->fonts[font], object, i, &value) == FcResultMatch; ++i)
            appendUnique(values, reinterpret_cast<const char*>(value));
    }
    return values;
}

int pangoWeight(Font::Weight weight) {
    switch (weight) {
        case Font::Weight::ultraLight:
            return 100;
        case Font::Weight::thin:
            return 200;
        case Font::Weight::light:
            return 300;
        case Font::Weight::regular:
            return 400;
        case Font::Weight::medium:
            return 500;
        case Font::Weight::semibold:
            return 600;
        case Font::Weight::bold:
            return 700;
        case Font::Weight::heavy:
            return 800;
        case Font::Weight::black:
            return 900;
    }
    return 400;
}

std::uint16_t channel(double unit) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(std::isnan(unit) ? 0.0 : unit, 0.0, 1.0) * 65535));
}

}  // namespace

ConfigPtr currentConfig() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return ConfigPtr(FcConfigReference(r.config));
}

std::vector<std::string> registerFontFile(const std::filesystem::path& file) {
    using Kind = FontRegistrationError::Kind;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || !std::ifstream(file, std::ios::binary))
        throw FontRegistrationError(Kind::fileNotReadable, "font file not readable: " + file.string());

    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> faces(FcFontSetCreate(), &FcFontSetDestroy);
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(file.c_str()), -1, nullptr, nullptr, faces.get());
    if (faces->nfont == 0) throw FontRegistrationError(Kind::notAFont, "no font face in " + file.string());
    auto families = stringsOf(faces.get(), FC_FAMILY);
    auto postscriptNames = stringsOf(faces.get(), FC_POSTSCRIPT_NAME);
    auto canonical = std::filesystem::weakly_canonical(file, error);
    if (error) canonical = file;

    auto& r = registry();
    std::lock_guard lock(r.mutex);
    bool known = std::find(r.files.begin(), r.files.end(), canonical) != r.files.end() ||
                 std::any_of(postscriptNames.begin(), postscriptNames.end(),
                             [&r](const std::string& name) { return r.postscriptNames.contains(name); });
    if (known) throw FontRegistrationError(Kind::alreadyRegistered, "font already registered: " + file.string());

    // Threads may be reading the current configuration: build the next one aside.
    FcConfig* next = Registry::loadSystemConfig();
    for (const auto& earlier : r.files) FcConfigAppFontAddFile(next, reinterpret_cast<const FcChar8*>(earlier.c_str()));
    if (!FcConfigAppFontAddFile(next, reinterpret_cast<const FcChar8*>(canonical.c_str()))) {
        FcConfigDestroy(next);
        throw FontRegistrationError(Kind::notAFont, "font file not loadable: " + file.string());
    }
    FcConfigDestroy(r.config);
    r.config = next;
    ++r.generation;
    r.files.push_back(canonical);
    r.postscriptNames.insert(postscriptNames.begin(), postscriptNames.end());
    return families;
}

namespace {

GObjectPtr<PangoContext> contextOn(PangoFontMap* map) {
    GObjectPtr<PangoContext> context(pango_font_map_create_context(map));
    pango_cairo_context_set_resolution(context.get(), 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

}  // namespace

GObjectPtr<PangoContext> makeContext() {
    return contextOn(threadFontMap());
}

PangoContext* measuringContext(std::uint64_t* generation) {
    struct Kept {
        GObjectPtr<PangoContext> context;
        std::uint64_t generation = 0;
    };
    thread_local Kept kept;
    std::uint64_t current = 0;
    PangoFontMap* map = threadFontMap(&current);
    if (!kept.context || kept.generation != current) {
        kept.context = contextOn(map);
        kept.generation = current;
    }
    if (generation) *generation = current;
    return kept.context.get();
}

FontDescriptionPtr describe(const Font& font) {
    FontDescriptionPtr description(pango_font_description_new());
    // One family only: pango takes emoji from the colour face by itself, while a
    // listed emoji family would also claim digits and '#'.
    pango_font_description_set_family(description.get(), font.familyName().c_str());
    pango_font_description_set_absolute_size(description.get(), font.pointSize() * PANGO_SCALE);
    // Dorvane Sans has no heavy face, and bold and black are equally near to it:
    // the black one serves.
    Font::Weight weight = font.weight();
    if (font.isSystemFont() && weight == Font::Weight::heavy && font.design() != Font::Design::serif &&
        font.design() != Font::Design::monospaced)
        weight = Font::Weight::black;
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(pangoWeight(weight)));
    pango_font_description_set_style(description.get(), font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoStretch stretch = font.width() == Font::Width::condensed  ? PANGO_STRETCH_CONDENSED
                           : font.width() == Font::Width::expanded ? PANGO_STRETCH_EXPANDED
                                                                   : PANGO_STRETCH_NORMAL;
    pango_font_description_set_stretch(description.get(), stretch);
    return description;
}

GObjectPtr<PangoLayout> makeLayout(PangoContext* context, const AttributedString& string, LineMode mode) {
    static const Font defaultFont = Font::systemFont(12);
    GObjectPtr<PangoLayout> layout(pango_layout_new(context));
    std::string text = string.string();
    if (mode.singleLine) {
        // One line: line breaks read as spaces (pango would draw a symbol for them).
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    } else if (mode.wrapWidth > 0 && std::isfinite(mode.wrapWidth)) {
        pango_layout_set_width(layout.get(), static_cast<int>(std::min(mode.wrapWidth * PANGO_SCALE, 1e9)));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    auto base = describe(defaultFont);
    pango_layout_set_font_description(layout.get(), base.get());

    PangoAttrList* attributes = pango_attr_list_new();
    auto add = [attributes](PangoAttribute* attribute, const AttributedString::Run& run) {
        attribute->start_index = static_cast<guint>(run.location);
        attribute->end_index = static_cast<guint>(run.location + run.length);
        pango_attr_list_insert(attributes, attribute);
    };
    for (const auto& run : string.runs()) {
        const Font& font = run.attributes.font ? *run.attributes.font : defaultFont;
        auto description = describe(font);
        add(pango_attr_font_desc_new(description.get()), run);
        if (font.hasMonospacedDigits()) add(pango_attr_font_features_new("tnum"), run);
        Color color = run.attributes.foregroundColor.value_or(Color::black());
        add(pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue)), run);
        // Alpha 0 would mean "unset" to pango; the smallest step draws nothing visible.
        add(pango_attr_foreground_alpha_new(std::max<std::uint16_t>(channel(color.alpha), 1)), run);
        if (run.attributes.kerning && std::isfinite(*run.attributes.kerning))
            add(pango_attr_letter_spacing_new(static_cast<int>(*run.attributes.kerning * PANGO_SCALE)), run);
        if (run.attributes.baselineOffset && std::isfinite(*run.attributes.baselineOffset))
            add(pango_attr_rise_new(static_cast<int>(*run.attributes.baselineOffset * PANGO_SCALE)), run);
    }
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    return layout;
}

}  // namespace platform::text_backend

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its patterns' values behind encoded offsets rather than
// pointers, so the leak checker cannot follow them and reports live fontconfig
// memory as lost. Every process that draws text links this library, so the
// suppression lives here rather than in each executable.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
