// The program under the environments people give it: umasks that would open the
// files to everyone, no home folder, an empty --home, dates that do not exist.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "HostProgram.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::runProgram;

class HostEnvironmentTests : public testsupport::PlatformTest {
protected:
    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return 0;
        return info.st_mode & 07777;
    }
};

}  // namespace

TEST_F(HostEnvironmentTests, TheDemosFoldersAndFilesArePrivateWhateverTheUmask) {
    for (const char* umask : {"000", "022"}) {
        testsupport::TemporaryDirectory parent;
        auto home = parent.path() / "dorvane";  // made by the program
        // The demo's records and steps, then a widget's pictures in the home (the
        // demo's own pictures are written by the same code).
        auto run = runProgram(std::string("umask ") + umask + "; " + hosttest::demoWithoutPictures, home,
                              "demo --now '2024-05-02 06:00'");
        ASSERT_EQ(run.status, 0) << run.output;
        auto pictures = runProgram(std::string("umask ") + umask + ";", home,
                                   "widgets render ScreenTimeLargerWidget --family small --tree --out '" +
                                       (home / "widgets").string() + "'");
        ASSERT_EQ(pictures.status, 0) << pictures.output;
        EXPECT_EQ(mode(home), 0700u) << "umask " << umask;
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
            if (entry.is_directory()) {
                EXPECT_EQ(mode(entry.path()), 0700u) << entry.path() << " umask " << umask;
            } else {
                ++files;
                EXPECT_EQ(mode(entry.path()), 0600u) << entry.path() << " umask " << umask;
            }
        }
        // The two suites, the store, the keychain, the device identifier, the widget reloads,
        // the widget's picture and tree.
        EXPECT_GE(files, 8) << "umask " << umask;
        for (const char* file : {"app.dorvane/Library/Preferences/app.dorvane.sqlite",
                                 "group.app.dorvane/Library/Preferences/group.app.dorvane.sqlite",
                                 "group.app.dorvane/ObjectStore/default.sqlite", "System/Keychain/keychain.sqlite",
                                 "System/Device/identifierForVendor", "System/WidgetKit/reloads.sqlite",
                                 "widgets/ScreenTimeLargerWidget-small-1.png"})
            EXPECT_TRUE(std::filesystem::exists(home / file)) << file;
    }
}

TEST_F(HostEnvironmentTests, WithoutAHomeTheProgramRefusesToRun) {
    testsupport::TemporaryDirectory temporary;
    auto run = runProgram("env -u HOME -u XDG_DATA_HOME -u DORVANE_HOME TMPDIR='" + temporary.path().string() + "'", {},
                          "defaults write group.app.dorvane WidgetDatabase.PickupsGoal 80");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("no home folder"), std::string::npos) << run.output;
    // Nothing was made in a shared place instead.
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST_F(HostEnvironmentTests, AnEmptyHomeIsAnErrorNotTheCurrentFolder) {
    testsupport::TemporaryDirectory folder;
    auto run = runProgram("cd '" + folder.path().string() + "' &&", {},
                          "--home '' defaults write group.app.dorvane WidgetDatabase.PickupsGoal 80");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("--home takes a folder"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(HostEnvironmentTests, ADemoTimeWithAFieldOutOfRangeIsRefused) {
    const struct {
        const char* now;
        const char* message;
    } cases[] = {
        {"2024-13-45 99:99", "month 13 is out of range (1 to 12)"},
        {"2024-02-30 10:00", "day 30 is out of range (1 to 29)"},
        {"2023-02-29 10:00", "day 29 is out of range (1 to 28)"},
        {"2024-04-31 10:00", "day 31 is out of range (1 to 30)"},
        {"2024-05-01 24:00", "hour 24 is out of range (0 to 23)"},
        {"2024-05-01 18:60", "minute 60 is out of range (0 to 59)"},
        {"2024-05-00 18:30", "day 0 is out of range (1 to 31)"},
        {"1969-12-31 23:59", "year 1969 is out of range (1970 to 9999)"},
        {"10000-01-01 00:00", "year 10000 is out of range (1970 to 9999)"},
        {"-2147483648-01-01 00:00", "is out of range (1970 to 9999)"},
    };
    for (const auto& entry : cases) {
        auto run = runProgram("", root(), std::string("demo --now '") + entry.now + "'");
        EXPECT_EQ(run.status, 2) << entry.now << ": " << run.output;
        EXPECT_NE(run.output.find(entry.message), std::string::npos) << entry.now << ": " << run.output;
        EXPECT_NE(run.output.find("usage: dorvane demo"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root() / "group.app.dorvane"));
}
