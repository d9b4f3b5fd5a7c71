#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "support/TestSupport.hpp"

using platform::PropertyList;
using platform::UserDefaults;

namespace {

class UserDefaultsTests : public testsupport::PlatformTest {};

// Runs body in a forked child; returns its exit status (0 when body returned true).
template <class Body>
pid_t spawn(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(UserDefaultsTests, StoresEveryTypeInTheSuiteFile) {
    auto suite = UserDefaults::suite("group.app.test");
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->path(), root() / "group.app.test/Library/Preferences/group.app.test.sqlite");
    std::map<std::string, PropertyList> values = {
        {"null", nullptr},       {"bool", false},
        {"int", -7},             {"real", 2.0},
        {"string", "ünïcode"},   {"date", platform::Date(3.5)},
        {"data", platform::Data{1, 0, 2}},
        {"array", platform::PlistArray{1, "a"}},
        {"dictionary", platform::PlistDictionary{{"k", 1.5}}},
    };
    for (const auto& [key, value] : values) ASSERT_TRUE(suite->set(key, value));
    EXPECT_TRUE(std::filesystem::exists(suite->path()));
    for (const auto& [key, value] : values) EXPECT_EQ(suite->object(key), value) << key;
    EXPECT_EQ(suite->dictionaryRepresentation(), values);
    EXPECT_EQ(suite->object("int")->type(), PropertyList::Type::integer);
    EXPECT_EQ(suite->object("real")->type(), PropertyList::Type::real);

    suite->set("int", 8);
    EXPECT_EQ(suite->object("int"), PropertyList(8));
    suite->removeObject("int");
    EXPECT_FALSE(suite->object("int"));
    EXPECT_FALSE(suite->object("never"));
}

TEST_F(UserDefaultsTests, StandardSuiteIsNamedAfterTheMainBundle) {
    platform::Bundle::setMain(platform::Bundle("app.dorvane", {}));
    auto standard = UserDefaults::standard();
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->suiteName(), "app.dorvane");
    EXPECT_NE(standard, UserDefaults::suite("group.app.dorvane"));
}

TEST_F(UserDefaultsTests, RefusesReservedAndPathLikeNames) {
    EXPECT_FALSE(UserDefaults::suite("NSGlobalDomain"));
    EXPECT_FALSE(UserDefaults::suite("../escape"));
    EXPECT_FALSE(UserDefaults::suite(""));
    EXPECT_EQ(UserDefaults::suite("a.b"), UserDefaults::suite("a.b"));
}

TEST_F(UserDefaultsTests, AnotherProcessSeesWritesAtOnce) {
    auto suite = UserDefaults::suite("group.app.test");
    suite->set("fromParent", "hello");
    pid_t child = spawn([&] {
        auto childSuite = UserDefaults::suite("group.app.test");
        bool sawParent = childSuite->object("fromParent") == PropertyList("hello");
        childSuite->set("fromChild", 42);
        return sawParent;
    });
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_EQ(suite->object("fromChild"), PropertyList(42));
}

TEST_F(UserDefaultsTests, ConcurrentWritersOfDifferentKeysLoseNothing) {
    auto suite = UserDefaults::suite("group.app.test");
    suite->set("ready", true);
    constexpr int kWrites = 300;
    auto writer = [](const std::string& prefix) {
        return spawn([prefix] {
            auto s = UserDefaults::suite("group.app.test");
            for (int i = 0; i < kWrites; ++i)
                if (!s->set(prefix + std::to_string(i), i)) return false;
            return true;
        });
    };
    pid_t a = writer("a");
    pid_t b = writer("b");
    for (int i = 0; i < kWrites; ++i) ASSERT_TRUE(suite->set("p" + std::to_string(i), i));
    EXPECT_EQ(waitFor(a), 0);
    EXPECT_EQ(waitFor(b), 0);
    auto all = suite->dictionaryRepresentation();
    EXPECT_EQ(all.size(), 3u * kWrites + 1);
    for (const char* prefix : {"a", "b", "p"})
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(all[prefix + std::to_string(i)], PropertyList(i)) << prefix << i;
}

TEST_F(UserDefaultsTests, ProcessKilledMidWritesLeavesCommittedValues) {
    auto suite = UserDefaults::suite("group.app.test");
    suite->set("before", "kept");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        auto s = UserDefaults::suite("group.app.test");
        for (int i = 0;; ++i) {
            // Each key is committed before its number is reported.
            s->set("k" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
            s->set("counter", i);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(fds[1]);
    int last = -1;
    while (last < 150) ASSERT_EQ(read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    kill(child, SIGKILL);
    int status;
    waitpid(child, &status, 0);
    int more;
    while (read(fds[0], &more, sizeof more) == sizeof more) last = more;
    close(fds[0]);

    auto all = suite->dictionaryRepresentation();
    EXPECT_EQ(all["before"], PropertyList("kept"));
    for (int i = 0; i <= last; ++i)
        EXPECT_EQ(all["k" + std::to_string(i)], PropertyList(std::string(200, static_cast<char>('a' + i % 26))));
    EXPECT_GE(all["counter"].integerValue().value_or(-1), last);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(suite->path().c_str(), &db), SQLITE_OK);
    std::string check;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &check, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(check, "ok");
}

TEST_F(UserDefaultsTests, UnreadableFolderIsLoggedNotThrown) {
    std::filesystem::create_directories(root() / "group.app.broken/Library");
    // A file where the preferences folder should be.
    { std::ofstream(root() / "group.app.broken/Library/Preferences") << "x"; }
    auto suite = UserDefaults::suite("group.app.broken");
    EXPECT_FALSE(suite->set("k", 1));
    EXPECT_FALSE(suite->object("k"));
    EXPECT_FALSE(logged.empty());
}

TEST_F(UserDefaultsTests, FailedWritesOfEverySuiteAreCountedForTheProcess) {
    // Nothing an earlier case failed to write counts here.
    EXPECT_EQ(UserDefaults::writeFailureCount(), 0u);
    auto refusing = UserDefaults::suite("group.app.refusing");
    ASSERT_TRUE(refusing->set("k", 1));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(refusing->path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuseEveryInsert BEFORE INSERT ON preferences"
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto other = UserDefaults::suite("app.other");

    EXPECT_FALSE(refusing->set("a", 1));
    EXPECT_TRUE(other->set("a", 1));
    EXPECT_FALSE(refusing->set("b", 2));
    EXPECT_FALSE(other->set("\xff", 1));
    EXPECT_EQ(UserDefaults::writeFailureCount(), 3u);
    const std::string refused = refusing->path().string() + ": refused";
    const std::optional<std::string> expected[] = {
        refused, refused, other->path().string() + ": the key is not valid UTF-8", {}};
    for (std::uint64_t count = 0; count < std::size(expected); ++count)
        EXPECT_EQ(UserDefaults::firstWriteFailureAfter(count), expected[count]) << "after " << count;
}
