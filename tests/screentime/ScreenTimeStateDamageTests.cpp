// The Screen-Time state file damaged on disk (a crash of the disk, a stray write):
// it goes aside and the state starts afresh, instead of failing every later call.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ScreenTimeTestSupport.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/screentime/ScreenTimeState.hpp"

namespace {

namespace fs = std::filesystem;
using platform::ScreenTimeState;

class ScreenTimeStateDamageTests : public testsupport::ScreenTimeTest {
protected:
    fs::path statePath() const { return platform::Container::system("ScreenTime") / "state.sqlite"; }

    static std::string randomBytes(std::size_t count, unsigned seed) {
        std::mt19937 generator(seed);
        std::string bytes(count, '\0');
        for (auto& byte : bytes) byte = static_cast<char>(generator());
        return bytes;
    }

    // A state file as a process leaves it (no log left beside it), with enough
    // entries to fill pages past the first.
    void writeStateFile() const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(statePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE entries(area TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
                               " PRIMARY KEY (area, key));"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                               " INSERT INTO entries SELECT 'registrations', 'a' || i, '\"' || hex(randomblob(40)) || "
                               "'\"' FROM n;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
};

}  // namespace

TEST_F(ScreenTimeStateDamageTests, AnUnreadableFileGoesAsideAndTheStateStartsAfresh) {
    struct Case {
        const char* damage;
        bool keepsHeader;  // the first page intact: the damage shows only when a later page is read
    } cases[] = {{"random bytes throughout", false}, {"random bytes past the first page", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        platform::Container::setRoot(root() / c.damage);
        fs::create_directories(statePath().parent_path());
        if (c.keepsHeader) {
            writeStateFile();
            std::fstream file(statePath(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(4096);
            file << randomBytes(fs::file_size(statePath()) - 4096, 7);
        } else {
            std::ofstream(statePath(), std::ios::binary) << randomBytes(64 * 1024, 11);
        }

        // Today's first read starts afresh, and writes are kept from then on.
        EXPECT_EQ(ScreenTimeState::read("registrations", "a1"), std::nullopt);
        ScreenTimeState::write("shields", "ScreenTime", platform::Json{{"applications", 2}});
        EXPECT_EQ(ScreenTimeState::read("shields", "ScreenTime"), (platform::Json{{"applications", 2}}));
        const fs::path aside = statePath().parent_path() / "state.damaged.sqlite";
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find("moved to " + aside.string()) != std::string::npos;
        }));
    }
}
