#pragma once
// A fresh container, clock and region (UTC) per test with the store configured in
// the app-group container, helpers that count notifications, pump the main run
// loop until work of other threads has arrived, and settle promises.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Promise.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace facadetest {

// Counts the posts of one notification, and the virtual times they came at.
class Posts {
public:
    explicit Posts(const std::string& name) {
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this](const platform::Notification& notification) {
                EXPECT_EQ(notification.object, nullptr);
                EXPECT_TRUE(notification.userInfo.empty());
                times.push_back(platform::Date::now());
                onMainThread.push_back(platform::RunLoop::isMainThread());
            });
    }
    std::size_t count() const { return times.size(); }

    std::vector<platform::Date> times;
    std::vector<bool> onMainThread;

private:
    std::unique_ptr<platform::ObservationToken> token_;
};

class StoreTest : public testsupport::RegionTest {
protected:
    static constexpr const char* deviceId = "DEVICE-A";

    void SetUp() override {
        RegionTest::SetUp();
        useRegion("UTC", "en_US");
        dorvane::Settings::setDeviceId(deviceId);
        if (configureOnSetUp) dorvane::Database::configureStore();
    }
    void TearDown() override {
        platform::ObjectStoreConfiguration::setDefaultConfiguration({});
        RegionTest::TearDown();
    }

    // Runs the main loop until the condition holds; other threads (the store's
    // queue) post their results to it. Fails the test after a generous real-time limit.
    static void pumpUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(platform::RunLoop::main().runUntil(condition, 20)) << "the awaited work never arrived";
    }
    // Lets the store's queue finish what was handed to it, then runs the main loop
    // dry: whatever is still pending then is a timer.
    static void drain() {
        dorvane::Database::queue().safeSync([] {});
        platform::RunLoop::main().runUntilIdle();
    }
    template <class T>
    static void settle(const platform::Promise<T>& promise) {
        pumpUntil([&] { return !promise.isPending(); });
        drain();
    }

    // A handle on the configured store, for arranging records and reading them back
    // as they are stored (soft-deleted ones included).
    static std::shared_ptr<platform::ObjectStore> store() { return platform::ObjectStore::open(); }
    template <class... Records>
    static void put(const Records&... records) {
        auto handle = store();
        handle->write([&] { (handle->add(records), ...); });
    }
    template <class T>
    static std::optional<T> stored(const std::string& id) {
        return store()->object<T>(id);
    }

    // "2024-05-01 09:30:15" (seconds optional) in the test's zone.
    static platform::Date at(const char* text) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
        return local(year, month, day, hour, minute, second);
    }

    bool configureOnSetUp = true;
};

}  // namespace facadetest
