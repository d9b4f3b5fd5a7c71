#pragma once
// A fresh container, clock, region, store file and health store per test, with
// this process playing the phone application ("Dorvane", "app.dorvane") allowed
// to share and read every health type unless a test says otherwise; helpers that
// pump the main run loop until a promise settles and that name its outcome.
#include <filesystem>
#include <string>

#include "RegionTestSupport.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/HealthManager/HealthManager.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace healthtest {

inline const platform::HealthSource app{"Dorvane", "app.dorvane"};

class HealthManagerTest : public testsupport::RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        useRegion("UTC", "en_US");
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
        dorvane::Settings::setDeviceId("DEVICE-A");
        platform::ObjectStoreConfiguration configuration;
        configuration.fileURL = root() / "store" / "default.sqlite";
        std::filesystem::create_directories(configuration.fileURL.parent_path());
        platform::ObjectStoreConfiguration::setDefaultConfiguration(configuration);

        platform::HealthStore::resetTestState();
        platform::HealthStore::setCurrentSource(app);
        for (const auto& type :
             {platform::HealthSampleType::mindfulSession(), platform::HealthSampleType::sleepAnalysis(),
              platform::HealthSampleType::stateOfMind()}) {
            platform::HealthStore::setAuthorizationStatus(type, platform::HealthAuthorizationStatus::sharingAuthorized);
        }
    }
    void TearDown() override {
        platform::HealthStore::resetTestState();
        platform::ObjectStoreConfiguration::setDefaultConfiguration({});
        platform::SystemInfo::reset();
        RegionTest::TearDown();
    }

    dorvane::HealthManager& manager() { return dorvane::HealthManager::shared(); }

    // Writes records into the store file the manager reads.
    template <class... Records>
    void store(const Records&... records) {
        auto handle = platform::ObjectStore::open();
        handle->write([&] { (handle->add(records), ...); });
    }

    // Saves samples as another app (authorised for their types), then comes back.
    static void saveAs(const platform::HealthSource& source, std::vector<platform::HealthSample> samples) {
        platform::HealthStore::setCurrentSource(source);
        for (const auto& sample : samples) {
            platform::HealthStore::setAuthorizationStatus(sample.sampleType(),
                                                          platform::HealthAuthorizationStatus::sharingAuthorized);
        }
        bool saved = saveNow(std::move(samples));
        platform::HealthStore::setCurrentSource(app);
        ASSERT_TRUE(saved);
    }
    static bool saveNow(std::vector<platform::HealthSample> samples) {
        auto [promise, resolver] = platform::Promise<bool>::pending();
        platform::HealthStore().save(std::move(samples),
                                     [resolver](bool success, std::exception_ptr) { resolver.fulfill(success); });
        settle(promise);
        return promise.fulfilledValue().value_or(false);
    }

    // Pumps the main run loop until the promise settled (the store and the manager's
    // queue answer from their own threads).
    template <class T>
    static void settle(const platform::Promise<T>& promise) {
        bool settled = platform::RunLoop::main().runUntil([&] { return !promise.isPending(); }, 20);
        ASSERT_TRUE(settled) << "the promise never settled";
        platform::RunLoop::main().runUntilIdle();
    }

    // "fulfilled", a SaveToHealthKitError case ("focusIsNil"), or "HealthError.<code>".
    template <class T>
    static std::string outcome(const platform::Promise<T>& promise) {
        settle(promise);
        if (promise.isFulfilled()) return "fulfilled";
        try {
            std::rethrow_exception(promise.rejection());
        } catch (const dorvane::HealthManager::SaveToHealthKitError& error) {
            std::string text = error.what();
            return text.substr(text.rfind('.') + 1);
        } catch (const platform::HealthError& error) {
            return std::string("HealthError.") + platform::HealthError::codeName(error.code());
        } catch (const std::exception& error) {
            return std::string("other: ") + error.what();
        }
        return "unknown";
    }

    static std::vector<platform::HealthSample> stored(const platform::HealthSampleType& type) {
        return platform::HealthStore::storedSamples(type);
    }
};

}  // namespace healthtest
