#pragma once
// Haptic taps. The stand-in's haptic engine keeps a record of every impact it
// played in this process, in order, for the host and tests to read. Any thread.
#include <vector>

namespace platform {

class ImpactFeedbackGenerator {
public:
    enum class Style { light, medium, heavy };

    explicit ImpactFeedbackGenerator(Style style) : style_(style) {}
    Style style() const { return style_; }

    // Readies the engine to cut the latency of the next impact; plays nothing.
    void prepare() {}
    // Plays one impact of the generator's style at once.
    void impactOccurred() const;

    // Every impact played so far in this process, oldest first.
    static std::vector<Style> playedImpacts();

private:
    Style style_;
};

}  // namespace platform
