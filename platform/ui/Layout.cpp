#include "platform/ui/Layout.hpp"

namespace platform {

Alignment alignmentOf(HorizontalAlignment h, VerticalAlignment v) {
    static constexpr Alignment table[3][3] = {
        {Alignment::topLeading, Alignment::top, Alignment::topTrailing},
        {Alignment::leading, Alignment::center, Alignment::trailing},
        {Alignment::bottomLeading, Alignment::bottom, Alignment::bottomTrailing},
    };
    return table[static_cast<int>(v)][static_cast<int>(h)];
}

EdgeInsets EdgeInsets::on(Edges edges, double length) {
    EdgeInsets insets;
    if (contains(edges, Edges::top)) insets.top = length;
    if (contains(edges, Edges::leading)) insets.leading = length;
    if (contains(edges, Edges::bottom)) insets.bottom = length;
    if (contains(edges, Edges::trailing)) insets.trailing = length;
    return insets;
}

}  // namespace platform
