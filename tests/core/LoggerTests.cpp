/*
 * Tests the Logger. Lines logged before start are neither built nor written. Start appends a
 * marker line and a device information block to console.log in the app group folder, and later
 * lines follow as "[level] [file:line" entries. Which levels are kept depends on the StoreKit
 * receipt file found in the bundle. Rotation keeps at most three numbered archives within
 * maxFileSize, and the folder and files end up owner-only.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ChildProcess.hpp"
#include "core/Modules/Logger/Logger.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::log;
using dorvane::Logger;

namespace {

class LoggerTests : public testsupport::PlatformTest {
protected:
    // The path where Logger::start puts the current log: the app group folder under this test's
    // container root.
    std::filesystem::path file() const { return root() / "group.app.dorvane" / "console.log"; }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream stream(path);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }
    // Counts occurrences, including overlapping ones, by restarting the search one character past
    // each match.
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }
};

}  // namespace

TEST_F(LoggerTests, NothingIsWrittenBeforeStartAndLinesFollowTheMarkerAfterIt) {
    int built = 0;
    // A closure message is only evaluated when its line will be written; built counts how many
    // times that happens.
    log().error([&] {
        ++built;
        return std::string("before start");
    });
    log().info("before start");
    EXPECT_EQ(built, 0);  // not even built: nobody would read it
    EXPECT_FALSE(std::filesystem::exists(file()));

    // An earlier run's lines stay; this run appends after the marker.
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << "an earlier run\n";
    // With no vendor identifier, the device block prints "-" for it.
    platform::SystemInfo::setIdentifierForVendor(std::nullopt);
    Logger::start();
    EXPECT_EQ(Logger::logFileURL().filePath(), file());
    log().info([&] {
        ++built;
        return std::string("after start");
    });
    log().debug("a debug line");  // an App Store build keeps info and above
    log().error("a failure");
    // Only the info closure after start ran, so built went from 0 to 1.
    EXPECT_EQ(built, 1);

    std::string text = read(file());
    // rfind at position 0 is a prefix test. The earlier content is kept intact, and the marker
    // line comes straight after it.
    EXPECT_EQ(text.rfind("an earlier run\n-- ** ** ** --\n", 0), 0u) << text;
    auto block = text.find("[info] [core/Modules/Logger/Logger.cpp:");
    ASSERT_NE(block, std::string::npos) << text;
    // The device block is logged from configureLogger with the test's system info values, for
    // example iOS 17.0.0.
    EXPECT_NE(text.find("configureLogger() > === Device Information ===\n"
                        "Name: iPhone\nSystem Name: iOS\nSystem Version: 17.0.0\nModel: iPhone\n"
                        "Localized Model: iPhone\nIdentifier for Vender: -\n"),
              std::string::npos)
        << text;
    auto after = text.find("[info] [tests/core/LoggerTests.cpp:");
    ASSERT_NE(after, std::string::npos) << text;
    EXPECT_NE(text.find("TestBody() > after start\n", after), std::string::npos) << text;
    EXPECT_GT(after, block);
    EXPECT_NE(text.find("[error] [tests/core/LoggerTests.cpp:"), std::string::npos);
    EXPECT_EQ(text.find("before start"), std::string::npos);
    EXPECT_EQ(text.find("a debug line"), std::string::npos);
    EXPECT_NE(text.find("2024-05-01 08:30:00.000 [info]"), std::string::npos);  // the process clock's time
}

// A second start changes nothing in the output: one marker, one device block, and the "once" line
// written once, not twice.
TEST_F(LoggerTests, ASecondStartAddsNoSecondDestination) {
    Logger::start();
    Logger::start();
    log().info("once");
    std::string text = read(file());
    EXPECT_EQ(count(text, "> once\n"), 1u);
    EXPECT_EQ(count(text, "-- ** ** ** --"), 1u);
    EXPECT_EQ(count(text, "=== Device Information ==="), 1u);
}

TEST_F(LoggerTests, PastTwoMebibytesAtMostThreeArchivesRemain) {
    // Before start, the list holds only the current log file.
    EXPECT_EQ(Logger::getArchivedFileURLs(), std::vector<platform::URL>{Logger::logFileURL()});
    Logger::start();
    const std::string payload(1000, 'x');
    // 9000 lines of just over 1000 bytes each, about 9 MB in all, force several rotations.
    for (int i = 0; i < 9000; ++i) log().info([&] { return std::to_string(i) + " " + payload; });

    auto folder = file().parent_path();
    std::vector<platform::URL> expected{Logger::logFileURL()};
    for (int index = 1; index <= 3; ++index) {
        auto archive = folder / ("console." + std::to_string(index) + ".log");
        ASSERT_TRUE(std::filesystem::exists(archive)) << archive;
        EXPECT_LE(std::filesystem::file_size(archive), Logger::maxFileSize);
        // An archive is full when it is rotated: within 2000 bytes of maxFileSize, about two
        // lines' worth.
        EXPECT_GT(std::filesystem::file_size(archive), Logger::maxFileSize - 2000);
        expected.push_back(platform::URL::fileURL(archive));
    }
    // There is no fourth archive. Past three, older content is not kept.
    EXPECT_FALSE(std::filesystem::exists(folder / "console.4.log"));
    EXPECT_LE(std::filesystem::file_size(file()), Logger::maxFileSize);
    // The order is the current file first, then archives 1 to 3.
    EXPECT_EQ(Logger::getArchivedFileURLs(), expected);
    // Newest last line in the current file, newest archive just before it.
    EXPECT_NE(read(file()).find("> 8999 x"), std::string::npos);
    EXPECT_EQ(read(folder / "console.3.log").find("> 0 x"), std::string::npos);  // the oldest lines are gone
}

// The receipt file's name decides the levels. With no receipt or "receipt", info and above are
// written; "sandboxReceipt" adds debug lines.
TEST_F(LoggerTests, TestFlightBuildsAlsoWriteDebugLines) {
    struct Case {
        std::optional<const char*> receipt;
        bool writesDebug;
    } cases[] = {{std::nullopt, false}, {"receipt", false}, {"sandboxReceipt", true}};
    for (const auto& c : cases) {
        auto home = root() / c.receipt.value_or("none");
        auto resources = home / "app";
        std::filesystem::create_directories(resources / "StoreKit");
        if (c.receipt) std::ofstream(resources / "StoreKit" / *c.receipt) << "receipt";
        // Each case runs in a child process so the logger starts afresh with that case's container
        // and bundle. Otherwise the logger the earlier case started would carry over.
        testsupport::inChildProcess([&] {
            platform::Container::setRoot(home);
            platform::Bundle::setMain(platform::Bundle("app.dorvane", resources));
            Logger::start();
            log().debug("a debug line");
            log().info("an info line");
            return std::string();
        });
        std::string text = read(home / "group.app.dorvane" / "console.log");
        EXPECT_NE(text.find("an info line"), std::string::npos) << c.receipt.value_or("none");
        EXPECT_EQ(text.find("[debug]") != std::string::npos, c.writesDebug) << c.receipt.value_or("none");
    }
}

TEST_F(LoggerTests, TheLogAndItsArchivesArePrivateWhateverTheUmask) {
    // With umask 0, files would be created with whatever mode they ask for. The owner-only modes
    // checked below therefore come from the logger's own settings.
    mode_t previous = ::umask(0);
    Logger::start();
    const std::string payload(1000, 'x');
    // 5000 lines of about 1 KB, around 5 MB, rotate at least twice, leaving console.1.log and
    // console.2.log.
    for (int i = 0; i < 5000; ++i) log().info([&] { return std::to_string(i) + " " + payload; });
    ::umask(previous);

    auto folder = file().parent_path();
    auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    // The folder must be 0700 and each log file 0600.
    EXPECT_EQ(mode(folder), std::filesystem::perms::owner_all);
    // The fresh file opened after each rotation too.
    for (const auto& path : {file(), folder / "console.1.log", folder / "console.2.log"}) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(mode(path), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write) << path;
    }
}
