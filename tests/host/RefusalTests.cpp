// Commands the host refuses: each says why on its error output, exits 1 (a refusal)
// or 2 (a usage error), and leaves every stored file as it was, the cloud's too.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "HostProgram.hpp"
#include "support/TestSupport.hpp"

namespace {

namespace fs = std::filesystem;

// One entry under a root as it is stored: its kind, size, modification time and bytes.
struct StoredEntry {
    bool folder = false;
    std::uintmax_t size = 0;
    long long mtimeNs = 0;
    std::string bytes;
    bool operator==(const StoredEntry&) const = default;
};

std::map<std::string, StoredEntry> storedFiles(const fs::path& root) {
    std::map<std::string, StoredEntry> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        StoredEntry stored;
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0) continue;
        stored.folder = S_ISDIR(status.st_mode);
        if (S_ISREG(status.st_mode)) {
            stored.size = static_cast<std::uintmax_t>(status.st_size);
            stored.mtimeNs = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
            std::ifstream file(entry.path(), std::ios::binary);
            stored.bytes.assign(std::istreambuf_iterator<char>(file), {});
        }
        files[fs::relative(entry.path(), root).string()] = std::move(stored);
    }
    return files;
}

// What differs between two listings: the paths made, removed or changed.
std::string differences(const std::map<std::string, StoredEntry>& before,
                        const std::map<std::string, StoredEntry>& after) {
    std::string text;
    for (const auto& [path, entry] : after) {
        auto was = before.find(path);
        if (was == before.end())
            text += "  made " + path + "\n";
        else if (!(was->second == entry))
            text += "  changed " + path + "\n";
    }
    for (const auto& [path, entry] : before)
        if (!after.count(path)) text += "  removed " + path + "\n";
    return text;
}

// A refused command: its words, its status and what its error output says.
struct Refused {
    const char* arguments;
    int status;
    const char* says;
};

class RefusalTest : public testsupport::PlatformTest {
protected:
    // One root made once for every case: the phone's store and tags, a watch that has
    // synced with it, a schedule group, and the cloud beside them.
    static void SetUpTestSuite() {
        prepared_ = std::make_unique<testsupport::TemporaryDirectory>();
        for (const char* words : {"watch sync", "schedules add Work --from 09:00 --to 17:00 --apps com.example.mail"}) {
            auto run = hosttest::runProgram("", home(), words);
            ASSERT_EQ(run.status, 0) << words << "\n" << run.output;
        }
        // Its group as the demo leaves one: written without the lock file that adds and
        // removes take.
        ASSERT_TRUE(
            fs::remove(home() / "group.app.dorvane" / "Library" / "Preferences" / "Dorvane.scheduleGroups.lock"));
        // At rest, as a device whose programs all closed their files: a write-ahead log a
        // process left is folded into its file, so that a reader folding it in later is
        // not taken for a writer.
        for (const auto& entry : fs::recursive_directory_iterator(home())) {
            if (entry.path().extension() != ".sqlite" || !fs::exists(entry.path().string() + "-wal")) continue;
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
    }
    static void TearDownTestSuite() { prepared_.reset(); }
    static fs::path home() { return prepared_->path() / "home"; }

    // A copy of the prepared root, for a case to run in.
    fs::path copyOfPrepared() {
        const fs::path copy = root() / "home";
        fs::copy(home(), copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        return copy;
    }

    // Runs the program on `home` (its cloud in it, and relative folders too, as a
    // person's would land where they run it): only its error output is kept.
    static hosttest::ProgramRun errorsOf(const fs::path& home, const std::string& arguments) {
        return hosttest::runCommand("{ cd '" + home.string() + "' && DORVANE_CLOUD='" + (home / "cloud").string() +
                                    "' TZ=UTC LANG=en_US.UTF-8 " + DORVANE_BINARY + " --home '" + home.string() + "' " +
                                    arguments + " 2>&1 >/dev/null; }");
    }

    // Runs each command on a copy of the prepared root: it exits with its status, says
    // why, and leaves every file of the root as it was.
    void expectRefusedWithoutAChange(const std::vector<Refused>& cases);

private:
    static inline std::unique_ptr<testsupport::TemporaryDirectory> prepared_;
};

void RefusalTest::expectRefusedWithoutAChange(const std::vector<Refused>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const fs::path caseHome = copyOfPrepared();
        const auto before = storedFiles(caseHome);
        auto run = errorsOf(caseHome, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(differences(before, storedFiles(caseHome)), "") << run.output;
        fs::remove_all(caseHome);
    }
}

// The watch's commands: each is judged before the phone's store, link or sync starts.
TEST_F(RefusalTest, ARefusedWatchCommandSaysWhyAndChangesNoFile) {
    expectRefusedWithoutAChange({
        // Refused though it once exited 0.
        {"watch focus no-such-tag countdown 60", 1, "the watch knows no tag \"no-such-tag\""},
        {"watch launch complication no-such-complication", 1, "no complication \"no-such-complication\""},
        {"watch launch activity StartToFocusIntent no-such-tag", 1, "the watch knows no tag \"no-such-tag\""},
        // Refused, and once made or touched files on the way.
        {"watch render no-such-page", 2, "unknown page \"no-such-page\""},
        {"watch finish --tag no-such-tag --progress 60", 1, "the watch knows no tag \"no-such-tag\""},
        {"watch screens no-such-tag row 40", 1, "the watch knows no tag \"no-such-tag\""},
        {"watch intent NoSuchIntent", 2, "unknown intent \"NoSuchIntent\""},
        {"watch intent StartToFocusIntent nosuch=1", 2, "has no parameter \"nosuch\""},
        {"watch intent StartToFocusIntent duration=soon", 2, "duration takes a number of seconds"},
    });
}

TEST_F(RefusalTest, ARefusedCommandSaysWhyAndChangesNoFile) {
    expectRefusedWithoutAChange({
        // Refused though it once exited 0.
        {"widgets gallery --system 1 --out gallery-refused", 2, "from iOS 14 on, not on 1"},
        {"widgets render --system 13.7 --out widgets-refused", 2, "from iOS 14 on, not on 13.7"},
        {"shield app \"$(printf 'com.example.caf\\351')\"", 2, "must be UTF-8"},
        {"shield domain news.example --category \"$(printf '\\377')\"", 2, "must be UTF-8"},
        {"demo --now \"1999-01-01 10:00\"", 2, "before 2001-01-01 00:00 UTC"},
        // Refused, and once made or touched files on the way.
        {"schedules remove no-such-group", 1, "no group is named 'no-such-group'"},
        {"widgets render --family accessoryCircular --system 14 --out widgets-none", 1, "no family to draw"},
        {"schedules add Work --from 10:00 --to 11:00", 1, "a group named 'Work' already exists"},
        {"schedules add Short --from 09:00 --to 09:05", 1, "at least 15 minutes"},
        {"schedules add Late --from 09:00 --to 24:00", 2, "time of day"},
        {"schedules break start soon", 2, "seconds above 0"},
        {"schedules break pause", 2, "usage: dorvane schedules"},
        {"schedules add \"$(printf 'Bad\\nName\\033[31m\\a')\" --from 09:00 --to 17:00", 1,
         "control characters: 'Bad\\nName\\u{1b}[31m\\u{7}'"},
    });
}

}  // namespace
