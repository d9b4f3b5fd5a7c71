#pragma once
// Internal to the object store: turns a predicate text (see Predicate.hpp) into a
// SQL condition over a class's table, checked against its schema. Arguments become
// bindings of anonymous "?" parameters, in the order they appear in the SQL.
#include <string>
#include <string_view>
#include <vector>

#include "platform/objectstore/ObjectSchema.hpp"
#include "platform/objectstore/PropertyValue.hpp"

namespace platform::objectstore {

struct SqlCondition {
    std::string sql;
    std::vector<PropertyValue> bindings;
};

// Throws ObjectUsageError: predicateSyntax for a malformed text, unknownProperty for
// a name the class lacks, predicateArguments for a wrong number of arguments or an
// argument whose type does not fit its property, typeMismatch for a comparison the
// property's type does not support.
SqlCondition compilePredicate(const ObjectSchema& schema, std::string_view text,
                              const std::vector<PropertyValue>& arguments);

// "\"name\"": a property's column. Names are identifiers (ObjectSchema checks), so
// quoting cannot be escaped.
std::string columnName(std::string_view property);

}  // namespace platform::objectstore
