#include "host/SyncCommand.hpp"

#include <memory>
#include <optional>

#include "core/Extensions/Bundle.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Frostel/SyncWrites.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"

namespace dorvane::host {

namespace {

constexpr const char* usage = "usage: dorvane sync\n";
// Long enough for the retries the cloud asks for (5 s each for injected failures).
constexpr double runTimeoutSeconds = 300;

using platform::CKAccountStatus;

}  // namespace

int runSyncCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (!arguments.empty()) {
        err << usage;
        return 2;
    }
    platform::RunLoop::markMainThread();
    platform::Bundle::setMain(platform::Bundle(Bundle::mainIdentifier(), {}));
    auto& loop = platform::RunLoop::main();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Every suite write of the command counts, whichever thread makes it.
    const auto suiteFailuresBefore = platform::UserDefaults::writeFailureCount();

    out << "Dorvane sync: " << platform::Container::root().string() << "\n";
    out << "  cloud " << platform::LocalCloud::folder().string() << "\n";

    // Each change of the state once, in the order of the assignments (an assignment
    // of the state it already held is no change).
    std::string lastState = CloudService::syncState().description();
    auto stateListener = CloudService::listenToSyncState([&](const CloudService::SyncState& state) {
        auto text = state.description();
        if (text == lastState) return;
        lastState = text;
        out << "  state " << platform::printable(text) << "\n";
    });

    // Asked of the container itself, so that a cloud that cannot be read says why.
    std::optional<CKAccountStatus> status;
    std::optional<platform::CKError> accountError;
    platform::CKContainer(CloudService::containerIdentifier())
        .accountStatus([&](CKAccountStatus received, const std::optional<platform::CKError>& error) {
            platform::DispatchQueue::main()->async([&status, &accountError, received, error] {
                accountError = error;
                status = received;
            });
        });
    if (!loop.runUntil([&] { return status.has_value(); }, runTimeoutSeconds)) {
        err << "dorvane sync: the cloud did not answer\n";
        return 1;
    }
    if (accountError) {
        err << "dorvane sync: the cloud at " << platform::LocalCloud::folder().string() << " cannot be used: "
            << platform::printable(accountError->message().empty() ? accountError->description()
                                                                   : accountError->message())
            << "\n";
        return 1;
    }
    out << "  account " << platform::ckAccountStatusName(*status) << "\n";
    if (*status != CKAccountStatus::available) {
        err << "dorvane sync: the iCloud account is not available (" << platform::ckAccountStatusName(*status) << ")\n";
        return 1;
    }
    if (!Settings::syncToCloudKit()) {
        err << "dorvane sync: sync is turned off in the settings\n";
        return 1;
    }

    // The store's start-up starts the cloud service: its first pull runs once the engine is ready.
    Database::start();
    if (!loop.runUntil([] { return CloudService::readyEngine() != nullptr; }, runTimeoutSeconds)) {
        err << "dorvane sync: the sync engine did not become ready\n";
        return 1;
    }
    // The run follows the first pull, so that each tells its own story.
    if (!loop.runUntil(
            [] {
                auto kind = CloudService::syncState().kind;
                return kind == CloudService::SyncState::Kind::success || kind == CloudService::SyncState::Kind::failed;
            },
            runTimeoutSeconds)) {
        err << "dorvane sync: the first pull did not end in time\n";
        return 1;
    }
    std::optional<bool> result;
    CloudService::sync([&](bool success) { result = success; });
    if (!loop.runUntil([&] { return result.has_value(); }, runTimeoutSeconds)) {
        err << "dorvane sync: the sync did not end in time\n";
        return 1;
    }
    // Let the uploads the observation started and the store's queue finish.
    platform::LocalCloud::shared().waitForCloudThread();
    loop.runFor(0.3);
    loop.runUntilIdle();
    Database::queue().safeSync([] {});
    loop.runUntilIdle();

    SyncObject::Traffic total;
    out << "Exchanged\n";
    for (const auto& object : CloudService::readyEngine()->databaseManager()->syncObjects()) {
        auto syncObject = std::dynamic_pointer_cast<SyncObject>(object);
        if (!syncObject) continue;
        auto traffic = syncObject->traffic();
        out << "  " << syncObject->recordType() << ": sent " << traffic.sentRecords << " records and "
            << traffic.sentDeletions << " deletions, received " << traffic.receivedRecords << " records and "
            << traffic.receivedDeletions << " deletions\n";
        total.sentRecords += traffic.sentRecords;
        total.receivedRecords += traffic.receivedRecords;
    }
    // The application ends: deletions the cloud confirmed are purged from the store.
    center.post("UIApplicationWillTerminateNotification");
    loop.runUntilIdle();
    // The widget records the run set off are written on the store's queue, the year of
    // focus days on the widget centre's; its answers come in order, so one more answer
    // means every earlier one has been written.
    Database::queue().safeSync([] {});
    auto answered = std::make_shared<bool>(false);
    platform::WidgetCenter::shared().getCurrentConfigurations([answered](const auto&, const auto&) {
        platform::DispatchQueue::main()->async([answered] { *answered = true; });
    });
    if (!loop.runUntil([&] { return *answered; }, runTimeoutSeconds)) {
        err << "dorvane sync: the widget centre did not answer\n";
        return 1;
    }
    loop.runUntilIdle();
    // As stored: a date this run could not write is not shown, and fails the command below.
    auto last = Settings::cloudKitLastSyncDate();
    out << "  last sync " << (last ? last->description() : std::string("never")) << "\n";
    stateListener.reset();
    if (!*result) {
        err << "dorvane sync: " << platform::printable(CloudService::syncState().description()) << "\n";
        return 1;
    }
    // A write of the sync's state that failed beside the run (its first pull, the
    // uploads its changes set off, the purge at the end) fails the command too.
    if (auto failure = SyncWrites::firstFailureAfter(0)) {
        err << "dorvane sync: " << platform::printable(*failure) << "\n";
        return 1;
    }
    // So does any other suite write that failed: the widget records, the intents' tag
    // list and the last-sync date in the group suite.
    if (auto failure = platform::UserDefaults::firstWriteFailureAfter(suiteFailuresBefore)) {
        err << "dorvane sync: Could not write " << platform::printable(*failure) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace dorvane::host
