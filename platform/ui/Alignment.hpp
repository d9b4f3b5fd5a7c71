#pragma once
// Where a view sits inside a larger frame: nine positions, each with the name a
// modifier node records it under ("topLeading", "center", …). Plain value.
#include <string>

namespace platform {

enum class Alignment {
    topLeading,
    top,
    topTrailing,
    leading,
    center,
    trailing,
    bottomLeading,
    bottom,
    bottomTrailing,
};

inline std::string alignmentName(Alignment alignment) {
    switch (alignment) {
        case Alignment::topLeading:
            return "topLeading";
        case Alignment::top:
            return "top";
        case Alignment::topTrailing:
            return "topTrailing";
        case Alignment::leading:
            return "leading";
        case Alignment::center:
            return "center";
        case Alignment::trailing:
            return "trailing";
        case Alignment::bottomLeading:
            return "bottomLeading";
        case Alignment::bottom:
            return "bottom";
        case Alignment::bottomTrailing:
            return "bottomTrailing";
    }
    return "center";
}

}  // namespace platform
