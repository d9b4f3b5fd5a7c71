#include "platform/watch/ComplicationTemplate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace platform {

namespace {

using Family = ComplicationFamily;

struct FamilyInfo {
    Family family;
    const char* name;
    Size canvas;
};

// Reference sizes in points, read off a large watch's faces.
const FamilyInfo kFamilies[] = {
    {Family::modularSmall, "modularSmall", {52, 52}},
    {Family::modularLarge, "modularLarge", {164, 78}},
    {Family::utilitarianSmall, "utilitarianSmall", {52, 22}},
    {Family::utilitarianLarge, "utilitarianLarge", {170, 22}},
    {Family::circularSmall, "circularSmall", {36, 36}},
    {Family::utilitarianSmallFlat, "utilitarianSmallFlat", {120, 22}},
    {Family::extraLarge, "extraLarge", {168, 168}},
    {Family::graphicCorner, "graphicCorner", {52, 52}},
    {Family::graphicBezel, "graphicBezel", {94, 94}},
    {Family::graphicCircular, "graphicCircular", {50, 50}},
    {Family::graphicRectangular, "graphicRectangular", {178, 80}},
    {Family::graphicExtraLarge, "graphicExtraLarge", {144, 144}},
};

// What each template class holds: its families and its slots (required or not).
struct ClassInfo {
    const char* name = "";
    std::vector<Family> families;
    std::vector<const char*> texts;
    std::vector<const char*> optionalTexts;
    std::vector<const char*> images;
    std::vector<const char*> optionalImages;
    bool gauge = false;
    bool ring = false;  // fill fraction and ring style
    bool circular = false;
    bool content = false;
};

// Written as C(name, families).text({...})… so each class lists only what it has.
struct C : ClassInfo {
    C(const char* className, std::vector<Family> served) {
        name = className;
        families = std::move(served);
    }
    C& text(std::vector<const char*> slots) {
        texts = std::move(slots);
        return *this;
    }
    C& optionalText(std::vector<const char*> slots) {
        optionalTexts = std::move(slots);
        return *this;
    }
    C& image(std::vector<const char*> slots) {
        images = std::move(slots);
        return *this;
    }
    C& optionalImage(std::vector<const char*> slots) {
        optionalImages = std::move(slots);
        return *this;
    }
    C& withGauge() {
        gauge = true;
        return *this;
    }
    C& withRing() {
        ring = true;
        return *this;
    }
    C& aroundCircular() {
        circular = true;
        return *this;
    }
    C& withView() {
        content = true;
        return *this;
    }
};

const std::vector<ClassInfo>& classes() {
    static const std::vector<ClassInfo> table = {
        C("ModularSmallRingImage", {Family::modularSmall}).image({"imageProvider"}).withRing(),
        C("ModularSmallSimpleImage", {Family::modularSmall}).image({"imageProvider"}),
        C("ModularSmallStackText", {Family::modularSmall}).text({"line1TextProvider", "line2TextProvider"}),
        C("ModularSmallStackImage", {Family::modularSmall}).text({"line2TextProvider"}).image({"line1ImageProvider"}),
        C("ModularLargeTallBody", {Family::modularLarge}).text({"headerTextProvider", "bodyTextProvider"}),
        C("ModularLargeStandardBody", {Family::modularLarge})
            .text({"headerTextProvider", "body1TextProvider"})
            .optionalText({"body2TextProvider"})
            .optionalImage({"headerImageProvider"}),
        C("UtilitarianSmallFlat", {Family::utilitarianSmall, Family::utilitarianSmallFlat})
            .text({"textProvider"})
            .optionalImage({"imageProvider"}),
        C("UtilitarianLargeFlat", {Family::utilitarianLarge}).text({"textProvider"}).optionalImage({"imageProvider"}),
        C("CircularSmallRingImage", {Family::circularSmall}).image({"imageProvider"}).withRing(),
        C("CircularSmallSimpleImage", {Family::circularSmall}).image({"imageProvider"}),
        C("CircularSmallSimpleText", {Family::circularSmall}).text({"textProvider"}),
        C("CircularSmallStackText", {Family::circularSmall}).text({"line1TextProvider", "line2TextProvider"}),
        C("CircularSmallStackImage", {Family::circularSmall}).text({"line2TextProvider"}).image({"line1ImageProvider"}),
        C("ExtraLargeRingImage", {Family::extraLarge}).image({"imageProvider"}).withRing(),
        C("ExtraLargeSimpleImage", {Family::extraLarge}).image({"imageProvider"}),
        C("ExtraLargeStackText", {Family::extraLarge}).text({"line1TextProvider", "line2TextProvider"}),
        C("ExtraLargeStackImage", {Family::extraLarge}).text({"line2TextProvider"}).image({"line1ImageProvider"}),
        C("GraphicCornerGaugeImage", {Family::graphicCorner})
            .optionalText({"leadingTextProvider", "trailingTextProvider"})
            .image({"imageProvider"})
            .withGauge(),
        C("GraphicCornerGaugeText", {Family::graphicCorner})
            .text({"outerTextProvider"})
            .optionalText({"leadingTextProvider", "trailingTextProvider"})
            .withGauge(),
        C("GraphicCornerTextImage", {Family::graphicCorner}).text({"textProvider"}).image({"imageProvider"}),
        C("GraphicCircularOpenGaugeImage", {Family::graphicCircular})
            .text({"centerTextProvider"})
            .image({"bottomImageProvider"})
            .withGauge(),
        C("GraphicCircularImage", {Family::graphicCircular}).image({"imageProvider"}),
        C("GraphicCircularStackText", {Family::graphicCircular}).text({"line1TextProvider", "line2TextProvider"}),
        C("GraphicCircularStackImage", {Family::graphicCircular})
            .text({"line2TextProvider"})
            .image({"line1ImageProvider"}),
        C("GraphicBezelCircularText", {Family::graphicBezel}).optionalText({"textProvider"}).aroundCircular(),
        C("GraphicRectangularStandardBody", {Family::graphicRectangular})
            .text({"headerTextProvider", "body1TextProvider"})
            .optionalText({"body2TextProvider"})
            .optionalImage({"headerImageProvider"}),
        C("GraphicRectangularTextGauge", {Family::graphicRectangular})
            .text({"headerTextProvider", "body1TextProvider"})
            .optionalImage({"headerImageProvider"})
            .withGauge(),
        C("GraphicRectangularFullView", {Family::graphicRectangular}).withView(),
        C("GraphicExtraLargeCircularOpenGaugeImage", {Family::graphicExtraLarge})
            .text({"centerTextProvider"})
            .image({"bottomImageProvider"})
            .withGauge(),
        C("GraphicExtraLargeCircularImage", {Family::graphicExtraLarge}).image({"imageProvider"}),
        C("GraphicExtraLargeCircularStackText", {Family::graphicExtraLarge})
            .text({"line1TextProvider", "line2TextProvider"}),
        C("GraphicExtraLargeCircularStackImage", {Family::graphicExtraLarge})
            .text({"line2TextProvider"})
            .image({"line1ImageProvider"}),
    };
    return table;
}

const ClassInfo* classNamed(std::string_view name) {
    for (const auto& info : classes())
        if (name == info.name) return &info;
    return nullptr;
}

bool listed(const std::vector<const char*>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

PlistDictionary colorDictionary(const Color& color) {
    return {{"red", color.red}, {"green", color.green}, {"blue", color.blue}, {"alpha", color.alpha}};
}

std::string wholeClock(long long seconds, bool withHours) {
    char buffer[48];
    if (withHours && seconds >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", seconds / 60, seconds % 60);
    return buffer;
}

// "1hr 5min", "15min 3sec": the two largest units the provider shows.
std::string naturalText(long long seconds, unsigned units, bool abbreviated) {
    struct Unit {
        unsigned bit;
        long long length;
        const char* name;
        const char* shortName;
    };
    const Unit all[] = {{CalendarUnits::hour, 3600, "hr", "h"},
                        {CalendarUnits::minute, 60, "min", "m"},
                        {CalendarUnits::second, 1, "sec", "s"}};
    std::string text;
    int shown = 0;
    long long left = seconds;
    for (const auto& unit : all) {
        if (!(units & unit.bit) || shown == 2) continue;
        const long long count = left / unit.length;
        left -= count * unit.length;
        if (count == 0 && (shown > 0 || unit.bit != CalendarUnits::second)) continue;
        if (!text.empty()) text += ' ';
        text += std::to_string(count) + (abbreviated ? unit.shortName : unit.name);
        ++shown;
    }
    return text.empty() ? "0" + std::string(abbreviated ? "s" : "sec") : text;
}

}  // namespace

const std::vector<ComplicationFamily>& allComplicationFamilies() {
    static const std::vector<ComplicationFamily> families = [] {
        std::vector<ComplicationFamily> all;
        for (const auto& info : kFamilies) all.push_back(info.family);
        return all;
    }();
    return families;
}

std::string_view complicationFamilyName(ComplicationFamily family) {
    for (const auto& info : kFamilies)
        if (info.family == family) return info.name;
    return "unknown";
}

std::optional<ComplicationFamily> complicationFamilyNamed(std::string_view name) {
    for (const auto& info : kFamilies)
        if (name == info.name) return info.family;
    return std::nullopt;
}

Size complicationCanvasSize(ComplicationFamily family) {
    for (const auto& info : kFamilies)
        if (info.family == family) return info.canvas;
    return {0, 0};
}

// ---- text providers ---------------------------------------------------------

ComplicationTextProvider ComplicationTextProvider::simple(std::string text, std::optional<std::string> shortText) {
    ComplicationTextProvider provider;
    provider.text = std::move(text);
    provider.shortText = std::move(shortText);
    return provider;
}

ComplicationTextProvider ComplicationTextProvider::relative(Date date, RelativeDateStyle style, unsigned units) {
    ComplicationTextProvider provider;
    provider.kind = Kind::relativeDate;
    provider.date = date;
    provider.style = style;
    provider.units = units;
    return provider;
}

ComplicationTextProvider ComplicationTextProvider::frozen(Date date, Date relativeTo, RelativeDateStyle style,
                                                          unsigned units) {
    auto provider = relative(date, style, units);
    provider.relativeTo = relativeTo;
    return provider;
}

ComplicationTextProvider ComplicationTextProvider::format(std::string format,
                                                          std::vector<ComplicationTextProvider> arguments) {
    ComplicationTextProvider provider;
    provider.kind = Kind::format;
    provider.text = std::move(format);
    provider.arguments = std::move(arguments);
    return provider;
}

ComplicationTextProvider ComplicationTextProvider::tinted(Color color) const {
    auto copy = *this;
    copy.tintColor = color;
    return copy;
}

std::string ComplicationTextProvider::textAt(Date now, bool preferShort) const {
    switch (kind) {
        case Kind::simple:
            return preferShort && shortText ? *shortText : text;
        case Kind::relativeDate: {
            const double difference = date.timeIntervalSince(relativeTo.value_or(now));
            // Whole seconds; a span that is not a number shows as none.
            const double span = std::isfinite(difference) ? std::min(std::fabs(difference), 1e15) : 0;
            const auto seconds = static_cast<long long>(std::floor(span));
            const bool hours = (units & CalendarUnits::hour) != 0;
            switch (style) {
                case RelativeDateStyle::timer:
                    return wholeClock(seconds, hours);
                case RelativeDateStyle::offset:
                case RelativeDateStyle::offsetShort:
                    return (difference < 0 ? "-" : "+") + wholeClock(seconds, hours);
                case RelativeDateStyle::natural:
                    return naturalText(seconds, units, false);
                case RelativeDateStyle::naturalAbbreviated:
                    return naturalText(seconds, units, true);
            }
            return wholeClock(seconds, hours);
        }
        case Kind::format: {
            std::string out;
            std::size_t next = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '@') {
                    if (next < arguments.size()) out += arguments[next++].textAt(now, preferShort);
                    ++i;
                } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
                    out += '%';
                    ++i;
                } else {
                    out += text[i];
                }
            }
            return out;
        }
    }
    return text;
}

