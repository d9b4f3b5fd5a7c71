#pragma once
// The CSV export's record interface (`CSVRecordConvertible`: a static header line
// `csvColumns()` and one row `csvRecord()`, the empty text for a record that
// cannot be exported) and the field forms every row is made of. Rows join their
// fields with commas and carry no line end. Stateless; callable from any thread.
#include <concepts>
#include <string>
#include <string_view>

#include "platform/foundation/Date.hpp"

namespace dorvane {

template <class T>
concept CSVRecordConvertible = requires(const T& record) {
    { T::csvColumns() } -> std::convertible_to<std::string>;
    { record.csvRecord() } -> std::convertible_to<std::string>;
};

namespace csv {

// A field written bare ("id"). A value holding a comma, a double quote, a carriage
// return or a line feed would break the row: it is enclosed in double quotes with
// each double quote doubled (RFC 4180); any other value stays as it is.
std::string bare(std::string_view value);
// A field the row encloses in double quotes ("\"title\""); a double quote inside
// is doubled, so the field stays one field.
std::string quoted(std::string_view value);
// A date as its default description in UTC, enclosed in double quotes:
// "\"2024-05-01 08:30:00 +0000\"".
std::string quotedDate(platform::Date date);
// "true" or "false".
std::string flag(bool value);
// A number as the platform describes a double: the shortest text that reads back
// as the same number, with a fractional part for whole values ("1500.0", "0.25"),
// in exponent form below 1e-4 and from 2^53 on ("1e-05", "1e+16"); "nan", "inf".
std::string number(double value);

}  // namespace csv
}  // namespace dorvane
