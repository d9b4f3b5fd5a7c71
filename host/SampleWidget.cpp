#include "host/SampleWidget.hpp"

#include <cmath>

#include "platform/charts/Chart.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/ScreenTimeWidgetBundle.hpp"

namespace dorvane::host {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Color;
using platform::DynamicColor;
using platform::Font;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;

namespace {

const Color orange = Color::rgb24(0xFF8D57);
const Color deepBlue = Color::rgb24(0x1F2A44);
const Color nightBlue = Color::rgb24(0x0E1424);

platform::URL link(const std::string& action, WidgetFamily family) {
    return *platform::URL::fromString("dorvane://x-callback-url/" + action +
                                      "?widget=DorvaneSampleWidget&family=" + std::to_string(rawValue(family)));
}

Text countdown(const SampleEntry& entry) {
    return Text::timerInterval(entry.session).monospacedDigit();
}

double fractionAt(const SampleEntry& entry, platform::Date now) {
    double length = entry.session.end() - entry.session.start();
    return length > 0 ? std::clamp((now - entry.session.start()) / length, 0.0, 1.0) : 1.0;
}

View background() {
    platform::LinearGradient gradient = platform::LinearGradient::evenly(
        {DynamicColor(Color::rgb24(0x36466E), deepBlue), DynamicColor(deepBlue, nightBlue)}, platform::UnitPoint::top(),
        platform::UnitPoint::bottom());
    return ui::Gradient(gradient);
}

View ring(const SampleEntry& entry, double fraction, double side) {
    platform::StrokeStyle style;
    style.lineWidth = side / 10;
    style.lineCap = platform::StrokeStyle::LineCap::round;
    return ui::ZStack({ui::Stroke(platform::Shape::circle().inset(side / 20),
                                  platform::Paint(DynamicColor(Color::white(1, 0.2))), style),
                       ui::Stroke(platform::Shape::circle().inset(side / 20).trim(0, fraction),
                                  platform::Paint(DynamicColor(orange)), style)
                           .rotationEffect(-M_PI / 2),
                       countdown(entry)
                           .font(Font::systemFont(side / 5, Font::Weight::semibold))
                           .view()
                           .lineLimit(1)
                           .minimumScaleFactor(0.5)
                           .padding(side / 6)})
        .frame(side, side)
        .identifier("ring");
}

View header(const SampleEntry& entry) {
    return ui::HStack(VerticalAlignment::center, 4,
                      {ui::SystemImage("timer").foregroundColor(orange),
                       ui::Key("Focus")
                           .font(Font::systemFont(15, Font::Weight::semibold))
                           .view()
                           .lineLimit(1)
                           .layoutPriority(1),
                       ui::Spacer(0),
                       ui::Verbatim(std::to_string(entry.finishedSessions) + "/4")
                           .font(Font::systemFont(13, Font::Weight::medium))
                           .foregroundStyle(platform::HierarchicalStyle::secondary)})
        .identifier("header");
}

View weekChart() {
    using namespace platform::charts;
    const double minutes[] = {50, 75, 25, 100, 60, 0, 0};
    const char* days[] = {"M", "T", "W", "T ", "F", "S", "S "};
    std::vector<ChartMark> marks;
    for (int i = 0; i < 7; ++i) {
        BarMark bar;
        bar.x = days[i];
        bar.y = minutes[i];
        bar.widthRatio = 0.45;
        bar.foreground = platform::Paint(DynamicColor(orange));
        bar.opacity = i == 4 ? 1.0 : 0.6;
        bar.cornerRadius = 2;
        marks.push_back(bar);
    }
    RuleMark goal;
    goal.y = 75;
    goal.foreground = platform::Paint(DynamicColor(Color::white()));
    goal.lineStyle.dash = {2};
    goal.opacity = 0.8;
    goal.yLabel = "Goal";
    marks.push_back(goal);
    AxisMarks y;
    y.values = std::vector<double>{0, 100};
    y.label = [](double value) { return Text::verbatim(std::to_string(static_cast<int>(value)) + "m"); };
    y.labelWidth = 32;
    y.spacing = 4;
    AxisMarks x;
    x.position = AxisMarks::Position::bottom;
    return Chart(marks).yDomain(0, 100).yAxis(y).xAxis(x).view().foregroundColor(Color::white(1, 0.7));
}

struct SampleFocusView {
    SampleEntry entry;