PlistDictionary ComplicationTextProvider::dictionary() const {
    PlistDictionary out;
    switch (kind) {
        case Kind::simple:
            out["kind"] = std::string("simple");
            out["text"] = text;
            if (shortText) out["shortText"] = *shortText;
            break;
        case Kind::relativeDate:
            out["kind"] = std::string(relativeTo ? "frozenRelativeDate" : "relativeDate");
            out["date"] = date.timeIntervalSince1970();
            if (relativeTo) out["relativeTo"] = relativeTo->timeIntervalSince1970();
            out["style"] = static_cast<long long>(style);
            out["units"] = static_cast<long long>(units);
            break;
        case Kind::format: {
            out["kind"] = std::string("format");
            out["format"] = text;
            PlistArray args;
            for (const auto& argument : arguments) args.emplace_back(argument.dictionary());
            out["arguments"] = std::move(args);
            break;
        }
    }
    if (tintColor) out["tintColor"] = colorDictionary(*tintColor);
    return out;
}

// ---- image providers --------------------------------------------------------

ComplicationImageProvider ComplicationImageProvider::onePiece(std::string imageName) {
    ComplicationImageProvider provider;
    provider.imageName = std::move(imageName);
    return provider;
}

ComplicationImageProvider ComplicationImageProvider::fullColor(std::string imageName,
                                                               std::optional<ComplicationImageProvider> tinted) {
    ComplicationImageProvider provider;
    provider.kind = Kind::fullColor;
    provider.imageName = std::move(imageName);
    if (tinted) provider.tintedImageProvider = std::make_shared<const ComplicationImageProvider>(std::move(*tinted));
    return provider;
}

