#include "platform/foundation/SystemInfo.hpp"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace platform {
namespace {

constexpr OperatingSystemVersion defaultIOS{17, 0, 0};
constexpr OperatingSystemVersion defaultWatchOS{10, 0, 0};

struct State {
    std::string systemName;
    OperatingSystemVersion version;
    DeviceInfo device;
    std::vector<std::string> languages;
    std::optional<std::optional<UUID>> vendorIdentifier;  // set by a test or the host
};

std::mutex stateMutex;
std::optional<State> state;  // guarded by stateMutex; filled on first use

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<std::string> canonicalSystemName(std::string_view name) {
    if (equalsIgnoringCase(name, "iOS")) return "iOS";
    if (equalsIgnoringCase(name, "watchOS")) return "watchOS";
    return std::nullopt;
}

OperatingSystemVersion defaultVersion(const std::string& systemName) {
    return systemName == "watchOS" ? defaultWatchOS : defaultIOS;
}

// "iOS 16.0.3", "watchOS 10.1" or just "watchOS".
void applySystemVariable(State& s, const std::string& text) {
    auto space = text.find(' ');
    auto name = canonicalSystemName(std::string_view(text).substr(0, space));
    if (!name) {
        SystemLog::write(LogLevel::warning, "DORVANE_SYSTEM_VERSION: unknown system in \"" + text + "\"");
        return;
    }
    OperatingSystemVersion version = defaultVersion(*name);
    if (space != std::string::npos) {
        try {
            version = OperatingSystemVersion::parse(std::string_view(text).substr(space + 1));
        } catch (const std::invalid_argument&) {
            SystemLog::write(LogLevel::warning, "DORVANE_SYSTEM_VERSION: unreadable version in \"" + text + "\"");
            return;
        }
    }
    s.systemName = *name;
    s.version = version;
}

State defaultsFromEnvironment() {
    State s{"iOS", defaultIOS, DeviceInfo::iPhone(), {}, {}};
    if (auto system = environment("DORVANE_SYSTEM_VERSION"); !system.empty()) applySystemVariable(s, system);
    if (s.systemName == "watchOS") s.device = DeviceInfo::appleWatch();
    if (auto device = environment("DORVANE_DEVICE"); !device.empty()) {
        if (equalsIgnoringCase(device, "iPhone")) {
            s.device = DeviceInfo::iPhone();
        } else if (equalsIgnoringCase(device, "iPad")) {
            s.device = DeviceInfo::iPad();
        } else if (equalsIgnoringCase(device, "Watch") || equalsIgnoringCase(device, "Apple Watch")) {
            s.device = DeviceInfo::appleWatch();
        } else {
            SystemLog::write(LogLevel::warning, "DORVANE_DEVICE: unknown device \"" + device + "\"");
        }
    }
    s.languages = {SystemInfo::languageFromPosixLocale(environment("LANG"))};
    return s;
}

// REQUIRES: stateMutex held.
State& current() {
    // The device, system and languages a case sets are its own: after a process
    // reset they are read from the environment again, as in a fresh process.
    [[maybe_unused]] static const bool resettable = (ProcessReset::add([] {
                                                         std::lock_guard lock(stateMutex);
                                                         state.reset();
                                                     }),
                                                     true);
    if (!state) state = defaultsFromEnvironment();
    return *state;
}

std::optional<UUID> readVendorIdentifier(const std::filesystem::path& path) {
    std::ifstream stream(path);
    std::string text;
    if (!(stream >> text)) return std::nullopt;
    return UUID::fromString(text);
}

// The device's vendor identifier, made once for all processes: written to a
// temporary file and linked into place, so a reader never sees half of it and
// two processes racing to make it agree on the first one linked.
std::optional<UUID> storedVendorIdentifier() {
    auto path = Container::system("Device") / "identifierForVendor";
    if (auto existing = readVendorIdentifier(path)) return existing;
    std::string fresh = UUID::make().uuidString();
    auto temporary = path;
    temporary += ".";  // piecewise: "." + string trips a false GCC 12 -Wrestrict at -O3
    temporary += std::to_string(::getpid()) + ".tmp";
    if (PrivateFiles::prepareFile(temporary)) {
        std::ofstream stream(temporary, std::ios::trunc);
        stream << fresh << "\n";
    }
    bool linked = ::link(temporary.c_str(), path.c_str()) == 0;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (auto existing = readVendorIdentifier(path)) return existing;
    if (!linked) SystemLog::write(LogLevel::error, "cannot store the vendor identifier at " + path.string());
    return UUID::fromString(fresh);
}

}  // namespace

