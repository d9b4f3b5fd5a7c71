#include <gtest/gtest.h>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "schedules/QuellaneQuotesCenter.hpp"
#include "schedules/ScheduleTestSupport.hpp"
#include "screentime-extensions/shield/Ambrilt.hpp"

using dorvane::Ambrilt;
using platform::Color;
using platform::ShieldConfiguration;

class AmbriltTests : public testsupport::ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        Ambrilt::load();
        dorvane::Settings::setUsing24HoursFormat(true);
        // One quote to draw, so every shield says the same.
        dorvane::QuellaneQuotesCenter::shared().setSelectedCategories({});
        dorvane::QuellaneQuotesCenter::shared().setCustomQuotes({"Put [app] down."});
    }
    static platform::Application named(const std::string& bundleId, std::optional<std::string> name) {
        auto application = app(bundleId);
        application.localizedDisplayName = std::move(name);
        return application;
    }
    static platform::WebDomain domain(std::optional<std::string> text, std::optional<std::string> token) {
        platform::WebDomain webDomain;
        webDomain.domain = std::move(text);
        if (token) webDomain.token = platform::WebDomainToken(*token);
        return webDomain;
    }
    static platform::FamilyActivitySelection domains(std::vector<platform::WebDomain> list) {
        platform::FamilyActivitySelection selection;
        selection.webDomains.insert(list.begin(), list.end());
        return selection;
    }
    // The legacy focus schedule holding the apps, monitored or not.
    static void focusScheduleHolding(std::vector<std::string> bundleIds, bool monitored) {
        auto focus = dorvane::OldVersionSchedule::defaultFocusSchedule();
        focus.selectionToDiscourage = apps(std::move(bundleIds));
        center().setFocusSchedule(focus);
        if (monitored) center().startMonitoringFocusSchedule();
    }
    static platform::FamilyActivitySelection categories(std::vector<std::string> tokens) {
        platform::FamilyActivitySelection selection;
        for (const auto& token : tokens) selection.categories.insert(category(token));
        return selection;
    }
    static std::string subtitle(const ShieldConfiguration& shield) { return shield.subtitle.value().text; }
};

TEST_F(AmbriltTests, TheFocusScheduleComesFirstWhileMonitored) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    focusScheduleHolding({"mail"}, true);
    Ambrilt ambrilt;
    auto shield = ambrilt.configuration(named("mail", "Mail"));
    EXPECT_EQ(shield.title.value().text, "Put Mail down.");
    EXPECT_EQ(subtitle(shield), "Mail waits until your focus is done");

    center().stopMonitoringFocusSchedule();
    shield = ambrilt.configuration(named("mail", "Mail"));
    EXPECT_EQ(subtitle(shield), "No Mail until 17:00");
}

TEST_F(AmbriltTests, TheEarliestEndOfTheGroupsInForceThatHoldTheApp) {
    addGroup("morning", apps({"mail"}), {{today(9, 0), today(12, 30)}});
    addGroup("late", apps({"mail", "chat"}), {{today(8, 0), today(11, 0)}});
    addGroup("other", apps({"news"}), {{today(9, 0), today(10, 30)}});
    Ambrilt ambrilt;
    EXPECT_EQ(subtitle(ambrilt.configuration(named("mail", "Mail"))), "No Mail until 11:00");
    EXPECT_EQ(subtitle(ambrilt.configuration(named("chat", "Chat"), category("social"))), "No Chat until 11:00");
    dorvane::Settings::setUsing24HoursFormat(false);
    EXPECT_EQ(subtitle(ambrilt.configuration(named("mail", "Mail"))), "No Mail until 11:00AM");

    // One group with two overlapping windows: the earlier end.
    addGroup("two", apps({"maps"}), {{today(9, 0), today(15, 0)}, {today(9, 30), today(13, 45)}});
    dorvane::Settings::setUsing24HoursFormat(true);
    EXPECT_EQ(subtitle(ambrilt.configuration(named("maps", "Maps"))), "No Maps until 13:45");
}

TEST_F(AmbriltTests, NoGroupHoldingTheAppAndNoName) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    Ambrilt ambrilt;
    // Not held by any group in force: the schedule shield without a time.
    EXPECT_EQ(subtitle(ambrilt.configuration(named("game", "Game"))), "No Game for now");
    // No display name: the empty text as the name, in the quote too.
    auto shield = ambrilt.configuration(named("mail", std::nullopt));
    EXPECT_EQ(shield.title.value().text, "Put  down.");
    EXPECT_EQ(subtitle(shield), "No  until 17:00");
}

TEST_F(AmbriltTests, AWebDomainNeverGetsTheFocusShield) {
    addGroup("news", domains({domain("news.example", "t.news")}), {{today(9, 0), today(12, 0)}});
    addGroup("games", categories({"games"}), {{today(9, 0), today(11, 30)}});
    focusScheduleHolding({"mail"}, true);
    Ambrilt ambrilt;
    EXPECT_EQ(subtitle(ambrilt.configuration(domain("news.example", "t.other"))), "No news.example until 12:00");
    EXPECT_EQ(subtitle(ambrilt.configuration(domain("play.example", "t.play"), category("games"))),
              "No play.example until 11:30");
    EXPECT_EQ(subtitle(ambrilt.configuration(domain(std::nullopt, "t.x"))), "No  for now");
}

