// Reflection: the registered classes, objects made from a class name with their
// defaults, and every property read and written by name through a store.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectStoreTestSupport.hpp"

namespace objectstoretest {
namespace {

using platform::ObjectUsageError;
using platform::PropertyType;

std::vector<std::string> registeredNames() {
    std::vector<std::string> names;
    for (const auto& schema : ObjectSchema::registeredClasses()) names.push_back(schema->className());
    return names;
}

// A value of the property's type that differs from every default.
PropertyValue sample(const Property& property, int seed) {
    if (property.isList()) {
        if (property.type() == PropertyType::integer) return std::vector<std::int64_t>{seed, -seed, 1LL << 60};
        return std::vector<std::string>{"a" + std::to_string(seed), "ü,\"b\""};
    }
    switch (property.type()) {
        case PropertyType::boolean:
            return true;
        case PropertyType::integer:
            return std::int64_t{-42} * seed;
        case PropertyType::real:
            return 0.25 + seed;
        case PropertyType::string:
            return property.name() + "-" + std::to_string(seed);
        case PropertyType::date:
            return Date(757382400.5 + seed);
        case PropertyType::data:
            return platform::Data{0, 255, static_cast<std::uint8_t>(seed)};
    }
    return {};
}

using ReflectionTests = ObjectStoreTest;

TEST_F(ReflectionTests, EveryRegisteredClassIsMadeFromItsNameWithItsDefaults) {
    EXPECT_EQ(registeredNames(), (std::vector<std::string>{"Pickup", "Tag", "Session", "Device"}));
    for (const auto& schema : ObjectSchema::registeredClasses()) {
        SCOPED_TRACE(schema->className());
        Object object = Object::make(schema->className());
        EXPECT_EQ(object.className(), schema->className());
        EXPECT_FALSE(object.isStored());
        for (const Property& property : schema->properties()) {
            if (property.hasDynamicDefault()) continue;
            EXPECT_EQ(object.value(property.name()), property.makeDefault()) << property.name();
        }
    }
    Object tag = Object::make("Tag");
    EXPECT_EQ(tag.get<std::int64_t>("sort"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(tag.get<std::optional<std::string>>("title"), std::nullopt);
    EXPECT_EQ(tag.get<bool>("isDeleted"), false);
    EXPECT_EQ(tag.get<std::string>("colorHex"), "#FF9500");

    // Made defaults are made for each object.
    EXPECT_EQ(Object::make("Pickup").get<std::string>("deviceId"), "DEVICE-A");
    currentDeviceId() = "DEVICE-B";
    EXPECT_EQ(Object::make("Pickup").get<std::string>("deviceId"), "DEVICE-B");
    currentDeviceId() = "DEVICE-A";
    auto first = Object::make("Session").get<std::string>("id");
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(Object::make("Session").get<std::string>("id"), first);

    EXPECT_THROW(Object::make("Nope"), ObjectUsageError);
}

TEST_F(ReflectionTests, ASchemaDescribesItsPropertiesAndPrimaryKey) {
    auto tag = ObjectSchema::registeredClass("Tag");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->primaryKeyProperty()->name(), "id");
    struct Expected {
        const char* name;
        PropertyType type;
        bool list;
        bool optional;
    };
    const Expected expected[] = {
        {"id", PropertyType::string, false, true},
        {"created", PropertyType::date, false, true},
        {"syncToMindfulness", PropertyType::boolean, false, false},
        {"typeData", PropertyType::data, false, true},
        {"sort", PropertyType::integer, false, false},
        {"stateOfMindAssociationsList", PropertyType::integer, true, false},
    };
    for (const auto& property : expected) {
        SCOPED_TRACE(property.name);
        const Property* found = tag->property(property.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->type(), property.type);
        EXPECT_EQ(found->isList(), property.list);
        EXPECT_EQ(found->isOptional(), property.optional);
    }
    EXPECT_EQ(ObjectSchema::registeredClass("Device")->property("deviceIds")->typeDescription(), "list of string");
    EXPECT_EQ(ObjectSchema::registeredClass("Session")->property("goal")->type(), PropertyType::real);
    EXPECT_FALSE(tag->property("nope"));
    EXPECT_TRUE(ObjectSchema::fromDescription(tag->description()).hasSameLayout(*tag));
}

TEST_F(ReflectionTests, EveryPropertyOfEveryClassIsWrittenAndReadByName) {
    int seed = 1;
    for (const auto& schema : ObjectSchema::registeredClasses()) {
        SCOPED_TRACE(schema->className());
        Object object = Object::make(schema->className());
        for (const Property& property : schema->properties())
            object.setValue(property.name(), sample(property, ++seed));
        store->write([&] { store->add(object); });
        auto stored = store->object(schema->className(), object.primaryKey());
        ASSERT_TRUE(stored);
        for (const Property& property : schema->properties()) {
            EXPECT_EQ(stored->value(property.name()), object.value(property.name())) << property.name();
        }
        // And one property at a time through the store.
        for (const Property& property : schema->properties()) {
            if (schema->primaryKeyProperty() == &property) continue;
            PropertyValue value = sample(property, ++seed);
            store->write([&] { store->setValue(*stored, property.name(), value); });
            EXPECT_EQ(store->object(schema->className(), object.primaryKey())->value(property.name()), value)
                << property.name();
        }
    }
}

TEST_F(ReflectionTests, AValueOfTheWrongTypeOrAnUnknownNameIsRefused) {
    using K = ObjectUsageError::Kind;
    Object tag = Object::make("Tag");
    struct Refusal {
        const char* property;
        PropertyValue value;
        K kind;
    };
    const Refusal refusals[] = {
        {"sort", "12", K::typeMismatch},
        {"sort", 1.5, K::typeMismatch},
        {"isDeleted", std::nullopt, K::typeMismatch},
        {"title", 3, K::typeMismatch},
        {"created", 757382400.0, K::typeMismatch},
        {"stateOfMindAssociationsList", std::vector<std::string>{"1"}, K::typeMismatch},
        {"nope", true, K::unknownProperty},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.property);
        try {
            tag.setValue(refusal.property, refusal.value);
            ADD_FAILURE() << "accepted";
        } catch (const ObjectUsageError& error) {
            EXPECT_EQ(error.kind(), refusal.kind);
        }
    }
    EXPECT_EQ(tag, Object::make("Tag"));
    EXPECT_THROW((void)tag.get<std::string>("title"), ObjectUsageError);  // absent, read as required
    EXPECT_THROW((void)tag.get<bool>("sort"), ObjectUsageError);

    // A double property takes an integer and keeps it as a double.
    Object session = Object::make("Session");
    session.setValue("goal", 1500);
    EXPECT_EQ(session.value("goal"), PropertyValue(1500.0));
}

TEST_F(ReflectionTests, AMalformedClassDeclarationIsRefused) {
    struct Declaration {
        const char* name;
        std::string className;
        std::string primaryKey;
        std::vector<Property> properties;
    };
    const Declaration declarations[] = {
        {"class name with a quote", "Ta\"g", "", {Property::string("id")}},
        {"property name with a blank", "Tag", "", {Property::string("my id")}},
        {"reserved leading underscore", "Tag", "", {Property::integer("_seq")}},
        {"repeated property", "Tag", "", {Property::string("id"), Property::integer("id")}},
        {"unknown primary key", "Tag", "key", {Property::string("id")}},
        {"date primary key", "Tag", "id", {Property::date("id")}},
        {"optional list", "Tag", "", {Property::stringList("ids").optional()}},
        {"default of another type", "Tag", "", {Property::integer("sort").withDefault("0")}},
        {"absent default of a required property", "Tag", "", {Property::string("title").withDefault(std::nullopt)}},
    };
    for (const auto& declaration : declarations) {
        SCOPED_TRACE(declaration.name);
        try {
            ObjectSchema(declaration.className, declaration.primaryKey, declaration.properties);
            ADD_FAILURE() << "accepted";
        } catch (const ObjectUsageError& error) {
            EXPECT_EQ(error.kind(), ObjectUsageError::Kind::invalidSchema) << error.what();
        }
    }
}

TEST_F(ReflectionTests, TheDefaultConfigurationHoldsEveryRegisteredClass) {
    ObjectStoreConfiguration configuration;
    configuration.schemaVersion = 4;
    ObjectStoreConfiguration::setDefaultConfiguration(configuration);
    auto byDefault = ObjectStore::open();
    EXPECT_EQ(byDefault->configuration().fileURL, root() / ObjectStoreConfiguration::defaultFileName);
    EXPECT_EQ(byDefault->configuration().schemaVersion, 4u);
    std::vector<std::string> names;
    for (const auto& schema : byDefault->schema()) names.push_back(schema->className());
    EXPECT_EQ(names, registeredNames());
    byDefault->write([&] { byDefault->add(Object::make("Device")); });
    EXPECT_EQ(byDefault->objects("Device").count(), 1u);
    EXPECT_EQ(ObjectStoreConfiguration::companionFiles(root() / "a.sqlite"),
              (std::vector<std::filesystem::path>{root() / "a.sqlite-wal", root() / "a.sqlite-shm"}));
}

}  // namespace
}  // namespace objectstoretest