ComplicationImageProvider ComplicationImageProvider::tinted(Color color) const {
    auto copy = *this;
    copy.tintColor = color;
    return copy;
}

bool ComplicationImageProvider::operator==(const ComplicationImageProvider& other) const {
    const bool sameTinted =
        (!tintedImageProvider && !other.tintedImageProvider) ||
        (tintedImageProvider && other.tintedImageProvider && *tintedImageProvider == *other.tintedImageProvider);
    return kind == other.kind && imageName == other.imageName && tintColor == other.tintColor && sameTinted;
}

PlistDictionary ComplicationImageProvider::dictionary() const {
    PlistDictionary out{{"kind", std::string(kind == Kind::onePiece ? "onePiece" : "fullColor")},
                        {"imageName", imageName}};
    if (tintedImageProvider) out["tintedImageProvider"] = tintedImageProvider->dictionary();
    if (tintColor) out["tintColor"] = colorDictionary(*tintColor);
    return out;
}

// ---- gauges -----------------------------------------------------------------

ComplicationGaugeProvider ComplicationGaugeProvider::simpleGauge(Style style, std::vector<Color> colors,
                                                                 std::vector<double> locations, double fillFraction) {
    ComplicationGaugeProvider gauge;
    gauge.style = style;
    gauge.colors = std::move(colors);
    gauge.locations = std::move(locations);
    gauge.fillFraction = fillFraction;
    return gauge;
}

