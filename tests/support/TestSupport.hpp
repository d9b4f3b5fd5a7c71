#pragma once
// Fixtures shared by every test executable: a fresh container root per test and
// the virtual clock, so no test touches the user's files or waits on real time.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Log.hpp"

namespace testsupport {

// A temporary folder removed when the object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Forks `processes` children that wait at one gate and, once all exist, run the
// body with their index at the same moment, as processes started together would.
// A child succeeds when the body returns true without throwing. Returns how many
// failed. Call it before the test opens what the children open.
int runTogether(int processes, const std::function<bool(int index)>& body);

// 2024-05-01 08:30:00 UTC, the moment every test starts at unless it says otherwise.
platform::Date referenceDate();

// Fresh container root, virtual clock at referenceDate(), captured system log.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& root() const { return root_->path(); }
    std::shared_ptr<platform::VirtualClock> clock;
    std::vector<std::string> logged;  // messages of warning level and above

private:
    std::unique_ptr<TemporaryDirectory> root_;
};

}  // namespace testsupport
