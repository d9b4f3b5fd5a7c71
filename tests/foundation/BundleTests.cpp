/*
 * Exercises Bundle's localized string lookup across .lproj folders and the StringsTable parser
 * behind it. Also covers resource, image and font paths confined to the resource folder, and the
 * main bundle and identifier registry. The fixture writes files under root()/Resources and makes
 * en the preferred language before each test. Preferred languages are read when a lookup runs, not
 * when the Bundle is built: the fallback test changes them on an existing Bundle and gets
 * different results.
 */
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using platform::Bundle;
using platform::StringsTable;
using platform::SystemInfo;

namespace {

class BundleTests : public testsupport::PlatformTest {
protected:
    // The base SetUp runs before root() is used here. English then stays the preferred language
    // for every test in this fixture unless a test sets another.
    void SetUp() override {
        PlatformTest::SetUp();
        resources = root() / "Resources";
        std::filesystem::create_directories(resources);
        SystemInfo::setPreferredLanguages({"en"});
    }

    void write(const std::filesystem::path& relative, const std::string& contents) {
        auto path = resources / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode writes the bytes exactly as given, so UTF-8 text and embedded newlines reach
        // the parser unchanged.
        std::ofstream(path, std::ios::binary) << contents;
    }

    Bundle bundle() const { return Bundle("app.dorvane.test", resources); }

    std::filesystem::path resources;
};

using Entries = std::map<std::string, std::string>;

}  // namespace

TEST_F(BundleTests, LanguagesFallBackFromRegionToLanguageToEnglishToBase) {
    write("de-DE.lproj/Localizable.strings", R"("a" = "a de-DE";)");
    write("de.lproj/Localizable.strings", R"("a" = "a de"; "b" = "b de";)");
    write("en.lproj/Localizable.strings", R"("a" = "a en"; "b" = "b en"; "c" = "c en";)");
    write("Base.lproj/Localizable.strings", R"("a" = "a base"; "d" = "d base";)");
    write("fr.lproj/Localizable.strings", R"("a" = "a fr";)");

    SystemInfo::setPreferredLanguages({"de-DE"});
    Bundle b = bundle();
    // The lookup falls back key by key. a comes from de-DE; b comes from de because de-DE lacks
    // it; c comes only from en; d comes only from Base.
    EXPECT_EQ(b.localizedString("a"), "a de-DE");
    EXPECT_EQ(b.localizedString("b"), "b de");
    EXPECT_EQ(b.localizedString("c"), "c en");
    EXPECT_EQ(b.localizedString("d"), "d base");

    // The first preferred language that has the key wins.
    SystemInfo::setPreferredLanguages({"fr-CA", "de-DE"});
    // fr-CA has no folder, but fr supplies a. For b, fr has no entry, so the search moves on to
    // de-DE and then de before it would try en.
    EXPECT_EQ(b.localizedString("a"), "a fr");
    EXPECT_EQ(b.localizedString("b"), "b de");

    SystemInfo::setPreferredLanguages({"ja"});
    // ja has no folder at all, so en answers ahead of Base.
    EXPECT_EQ(b.localizedString("a"), "a en");
}

TEST_F(BundleTests, MissingKeyReadsAsFallbackValueElseKey) {
    write("en.lproj/Localizable.strings", R"("known" = "Known";)");
    Bundle b = bundle();
    EXPECT_EQ(b.localizedString("known", "Ignored"), "Known");
    EXPECT_EQ(b.localizedString("Unknown key"), "Unknown key");
    EXPECT_EQ(b.localizedString("Unknown key", "Fallback"), "Fallback");
    // An empty fallback counts as no fallback, so the key itself is returned.
    EXPECT_EQ(b.localizedString("Unknown key", ""), "Unknown key");
}