ComplicationGaugeProvider ComplicationGaugeProvider::timeIntervalGauge(Style style, std::vector<Color> colors,
                                                                       std::vector<double> locations, Date start,
                                                                       Date end, double startFill, double endFill) {
    ComplicationGaugeProvider gauge;
    gauge.kind = Kind::timeInterval;
    gauge.style = style;
    gauge.colors = std::move(colors);
    gauge.locations = std::move(locations);
    gauge.start = start;
    gauge.end = end;
    gauge.startFill = startFill;
    gauge.endFill = endFill;
    return gauge;
}

double ComplicationGaugeProvider::fillAt(Date now) const {
    double fill = fillFraction;
    if (kind == Kind::timeInterval) {
        const double length = end.timeIntervalSince(start);
        if (!(length > 0) || now >= end) {
            fill = endFill;
        } else if (now <= start) {
            fill = startFill;
        } else {
            fill = startFill + (endFill - startFill) * (now.timeIntervalSince(start) / length);
        }
    }
    if (!std::isfinite(fill)) return 0;
    return std::clamp(fill, 0.0, 1.0);
}

PlistDictionary ComplicationGaugeProvider::dictionary() const {
    PlistDictionary out{{"kind", std::string(kind == Kind::simple ? "simple" : "timeInterval")},
                        {"style", std::string(style == Style::ring ? "ring" : "fill")}};
    PlistArray colorList, locationList;
    for (const auto& color : colors) colorList.emplace_back(colorDictionary(color));
    for (double location : locations) locationList.emplace_back(location);
    out["colors"] = std::move(colorList);
    out["locations"] = std::move(locationList);
    if (kind == Kind::simple) {
        out["fillFraction"] = std::isfinite(fillFraction) ? fillFraction : 0.0;
    } else {
        out["start"] = start.timeIntervalSince1970();
        out["end"] = end.timeIntervalSince1970();
        out["startFill"] = startFill;
        out["endFill"] = endFill;
    }
    return out;
}

// ---- templates --------------------------------------------------------------

