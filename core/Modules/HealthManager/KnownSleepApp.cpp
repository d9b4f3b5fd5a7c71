#include "core/Modules/HealthManager/KnownSleepApp.hpp"

#include <array>

#include "core/Modules/HealthManager/SleepDataSource.hpp"

namespace dorvane {
namespace {

struct Row {
    KnownSleepApp::Value value;
    const char* bundleIdentifier;  // null: the app's own
    const char* displayNameKey;    // null: the source's own name
    const char* imageName;
    int priority;
};

// In lookup order. coSleep ranks above snailSleep although it is listed after it.
constexpr std::array<Row, 14> table{{
    {KnownSleepApp::thisApp, nullptr, "Sleep.App.Dorvane", "dorvaneLogo", 1000},
    {KnownSleepApp::sleepiest, "com.happiest.sleepiest", "Sleep.App.Sleepiest", "sleepiestLogo", 999},
    {KnownSleepApp::pillow, "com.neybox.Pillow", "Sleep.App.Pillow", "pillowLogo", 998},
    {KnownSleepApp::sleepPlusPlus, "com.developingperspective.SleepPlusPlus", "Sleep.App.Sleep++", "sleepPlusPlusLogo",
     997},
    {KnownSleepApp::autoSleep, "com.tantsissa.AutoSleep", "Sleep.App.AutoSleep", "autoSleepLogo", 996},
    {KnownSleepApp::sleepCycle, "com.lexwarelabs.goodmorning", "Sleep.App.SleepCycle", "sleepCycleLogo", 995},
    {KnownSleepApp::sleepzy, "com.apalonapps.smartalarmfree", "Sleep.App.Sleepzy", "sleepzyLogo", 994},
    {KnownSleepApp::sleepHelp, "com.bendingspoonsapps.SleepHelp", "Sleep.App.SleepHelp", "sleepHelpLogo", 993},
    {KnownSleepApp::sleepTown, "com.seekrtech.sleep", "Sleep.App.SleepTown", "sleepTownLogo", 992},
    {KnownSleepApp::tide, KnownSleepApp::tideBundleIdentifier, "Sleep.App.Tide", "tideLogo", 991},
    {KnownSleepApp::snailSleep, "com.seblong.app.IDream", "Sleep.App.SnailSleep", "snailSleepLogo", 989},
    {KnownSleepApp::coSleep, "com.xinchao.XinChaoBrainWave", "Sleep.App.CoSleep", "coSleepLogo", 990},
    {KnownSleepApp::clock, "com.apple.mobiletimer", nullptr, "clockLogo", 988},
    {KnownSleepApp::unknown, nullptr, nullptr, "unkownSleepApp", 0},
}};

constexpr bool rowsInEnumerationOrder() {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].value) != i) return false;
    }
    return true;
}
static_assert(rowsInEnumerationOrder(), "row(value) indexes the table by the enumeration");

const Row& row(KnownSleepApp::Value value) {
    return table[static_cast<std::size_t>(value)];
}

}  // namespace

KnownSleepApp KnownSleepApp::from(std::string_view bundleIdentifier) {
    if (bundleIdentifier.empty()) return unknown;
    if (bundleIdentifier == SleepDataSource::thisApp().bundleIdentifier) return thisApp;
    for (const Row& entry : table) {
        if (entry.bundleIdentifier && bundleIdentifier == entry.bundleIdentifier) return entry.value;
    }
    return unknown;
}

std::optional<std::string> KnownSleepApp::displayNameKey() const {
    const char* key = row(value_).displayNameKey;
    return key ? std::optional<std::string>(key) : std::nullopt;
}

std::string KnownSleepApp::imageName() const {
    return row(value_).imageName;
}

int KnownSleepApp::priority() const {
    return row(value_).priority;
}

}  // namespace dorvane
