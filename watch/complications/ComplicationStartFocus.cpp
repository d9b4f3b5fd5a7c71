// The start-focus and per-tag complications drawn from one running-focus snapshot,
// for every family: the plain shortcut without a tag, the tag's shortcut before a
// session, the running or paused session, and a pomodoro break.
#include "watch/app/WatchStrings.hpp"
#include "watch/complications/ComplicationController.hpp"
#include "watch/kit/Palette.hpp"

namespace dorvane {

using platform::ComplicationFamily;
using platform::ComplicationImageProvider;
using platform::ComplicationTextProvider;
using Template = ComplicationController::Template;
using Family = ComplicationFamily;
using Options = ComplicationFocusDataSource::TimeTextOptions;
using State = ComplicationTimerState;

namespace {

ComplicationTextProvider text(const std::string& value) {
    return ComplicationTextProvider::simple(value);
}

ComplicationImageProvider onePiece(const std::string& name) {
    return ComplicationImageProvider::onePiece(name);
}

ComplicationImageProvider full(const std::string& name) {
    return ComplicationImageProvider::fullColor(name);
}

std::shared_ptr<const Template> shared(Template made) {
    return std::make_shared<const Template>(std::move(made));
}

// What one drawing needs of the snapshot, worked out once.
struct Drawing {
    const ComplicationFocusDataSource& data;
    Family family;

    bool paused() const { return data.timerState == State::paused; }
    bool inBreak() const { return data.timerState == State::breakTime; }
    const WatchFocusTag& tag() const { return *data.tag; }
    // A tag's emoji counts when there is one to show.
    bool hasEmoji() const { return data.tag && data.tag->emoji && !data.tag->emoji->empty(); }
    std::string emoji() const { return hasEmoji() ? *data.tag->emoji : ""; }
    platform::Color tint() const { return data.tintColor(); }
    // White, at half strength while paused.
    platform::Color whiteA() const { return platform::Color::white(1, paused() ? 0.5 : 1); }
    static platform::Color white99() { return platform::Color::white(0.99, 1); }
    ComplicationTextProvider time(unsigned options = 0) const { return data.timeTextProvider(options); }
    std::string localized(const char* key) const { return watchLocalized(key); }
    // The image of the tag's own mode (not the mode the session was started with).
    std::string modeImage() const {
        const FocusType type = tag().focusType();
        if (type.asPomodoro()) return "complication.focus.pomodoro10x10";
        if (type.asCountdown()) return "complication.focus.countdown10x10";
        return "complication.focus.addTime10x10";
    }

    std::optional<Template> noTag() const {
        switch (family) {
            case Family::modularSmall:
                return Template::make("ModularSmallSimpleImage",
                                      {.images = {{"imageProvider", onePiece("complication.focus29x29.template")}}});
            case Family::modularLarge:
                return Template::make("ModularLargeTallBody",
                                      {.texts = {{"headerTextProvider",
                                                  text(localized("Focus.StartToFocus")).tinted(UIColor::hex649DEF())},
                                                 {"bodyTextProvider", time()}}})
                    .tinted(white99());
            case Family::utilitarianSmall:
            case Family::utilitarianSmallFlat:
                return Template::make("UtilitarianSmallFlat",
                                      {.texts = {{"textProvider", text(localized("Focus.Focus"))}},
                                       .images = {{"imageProvider", onePiece("complication.focus10x10.template")}}});
            case Family::utilitarianLarge:
                return Template::make("UtilitarianLargeFlat",
                                      {.texts = {{"textProvider", text(localized("Focus.StartToFocus"))}},
                                       .images = {{"imageProvider", onePiece("complication.focus10x10.template")}}});
            case Family::circularSmall:
                return Template::make("CircularSmallSimpleImage",
                                      {.images = {{"imageProvider", onePiece("complication.focus18x18.template")}}});
            case Family::extraLarge:
                return Template::make(
                    "ExtraLargeSimpleImage",
                    {.images = {{"imageProvider", onePiece("complication.focus1015x1015.template")}}});
            case Family::graphicCorner:
                return Template::make("GraphicCornerTextImage",
                                      {.texts = {{"textProvider", text(localized("Focus.StartToFocus"))}},
                                       .images = {{"imageProvider", full("complication.focus20x20")}}});
            case Family::graphicCircular:
                return circularShortcut();
            case Family::graphicBezel:
                return Template::make("GraphicBezelCircularText",
                                      {.texts = {{"textProvider", text(localized("Focus.StartToFocus"))}},
                                       .circularTemplate = shared(circularShortcut())});
            case Family::graphicRectangular:
                return Template::make("GraphicRectangularStandardBody",
                                      {.texts = {{"headerTextProvider", text(localized("Focus.StartToFocus"))},
                                                 {"body1TextProvider", time()},
                                                 {"body2TextProvider", text(localized("Focus.Complication.Quote"))}}});
            case Family::graphicExtraLarge:
                return Template::make("GraphicExtraLargeCircularImage",
                                      {.images = {{"imageProvider", full("complication.focus120x120.bg")}}});
        }
        return std::nullopt;
    }

