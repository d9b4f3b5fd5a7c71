// CSV rows stay one row of the header's fields whatever the texts hold: a value
// with a comma, a double quote or a line break is quoted with its quotes doubled
// (RFC 4180); every other row is exactly the plain form.
#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/App.hpp"
#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/Database/Walk.hpp"

using namespace dorvane;

namespace {

class DatabaseCSVTests : public databasetest::DatabaseTest {};

// The fields of one RFC 4180 record (which may span lines inside quotes).
std::vector<std::string> parseRow(const std::string& row) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t index = 0; index < row.size(); ++index) {
        const char c = row[index];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character and both are consumed;
            // for example, "say ""hi""" becomes say "hi".
            if (c == '"' && index + 1 < row.size() && row[index + 1] == '"') {
                fields.back() += '"';
                ++index;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            // A bare line break means the record would split into two rows.
            EXPECT_NE(c, '\n') << "a line break outside quotes ends the record: " << row;
            fields.back() += c;
        }
    }
    EXPECT_FALSE(quoted) << "unterminated quote: " << row;
    return fields;
}

std::size_t columnCount(const std::string& header) {
    // The header is split the same way, so its field count is the number of columns a record must
    // have.
    return parseRow(header).size();
}

// start is the printed form of t, and end is one hour later.
const platform::Date t = testsupport::referenceDate();
const std::string start = "2024-05-01 08:30:00 +0000";
const std::string end = "2024-05-01 09:30:00 +0000";

}  // namespace

TEST_F(DatabaseCSVTests, FieldForms) {
    struct Case {
        const char* value;
        const char* bare;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", "plain", "\"plain\""},
        {"", "", "\"\""},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\"", "\"cr\rhere\""},
        {"semi;colon 'single'", "semi;colon 'single'", "\"semi;colon 'single'\""},
    };
    for (const auto& c : cases) {
        // The bare form quotes only a value holding a comma, a double quote, \n or \r; semicolons
        // and single quotes stay bare. The quoted form always quotes, so an empty value becomes
        // "".
        EXPECT_EQ(csv::bare(c.value), c.bare) << c.value;
        EXPECT_EQ(csv::quoted(c.value), c.quoted) << c.value;
    }
    EXPECT_EQ(csv::quotedDate(t), "\"2024-05-01 08:30:00 +0000\"");
}

TEST_F(DatabaseCSVTests, TagRowsKeepTheirFieldsWhateverTheTitleHolds) {
    struct Case {
        std::string id;
        std::string title;
        std::optional<std::string> emoji;
        std::string row;
    };
    const Case cases[] = {
        // Plain rows: exactly the unescaped form, commas inside the quoted title included.
        {"T1", "Study", "\U0001F4A1", "T1,\"" + start + "\",\"Study\",\"\U0001F4A1\",false"},
        {"T2", "Read, then write", std::nullopt, "T2,\"" + start + "\",\"Read, then write\",\"-\",false"},
        {"T3", "two\nlines", std::nullopt, "T3,\"" + start + "\",\"two\nlines\",\"-\",false"},
        // Rows the plain form would break.
        {"T4", "The \"deep\" one", std::nullopt, "T4,\"" + start + "\",\"The \"\"deep\"\" one\",\"-\",false"},
        {"T,5", "Study", "\"", "\"T,5\",\"" + start + "\",\"Study\",\"\"\"\",false"},
    };
    for (const auto& c : cases) {
        Tag tag(c.id, c.title, c.emoji, platform::Color::black(), false, 0);
        EXPECT_EQ(tag.csvRecord(), c.row);
        auto fields = parseRow(tag.csvRecord());
        // Each record must have exactly as many fields as its header.
        ASSERT_EQ(fields.size(), columnCount(Tag::csvColumns())) << c.row;
        EXPECT_EQ(fields[0], c.id);
        EXPECT_EQ(fields[2], c.title);
        EXPECT_EQ(fields[3], c.emoji.value_or("-"));
    }
}

TEST_F(DatabaseCSVTests, EveryRecordsRowParsesBackToItsValues) {
    Pickup pickup(t, t + 3600);
    pickup.id = "P-1";
    pickup.deviceId = "Anna's iPhone, \"work\"";
    // A device id holding a comma and quotes is quoted, with its quotes doubled.
    EXPECT_EQ(pickup.csvRecord(), "P-1,\"Anna's iPhone, \"\"work\"\"\",\"" + start + "\",\"" + end + "\",false");

    Alive alive(t, t + 3600);
    alive.id = "A-1";
    alive.deviceId = "line\nbreak";
    Walk walk(t, t + 3600);
    walk.id = "W,1";
    Device device("D-1", "Kitchen, iPad");
    device.lastSyncDate = t;
    EXPECT_EQ(device.csvRecord(), "D-1,\"Kitchen, iPad\",\"" + start + "\"");
    Focus focus("F-1", t, t + 3600, "tag \"x\"", 1500, 1500, std::nullopt, std::nullopt, std::nullopt);
    // Walk and Focus give DEVICE-A without being handed a device id, and Focus prints 1500 as
    // "1500.0".
    EXPECT_EQ(focus.csvRecord(), "F-1,DEVICE-A,\"tag \"\"x\"\"\",\"" + start + "\",\"" + end + "\",1500.0,1500.0");
    App app("42", "Chat, \"Pro\"", "https://example.com/a,b.png", "Social, Media", std::nullopt);
    // A URL holding a comma is quoted like any other text.
    EXPECT_EQ(app.csvRecord(), "42,\"Chat, \"\"Pro\"\"\",\"https://example.com/a,b.png\",\"Social, Media\"");

    struct Row {
        std::string header;
        std::string record;
        std::vector<std::string> fields;
    };
    const Row rows[] = {
        {Pickup::csvColumns(), pickup.csvRecord(), {"P-1", pickup.deviceId, start, end, "false"}},
        {Alive::csvColumns(), alive.csvRecord(), {"A-1", "line\nbreak", start, end}},
        {Walk::csvColumns(), walk.csvRecord(), {"W,1", "DEVICE-A", start, end}},
        {Device::csvColumns(), device.csvRecord(), {"D-1", "Kitchen, iPad", start}},
        {Focus::csvColumns(), focus.csvRecord(), {"F-1", "DEVICE-A", "tag \"x\"", start, end, "1500.0", "1500.0"}},
        {App::csvColumns(), app.csvRecord(), {"42", "Chat, \"Pro\"", "https://example.com/a,b.png", "Social, Media"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.header);
        // Each record must parse back to its original values, and the number of expected values
        // must equal the header's column count.
        EXPECT_EQ(parseRow(row.record), row.fields);
        EXPECT_EQ(row.fields.size(), columnCount(row.header));
    }
}
