#pragma once
// The focus summary's donut: one ring segment per tag, sized by its share and laid
// clockwise from twelve o'clock in list order over a faint track; the period's
// total over the period's name in the centre; in the extra-large family the
// segments of the first six tags above a 5 % share carry a label (time over name)
// just outside the ring on a short leader line. Reads the StandBy and accented
// flags of the environment when drawn. Values; any thread.
#include <optional>
#include <string>
#include <vector>

#include "core/Intents/IntentEnums.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"
#include "widgets/focus/FocusSummaryWidgetEntry.hpp"
#include "widgets/shell/DataValue.hpp"

namespace dorvane {

struct CircleChartView {
    // A segment's start and end as fractions of a full turn (0…1), not radians.
    struct Radian {
        double from = 0;
        double to = 0;
        bool operator==(const Radian&) const = default;
    };

    struct DataSource {
        std::string id;                       // the tag's id
        std::optional<std::string> title;     // the tag's time as text; none without a label
        std::optional<std::string> subtitle;  // the tag's name; none together with the title
        platform::Color color;
        Radian radian;
    };

    // One arc of the ring, stroked along its middle line.
    struct CircleView {
        double innerRadius = 0;
        double outerRadius = 0;
        Radian radian;
        platform::DynamicColor color = platform::Color::clear();
        platform::View view() const;
        operator platform::View() const { return view(); }
    };

    // One segment's label, centred 4 points outside the ring on the segment's middle.
    struct LabelView {
        enum class Direction { leftToRight, rightToLeft };
        std::string title;
        std::string subtitle;
        WidgetTheme theme = WidgetTheme::unknown;
        Direction direction = Direction::leftToRight;
        double angle = 0;  // radians on screen: −π/2 up, growing clockwise
        platform::View view() const;
        operator platform::View() const { return view(); }
    };

    // The ring of a chart whose shorter side is `side`.
    struct Ring {
        double outerRadius;
        double ringWidth;
        double innerRadius() const { return outerRadius - ringWidth; }
    };

    WidgetTheme theme = WidgetTheme::unknown;
    bool isExtraLarge = false;
    std::vector<DataSource> dataSources;
    std::optional<DataValue> centerValue;  // the period's total; none without data
    std::string centerText;                // key shown without a centre value
    std::string dateRange;                 // key of the period's name

    CircleChartView(WidgetTheme theme, bool isExtraLarge,
                    const std::vector<FocusSummaryWidgetEntry::FocusOfTagData>& focusOfTags, std::string dateRange);

    // Small and medium: side / 2 − 15 wide 20, or in StandBy side / 2 − 7 wide 27;
    // extra large: 0.3 × side wide 32.
    static Ring ring(double side, bool isExtraLarge, bool isStandBy);
    // Where a segment between `from` and `to` is labelled: the angle of its middle
    // and the direction its text reads away from the ring.
    static double labelAngle(Radian radian);
    static LabelView::Direction labelDirection(Radian radian);

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

}  // namespace dorvane