    Template circularShortcut() const {
        return Template::make("GraphicCircularImage",
                              {.images = {{"imageProvider", full("complication.focus42x42.bg")}}});
    }

    // The graphic circular template of a tag: the emoji or the focus mark over the
    // clock, or the break label in a break.
    Template circularOfTag() const {
        if (inBreak())
            return Template::make("GraphicCircularStackText",
                                  {.texts = {{"line1TextProvider", text(localized("Focus.Break")).tinted(tint())},
                                             {"line2TextProvider", time().tinted(platform::Color::white())}}});
        if (hasEmoji())
            return Template::make(
                "GraphicCircularStackText",
                {.texts = {{"line1TextProvider", text(emoji())}, {"line2TextProvider", time().tinted(whiteA())}}});
        return Template::make("GraphicCircularStackImage",
                              {.texts = {{"line2TextProvider", time().tinted(whiteA())}},
                               .images = {{"line1ImageProvider", full("complication.focus14x14")}}});
    }

    // A tag's template in a family whose not-started, running and paused forms share a layout.
    std::optional<Template> ofTag() const {
        const bool notStarted = data.timerState == State::notStarted;
        switch (family) {
            case Family::modularSmall: {
                if (inBreak())
                    return Template::make(
                               "ModularSmallStackImage",
                               {.texts = {{"line2TextProvider", time()}},
                                .images = {{"line1ImageProvider", onePiece("complication.focus.break15x15")}}})
                        .tinted(white99());
                Template made =
                    hasEmoji()
                        ? Template::make("ModularSmallStackText", {.texts = {{"line1TextProvider", text(emoji())},
                                                                             {"line2TextProvider", time()}}})
                        : Template::make(
                              "ModularSmallStackImage",
                              {.texts = {{"line2TextProvider", time()}},
                               .images = {{"line1ImageProvider", onePiece("complication.focus15x15.template")}}});
                return made.tinted(paused() ? platform::Color::white() : white99());
            }
            case Family::modularLarge: {
                if (paused())
                    return Template::make(
                        "ModularLargeTallBody",
                        {.texts = {{"headerTextProvider", text(emoji() + localized("Focus.Paused")).tinted(tint())},
                                   {"bodyTextProvider", time()}}});
                const std::string header = inBreak() ? emoji() + localized("Focus.Break") : emoji() + tag().title;
                return Template::make("ModularLargeTallBody",
                                      {.texts = {{"headerTextProvider", text(header).tinted(tint())},
                                                 {"bodyTextProvider", time()}}})
                    .tinted(white99());
            }
            case Family::utilitarianSmall:
            case Family::utilitarianSmallFlat:
            case Family::utilitarianLarge: {
                const char* className =
                    family == Family::utilitarianLarge ? "UtilitarianLargeFlat" : "UtilitarianSmallFlat";
                if (notStarted) {
                    if (hasEmoji())
                        return Template::make(className, {.texts = {{"textProvider", text(emoji() + tag().title)}}});
                    return Template::make(
                        className, {.texts = {{"textProvider", text(tag().title)}},
                                    .images = {{"imageProvider", onePiece("complication.focus10x10.template")}}});
                }
                if (inBreak())
                    return Template::make(className,
                                          {.texts = {{"textProvider", time()}},
                                           .images = {{"imageProvider", onePiece("complication.focus.break10x10")}}});
                const ComplicationTextProvider running = family == Family::utilitarianLarge
                                                             ? time(Options::remainingLabel | Options::pausedLabel)
                                                             : time().tinted(whiteA());
                return Template::make(className, {.texts = {{"textProvider", running}},
                                                  .images = {{"imageProvider", onePiece(modeImage())}}});
            }
            case Family::circularSmall:
                if (inBreak())
                    return Template::make(
                        "CircularSmallStackText",
                        {.texts = {{"line1TextProvider", text(localized("Focus.Break")).tinted(UIColor::hexFF7E35())},
                                   {"line2TextProvider", time().tinted(platform::Color::white())}}});
                if (notStarted) {
                    if (hasEmoji())
                        return Template::make("CircularSmallSimpleText", {.texts = {{"textProvider", text(emoji())}}});
                    return noTag();
                }
                if (hasEmoji())
                    return Template::make("CircularSmallStackText",
                                          {.texts = {{"line1TextProvider", text(emoji())},
                                                     {"line2TextProvider", time().tinted(whiteA())}}});
                return Template::make("CircularSmallStackImage",
                                      {.texts = {{"line2TextProvider", time().tinted(whiteA())}},
                                       .images = {{"line1ImageProvider", onePiece("complication.focus8x8.template")}}});
            case Family::extraLarge: {
                if (inBreak())
                    return Template::make("ExtraLargeStackText",
                                          {.texts = {{"line1TextProvider",
                                                      text(localized("Focus.Break")).tinted(UIColor::hexFF7E35())},
                                                     {"line2TextProvider", time()}}})
                        .tinted(white99());
                Template made =
                    hasEmoji()
                        ? Template::make("ExtraLargeStackText", {.texts = {{"line1TextProvider", text(emoji())},
                                                                           {"line2TextProvider", time()}}})
                        : Template::make(
                              "ExtraLargeStackImage",
                              {.texts = {{"line2TextProvider", time()}},
                               .images = {{"line1ImageProvider", onePiece("complication.focus45x45.template")}}});
                return made.tinted(paused() ? platform::Color::white() : white99());
            }
            case Family::graphicCorner: {
                if (inBreak())
                    return Template::make("GraphicCornerGaugeImage",
                                          {.texts = {{"leadingTextProvider", time().tinted(platform::Color::white())}},
                                           .images = {{"imageProvider", full("complication.focus.break20x20")}},
                                           .gauge = data.gaugeProvider(tint())});
                const auto gauge = data.gaugeProvider(tint().withAlpha(whiteA().alpha));
                if (hasEmoji())
                    return Template::make("GraphicCornerGaugeText",
                                          {.texts = {{"leadingTextProvider", time().tinted(whiteA())},
                                                     {"outerTextProvider", text(emoji())}},
                                           .gauge = gauge});
                return Template::make("GraphicCornerGaugeImage",
                                      {.texts = {{"leadingTextProvider", time().tinted(whiteA())}},
                                       .images = {{"imageProvider", full("complication.focus20x20")}},
                                       .gauge = gauge});
            }
            case Family::graphicCircular:
                return circularOfTag();
            case Family::graphicBezel: {
                std::string bezel = tag().title;
                if (paused()) bezel = localized("Focus.Paused") + " · " + tag().title;
                if (inBreak()) bezel = localized("Focus.Break") + " · " + tag().title;
                return Template::make("GraphicBezelCircularText", {.texts = {{"textProvider", text(bezel)}},
                                                                   .circularTemplate = shared(circularOfTag())});
            }
            case Family::graphicRectangular: {
                std::string header = emoji() + tag().title;
                ComplicationTextProvider body = time(Options::showsShortBreak).tinted(platform::Color::white());
                auto gauge = data.gaugeProvider(tint());
                if (data.timerState == State::inProgress) {
                    body = time(Options::remainingNatural).tinted(platform::Color::white());
                } else if (paused()) {
                    header = emoji() + localized("Focus.Paused");
                    body = time().tinted(platform::Color::white(1, 0.5));
                    gauge = data.gaugeProvider(tint().withAlpha(0.5));
                } else if (inBreak()) {
                    header = emoji() + localized("Focus.Break");
                    body = time().tinted(platform::Color::white());
                }
                return Template::make(
                    "GraphicRectangularTextGauge",
                    {.texts = {{"headerTextProvider", text(header).tinted(tint())}, {"body1TextProvider", body}},
                     .gauge = gauge});
            }
            case Family::graphicExtraLarge:
                if (inBreak())
                    return Template::make(
                        "GraphicExtraLargeCircularStackText",
                        {.texts = {{"line1TextProvider", text(localized("Focus.Break")).tinted(tint())},
                                   {"line2TextProvider", time().tinted(platform::Color::white())}}});
                if (hasEmoji())
                    return Template::make("GraphicExtraLargeCircularStackText",
                                          {.texts = {{"line1TextProvider", text(emoji())},
                                                     {"line2TextProvider", time().tinted(whiteA())}}});
                return Template::make("GraphicExtraLargeCircularStackImage",
                                      {.texts = {{"line2TextProvider", time().tinted(whiteA())}},
                                       .images = {{"line1ImageProvider", full("complication.focus40x40")}}});
        }
        return std::nullopt;
    }
};

}  // namespace

std::optional<Template> ComplicationController::StartFocus::templateFor(const Complication& complication,
                                                                        const ComplicationFocusDataSource& dataSource) {
    auto family = platform::complicationFamilyNamed(complication.family);
    if (!family) return std::nullopt;
    Drawing drawing{dataSource, *family};
    return dataSource.tag ? drawing.ofTag() : drawing.noTag();
}

}  // namespace dorvane
