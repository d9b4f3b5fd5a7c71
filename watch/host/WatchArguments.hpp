#pragma once
// The words of a watch host command, checked before anything starts: by the watch
// host itself and by the phone that runs it (`dorvane watch …`), so bad words are
// refused before a store opens, a link starts or a sync begins. Only the form is
// checked here; what needs the store (a tag the watch knows, a page that exists) is
// the watch host's. Header only: the phone and the watch builds both use it.
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace dorvane::watcharguments {

// No focus run and no finished session lasts longer than a day.
constexpr double kLongestSeconds = 86400;
// The latest moment a clock may be set to, in seconds since 1970 (the year 5138).
constexpr double kLatestMoment = 1e11;

// A number from 0 to `most`, written whole; none otherwise.
inline std::optional<double> number(const std::string& text, double most) {
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value) || value < 0 || value > most) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

inline bool isMode(const std::string& word) {
    return word == "pomodoro" || word == "countdown" || word == "addTime";
}

// What is wrong with the command's words (a sentence for the usage), or none.
inline std::optional<std::string> problem(const std::vector<std::string>& args) {
    if (args.empty()) return "a command is needed";
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "sync" || command == "show") {
        if (!rest.empty()) return command + " takes no more words";
        return std::nullopt;
    }
    if (command == "finish") {
        bool tag = false, progress = false, good = rest.size() % 2 == 0;
        for (std::size_t i = 0; good && i + 1 < rest.size(); i += 2) {
            const std::string& value = rest[i + 1];
            if (rest[i] == "--tag")
                good = tag = !value.empty();
            else if (rest[i] == "--progress")
                good = progress = number(value, kLongestSeconds).has_value();
            else if (rest[i] == "--goal")
                good = number(value, kLongestSeconds).has_value();
            else if (rest[i] == "--type")
                good = isMode(value);
            else
                return "unknown option " + rest[i];
        }
        if (!good || !tag || !progress)
            return "finish needs --tag ID and --progress SECONDS (numbers from 0 to a day, 86400, and a known "
                   "--type)";
        return std::nullopt;
    }
    if (command == "focus") {
        const bool background = rest.size() == 4 && rest[3] == "--background";
        if ((rest.size() != 3 && !background) || rest[0].empty() || !isMode(rest[1]) ||
            !number(rest[2], kLongestSeconds))
            return "focus needs TAG, a MODE (pomodoro, countdown or addTime) and SECONDS (a number from 0 to a day, "
                   "86400)";
        return std::nullopt;
    }
    if (command == "screens") {
        if (rest.size() != 3 || rest[0].empty() || (rest[1] != "row" && rest[1] != "countdown") ||
            !number(rest[2], kLongestSeconds))
            return "screens needs TAG, row or countdown, and SECONDS (a number from 0 to a day, 86400)";
        return std::nullopt;
    }
    if (command == "render") {
        if (rest.size() == 1 && rest[0] == "--list") return std::nullopt;
        if (rest.empty()) return "render needs a page name or all";
        for (std::size_t i = 1; i < rest.size(); ++i) {
            const std::string& option = rest[i];
            const bool hasValue = i + 1 < rest.size();
            if (option == "--dimmed" || option == "--tree") continue;
            if (option == "--size" && hasValue && (rest[i + 1] == "small" || rest[i + 1] == "large")) {
                ++i;
            } else if (option == "--system" && hasValue && (rest[i + 1] == "9" || rest[i + 1] == "10")) {
                ++i;
            } else if (option == "--out" && hasValue && !rest[i + 1].empty()) {
                ++i;
            } else {
                return "render: bad option " + option;
            }
        }
        return std::nullopt;
    }
    if (command == "launch") {
        const bool complication = rest.size() == 2 && rest[0] == "complication" && !rest[1].empty();
        const bool activity = (rest.size() == 2 || rest.size() == 3) && rest[0] == "activity" && !rest[1].empty();
        if (!complication && !activity) return "launch needs complication IDENTIFIER or activity TYPE [TAG]";
        return std::nullopt;
    }
    if (command == "complications") {
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const bool hasValue = i + 1 < rest.size();
            if (rest[i] == "--out" && hasValue && !rest[i + 1].empty()) {
                ++i;
            } else if (rest[i] == "--at" && hasValue) {
                if (!number(rest[++i], kLatestMoment))
                    return "complications: --at needs seconds since 1970 (a number from 0)";
            } else {
                return "complications: bad option " + rest[i];
            }
        }
        return std::nullopt;
    }
    if (command == "notify") {
        bool good = !rest.empty() && (rest[0] == "daily" || rest[0] == "weekly");
        for (std::size_t i = 1; good && i < rest.size(); i += 2) {
            if (i + 1 >= rest.size())
                good = false;
            else if (rest[i] == "--size")
                good = rest[i + 1] == "small" || rest[i + 1] == "large";
            else if (rest[i] == "--out")
                good = !rest[i + 1].empty();
            else
                good = false;
        }
        if (!good) return "notify needs daily or weekly, then --size small|large and --out DIR at most";
        return std::nullopt;
    }
    // An intent's parameters are its own: the intent command checks them against the
    // intent it names.
    if (command == "intent") return std::nullopt;
    return "unknown command " + command;
}

}  // namespace dorvane::watcharguments
