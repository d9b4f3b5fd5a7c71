#pragma once
// Test-only classes shaped like the product's stored records (a pickup, a tag, a
// focus session, a device) and a fixture with a fresh store file per test.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/objectstore/ObjectStore.hpp"
#include "support/TestSupport.hpp"

namespace objectstoretest {

using platform::Date;
using platform::Object;
using platform::ObjectSchema;
using platform::ObjectStore;
using platform::ObjectStoreConfiguration;
using platform::Property;
using platform::PropertyValue;

std::shared_ptr<const ObjectSchema> pickupSchema();
std::shared_ptr<const ObjectSchema> tagSchema();
std::shared_ptr<const ObjectSchema> sessionSchema();
std::shared_ptr<const ObjectSchema> deviceSchema();

// The device id new pickups and sessions take by default.
std::string& currentDeviceId();

// A typed record over the pickup class, written the way product records are.
struct PickupRecord {
    std::optional<std::string> id;
    std::string deviceId;
    std::optional<Date> start;
    std::optional<Date> end;
    bool isIgnoredForSleepTime = false;
    bool isDeleted = false;

    static std::shared_ptr<const ObjectSchema> objectSchema() { return pickupSchema(); }
    Object toObject() const;
    static PickupRecord fromObject(const Object& object);
};

Object pickup(const std::string& id, const std::string& deviceId, Date start, Date end, bool isDeleted = false);
Object tag(const std::string& id, std::int64_t sort, bool isDefault = false, bool isArchived = false,
           bool isDeleted = false);
Object session(const std::string& id, const std::string& tagId, Date start, Date end, bool isDeleted = false);

// Ids of the objects, in order (absent ids as "-").
std::vector<std::string> ids(const std::vector<Object>& objects);
std::vector<std::string> ids(const platform::Results& results);

class ObjectStoreTest : public testsupport::PlatformTest {
protected:
    void SetUp() override;
    // The four test classes in a file under the test's root, at `version`.
    ObjectStoreConfiguration configuration(std::uint64_t version = 1) const;
    std::filesystem::path storePath() const { return root() / "store.sqlite"; }
    // Adds the objects in one write transaction.
    void addAll(ObjectStore& store, const std::vector<Object>& objects);

    std::shared_ptr<ObjectStore> store;
};

}  // namespace objectstoretest
