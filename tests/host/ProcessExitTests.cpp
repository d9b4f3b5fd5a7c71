// The ends of both programs under the sanitizers. Static objects (bundles, the
// clock, the logs) go once main returns; a queue still running then (the widget
// centre's answer, the sync's store work) read freed memory in some runs only, so
// the exit paths run again and again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostProgram.hpp"
#include "support/TestSupport.hpp"

namespace {

class ProcessExitTests : public testsupport::PlatformTest {
protected:
    // The run ended by itself, with status 0 and no report of the sanitizers.
    static void expectCleanEnd(const hosttest::ProgramRun& run, const std::string& what) {
        EXPECT_EQ(run.status, 0) << what << "\n" << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << what << "\n" << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << what << "\n" << run.output;
    }
};

}  // namespace

TEST_F(ProcessExitTests, BothProgramsEndCleanlyRunAfterRun) {
    // A phone with four weeks of records, placed widgets and a paired watch.
    expectCleanEnd(hosttest::runProgram("", root(), "demo --now \"2024-05-10 12:00\""), "demo");
    const std::vector<std::string> commands = {"sync", "watch sync",
                                               "watch render focus/tab --out '" + (root() / "renders").string() + "'"};
    for (int round = 0; round < 5; ++round) {
        for (const auto& command : commands) {
            expectCleanEnd(hosttest::runProgram("", root(), command), command + ", round " + std::to_string(round));
            if (HasFailure()) return;
        }
    }
}