TEST_F(BundleTests, TablesAreSeparate) {
    write("en.lproj/Localizable.strings", R"("title" = "App";)");
    write("en.lproj/Widgets.strings", R"("title" = "Widget";)");
    Bundle b = bundle();
    EXPECT_EQ(b.localizedString("title"), "App");
    // The third argument names a table file without its .strings suffix. An unknown table gives
    // back the key.
    EXPECT_EQ(b.localizedString("title", std::nullopt, "Widgets"), "Widget");
    EXPECT_EQ(b.localizedString("title", std::nullopt, "Missing"), "title");
    // A table name that climbs out of the .lproj folder is refused and gives back the key, even
    // though the file it points at exists.
    EXPECT_EQ(b.localizedString("title", std::nullopt, "../en.lproj/Widgets"), "title");
}

TEST_F(BundleTests, MalformedFileKeepsEntriesBeforeTheFaultAndIsReportedOnce) {
    write("en.lproj/Localizable.strings", R"("later" = "Later in English";)");
    write("de.lproj/Localizable.strings", "\"early\" = \"Früh\";\n\"later\" = \"Später\"\n\"last\" = \"x\";\n");
    SystemInfo::setPreferredLanguages({"de"});
    Bundle b = bundle();
    EXPECT_EQ(b.localizedString("early"), "Früh");
    EXPECT_EQ(b.localizedString("later"), "Later in English");
    Bundle copy = b;  // copies share the parsed tables
    EXPECT_EQ(copy.localizedString("early"), "Früh");
    // Only one message is logged after lookups through both b and its copy, so the faulty table is
    // not reported again on later reads.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("de.lproj/Localizable.strings"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("line 3"), std::string::npos) << logged[0];
}

TEST_F(BundleTests, ConcurrentLookupsParseEachTableOnce) {
    write("en.lproj/Localizable.strings", "\"k\" = \"v\";\n\"broken\" = ;");
    Bundle b = bundle();
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    // Eight threads make 100 lookups each, 800 in all, on one Bundle whose English table breaks
    // after k. Every read must still see v, and the break must be logged once, however the first
    // lookups race.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                if (b.localizedString("k") != "v") ++wrong;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(logged.size(), 1u);
}

TEST(StringsTableTests, ReadsEscapesCommentsAndBareTokens) {
    struct Case {
        std::string text;
        Entries expected;
    };
    // The cases cover escaped quotes and backslashes and control escapes. They include \U escapes,
    // among them a surrogate pair joined into one character and a lone high surrogate followed by
    // x. They also include raw UTF-8, comments between any two tokens, and unquoted tokens. The
    // rest are a key with no value that maps to itself, leading bytes skipped in the bom case, a
    // newline inside quotes, a repeated key where the later value wins, and a text of only
    // comments.
    for (const auto& c : std::vector<Case>{
             {R"("quote" = "say \"hi\"";)", {{"quote", "say \"hi\""}}},
             {R"("slash" = "a\\b";)", {{"slash", "a\\b"}}},
             {R"("controls" = "1\n2\t3\r";)", {{"controls", "1\n2\t3\r"}}},
             {R"("accent" = "caf\U00E9 \u00FC";)", {{"accent", "café ü"}}},
             {R"("emoji" = "\UD83D\UDE00";)", {{"emoji", "😀"}}},
             {R"("lone" = "\UD83Dx";)", {{"lone", "\xEF\xBF\xBDx"}}},
             {"\"utf8\" = \"Grüße 👋\";", {{"utf8", "Grüße 👋"}}},
             {"/* header */\n// line comment\n\"a\" /* mid */ = // tail\n \"b\"; // end", {{"a", "b"}}},
             {"bare_key.1-x = bare_value;", {{"bare_key.1-x", "bare_value"}}},
             {R"("same";)", {{"same", "same"}}},
             {"\xEF\xBB\xBF\"bom\" = \"ok\";", {{"bom", "ok"}}},
             {"\"multi\" = \"line one\nline two\";", {{"multi", "line one\nline two"}}},
             {R"("k" = "1"; "k" = "2";)", {{"k", "2"}}},
             {"  \n/* only comments */ // here", {}},
         }) {
        StringsTable table = StringsTable::parse(c.text);
        EXPECT_FALSE(table.error) << c.text << ": " << table.error.value_or("");
        EXPECT_EQ(table.entries, c.expected) << c.text;
    }
}

