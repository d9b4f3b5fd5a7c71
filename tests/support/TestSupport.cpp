#include "support/TestSupport.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace testsupport {

TemporaryDirectory::TemporaryDirectory() {
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("dorvane-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {
// A safety net: whatever a test touches before its fixture's SetUp (a member
// initialiser, a static) lands in a throw-away root, never in the user's data.
class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = std::make_unique<TemporaryDirectory>();
        platform::Container::setRoot(root_->path());
        // The local cloud, too, stays out of the user's data.
        setenv("DORVANE_CLOUD", (root_->path() / "cloud").c_str(), 1);
    }
    void TearDown() override { root_.reset(); }

private:
    std::unique_ptr<TemporaryDirectory> root_;
};
[[maybe_unused]] ::testing::Environment* const sandbox = ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);
}  // namespace

int runTogether(int processes, const std::function<bool(int index)>& body) {
    int gate[2];
    if (pipe(gate) != 0) throw std::runtime_error("cannot make a pipe");
    std::vector<pid_t> children;
    for (int index = 0; index < processes; ++index) {
        pid_t child = fork();
        if (child < 0) break;
        if (child == 0) {
            close(gate[1]);
            char byte;
            // Blocks until the parent closes its end: every child starts together.
            while (read(gate[0], &byte, 1) > 0) {
            }
            bool ok = false;
            try {
                ok = body(index);
            } catch (...) {
                ok = false;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    int failures = processes - static_cast<int>(children.size());
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    return failures;
}

platform::Date referenceDate() { return platform::Date::fromUnix(1714552200.0); }

void PlatformTest::SetUp() {
    root_ = std::make_unique<TemporaryDirectory>();
    platform::Container::setRoot(root_->path());
    // Its own cloud too, for this process and the programs it starts.
    setenv("DORVANE_CLOUD", (root_->path() / "cloud").c_str(), 1);
    // As a fresh process: what earlier cases of this process left in process-wide
    // objects (copies of their suites, caches, timers) is gone.
    platform::ProcessReset::resetAll();
    clock = platform::Clock::useVirtual(referenceDate());
    platform::RunLoop::markMainThread();
    platform::SystemLog::setSink([this](platform::LogLevel level, const std::string& message) {
        if (level >= platform::LogLevel::warning) logged.push_back(message);
    });
}

void PlatformTest::TearDown() {
    platform::SystemLog::setSink({});
    platform::Clock::useReal();
}

}  // namespace testsupport
