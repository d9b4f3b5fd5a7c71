#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <unordered_set>

#include <gtest/gtest.h>

#include "platform/foundation/UUID.hpp"

using platform::UUID;

TEST(UUIDTests, MadeUUIDsAreUpperCaseVersion4AndDistinct) {
    const std::regex canonical("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string text = UUID::make().uuidString();
        ASSERT_TRUE(std::regex_match(text, canonical)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(UUIDTests, StringRoundTripsAndAcceptsEitherCase) {
    UUID made = UUID::make();
    EXPECT_EQ(UUID::fromString(made.uuidString()), made);

    auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(lower, UUID::fromString("E621E1F8-C36C-495a-93FC-0C247A3E6E5F"));
    EXPECT_EQ(lower->bytes()[0], 0xE6);
    EXPECT_EQ(lower->bytes()[15], 0x5F);
    EXPECT_NE(*lower, UUID());
    EXPECT_EQ(UUID().uuidString(), "00000000-0000-0000-0000-000000000000");
}

TEST(UUIDTests, MalformedTextIsRefused) {
    for (const char* text : {
             "",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",    // one digit short
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",  // one digit long
             "E621E1F8C36C-495A-93FC-0C247A3E6E5F0",   // dash missing
             "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",   // dash misplaced
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",   // not hexadecimal
             "{621E1F8-C36C-495A-93FC-0C247A3E6E5F}",  // braces
             "E621E1F8 C36C 495A 93FC 0C247A3E6E5F",
         }) {
        EXPECT_FALSE(UUID::fromString(text)) << text;
    }
}

TEST(UUIDTests, HashSpreadsDistinctValues) {
    std::unordered_set<UUID> set;
    for (int i = 0; i < 100; ++i) set.insert(UUID::make());
    EXPECT_EQ(set.size(), 100u);
    UUID one = *set.begin();
    EXPECT_EQ(set.count(*UUID::fromString(one.uuidString())), 1u);
}

// The system runs as several processes; a child forked from a parent must not
// repeat the parent's identifiers.
TEST(UUIDTests, ForkedProcessMakesDifferentUUIDs) {
    UUID::make();  // any per-process state is set up before the fork
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string text = UUID::make().uuidString();
        ssize_t written = write(pipeEnds[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    std::string parentText = UUID::make().uuidString();
    close(pipeEnds[1]);
    char buffer[64] = {};
    ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 36);
    EXPECT_NE(std::string(buffer, 36), parentText);
}
