#include <gtest/gtest.h>

#include "core/Extensions/FocusTypeTitle.hpp"

using dorvane::AbstractFocusType;
using dorvane::FocusType;

TEST(FocusTypeTitleTests, TitlesOfTheModes) {
    EXPECT_EQ(dorvane::title(AbstractFocusType::pomodoro), "Pomodoro");
    EXPECT_EQ(dorvane::title(AbstractFocusType::countdown), "Countdown");
    EXPECT_EQ(dorvane::title(AbstractFocusType::addTime), "Count Up");
}

TEST(FocusTypeTitleTests, DescriptionsShowTheGoalButNotTheBreaks) {
    EXPECT_EQ(dorvane::localizedDescription(FocusType::countdown(1500)), "Countdown, 25m");
    EXPECT_EQ(dorvane::localizedDescription(FocusType::pomodoro(1500, 300, 4, 900, true)), "Pomodoro, 25m");
    EXPECT_EQ(dorvane::localizedDescription(FocusType::pomodoro(1500, 60, 2, 1200, false)), "Pomodoro, 25m");
    EXPECT_EQ(dorvane::localizedDescription(FocusType::countdown(5400)), "Countdown, 1h30m");
    EXPECT_EQ(dorvane::localizedDescription(FocusType::countdown(0)), "Countdown, 0s");
    EXPECT_EQ(dorvane::localizedDescription(FocusType::addTime()), "Count Up");
}