// Two domains without a domain text would count as the same domain (their absent
// texts equal), so any unnamed domain took the end time of every group holding
// one: unnamed domains are told apart by their tokens.
TEST_F(AmbriltTests, DomainsWithoutTextAreToldApartByTheirTokens) {
    addGroup("unnamed", domains({domain(std::nullopt, "t.a")}), {{today(9, 0), today(10, 45)}});
    addGroup("categories", categories({"social"}), {{today(9, 0), today(11, 15)}});
    Ambrilt ambrilt;
    EXPECT_EQ(subtitle(ambrilt.configuration(domain(std::nullopt, "t.b"))), "No  for now");
    EXPECT_EQ(subtitle(ambrilt.configuration(domain(std::nullopt, "t.a"))), "No  until 10:45");
    // No category and a selected category: absent tokens match nothing either.
    EXPECT_FALSE(Ambrilt::containsWebDomain(categories({"social"}), domain("x.example", std::nullopt), std::nullopt));
    EXPECT_FALSE(Ambrilt::containsWebDomain(domains({domain(std::nullopt, std::nullopt)}),
                                            domain(std::nullopt, std::nullopt), std::nullopt));
    EXPECT_TRUE(
        Ambrilt::containsWebDomain(categories({"social"}), domain("x.example", std::nullopt), category("social")));
    EXPECT_TRUE(
        Ambrilt::containsWebDomain(domains({domain("x.example", "t.1")}), domain("x.example", "t.2"), std::nullopt));
}

TEST_F(AmbriltTests, AnEmptyQuoteMovesTheSubtitleIntoTheTitle) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    dorvane::QuellaneQuotesCenter::shared().setCustomQuotes({});
    auto shield = Ambrilt().configuration(named("mail", "Mail"));
    EXPECT_EQ(shield.title.value().text, "No Mail until 17:00");
    EXPECT_EQ(shield.subtitle.value().text, "");
}

TEST_F(AmbriltTests, ColoursByStyleAndTheRestOfTheShield) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    auto shield = Ambrilt().configuration(named("mail", "Mail"));
    const Color light = Color::rgb(52 / 255.0, 49 / 255.0, 79 / 255.0);
    const Color dark = Color::rgb(203 / 255.0, 218 / 255.0, 229 / 255.0);
    EXPECT_EQ(Ambrilt::shieldTextColor({platform::UserInterfaceStyle::light}), light);
    EXPECT_EQ(Ambrilt::shieldTextColor({platform::UserInterfaceStyle::unspecified}), light);
    EXPECT_EQ(Ambrilt::shieldTextColor({platform::UserInterfaceStyle::dark}), dark);
    for (const auto& label : {shield.title.value(), shield.subtitle.value()}) {
        EXPECT_EQ(label.color.resolvedColor({platform::UserInterfaceStyle::light}), light);
        EXPECT_EQ(label.color.resolvedColor({platform::UserInterfaceStyle::dark}), dark);
    }
    EXPECT_EQ(shield.primaryButtonLabel.value().text, "OK");
    EXPECT_EQ(shield.primaryButtonLabel->color, platform::DynamicColor(Color::white()));
    EXPECT_EQ(shield.primaryButtonBackgroundColor,
              platform::DynamicColor(Color::rgb(101 / 255.0, 158 / 255.0, 240 / 255.0)));
    EXPECT_FALSE(shield.secondaryButtonLabel);
    EXPECT_EQ(shield.backgroundBlurStyle, platform::BlurEffectStyle::regular);
    EXPECT_EQ(static_cast<int>(*shield.backgroundBlurStyle), 4);
    auto background = dorvane::Colors::background();
    EXPECT_EQ(shield.backgroundColor,
              platform::DynamicColor(background.light().withAlpha(0.4), background.dark().withAlpha(0.4)));
    ASSERT_TRUE(shield.icon);
    EXPECT_EQ(shield.icon->width(), 120);
}

// In its own process the extension's bundle is the main one: its "background" colour
// asset gives the shield a dark tint in dark mode, not the light theme's cream.
TEST_F(AmbriltTests, TheShieldsBackgroundFollowsTheAppearance) {
    const auto& bundle = dorvane::Bundle::ambrilt();
    ASSERT_TRUE(bundle);
    const platform::Bundle before = platform::Bundle::main();
    platform::Bundle::setMain(*bundle);
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    auto shield = Ambrilt().configuration(named("mail", "Mail"));
    platform::Bundle::setMain(before);
    ASSERT_TRUE(shield.backgroundColor);
    EXPECT_EQ(shield.backgroundColor->resolvedColor({platform::UserInterfaceStyle::light}),
              Color::rgb(0xFA / 255.0, 0xE8 / 255.0, 0xD4 / 255.0, 0.4));
    EXPECT_EQ(shield.backgroundColor->resolvedColor({platform::UserInterfaceStyle::dark}),
              Color::rgb(0x1D / 255.0, 0x1D / 255.0, 0x27 / 255.0, 0.4));
}

TEST_F(AmbriltTests, AMissingTranslationShowsItsKey) {
    platform::SystemInfo::setPreferredLanguages({"fr"});
    platform::Bundle::setMain(platform::Bundle("app.dorvane.Other", {}));
    platform::Bundle::registerBundle(platform::Bundle("app.dorvane.Ambrilt", {}));
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    auto shield = Ambrilt().configuration(named("mail", "Mail"));
    EXPECT_EQ(shield.subtitle.value().text, "Shield.Subtitle.NoMailUntil17:00");
    EXPECT_EQ(shield.primaryButtonLabel.value().text, "Shield.Action.OK");
    EXPECT_FALSE(shield.icon);
}
