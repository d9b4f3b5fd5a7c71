#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "catalogues/apps/Account.hpp"
#include "catalogues/apps/CorvennaBundle.hpp"
#include "catalogues/apps/CorvennaText.hpp"
#include "catalogues/apps/Product.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using namespace dorvane;
using Platform = Product::Platform;

namespace {
using AppCatalogueTests = testsupport::PlatformTest;

std::string urlText(const std::optional<platform::URL>& url) {
    return url ? url->absoluteString() : "none";
}

// The catalogue's entries in their order, each by its raw value.
std::vector<Product> allEntries() {
    std::vector<Product> all;
    for (const char* raw : {"dorvane", "pendrick", "lumisk", "orrowine", "brackfell", "quessaly", "tamberlow",
                            "wystrel", "calvaro", "miraduneNotes", "hesket", "pendrickVP", "lumiskVP", "tamberlowVP",
                            "miraduneNotesVP"}) {
        auto product = Product::fromRawValue(raw);
        EXPECT_TRUE(product) << raw;
        if (product) all.push_back(*product);
    }
    return all;
}

template <class T>
concept listsAllEntries = requires { T::entries(); } || requires { T::allCases(); };
}  // namespace

TEST_F(AppCatalogueTests, OffersNoListOfAllEntries) {
    EXPECT_FALSE(listsAllEntries<Product>);
}

TEST_F(AppCatalogueTests, FifteenEntriesElevenAppsThenFourVisionProEditions) {
    const auto all = allEntries();
    ASSERT_EQ(all.size(), 15u);
    std::set<std::string> raw, ids, stems;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& product = all[i];
        EXPECT_EQ(Product::fromRawValue(product.rawValue()), product);
        EXPECT_TRUE(raw.insert(product.rawValue()).second);
        EXPECT_TRUE(stems.insert(product.keyStem()).second);
        auto id = product.trackId();
        ASSERT_TRUE(id);
        EXPECT_EQ(id->size(), 10u);
        EXPECT_EQ(id->find_first_not_of("0123456789"), std::string::npos);
        EXPECT_TRUE(ids.insert(*id).second);
        const bool visionPro = i >= 11;
        EXPECT_EQ(product.supportedPlatform(), visionPro ? std::vector<Platform>{Platform::visionPro}
                                                         : (std::vector<Platform>{Platform::iPhone, Platform::iPad}));
        // Every entry has its texts in English, its icon and a download link.
        EXPECT_NE(product.title(), product.keyStem() + ".Title") << product.rawValue();
        EXPECT_NE(product.subtitle(), product.keyStem() + ".Subtitle") << product.rawValue();
        EXPECT_NE(product.description(), product.keyStem() + ".Description") << product.rawValue();
        EXPECT_TRUE(product.icon100()) << product.rawValue();
        EXPECT_TRUE(product.urlForDownload(std::nullopt)) << product.rawValue();
        EXPECT_EQ(product.urlForReview().has_value(), !visionPro) << product.rawValue();
    }
}

TEST_F(AppCatalogueTests, ThisProductsOwnEntry) {
    auto own = Product::fromRawValue("dorvane");
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, Product::dorvane());
    EXPECT_FALSE(Product::fromRawValue("Dorvane"));
    EXPECT_FALSE(Product::fromRawValue(""));
    EXPECT_EQ(own->keyStem(), "Dorvane");
    EXPECT_EQ(own->title(), "Dorvane");
    EXPECT_EQ(urlText(own->urlScheme()), "dorvane://");
    EXPECT_EQ(own->icon100()->pixelWidth(), 100);
}

TEST_F(AppCatalogueTests, StoreLinks) {
    const auto own = Product::dorvane();
    const std::string id = *own.trackId();
    EXPECT_EQ(urlText(own.urlForDownload(std::nullopt)),
              "itms-apps://apps.dorvane.app/app/id" + id + "?pt=dorvane-maker&ct&mt=8");
    auto items = own.urlForDownload(std::nullopt)->queryItems().value();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (platform::URLQueryItem{"pt", "dorvane-maker"}));
    EXPECT_EQ(items[1], (platform::URLQueryItem{"ct", std::nullopt}));
    EXPECT_EQ(items[2], (platform::URLQueryItem{"mt", "8"}));
    // A campaign token is carried as a value, escaped where it must be.
    EXPECT_EQ(urlText(own.urlForDownload("spring sale&more")),
              "itms-apps://apps.dorvane.app/app/id" + id + "?pt=dorvane-maker&ct=spring%20sale%26more&mt=8");
    EXPECT_EQ(own.urlForDownload("spring sale&more")->queryItems()->at(1),
              (platform::URLQueryItem{"ct", "spring sale&more"}));
    EXPECT_EQ(urlText(own.urlForReview()), "https://apps.dorvane.app/app/id" + id + "?action=write-review");
}

