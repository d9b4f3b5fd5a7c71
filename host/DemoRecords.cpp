/*
 * Builds one person's demo day from its calendar date alone. demoDay seeds a generator from the
 * date, then the helpers draw, in a fixed order, recording intervals, walks, focus sessions and
 * pickups from that one generator. Every draw advances the shared state, so adding, removing or
 * reordering a draw changes all later values of that day. Focus sessions come before pickups
 * because pickups skip them and are cut short at them. Times are clock times set with getTime, so
 * days when clocks change keep the same wall times.
 */
#include "host/DemoRecords.hpp"

#include <algorithm>
#include <cmath>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateRegion.hpp"

namespace dorvane::host {

using platform::Date;
using platform::DateInterval;

// Each call adds a fixed step to the state and mixes the sum with shifts and multiplies. The
// output depends only on the state, so one seed always gives the same sequence.
std::uint64_t DemoRandom::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double DemoRandom::uniform(double low, double high) {
    // The top 53 bits make a double in [0, 1).
    double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
    return low + unit * (high - low);
}

double DemoRandom::exponential(double mean) {
    // 1 - uniform(0, 1) lies in (0, 1], so log never sees zero. The result is never negative and
    // averages `mean`.
    return -mean * std::log(1 - uniform(0, 1));
}

namespace {

constexpr double minute = 60;
constexpr double hour = 3600;

// A clock time of the day plus some minutes, the same on days when clocks change.
Date at(Date day, int h, int m, double extraSeconds = 0) {
    return getTime(day, h, m, 0) + extraSeconds;
}

// Recording runs in sessions of a few hours; on about one day in five the phone
// was off (or the app stopped) for an hour or two in the afternoon.
std::vector<DateInterval> recording(DemoRandom& random, Date dayStart, Date dayEnd) {
    std::optional<DateInterval> gap;
    if (random.chance(0.2)) {
        // The gap starts between 13:00 and 17:00 and lasts 45 to 150 minutes.
        Date start = at(dayStart, 13, 0, random.uniform(0, 4 * hour));
        gap = DateInterval(start, start + random.uniform(45 * minute, 150 * minute));
    }
    std::vector<DateInterval> sessions;
    Date cursor = dayStart;
    // Sessions of 3 to 8 hours tile the day, and the last is cut at dayEnd. A session overlapping
    // the gap is split around it, and one wholly inside it is dropped. For example, 10:00–16:00
    // with a gap of 14:00–15:00 gives 10:00–14:00 and 15:00–16:00.
    while (cursor < dayEnd) {
        Date end = std::min(dayEnd, cursor + random.uniform(3 * hour, 8 * hour));
        if (gap && gap->start() < end && cursor < gap->end()) {
            if (cursor < gap->start()) sessions.emplace_back(cursor, gap->start());
            if (gap->end() < end) sessions.emplace_back(gap->end(), end);
        } else {
            sessions.emplace_back(cursor, end);
        }
        cursor = end;
    }
    return sessions;
}

std::vector<DateInterval> walks(DemoRandom& random, Date day, bool weekend) {
    std::vector<DateInterval> list;
    auto walk = [&](Date start, double minMinutes, double maxMinutes) {
        list.emplace_back(start, start + random.uniform(minMinutes, maxMinutes) * minute);
    };
    if (weekend) {
        walk(at(day, 14, 0, random.uniform(0, 2 * hour)), 30, 80);
        return list;
    }
    walk(at(day, 8, 10, random.uniform(0, 30 * minute)), 12, 25);
    if (random.chance(0.5)) walk(at(day, 12, 20, random.uniform(0, 30 * minute)), 10, 30);
    walk(at(day, 17, 40, random.uniform(0, 40 * minute)), 12, 25);
    return list;
}

std::vector<DemoFocus> focuses(DemoRandom& random, Date day, bool weekend, const std::vector<std::string>& tagIds) {
    std::vector<DemoFocus> list;
    const double goals[] = {25 * minute, 45 * minute, 60 * minute, 90 * minute};
    // A weekday has 1 to 3 sessions, since the truncated uniform(0, 3) is 0, 1 or 2. A weekend day
    // has 0 or 1.
    int sessions = weekend ? (random.chance(0.5) ? 1 : 0) : 1 + static_cast<int>(random.uniform(0, 3));
    Date cursor = weekend ? at(day, 15, 30, random.uniform(0, 2 * hour)) : at(day, 9, 0, random.uniform(0, hour));
    Date latestEnd = at(day, 19, 0);
    for (int i = 0; i < sessions; ++i) {
        double goal = goals[static_cast<int>(random.uniform(0, 4))];
        // One session in seven is given up before its goal.
        double progress = random.chance(1.0 / 7) ? goal * random.uniform(0.3, 0.9) : goal;
        // Drawing stops at the first session that would end after 19:00, so later ones are never
        // drawn.
        if (cursor + progress > latestEnd) break;
        // Weekdays use tag index 0 (70%) or 1, weekends 1 or 2. The index is clamped to the last
        // tag, so with one tag every session uses it; an empty list would throw, which demoDay
        // prevents.
        std::size_t tag = weekend ? (random.chance(0.5) ? 1 : 2) : (random.chance(0.7) ? 0 : 1);
        list.push_back(
            {DateInterval(cursor, cursor + progress), tagIds.at(std::min(tag, tagIds.size() - 1)), goal, progress});
        cursor = cursor + progress + random.uniform(30 * minute, 150 * minute);
    }
    return list;
}

// Pickups from waking to bedtime: mostly glances, some reading, the odd long
// stretch; none while a focus session runs.
std::vector<DateInterval> pickups(DemoRandom& random, Date wake, Date bedtime, const std::vector<DemoFocus>& focus) {
    std::vector<DateInterval> list;
    Date cursor = wake;
    while (cursor < bedtime) {
        auto inFocus = std::find_if(focus.begin(), focus.end(), [&](const DemoFocus& session) {
            return session.interval.start() <= cursor && cursor < session.interval.end();
        });
        if (inFocus != focus.end()) {
            // If the cursor falls inside a focus session, it jumps to that session's end plus up
            // to two minutes.
            cursor = inFocus->interval.end() + random.uniform(0, 120);
            continue;
        }
        double kind = random.uniform(0, 1);
        // 62% are glances of 8–90 s, 30% are 90–600 s, and 8% are 10–40 minutes.
        double length = kind < 0.62   ? random.uniform(8, 90)
                        : kind < 0.92 ? random.uniform(90, 600)
                                      : random.uniform(600, 2400);
        Date end = cursor + length;
        // A pickup does not run into a focus session.
        for (const auto& session : focus)
            if (cursor < session.interval.start() && session.interval.start() < end) end = session.interval.start();
        list.emplace_back(cursor, end);
        // The pause between pickups is exponential with a mean of 12 minutes, clamped to 40 s..100
        // min. Only the start is checked against bedtime, so the last pickup may end after it.
        cursor = end + std::clamp(random.exponential(12 * minute), 40.0, 100 * minute);
    }
    return list;
}

}  // namespace

DemoDay demoDay(Date date, const std::vector<std::string>& tagIds) {
    Date day = startOfDay(date);
    auto components = DateRegion::defaultRegion().calendar().components(day);
    // The day's own seed: the same calendar date draws the same day.
    auto ymd = static_cast<std::uint64_t>(components.year * 10000 + components.month * 100 + components.day);
    DemoRandom random(demoSeed ^ (ymd * 0x9e3779b97f4a7c15ULL));
    bool weekend = components.weekday == 1 || components.weekday == 7;
    bool lateNight = components.weekday == 6 || components.weekday == 7;  // Friday and Saturday

    // Waking falls between 6:30 and 7:45, and 45 to 120 minutes later on weekends. Bedtime falls
    // between 22:40 and 00:20, plus 45 minutes on Friday and Saturday, so it can cross midnight.
    Date wake = at(day, 6, 30, random.uniform(0, 75 * minute) + (weekend ? random.uniform(45, 120) * minute : 0));
    Date bedtime = at(day, 22, 40, random.uniform(0, 100 * minute) + (lateNight ? 45 * minute : 0));

    DemoDay result;
    result.alives = recording(random, day, startOfDay(addingDay(day, 1)));
    result.walks = walks(random, day, weekend);
    if (!tagIds.empty()) result.focuses = focuses(random, day, weekend, tagIds);
    // Pickups are drawn last because they are placed around the focus sessions already chosen.
    result.pickups = pickups(random, wake, bedtime, result.focuses);
    return result;
}

}  // namespace dorvane::host
