#pragma once
// Internal to the graphics layer: the process's font configuration (fontconfig)
// and the pango objects built on it. Each thread has its own pango font map (pango
// maps are not thread-safe); all of them follow the one configuration, which is
// replaced, never changed in place, when a font file is registered.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AttributedString;
class Font;
struct TextFrameOptions;

namespace text_backend {

struct GObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct ConfigRelease {
    void operator()(FcConfig* config) const {
        if (config) FcConfigDestroy(config);
    }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigRelease>;

// A reference to the current configuration.
ConfigPtr currentConfig();
// Adds the file's faces to a new configuration and makes it current; see Font::registerFontFile.
std::vector<std::string> registerFontFile(const std::filesystem::path& file);

// A pango context on this thread's font map: 72 dots per inch (a point is a
// user-space unit), unhinted metrics and unrounded glyph positions, so that text
// measures the same at every scale.
GObjectPtr<PangoContext> makeContext();
// This thread's measuring context (made as makeContext does), kept while the font
// configuration stays the same: measuring never changes it, drawing needs its own
// (it follows a cairo target's transformation). `generation` tells the font
// configuration it follows.
PangoContext* measuringContext(std::uint64_t* generation = nullptr);

FontDescriptionPtr describe(const Font& font);

// How a layout breaks lines: one line whatever the text, or wrapped at a width in
// points (a width <= 0 or infinite does not wrap, but newlines still break).
struct LineMode {
    bool singleLine = true;
    double wrapWidth = 0;
};
GObjectPtr<PangoLayout> makeLayout(PangoContext* context, const AttributedString& string, LineMode mode);
// A layout for TextFrameOptions (wrap width, line limit with "…", alignment).
GObjectPtr<PangoLayout> makeFrameLayout(PangoContext* context, const AttributedString& string,
                                        const TextFrameOptions& options);

}  // namespace text_backend
}  // namespace platform
