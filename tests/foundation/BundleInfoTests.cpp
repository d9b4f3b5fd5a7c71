/*
 * Checks that BundleInfo reads a bundle's Info.json into a dictionary, merges localized
 * InfoPlist.strings values according to the preferred languages, and picks a receipt file. Each
 * test writes files under root() / "res" through write() and then builds a fresh Bundle with
 * bundle(), so each lookup sees only the files written up to that point.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/BundleInfo.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using platform::Bundle;
using platform::BundleInfo;
using platform::PropertyList;

namespace {

class BundleInfoTests : public testsupport::PlatformTest {
protected:
    // Missing parent folders are created first, because the relative path may name a subfolder
    // such as an .lproj folder. The stream truncates the file and closes at the end of the
    // statement, so a second write to the same path replaces the earlier text.
    void write(const std::filesystem::path& relative, const std::string& text) {
        auto path = root() / "res" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    Bundle bundle() const { return Bundle("app.dorvane", root() / "res"); }
};

}  // namespace

TEST_F(BundleInfoTests, ReadsTheInformationDictionary) {
    // Before any Info.json exists, and for a bundle whose resource path is empty, the dictionary
    // comes back empty rather than failing.
    EXPECT_TRUE(BundleInfo::infoDictionary(bundle()).empty());
    EXPECT_TRUE(BundleInfo::infoDictionary(Bundle("x", {})).empty());
    write("Info.json",
          R"({"CFBundleVersion": "412", "CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["a", "b"]}}})");
    auto info = BundleInfo::infoDictionary(bundle());
    EXPECT_EQ(info.at("CFBundleVersion"), PropertyList("412"));
    EXPECT_EQ(info.at("CFBundleIcons").dictionaryValue()->at("CFBundlePrimaryIcon").dictionaryValue()->size(), 1u);

    // A top-level JSON array is not a dictionary, and unparsable text is not JSON. Both read as an
    // empty dictionary, and by the end of the test exactly two messages are expected in logged.
    write("Info.json", "[1, 2]");
    EXPECT_TRUE(BundleInfo::infoDictionary(bundle()).empty());
    write("Info.json", "{broken");
    EXPECT_TRUE(BundleInfo::infoDictionary(bundle()).empty());
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(BundleInfoTests, LocalizedValuesFollowThePreferredLanguages) {
    write("en.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"Dorvane\";");
    write("de.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"Dorvane DE\";");
    platform::SystemInfo::setPreferredLanguages({"de-AT"});
    EXPECT_EQ(BundleInfo::localizedInfoDictionary(bundle()).at("CFBundleDisplayName"), PropertyList("Dorvane DE"));
    platform::SystemInfo::setPreferredLanguages({"fr"});
    EXPECT_EQ(BundleInfo::localizedInfoDictionary(bundle()).at("CFBundleDisplayName"), PropertyList("Dorvane"));
    platform::SystemInfo::reset();
}

TEST_F(BundleInfoTests, TheReceiptNamesTheKindOfBuild) {
    // With no receipt file the URL is absent. Once sandboxReceipt exists it is preferred over
    // receipt, so the file's name tells which kind of build is running.
    EXPECT_FALSE(BundleInfo::appStoreReceiptURL(bundle()));
    write("StoreKit/receipt", "r");
    EXPECT_EQ(BundleInfo::appStoreReceiptURL(bundle())->lastPathComponent(), "receipt");
    write("StoreKit/sandboxReceipt", "r");
    EXPECT_EQ(BundleInfo::appStoreReceiptURL(bundle())->lastPathComponent(), "sandboxReceipt");
}
