#pragma once
// A fresh cloud folder per test beside the fresh container root, and a way to
// wait for the cloud's thread while the main run loop keeps running.
#include <functional>

#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "support/TestSupport.hpp"

namespace cloudtest {

class CloudTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A request is logged after its completion ran: let the last case's finish first,
        // so that it cannot land in this case's log.
        platform::LocalCloud::shared().waitForCloudThread();
        cloudFolder_ = std::make_unique<testsupport::TemporaryDirectory>();
        platform::LocalCloud::setFolder(cloudFolder_->path());
        platform::LocalCloud::shared().clearFaults();
        platform::LocalCloud::shared().clearRequests();
        platform::LocalCloud::shared().setSeed(1);
        platform::LocalCloud::shared().setLatency(0);
    }
    void TearDown() override {
        platform::LocalCloud::shared().waitForCloudThread();
        PlatformTest::TearDown();
    }
    const std::filesystem::path& cloudFolder() const { return cloudFolder_->path(); }

    // Pumps the main run loop until the condition holds (real-time limit, generous).
    static bool waitFor(const std::function<bool()>& condition) {
        return platform::RunLoop::main().runUntil(condition, 20);
    }

private:
    std::unique_ptr<testsupport::TemporaryDirectory> cloudFolder_;
};

}  // namespace cloudtest
