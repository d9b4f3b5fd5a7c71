#pragma once
// A fresh container, clock, region and device id per test, a store file of the
// product's classes in the test's root, and a log destination that keeps lines.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RegionTestSupport.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace databasetest {

// Keeps every message it is given, in order.
class CapturedLog : public dorvane::LogDestination {
public:
    CapturedLog() : LogDestination("captured") {}
    void write(const dorvane::LogRecord& record) override {
        std::lock_guard lock(mutex_);
        records_.push_back(record);
    }
    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& record : records_) texts.push_back(record.message);
        return texts;
    }
    std::vector<dorvane::LogRecord> records() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<dorvane::LogRecord> records_;
};

class DatabaseTest : public testsupport::RegionTest {
protected:
    static constexpr const char* deviceId = "DEVICE-A";

    void SetUp() override {
        RegionTest::SetUp();
        useRegion("UTC", "en_US");
        dorvane::Settings::setDeviceId(deviceId);
    }
    // A store file in the test's root holding every registered class.
    std::shared_ptr<platform::ObjectStore> openStore() const {
        platform::ObjectStoreConfiguration configuration;
        configuration.fileURL = root() / "store" / "default.sqlite";
        std::filesystem::create_directories(configuration.fileURL.parent_path());
        return platform::ObjectStore::open(configuration);
    }
    // Adds a destination that keeps the lines of the shared logger (one per process).
    // The logger keeps its first destination of a name for the process's life (a
    // forked child inherits it): that one is emptied and handed out again.
    static std::shared_ptr<CapturedLog> captureLog() {
        if (auto existing = std::dynamic_pointer_cast<CapturedLog>(dorvane::log().destination("captured"))) {
            existing->clear();
            return existing;
        }
        auto captured = std::make_shared<CapturedLog>();
        dorvane::log().add(captured);
        return captured;
    }
};

}  // namespace databasetest