ComplicationTemplate ComplicationTemplate::make(std::string className, Slots slots) {
    const ClassInfo* info = classNamed(className);
    if (!info) throw std::invalid_argument("no complication template class " + className);
    auto refuse = [&](const std::string& why) { throw std::invalid_argument(className + ": " + why); };
    // Slots the class does not have first, then the ones it needs.
    for (const auto& [name, provider] : slots.texts)
        if (!listed(info->texts, name) && !listed(info->optionalTexts, name)) refuse("has no " + name);
    for (const auto& [name, provider] : slots.images)
        if (!listed(info->images, name) && !listed(info->optionalImages, name)) refuse("has no " + name);
    for (const char* name : info->texts)
        if (!slots.texts.count(name)) refuse(std::string("needs ") + name);
    for (const char* name : info->images)
        if (!slots.images.count(name)) refuse(std::string("needs ") + name);
    if (info->gauge != slots.gauge.has_value()) refuse(info->gauge ? "needs a gauge" : "has no gauge");
    if (info->ring != (slots.fillFraction.has_value() && slots.ringStyle.has_value())) {
        if (info->ring) refuse("needs a fill fraction and a ring style");
        if (slots.fillFraction || slots.ringStyle) refuse("has no ring");
    }
    if (info->circular != (slots.circularTemplate != nullptr))
        refuse(info->circular ? "needs a circular template" : "has no circular template");
    if (info->circular && !slots.circularTemplate->serves(Family::graphicCircular))
        refuse("goes around a graphic circular template only");
    if (info->content != slots.content.has_value()) refuse(info->content ? "needs a view" : "has no view");
    return ComplicationTemplate(std::move(className), std::move(slots));
}

std::vector<std::string> ComplicationTemplate::classNames() {
    std::vector<std::string> names;
    for (const auto& info : classes()) names.emplace_back(info.name);
    return names;
}

std::vector<ComplicationFamily> ComplicationTemplate::familiesOf(std::string_view className) {
    const ClassInfo* info = classNamed(className);
    return info ? info->families : std::vector<ComplicationFamily>{};
}

bool ComplicationTemplate::serves(ComplicationFamily family) const {
    const auto all = families();
    return std::find(all.begin(), all.end(), family) != all.end();
}

const ComplicationTextProvider* ComplicationTemplate::text(const std::string& slot) const {
    auto found = slots_.texts.find(slot);
    return found == slots_.texts.end() ? nullptr : &found->second;
}

const ComplicationImageProvider* ComplicationTemplate::image(const std::string& slot) const {
    auto found = slots_.images.find(slot);
    return found == slots_.images.end() ? nullptr : &found->second;
}

ComplicationTemplate ComplicationTemplate::tinted(Color color) const {
    auto copy = *this;
    copy.tintColor_ = color;
    return copy;
}

PlistDictionary ComplicationTemplate::dictionary(Date now) const {
    PlistDictionary out{{"class", className_}};
    PlistDictionary texts, images;
    for (const auto& [name, provider] : slots_.texts) {
        PlistDictionary entry = provider.dictionary();
        entry["shown"] = provider.textAt(now);
        texts[name] = std::move(entry);
    }
    for (const auto& [name, provider] : slots_.images) images[name] = provider.dictionary();
    if (!texts.empty()) out["texts"] = std::move(texts);
    if (!images.empty()) out["images"] = std::move(images);
    if (slots_.gauge) {
        PlistDictionary gauge = slots_.gauge->dictionary();
        gauge["shownFill"] = slots_.gauge->fillAt(now);
        out["gauge"] = std::move(gauge);
    }
    if (slots_.fillFraction) out["fillFraction"] = std::isfinite(*slots_.fillFraction) ? *slots_.fillFraction : 0.0;
    if (slots_.ringStyle)
        out["ringStyle"] = std::string(*slots_.ringStyle == ComplicationRingStyle::closed ? "closed" : "open");
    if (slots_.circularTemplate) out["circularTemplate"] = slots_.circularTemplate->dictionary(now);
    if (slots_.content) out["content"] = slots_.content->type();
    if (tintColor_) out["tintColor"] = colorDictionary(*tintColor_);
    return out;
}

std::string ComplicationTemplate::json(Date now) const {
    return PropertyList(dictionary(now)).toDisplayJSON().dump(2);
}

}  // namespace platform
