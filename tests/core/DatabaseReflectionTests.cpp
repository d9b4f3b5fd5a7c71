// Every record class of the data model is listed, made from its name with its
// defaults, and read and written property by property, through a real store file.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/App.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/Database/Walk.hpp"

using platform::Object;
using platform::ObjectSchema;
using platform::Property;
using platform::PropertyType;
using platform::PropertyValue;

namespace {

class DatabaseReflectionTests : public databasetest::DatabaseTest {};

// For each product class: whether an object made from its name reads as the typed
// record's new value (a drawn colour aside), and the typed round trip of an object.
struct ProductClass {
    std::function<bool(const Object&)> matchesNewRecord;
    std::function<Object(const Object&)> throughRecord;
};

template <class T>
ProductClass productClass(std::function<void(T&)> normalise = [](T&) {}) {
    return {[normalise](const Object& object) {
                T made = T::fromObject(object);
                T fresh;
                normalise(made);
                normalise(fresh);
                return made == fresh;
            },
            [](const Object& object) { return T::fromObject(object).toObject(); }};
}

const std::map<std::string, ProductClass>& productClasses() {
    static const std::map<std::string, ProductClass> classes = {
        {"Tag", productClass<dorvane::Tag>([](dorvane::Tag& tag) { tag.colorHex.clear(); })},
        {"Pickup", productClass<dorvane::Pickup>()},
        {"Alive", productClass<dorvane::Alive>()},
        {"App", productClass<dorvane::App>()},
        {"Focus", productClass<dorvane::Focus>()},
        {"Walk", productClass<dorvane::Walk>()},
        {"Device", productClass<dorvane::Device>()},
    };
    return classes;
}

// A value of the property's type that differs from every default and is awkward
// for a store: quotes, commas, SQL words, extreme integers, fractional dates.
PropertyValue sample(const Property& property, int seed) {
    if (property.isList()) {
        if (property.type() == PropertyType::integer) return std::vector<std::int64_t>{seed, -seed, INT64_MIN};
        return std::vector<std::string>{"a" + std::to_string(seed), "x\",'); DROP TABLE x; --"};
    }
    switch (property.type()) {
        case PropertyType::boolean:
            return true;
        case PropertyType::integer:
            return std::int64_t{-42} * seed;
        case PropertyType::real:
            return 0.25 + seed;
        case PropertyType::string:
            return property.name() + " \"" + std::to_string(seed) + "\", \u00FC";
        case PropertyType::date:
            return platform::Date(757382400.5 + seed);
        case PropertyType::data:
            return platform::Data{0, 255, static_cast<std::uint8_t>(seed)};
    }
    return {};
}

}  // namespace

TEST_F(DatabaseReflectionTests, EveryProductClassIsListedWithItsKey) {
    std::vector<std::string> listed;
    for (const auto& schema : ObjectSchema::registeredClasses()) listed.push_back(schema->className());
    for (const auto& [name, unused] : productClasses()) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
        auto schema = ObjectSchema::registeredClass(name);
        ASSERT_TRUE(schema);
        ASSERT_TRUE(schema->primaryKeyProperty());
        EXPECT_EQ(schema->primaryKeyProperty()->name(), name == "App" ? "trackId" : "id");
        EXPECT_TRUE(schema->primaryKeyProperty()->isOptional());
    }
    auto tag = ObjectSchema::registeredClass("Tag");
    EXPECT_EQ(tag->property("stateOfMindAssociationsList")->typeDescription(), "list of int");
    EXPECT_FALSE(tag->property("colorHex")->isOptional());
    EXPECT_EQ(ObjectSchema::registeredClass("Device")->property("deviceIds")->typeDescription(), "list of string");
    EXPECT_EQ(ObjectSchema::registeredClass("Focus")->property("progress")->type(), PropertyType::real);
}

TEST_F(DatabaseReflectionTests, ObjectsMadeFromAClassNameHoldTheRecordsNewValues) {
    for (const auto& [name, product] : productClasses()) {
        SCOPED_TRACE(name);
        Object made = Object::make(name);
        EXPECT_EQ(made.className(), name);
        EXPECT_TRUE(product.matchesNewRecord(made));
    }
    EXPECT_EQ(Object::make("Pickup").get<std::string>("deviceId"), deviceId);
    EXPECT_EQ(Object::make("App").get<platform::Date>("created"), testsupport::referenceDate());
    EXPECT_EQ(Object::make("Tag").get<std::int64_t>("sort"), INT64_MAX);
}

TEST_F(DatabaseReflectionTests, EveryPropertyOfEveryClassIsWrittenAndReadByName) {
    auto store = openStore();
    int seed = 0;
    for (const auto& schema : ObjectSchema::registeredClasses()) {
        SCOPED_TRACE(schema->className());
        Object object = Object::make(schema->className());
        for (const Property& property : schema->properties())
            object.setValue(property.name(), sample(property, ++seed));
        store->write([&] { store->add(object); });
        // Found by its key, or as the latest object of a class without one.
        const auto find = [&] {
            if (!schema->primaryKeyProperty()) return store->objects(schema->className()).last();
            return store->object(schema->className(), object.primaryKey());
        };

        auto stored = find();
        ASSERT_TRUE(stored);
        for (const Property& property : schema->properties())
            EXPECT_EQ(stored->value(property.name()), object.value(property.name())) << property.name();

        // Property by property on the stored object, the key aside.
        for (const Property& property : schema->properties()) {
            if (schema->primaryKeyProperty() && property.name() == schema->primaryKeyProperty()->name()) continue;
            const PropertyValue value = sample(property, ++seed);
            store->write([&] { store->setValue(*stored, property.name(), value); });
            auto reread = find();
            ASSERT_TRUE(reread);
            EXPECT_EQ(reread->value(property.name()), value) << property.name();
        }

        // The typed record of a product class keeps every value.
        auto product = productClasses().find(schema->className());
        if (product != productClasses().end()) {
            auto reread = find();
            ASSERT_TRUE(reread);
            EXPECT_EQ(product->second.throughRecord(*reread), *reread);
        }
    }
    // The file holds what was written: a second handle after the first is gone reads it too.
    const auto count = store->objects("Tag").count();
    store.reset();
    EXPECT_EQ(openStore()->objects("Tag").count(), count);
}