TEST(StringsTableTests, MalformedTextKeepsWhatCameBeforeTheFault) {
    struct Case {
        std::string text;
        const char* errorPart;
    };
    for (const auto& c : std::vector<Case>{
             {"\"ok\" = \"1\";\n\"open\" = \"never closed;", "line 2: unterminated string"},
             {"\"ok\" = \"1\";\n/* open comment", "line 2: unterminated comment"},
             {"\"ok\" = \"1\";\n\"bad\" = \"\\U12G4\";", "line 2: \\U needs four hexadecimal digits"},
             {"\"ok\" = \"1\";\n\"bad\" = \"\\U12", "line 2: \\U needs four"},
             {"\"ok\" = \"1\";\n\"novalue\" = ;", "line 2: unexpected character ';'"},
             {"\"ok\" = \"1\";\n\"nosemicolon\" = \"x\"", "line 2: expected ';'"},
             {"\"ok\" = \"1\";\n@\"objc\" = \"x\";", "line 2: unexpected character '@'"},
             {"\"ok\" = \"1\";\n\"key\" =", "line 2: unexpected end of file"},
             {"\"ok\" = \"1\";\n\"trailing\\", "line 2: unterminated string"},
         }) {
        StringsTable table = StringsTable::parse(c.text);
        ASSERT_TRUE(table.error) << c.text;
        EXPECT_NE(table.error->find(c.errorPart), std::string::npos) << *table.error;
        EXPECT_EQ(table.entries, (Entries{{"ok", "1"}})) << c.text;
    }
}

TEST_F(BundleTests, ResourcePathsStayInsideTheResourceFolder) {
    write("icon.png", "png");
    write("notes", "plain");
    write("Images/badge.png", "png");
    std::ofstream(root() / "secret.png") << "outside";
    std::filesystem::create_directories(resources / "Folder");
    Bundle b = bundle();

    EXPECT_EQ(b.pathForResource("icon", "png"), resources / "icon.png");
    // The extension may be given with or without its leading dot. An empty extension looks for the
    // bare file name.
    EXPECT_EQ(b.pathForResource("icon", ".png"), resources / "icon.png");
    EXPECT_EQ(b.pathForResource("notes", ""), resources / "notes");
    EXPECT_EQ(b.pathForResource("missing", "png"), std::nullopt);
    EXPECT_EQ(b.pathForResource("Folder", ""), std::nullopt);  // a folder is no resource
    EXPECT_EQ(b.pathForImage("icon"), resources / "icon.png");
    // pathForImage also finds images in subfolders such as Images. pathForResource instead refuses
    // any name containing a slash, as the loop below shows.
    EXPECT_EQ(b.pathForImage("badge"), resources / "Images" / "badge.png");

    using namespace std::string_view_literals;
    // Names that climb upward, contain a slash, are absolute, hold an embedded NUL or are empty
    // give no path for either lookup. The sv literals keep the NUL inside the name. secret.png
    // exists just outside the resource folder, so a leak would show up as a found path.
    for (std::string_view name : {"../secret"sv, ".."sv, "Images/badge"sv, "/etc/passwd"sv, "icon\0x"sv, ""sv}) {
        EXPECT_EQ(b.pathForResource(name, "png"), std::nullopt) << name;
        EXPECT_EQ(b.pathForImage(name), std::nullopt) << name;
    }
    // The extension is checked as well: a slash or .. inside it is refused.
    EXPECT_EQ(b.pathForResource("..", "/secret.png"), std::nullopt);
    EXPECT_EQ(b.pathForResource("icon", "png/../../secret.png"), std::nullopt);
}

