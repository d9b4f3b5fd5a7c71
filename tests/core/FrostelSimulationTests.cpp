// The seeded simulation of two devices (see FrostelSimulation.hpp) with a few
// seeds; the benchmark runs it with many.
#include <gtest/gtest.h>

#include "FrostelSimulation.hpp"
#include "FrostelTestSupport.hpp"

namespace {

class FrostelSimulationTest : public frosteltest::FrostelTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(FrostelSimulationTest, BothStoresEndEqualWithNothingLost) {
    auto outcome = frostelsim::run(root(), GetParam());
    EXPECT_TRUE(outcome.passed()) << outcome.failure << "\n" << outcome.history;
    EXPECT_GT(outcome.pickupsAdded, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FrostelSimulationTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