TEST_F(AppCatalogueTests, VisionProEditionsShareTheTitleAndIconOfTheirBaseApp) {
    struct Pair {
        const char* base;
        const char* edition;
        const char* scheme;
    };
    for (const auto& pair :
         {Pair{"pendrick", "pendrickVP", "pendrick-vp://"}, Pair{"tamberlow", "tamberlowVP", "tamberlow://"},
          Pair{"miraduneNotes", "miraduneNotesVP", "miradune-notes-vp://"}}) {
        auto base = Product::fromRawValue(pair.base).value();
        auto edition = Product::fromRawValue(pair.edition).value();
        EXPECT_EQ(edition.title(), base.title());
        EXPECT_EQ(edition.icon100()->pixels(), base.icon100()->pixels());
        EXPECT_NE(edition.subtitle(), base.subtitle());
        EXPECT_NE(edition.description(), base.description());
        EXPECT_EQ(urlText(edition.urlScheme()), pair.scheme);
        EXPECT_FALSE(edition.urlForReview());
    }
    EXPECT_EQ(Product::fromRawValue("miraduneNotes")->title(), "Miradune Notes");
}

TEST_F(AppCatalogueTests, OnlyOneEntryHasNoScheme) {
    int without = 0;
    for (const auto& product : allEntries())
        if (!product.urlScheme()) {
            ++without;
            EXPECT_EQ(product.rawValue(), "hesket");
        }
    EXPECT_EQ(without, 1);
}

TEST_F(AppCatalogueTests, ContactChannels) {
    EXPECT_EQ(Account::mail().name(), "Mail");
    EXPECT_EQ(urlText(Account::mail().url()), "mailto://feedback@dorvane.app");
    EXPECT_EQ(urlText(Account::weibo().url()), "https://dorvane.app/profiles/weibo");
    EXPECT_EQ(urlText(Account::twitter().url()), "https://dorvane.app/profiles/twitter");
    EXPECT_EQ(Account::twitter().name(), "Twitter");
    EXPECT_EQ(WeChatOfficialAccount::label(), "WeChat official account");
    EXPECT_EQ(&WeChatUserGroup::action(), &WeChatUserGroup::action());  // read once
    EXPECT_EQ(WeChatUserGroup::message("focus"),
              "Follow our WeChat official account and send \"focus\" to join the user group.");
}

TEST_F(AppCatalogueTests, BorderColoursDifferByAppearance) {
    auto light = Product::iconBorderColor(false);
    auto dark = Product::iconBorderColor(true);
    EXPECT_NE(light, dark);
    EXPECT_NE(light.light(), platform::Color::clear());
    EXPECT_EQ(CorvennaText::color("no.such.colour").light(), platform::Color::clear());
    EXPECT_FALSE(CorvennaText::image("no.such.icon"));
}

TEST_F(AppCatalogueTests, WithoutTheStringsBundleTextsComeFromTheMainBundleOrAreTheKey) {
    // The library's bundle without resources; a main bundle that knows one key.
    platform::Bundle::registerBundle(platform::Bundle(MyBundle::libraryBundleIdentifier(), ""));
    testsupport::TemporaryDirectory main;
    std::filesystem::create_directories(main.path() / "en.lproj");
    {
        std::ofstream table(main.path() / "en.lproj" / "Corvenna.strings");
        table << "\"Dorvane.Title\" = \"Dorvane (main)\";\n";
    }
    platform::Bundle::setMain(platform::Bundle("app.dorvane.host", main.path()));
    EXPECT_FALSE(MyBundle::stringsBundle());
    EXPECT_EQ(Product::dorvane().title(), "Dorvane (main)");
    EXPECT_EQ(Product::dorvane().subtitle(), "Dorvane.Subtitle");
    EXPECT_EQ(Account::weibo().name(), "Weibo");
    EXPECT_FALSE(Product::dorvane().icon100());
    platform::Bundle::setMain(platform::Bundle("app.dorvane.host", ""));
}
