#pragma once
// What a complication shows, as plain values: the twelve families of the watch
// faces; text providers (a simple text with its short form, a relative-date text
// that is live or frozen against a fixed date, a format filled with other
// providers); one-piece and full-colour image providers (the latter with an
// optional tinted one-piece form); simple and time-interval gauges; tints. A
// template is made by its class name with the slots that class has (checked), dumps
// to JSON, and shows its texts and gauges as of a moment. ComplicationRendering
// draws it. Safe to copy and share between threads.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// The platform's raw values.
enum class ComplicationFamily : int {
    modularSmall = 0,
    modularLarge = 1,
    utilitarianSmall = 2,
    utilitarianLarge = 3,
    circularSmall = 4,
    utilitarianSmallFlat = 6,
    extraLarge = 7,
    graphicCorner = 8,
    graphicBezel = 9,
    graphicCircular = 10,
    graphicRectangular = 11,
    graphicExtraLarge = 12,
};

// Every family, in raw-value order.
const std::vector<ComplicationFamily>& allComplicationFamilies();
// "modularSmall", …
std::string_view complicationFamilyName(ComplicationFamily family);
std::optional<ComplicationFamily> complicationFamilyNamed(std::string_view name);
// The size a family is drawn at, in points (our own reference sizes, for a large watch).
Size complicationCanvasSize(ComplicationFamily family);

enum class RelativeDateStyle : int { natural = 0, offset = 1, timer = 2, naturalAbbreviated = 3, offsetShort = 4 };

// Calendar units by the platform's bit values.
struct CalendarUnits {
    static constexpr unsigned hour = 1u << 5;
    static constexpr unsigned minute = 1u << 6;
    static constexpr unsigned second = 1u << 7;
};

struct ComplicationTextProvider {
    enum class Kind { simple, relativeDate, format };
    Kind kind = Kind::simple;
    // simple: the text and its short form; format: the format, "%@" per argument.
    std::string text;
    std::optional<std::string> shortText;
    // relativeDate: shown relative to `relativeTo` when set (frozen), else to the
    // moment it is shown (live).
    Date date;
    std::optional<Date> relativeTo;
    RelativeDateStyle style = RelativeDateStyle::timer;
    unsigned units = CalendarUnits::hour | CalendarUnits::minute | CalendarUnits::second;
    std::vector<ComplicationTextProvider> arguments;
    std::optional<Color> tintColor;

    static ComplicationTextProvider simple(std::string text, std::optional<std::string> shortText = std::nullopt);
    static ComplicationTextProvider relative(Date date, RelativeDateStyle style, unsigned units);
    static ComplicationTextProvider frozen(Date date, Date relativeTo, RelativeDateStyle style, unsigned units);
    static ComplicationTextProvider format(std::string format, std::vector<ComplicationTextProvider> arguments);
    ComplicationTextProvider tinted(Color color) const;

    // The text as shown at `now` (the short form when asked and there is one).
    std::string textAt(Date now, bool preferShort = false) const;
    PlistDictionary dictionary() const;
    bool operator==(const ComplicationTextProvider&) const = default;
};

struct ComplicationImageProvider {
    enum class Kind { onePiece, fullColor };
    Kind kind = Kind::onePiece;
    std::string imageName;
    // fullColor: the one-piece form used where the face is tinted; none when it has none.
    std::shared_ptr<const ComplicationImageProvider> tintedImageProvider;
    std::optional<Color> tintColor;

    static ComplicationImageProvider onePiece(std::string imageName);
    static ComplicationImageProvider fullColor(std::string imageName,
                                               std::optional<ComplicationImageProvider> tinted = std::nullopt);
    ComplicationImageProvider tinted(Color color) const;

    PlistDictionary dictionary() const;
    bool operator==(const ComplicationImageProvider& other) const;
};

struct ComplicationGaugeProvider {
    enum class Kind { simple, timeInterval };
    enum class Style : int { ring = 0, fill = 1 };
    Kind kind = Kind::simple;
    Style style = Style::fill;
    // Gradient colours and their locations (0…1; none: evenly spread).
    std::vector<Color> colors;
    std::vector<double> locations;
    // simple
    double fillFraction = 0;
    // timeInterval: the fill goes from startFill at start to endFill at end.
    Date start;
    Date end;
    double startFill = 0;
    double endFill = 1;

    static ComplicationGaugeProvider simpleGauge(Style style, std::vector<Color> colors, std::vector<double> locations,
                                                 double fillFraction);
    static ComplicationGaugeProvider timeIntervalGauge(Style style, std::vector<Color> colors,
                                                       std::vector<double> locations, Date start, Date end,
                                                       double startFill = 0, double endFill = 1);
    // The fill at `now`, 0…1 (a fraction that is not a number reads as 0).
    double fillAt(Date now) const;
    PlistDictionary dictionary() const;
    bool operator==(const ComplicationGaugeProvider&) const = default;
};

enum class ComplicationRingStyle : int { closed = 0, open = 1 };

class ComplicationTemplate {
public:
    // The slots of a template, named as the platform names its properties
    // ("textProvider", "line1TextProvider", "headerTextProvider", "imageProvider",
    // "bottomImageProvider", …).
    struct Slots {
        std::map<std::string, ComplicationTextProvider> texts = {};
        std::map<std::string, ComplicationImageProvider> images = {};
        std::optional<ComplicationGaugeProvider> gauge = std::nullopt;
        std::optional<double> fillFraction = std::nullopt;
        std::optional<ComplicationRingStyle> ringStyle = std::nullopt;
        // GraphicBezelCircularText: the circular template it goes around.
        std::shared_ptr<const ComplicationTemplate> circularTemplate = nullptr;
        // GraphicRectangularFullView: the view it shows.
        std::optional<View> content = std::nullopt;
    };

    // A template of the class (its name without the platform's prefix, e.g.
    // "ModularSmallRingImage"). Throws std::invalid_argument for an unknown class,
    // a missing required slot or a slot the class does not have.
    static ComplicationTemplate make(std::string className, Slots slots);
    // Every class this stand-in knows, and the families each serves.
    static std::vector<std::string> classNames();
    static std::vector<ComplicationFamily> familiesOf(std::string_view className);

    const std::string& className() const { return className_; }
    const Slots& slots() const { return slots_; }
    std::vector<ComplicationFamily> families() const { return familiesOf(className_); }
    bool serves(ComplicationFamily family) const;
    const ComplicationTextProvider* text(const std::string& slot) const;
    const ComplicationImageProvider* image(const std::string& slot) const;

    std::optional<Color> tintColor() const { return tintColor_; }
    ComplicationTemplate tinted(Color color) const;

    // Stable JSON of the template with its texts and gauge as shown at `now`.
    PlistDictionary dictionary(Date now) const;
    std::string json(Date now) const;

private:
    ComplicationTemplate(std::string className, Slots slots)
        : className_(std::move(className)), slots_(std::move(slots)) {}
    std::string className_;
    Slots slots_;
    std::optional<Color> tintColor_;
};

// A timeline entry: a template and the moment from which it shows.
struct ComplicationTimelineEntry {
    Date date;
    ComplicationTemplate complicationTemplate;
};

}  // namespace platform
