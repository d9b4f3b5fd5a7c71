#include <gtest/gtest.h>

#include "platform/foundation/URL.hpp"
#include "support/TestSupport.hpp"

using platform::URL;
using platform::URLQueryItem;

TEST(URLTests, SplitsAnAbsoluteURLIntoItsParts) {
    auto url = URL::fromString("dorvane://x-callback-url/start-focus?tagId=A%20B&flag#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "dorvane");
    EXPECT_EQ(url->host(), "x-callback-url");
    EXPECT_EQ(url->path(), "/start-focus");
    EXPECT_EQ(url->lastPathComponent(), "start-focus");
    EXPECT_EQ(url->query(), "tagId=A%20B&flag");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->queryItems(), (std::vector<URLQueryItem>{{"tagId", "A B"}, {"flag", std::nullopt}}));

    auto bare = URL::fromString("dorvane://");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host(), "");
    EXPECT_FALSE(bare->query());
    EXPECT_FALSE(bare->queryItems());
    EXPECT_EQ(URL::fromString("a:b?")->queryItems(), std::vector<URLQueryItem>{});
}

TEST(URLTests, RejectsTextThatIsNoURL) {
    for (const char* text : {"", "no-scheme", "1x://a", "a b://c", "dorvane://x/a b", "dorvane://x/%zz",
                             "dorvane://x/%4", "dorvane://x/#a#b", "dorvane://x/\xC3\xA9", "dorvane://x/<>"})
        EXPECT_FALSE(URL::fromString(text)) << text;
}

TEST(URLTests, EncodedQueryValuesReadBackExactly) {
    for (std::string value : {"a&b=c", "#frag?", "100%", "two words", "ünï", "plain-id_1.2~", "x+y/z:@!$'()*,;"}) {
        std::string text = "s://h/p?k=" + URL::percentEncodeQueryComponent(value) + "&next=1";
        auto url = URL::fromString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->queryItems(), (std::vector<URLQueryItem>{{"k", value}, {"next", "1"}})) << text;
    }
    // Characters that cannot end or add a pair are left as they are.
    EXPECT_EQ(URL::percentEncodeQueryComponent("A-1.b_c~d+e/f:g"), "A-1.b_c~d+e/f:g");
    EXPECT_EQ(URL::percentEncodeQueryComponent("a b&c=d#e?f%"), "a%20b%26c%3Dd%23e%3Ff%25");
}

TEST(URLTests, FileURLsKeepTheirPath) {
    auto url = URL::fileURL("/tmp/some dir/console.log");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.absoluteString(), "file:///tmp/some%20dir/console.log");
    EXPECT_EQ(url.filePath(), std::filesystem::path("/tmp/some dir/console.log"));
    EXPECT_EQ(url.lastPathComponent(), "console.log");
    EXPECT_TRUE(URL::fromString(url.absoluteString()));
}
