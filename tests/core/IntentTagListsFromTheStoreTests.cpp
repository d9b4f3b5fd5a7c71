// The tag options of the intent handlers as the store publishes the tag lists:
// the intent list without the default and archived tags, the widget list with
// the default tags flagged and without the archived ones.
#include "DatabaseFacadeTestSupport.hpp"
#include "core/Intents/LockScreenIntentHandler.hpp"
#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "core/Modules/Database/DatabaseTags.hpp"
#include "core/Statistics/WidgetDatabaseRefresh.hpp"
#include "shared/WidgetDatabase.hpp"

namespace Database = dorvane::Database;
using namespace dorvane;

namespace {

class IntentTagListsFromTheStoreTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
        Database::setupStoreData();  // the default tags "default", "working" and "studying"
    }
    template <class T>
    static std::vector<std::string> ids(const std::optional<platform::INObjectCollection<T>>& options) {
        std::vector<std::string> texts;
        if (options)
            for (const auto& option : options->allItems()) texts.push_back(option.identifier().value_or("-"));
        return texts;
    }
};

}  // namespace

TEST_F(IntentTagListsFromTheStoreTests, ArchivedTagsAreNeverOffered) {
    std::string reading = Database::addTag("Reading", "📚", platform::Color(), FocusType::addTime(), std::nullopt,
                                           std::nullopt, false, std::nullopt);
    std::string chess = Database::addTag("Chess", "♟", platform::Color(), FocusType::addTime(), std::nullopt,
                                         std::nullopt, false, std::nullopt);
    Database::archiveTag(chess, true);
    Database::updateTagsDisplayInIntent();
    WidgetDatabaseRefresh::updateFocusTags();

    // The intent tag list: the live, unarchived tags without the no-tag tag "default".
    auto published = ids(StartToFocusIntentHandler().provideTagOptionsCollection(StartToFocusIntent()));
    EXPECT_EQ(published, (std::vector<std::string>{"working", "studying", reading}));
    EXPECT_EQ(ids(ViewFocusWidgetIntentHandler().provideTagsOptionsCollection(ViewFocusWidgetIntent())), published);

    // The widget tag list keeps the default tag, flagged, which the lock screen leaves out.
    std::vector<std::string> widgetIds, defaultIds;
    for (const auto& tag : WidgetDatabase::tags()) (tag.isDefault ? defaultIds : widgetIds).push_back(tag.id);
    EXPECT_EQ(defaultIds, std::vector<std::string>{"default"});
    EXPECT_EQ(widgetIds, published);
    LockScreenIntentHandler lockScreen;
    EXPECT_EQ(ids(lockScreen.provideTagOptionsCollection(LSFocusSpecificTagConfigurationIntent())), published);
    EXPECT_EQ(ids(lockScreen.provideTagOptionsCollection(LSFocusSummaryConfigurationIntent())),
              (std::vector<std::string>{"LockScreen.AllFocusSummary", "working", "studying", reading}));
}