OperatingSystemVersion OperatingSystemVersion::parse(std::string_view text) {
    int parts[3] = {0, 0, 0};
    std::size_t count = 0;
    const char* position = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        if (count == 3 || position == end || !std::isdigit(static_cast<unsigned char>(*position)))
            throw std::invalid_argument("not a system version: \"" + std::string(text) + "\"");
        auto [next, error] = std::from_chars(position, end, parts[count]);
        if (error != std::errc()) throw std::invalid_argument("not a system version: \"" + std::string(text) + "\"");
        ++count;
        position = next;
        if (position == end) break;
        if (*position != '.') throw std::invalid_argument("not a system version: \"" + std::string(text) + "\"");
        ++position;
    }
    return {parts[0], parts[1], parts[2]};
}

std::string OperatingSystemVersion::description() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

bool OperatingSystemVersion::isAtLeast(int major_, int minor_, int patch_) const {
    return *this >= OperatingSystemVersion{major_, minor_, patch_};
}

DeviceInfo DeviceInfo::iPad() {
    return {"iPad", "iPad13,16", true, 820, 2};
}

DeviceInfo DeviceInfo::appleWatch() {
    return {"Apple Watch", "Watch6,16", false, 198, 2};
}

std::string SystemInfo::systemName() {
    std::lock_guard lock(stateMutex);
    return current().systemName;
}

OperatingSystemVersion SystemInfo::systemVersion() {
    std::lock_guard lock(stateMutex);
    return current().version;
}

bool SystemInfo::isAtLeast(int major, int minor, int patch) {
    return systemVersion().isAtLeast(major, minor, patch);
}

void SystemInfo::setSystem(const std::string& name, std::optional<OperatingSystemVersion> version) {
    auto canonical = canonicalSystemName(name);
    if (!canonical) throw std::invalid_argument("unknown system \"" + name + "\" (iOS or watchOS)");
    std::lock_guard lock(stateMutex);
    current().systemName = *canonical;
    current().version = version.value_or(defaultVersion(*canonical));
}

DeviceInfo SystemInfo::device() {
    std::lock_guard lock(stateMutex);
    return current().device;
}

void SystemInfo::setDevice(DeviceInfo device) {
    std::lock_guard lock(stateMutex);
    current().device = std::move(device);
}

std::vector<std::string> SystemInfo::preferredLanguages() {
    std::lock_guard lock(stateMutex);
    return current().languages;
}

void SystemInfo::setPreferredLanguages(std::vector<std::string> languages) {
    if (languages.empty()) languages = {"en"};
    std::lock_guard lock(stateMutex);
    current().languages = std::move(languages);
}

std::optional<UUID> SystemInfo::identifierForVendor() {
    {
        std::lock_guard lock(stateMutex);
        if (current().vendorIdentifier) return *current().vendorIdentifier;
    }
    return storedVendorIdentifier();
}

void SystemInfo::setIdentifierForVendor(std::optional<UUID> identifier) {
    std::lock_guard lock(stateMutex);
    current().vendorIdentifier = identifier;
}

void SystemInfo::reset() {
    State fresh = defaultsFromEnvironment();
    std::lock_guard lock(stateMutex);
    state = std::move(fresh);
}

std::string SystemInfo::languageFromPosixLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    auto underscore = locale.find('_');
    std::string_view language = locale.substr(0, underscore);
    if (language.size() < 2 || language.size() > 3) return "en";
    std::string tag;
    for (char c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return "en";
        tag.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (underscore == std::string_view::npos) return tag;
    std::string_view region = locale.substr(underscore + 1);
    if (region.empty()) return tag;
    tag.push_back('-');
    for (char c : region) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return "en";
        tag.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return tag;
}

}  // namespace platform
