#pragma once
// The process's region settings: locale and time zone. The process default
// follows LANG and TZ (read on first use); tests and the host set them
// explicitly. Thread-safe. Calendar arithmetic and formatters build on these.
#include <optional>
#include <string>

namespace platform {

class Locale {
public:
    explicit Locale(std::string identifier);  // ICU form, "en_US", "de_DE"
    const std::string& identifier() const { return identifier_; }
    bool operator==(const Locale&) const = default;

    // The process's current locale: set, else from LANG ("de_DE.UTF-8" → "de_DE"), else "en_US".
    static Locale current();
    static void setCurrent(std::optional<Locale> locale);  // none: back to LANG

    // The localized pattern best matching a skeleton such as "j" or "yMMMd", as the
    // platform's date-format-from-template service gives it; none when ICU has none.
    static std::optional<std::string> dateFormatFromTemplate(const std::string& skeleton, const Locale& locale);

private:
    std::string identifier_;
};

class TimeZone {
public:
    // REQUIRES: identifier names a zone ICU knows ("Europe/Berlin", "UTC"); throws otherwise.
    explicit TimeZone(std::string identifier);
    const std::string& identifier() const { return identifier_; }
    bool operator==(const TimeZone&) const = default;

    // Set, else TZ when ICU knows it, else "UTC".
    static TimeZone current();
    static void setCurrent(std::optional<TimeZone> zone);

private:
    std::string identifier_;
};

}  // namespace platform
