#pragma once
// The local cloud's file as a faulty or hostile client could leave it, for the host
// tests that feed the programs what no device of ours would send.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace hosttest {

// Records put in the cloud as a faulty or hostile client could: written straight
// into the local cloud's file, each a change of its zone.
inline void putCloudRecords(const std::filesystem::path& cloud,
                            const std::vector<std::tuple<std::string, std::string, std::string>>& records) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((cloud / "cloud.sqlite").c_str(), &db), SQLITE_OK);
    const std::string key = "iCloud.app.dorvane|private|_defaultUser";
    // One transaction: a thousand records are written at once.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& [type, name, fields] : records) {
        const std::string zone = type + "sZone";
        sqlite3_stmt* statement = nullptr;
        const char* sql =
            "UPDATE databases SET seq = seq + 1 WHERE db = ?1;"
            "UPDATE zones SET seq = seq + 1, db_seq = (SELECT seq FROM databases WHERE db = ?1)"
            " WHERE db = ?1 AND zone = ?2 AND owner = '__defaultOwner__';"
            "INSERT OR REPLACE INTO records(db, zone, owner, name, type, fields, tag, seq, created, modified)"
            " VALUES(?1, ?2, '__defaultOwner__', ?3, ?4, ?5, 'forged',"
            " (SELECT seq FROM zones WHERE db = ?1 AND zone = ?2 AND owner = '__defaultOwner__'), 0, 0);";
        const char* rest = sql;
        while (rest && *rest) {
            ASSERT_EQ(sqlite3_prepare_v2(db, rest, -1, &statement, &rest), SQLITE_OK) << sqlite3_errmsg(db);
            if (!statement) break;
            int count = sqlite3_bind_parameter_count(statement);
            const std::string* values[] = {&key, &zone, &name, &type, &fields};
            for (int i = 1; i <= count; ++i) {
                const char* parameter = sqlite3_bind_parameter_name(statement, i);
                int which = parameter[1] - '1';
                sqlite3_bind_text(statement, i, values[which]->c_str(), -1, SQLITE_TRANSIENT);
            }
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
            sqlite3_finalize(statement);
        }
    }
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace hosttest
