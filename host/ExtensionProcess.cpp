#include "host/ExtensionProcess.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/ForkGate.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/screentime/DeviceActivityDriver.hpp"
#include "screentime-extensions/monitor/Gorlander.hpp"

namespace dorvane::host {

namespace {

// The extension sees what the app asked of the store and the cloud before it: the
// sync's threads (the cloud's, the engine's worker, the store's queue) finish what
// they were given first. Each can hand work to the others, hence the rounds. (That a
// thread busy at the fork leaves no lock held in the child is forkProcess()'s part.)
// Not in an extension's own process: the queues it inherited have no threads there.
bool inExtensionProcess = false;

void settleBackgroundWork() {
    if (inExtensionProcess) return;
    for (int round = 0; round < 3; ++round) {
        platform::LocalCloud::shared().waitForCloudThread();
        BackgroundWorker::shared().run([] {});
        Database::queue().safeSync([] {});
    }
}

}  // namespace

int runInExtensionProcess(const std::string& bundleIdentifier, const std::function<int()>& body) {
    settleBackgroundWork();
    pid_t child = platform::forkProcess();
    if (child < 0) throw std::runtime_error("cannot start the extension's process");
    if (child == 0) {
        inExtensionProcess = true;
        int status = 1;
        try {
            platform::RunLoop::markMainThread();
            platform::Bundle bundle(bundleIdentifier, platform::Bundle::shippedResourcePath(bundleIdentifier));
            platform::Bundle::registerBundle(bundle);
            platform::Bundle::setMain(bundle);
            status = body();
        } catch (const std::exception& error) {
            std::cerr << "dorvane: " << error.what() << "\n";
            status = 1;
        } catch (...) {
            status = 1;
        }
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("lost the extension's process");
    if (!WIFEXITED(status)) throw std::runtime_error("the extension's process did not end normally");
    return WEXITSTATUS(status);
}

std::size_t deliverDueMonitorCallbacks() {
    settleBackgroundWork();  // the driver runs the extension in a forked process
    return platform::DeviceActivityDriver::deliverDueCallbacks([] { return std::make_unique<Gorlander>(); },
                                                               platform::DeviceActivityDriver::Process::separate)
        .size();
}

}  // namespace dorvane::host