TEST_F(BundleTests, FontsAreFoundAnywhereBelow) {
    write("Fonts/Rounded.ttf", "font");
    write("deep/er/Mono.OTF", "font");
    write("Collection.ttc", "font");
    write("Fonts/readme.txt", "text");
    // Fonts are matched by the ttf, otf and ttc extensions in any letter case and at any depth,
    // while readme.txt is skipped. The list comes back in ascending path order.
    EXPECT_EQ(bundle().fontPaths(),
              (std::vector<std::filesystem::path>{resources / "Collection.ttc", resources / "Fonts/Rounded.ttf",
                                                  resources / "deep/er/Mono.OTF"}));
}

TEST_F(BundleTests, MainBundleDefaultsToHostWithoutResourcesUntilSet) {
    write("en.lproj/Localizable.strings", R"("hello" = "Hello!";)");
    // Before setMain is called, main() is a host bundle with an empty resource path. The strings
    // file written above is therefore not reached, and lookups return the key.
    const Bundle& host = Bundle::main();
    EXPECT_EQ(host.identifier(), "app.dorvane.host");
    EXPECT_TRUE(host.resourcePath().empty());
    EXPECT_EQ(host.localizedString("hello"), "hello");
    EXPECT_EQ(host.pathForImage("icon"), std::nullopt);
    EXPECT_TRUE(host.fontPaths().empty());
    EXPECT_EQ(Bundle::forIdentifier("app.dorvane.host"), host);

    // setMain replaces the main bundle. The host identifier then no longer resolves, while the new
    // bundle resolves by its identifier.
    Bundle::setMain(bundle());
    EXPECT_EQ(Bundle::main().identifier(), "app.dorvane.test");
    EXPECT_EQ(Bundle::main().localizedString("hello"), "Hello!");
    EXPECT_EQ(host.identifier(), "app.dorvane.host");  // the earlier reference is still good
    EXPECT_EQ(Bundle::forIdentifier("app.dorvane.test"), bundle());
    EXPECT_EQ(Bundle::forIdentifier("app.dorvane.host"), std::nullopt);
}

TEST_F(BundleTests, RegisteredBundlesAreFoundByIdentifier) {
    EXPECT_EQ(Bundle::forIdentifier("app.dorvane.widgets"), std::nullopt);
    Bundle widgets("app.dorvane.widgets", resources / "widgets");
    Bundle::registerBundle(widgets);
    EXPECT_EQ(Bundle::forIdentifier("app.dorvane.widgets"), widgets);
    Bundle replacement("app.dorvane.widgets", resources / "other");
    // Registering a second bundle under the same identifier replaces the first, as the changed
    // resource path shows.
    Bundle::registerBundle(replacement);
    EXPECT_EQ(Bundle::forIdentifier("app.dorvane.widgets")->resourcePath(), resources / "other");
}

TEST_F(BundleTests, ShippedResourcesAreFoundBesideTheRunningProgram) {
    // This program runs from a folder of the build tree, which lays the resource
    // folders out at its top as an installed tree does above bin/.
    auto program = std::filesystem::read_symlink("/proc/self/exe");
    // The shipped resource path is expected at <prefix>/share/<identifier>, where the prefix is an
    // ancestor folder of the running program.
    auto kestrune = Bundle::shippedResourcePath("app.dorvane.Kestrune");
    ASSERT_FALSE(kestrune.empty());
    EXPECT_EQ(kestrune.filename(), "app.dorvane.Kestrune");
    EXPECT_EQ(kestrune.parent_path().parent_path().filename(), "share");
    EXPECT_TRUE(program.string().starts_with(kestrune.parent_path().parent_path().parent_path().string()));
    EXPECT_TRUE(std::filesystem::is_regular_file(kestrune / "Info.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Bundle::shippedResourcePath("app.dorvane.Mirrowel") / "en.lproj" /
                                                 "Localizable.strings"));

    // An unknown identifier, an empty one, and identifiers containing .. or a slash all give an
    // empty path.
    for (const char* identifier : {"app.dorvane.Nothing", "", "..", "../dorvane/app.dorvane.Kestrune", "a/b"})
        EXPECT_TRUE(Bundle::shippedResourcePath(identifier).empty()) << identifier;
}
