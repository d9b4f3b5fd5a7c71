#pragma once
// The lock-screen widget of how long the phone has been locked (since the last
// lock time the phone side stored) or, with no lock time, in use since the last
// unlock: running timer texts that count by themselves, so its one entry never
// expires (policy never; the phone side reloads the kind when it writes a time).
// Static; a tap opens the application. Values; the provider answers on the calling thread.
#include <functional>
#include <optional>
#include <string>

#include "core/Extensions/URLScheme.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "shared/WidgetKind.hpp"

namespace dorvane {

struct LockedForWidget {
    std::string kind = WidgetKind::lockForKind;

    struct Entry {
        platform::Date date;
        std::optional<platform::Date> lockTime;  // present: the locked-for mode
        platform::Date unlockTime;               // the stored unlock time, else the entry's date

        // Reads the stored lock and unlock times once each.
        static Entry make(platform::Date date);

        bool isLockedFor() const { return lockTime.has_value(); }
        // The lock time in the locked-for mode, the unlock time otherwise.
        platform::Date referenceTime() const { return lockTime.value_or(unlockTime); }
    };

    class Provider : public platform::TimelineProvider<Entry> {
    public:
        Entry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const platform::TimelineProviderContext& context,
                         std::function<void(Entry)> completion) const override;
        // One entry for now, policy never.
        void getTimeline(const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<Entry>)> completion) const override;
    };

    struct EntryView {
        Entry entry;

        // "Locked for <timer>" or "Picked up for <timer>", the timer counting up from the reference time.
        platform::Text timerLine() const;
        // "<time of day> – now" of the reference time.
        platform::Text sinceLine() const;
        // The reference time as a bare running timer.
        platform::Text bareTimer() const;
        // The circular family's timer: in the locked-for mode it stops ten days after the lock.
        platform::Text circularTimer() const;
        std::string smallIconName() const;
        std::string largeIconName() const;

        platform::View circularView() const;
        platform::View rectangularView() const;
        platform::View inlineView() const;
        URLScheme link(const platform::EnvironmentValues& env) const;
        platform::View body(const platform::EnvironmentValues& env) const;
    };

    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
