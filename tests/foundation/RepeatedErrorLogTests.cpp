#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Log.hpp"

namespace {

// One step: an error of a kind ("" ends the run of errors), then what was written so far.
struct LogStep {
    const char* kind;
    std::vector<std::string> written;
};

struct LogCase {
    const char* name;
    std::vector<LogStep> steps;
};

const LogCase logCases[] = {
    {"OnceThenItsCountWhenItEnds",
     {{"full", {"full"}}, {"full", {"full"}}, {"full", {"full"}}, {"", {"full", "full (3 times in all)"}}}},
    {"NoCountForAnErrorThatCameOnce", {{"full", {"full"}}, {"", {"full"}}}},
    {"AnotherErrorEndsTheRun",
     {{"full", {"full"}}, {"full", {"full"}}, {"io", {"full", "full (2 times in all)", "io"}}}},
    {"TheSameErrorAfterAnEndIsWrittenAgain", {{"full", {"full"}}, {"", {"full"}}, {"full", {"full", "full"}}}},
};

TEST(RepeatedErrorLogTests, WritesAnErrorOnceAndItsCountOnceItStops) {
    for (const auto& test : logCases) {
        std::vector<std::string> written;
        platform::RepeatedErrorLog log([&](const std::string& message) { written.push_back(message); });
        for (std::size_t i = 0; i < test.steps.size(); ++i) {
            const LogStep& step = test.steps[i];
            if (*step.kind) {
                log.error(step.kind);
            } else {
                log.ended();
            }
            EXPECT_EQ(written, step.written) << test.name << ", step " << i;
        }
    }
}

TEST(RepeatedErrorLogTests, AKindGroupsMessagesThatDiffer) {
    std::vector<std::string> written;
    {
        platform::RepeatedErrorLog log([&](const std::string& message) { written.push_back(message); });
        log.error("write a: disk full", "file: disk full");
        log.error("write b: disk full", "file: disk full");
    }
    EXPECT_EQ(written, (std::vector<std::string>{"write a: disk full", "write a: disk full (2 times in all)"}));
}

}  // namespace