    View body(const platform::EnvironmentValues& env) const {
        WidgetFamily family = env.widgetFamily.value_or(WidgetFamily::systemSmall);
        double fraction = fractionAt(entry, env.now);
        View title = Text::verbatim(entry.title).font(Font::systemFont(13)).view().lineLimit(1).opacity(0.8);
        View timer = countdown(entry)
                         .font(Font::systemFont(34, Font::Weight::bold))
                         .view()
                         .lineLimit(1)
                         .minimumScaleFactor(0.5)
                         .identifier("timer");
        View bar = ui::ProgressView(entry.session, false).foregroundColor(orange);
        View content;
        switch (family) {
            case WidgetFamily::accessoryCircular:
                return ui::ZStack(
                           {ui::AccessoryWidgetBackground(),
                            ui::Gauge(fraction, 0, 1, platform::nodes::GaugeLeaf::Style::accessoryCircularCapacity,
                                      {countdown(entry)
                                           .font(Font::systemFont(12, Font::Weight::semibold))
                                           .view()
                                           .lineLimit(1)
                                           .minimumScaleFactor(0.6)
                                           .padding(8)})
                                .padding(3)
                                .widgetAccentable()})
                    .widgetURL(link("current-focus", family));
            case WidgetFamily::accessoryRectangular:
                return ui::VStack(HorizontalAlignment::leading, 2,
                                  {ui::HStack(VerticalAlignment::center, 3,
                                              {ui::SystemImage("timer"),
                                               ui::Key("Focus").font(Font::systemFont(15, Font::Weight::semibold))})
                                       .widgetAccentable(),
                                   countdown(entry)
                                       .font(Font::systemFont(22, Font::Weight::bold))
                                       .view()
                                       .lineLimit(1)
                                       .identifier("timer"),
                                   ui::ProgressView(entry.session, false)})
                    .frame({.maxWidth = platform::infinity, .alignment = Alignment::leading})
                    .widgetURL(link("current-focus", family));
            case WidgetFamily::accessoryInline:
            case WidgetFamily::accessoryCorner:
                return ui::ViewThatFits({(Text::image("timer") + Text::verbatim(" ") + countdown(entry) +
                                          Text::verbatim(" \u00B7 " + entry.title))
                                             .view()
                                             .lineLimit(1),
                                         (Text::image("timer") + Text::verbatim(" ") + countdown(entry)).view()})
                    .widgetURL(link("current-focus", family));
            case WidgetFamily::systemSmall:
                content =
                    ui::VStack(HorizontalAlignment::leading, 6, {header(entry), ui::Spacer(0), timer, bar, title});
                break;
            case WidgetFamily::systemMedium:
                content = ui::HStack(
                    VerticalAlignment::center, 16,
                    {ring(entry, fraction, 110),
                     ui::VStack(
                         HorizontalAlignment::leading, 6,
                         {header(entry), ui::Spacer(0), title,
                          ui::Key("Take a break")
                              .font(Font::systemFont(13, Font::Weight::semibold))
                              .view()
                              .padding(platform::EdgeInsets{5, 12, 5, 12})
                              .background(ui::Fill(platform::Shape::capsule(), platform::Paint(DynamicColor(orange))))
                              .link(link("break", family))
                              .identifier("button.break")})});
                break;
            case WidgetFamily::systemLarge:
            case WidgetFamily::systemExtraLarge:
                content = ui::VStack(
                    HorizontalAlignment::leading, 12,
                    {ui::HStack(VerticalAlignment::center, 16,
                                {ring(entry, fraction, family == WidgetFamily::systemLarge ? 120 : 140),
                                 ui::VStack(HorizontalAlignment::leading, 6, {header(entry), timer, bar, title})}),
                     ui::Key("This Week").font(Font::systemFont(13, Font::Weight::semibold)).view().opacity(0.8),
                     weekChart()
                         .frame({.maxWidth = platform::infinity, .maxHeight = platform::infinity})
                         .identifier("week")});
                break;
        }
        return content.padding(16)
            .frame(
                {.maxWidth = platform::infinity, .maxHeight = platform::infinity, .alignment = Alignment::topLeading})
            .foregroundColor(Color::white())
            .containerBackground(background())
            .widgetURL(link("current-focus", family));
    }
};

SampleEntry sampleEntry(platform::Date date, platform::Date sessionStart) {
    return SampleEntry{date, "Deep work", platform::DateInterval(sessionStart, 25 * 60.0), 2};
}

}  // namespace

SampleEntry SampleProvider::placeholder(const platform::TimelineProviderContext& context) const {
    return sampleEntry(context.environment.now, context.environment.now - 5 * 60);
}

void SampleProvider::getSnapshot(const platform::TimelineProviderContext& context,
                                 std::function<void(SampleEntry)> completion) const {
    completion(placeholder(context));
}

void SampleProvider::getTimeline(const platform::TimelineProviderContext& context,
                                 std::function<void(platform::Timeline<SampleEntry>)> completion) const {
    platform::Date now = context.environment.now;
    platform::Date start = now - 5 * 60;
    platform::Timeline<SampleEntry> timeline;
    for (int i = 0; i < 3; ++i) timeline.entries.push_back(sampleEntry(now + i * 5 * 60.0, start));
    timeline.policy = platform::TimelineReloadPolicy::after(start + 25 * 60.0);
    completion(timeline);
}

View sampleWidgetView(const SampleEntry& entry) {
    return ui::Component("SampleFocusView", SampleFocusView{entry}, {{"title", entry.title}});
}

platform::WidgetConfiguration sampleWidgetConfiguration() {
    return platform::StaticConfiguration("DorvaneSampleWidget", std::make_shared<const SampleProvider>(),
                                         [](const SampleEntry& entry) { return sampleWidgetView(entry); })
        .configurationDisplayName("Focus")
        .description("Your focus session at a glance.")
        .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                            WidgetFamily::systemExtraLarge, WidgetFamily::accessoryCircular,
                            WidgetFamily::accessoryRectangular, WidgetFamily::accessoryInline})
        .contentMarginsDisabled();
}

std::vector<platform::WidgetBundleItem> HostWidgetBundle::body() const {
    return dorvane::extensionBundle().body();
}

}  // namespace dorvane::host
