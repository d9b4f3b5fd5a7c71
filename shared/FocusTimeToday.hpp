#pragma once
// Focus time of one day per tag (stored for the widgets), and the in-memory
// series of one tag over several days. Plain values.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

struct FocusTimeToday {
    class FocusTimeData {
    public:
        FocusTimeData(std::string tagId, std::optional<std::string> tagEmoji, std::string tagName, double totalTime,
                      std::optional<double> goal, std::string tagColorHex)
            : tagId_(std::move(tagId)),
              tagEmoji_(std::move(tagEmoji)),
              tagName_(std::move(tagName)),
              totalTime_(totalTime),
              goal_(goal),
              tagColorHex_(std::move(tagColorHex)) {}

        const std::string& tagId() const { return tagId_; }
        const std::optional<std::string>& tagEmoji() const { return tagEmoji_; }
        const std::string& tagName() const { return tagName_; }
        double totalTime() const { return totalTime_; }
        const std::optional<double>& goal() const { return goal_; }
        const std::string& tagColorHex() const { return tagColorHex_; }
        // The icon of this entry's tag in the intent tag list (WidgetTag::icon), not
        // of tagEmoji; none when the list was never written or lacks the tag. Reads
        // the suite and draws on every call (shared/TagIcon.cpp).
        std::optional<platform::Image> tagIcon() const;

        void encode(platform::KeyedEncoder& encoder) const;
        static FocusTimeData decode(const platform::KeyedDecoder& decoder);

    private:
        std::string tagId_;
        std::optional<std::string> tagEmoji_;
        std::string tagName_;
        double totalTime_;
        std::optional<double> goal_;
        std::string tagColorHex_;
    };

    platform::Date date;
    std::vector<FocusTimeData> focusTimes;
    std::int64_t failedCount = 0;
    double lastFocusTime = 0;

    // Sum over all entries, in list order.
    double totalTime() const;
    // Sum over the entries of one tag (exact id match); all entries when the id is absent.
    double totalTime(const std::optional<std::string>& tagId) const;
    // The first entry of the tag, if any.
    std::optional<FocusTimeData> getFocusTime(const std::string& tagId) const;

    void encode(platform::KeyedEncoder& encoder) const;
    static FocusTimeToday decode(const platform::KeyedDecoder& decoder);

    // Walks the stored JSON of a list of days (the form a list key stores) and hands
    // every entry's tag id, tag name, colour and time to take, in stored order,
    // without making the records: what a merge by tag needs, and no more. Reads only
    // the form encode() writes, and checks all of it as decode() would: for anything
    // else (a repeated or unknown key, a value of another type, text that is not
    // JSON) it returns false, maybe after some calls of take, and the caller decodes
    // the whole list the usual way instead, which decides.
    using TagTimeVisitor = std::function<void(const std::string& tagId, const std::string& tagName,
                                              const std::string& tagColorHex, double totalTime)>;
    static bool readTagTimesOfDays(std::string_view json, const TagTimeVisitor& take);
};

class FocusTimeOfDays {
public:
    struct Goal {
        double goal;
        bool isGoal;
    };
    class FocusTimeOfDay {
    public:
        FocusTimeOfDay(platform::Date date, double totalTime) : date_(date), totalTime_(totalTime) {}
        platform::Date date() const { return date_; }
        double totalTime() const { return totalTime_; }

    private:
        platform::Date date_;
        double totalTime_;
    };

    FocusTimeOfDays(std::optional<std::string> tagId, std::optional<platform::Image> tagIcon, std::optional<Goal> goal,
                    std::vector<FocusTimeOfDay> focusTimeOfDays)
        : tagId_(std::move(tagId)),
          tagIcon_(std::move(tagIcon)),
          goal_(goal),
          focusTimeOfDays_(std::move(focusTimeOfDays)) {}

    const std::optional<std::string>& tagId() const { return tagId_; }
    const std::optional<platform::Image>& tagIcon() const { return tagIcon_; }
    const std::optional<Goal>& goal() const { return goal_; }
    const std::vector<FocusTimeOfDay>& focusTimeOfDays() const { return focusTimeOfDays_; }

private:
    std::optional<std::string> tagId_;
    std::optional<platform::Image> tagIcon_;
    std::optional<Goal> goal_;
    std::vector<FocusTimeOfDay> focusTimeOfDays_;
};

}  // namespace dorvane
