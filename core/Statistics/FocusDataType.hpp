#pragma once
// The focus figures the statistics chart: the focus time of all focuses, the
// number of failed focuses, and the focus time of one tag. Each is a
// StatisticsDataType whose points come from the focus records of the store; a tag
// kind reads its Tag record for its title, icon and goal, and still charts (the
// focuses of every tag, no title, icon or baseline) when the record is missing.
//
// A plain value, usable on any thread; members that read the store open it on the
// calling thread and look the tag up again at each call.
#include <optional>
#include <string>

#include "core/Modules/Database/Tag.hpp"
#include "core/Statistics/StatisticsDataType.hpp"

namespace dorvane {

class FocusDataType final : public StatisticsDataType {
public:
    enum class Kind { tag, focus, failedTimes };

    // `tag(id:)`: the focus time of the tag with that id.
    static FocusDataType tag(std::string id) { return FocusDataType(Kind::tag, std::move(id)); }
    // `focus`: the focus time of every focus.
    static FocusDataType focus() { return FocusDataType(Kind::focus, std::nullopt); }
    // `failedTimes`: the number of focuses that ended before their goal.
    static FocusDataType failedTimes() { return FocusDataType(Kind::failedTimes, std::nullopt); }

    Kind kind() const { return kind_; }
    // The id of a tag kind; none for the other two.
    const std::optional<std::string>& tagId() const { return tagId_; }

    // The live Tag record of a tag kind; none when the store cannot be opened, no
    // record has the id or it is deleted, and for the other two kinds.
    std::optional<Tag> tag() const;
    // A tag kind of the no-tag entry (id "default").
    bool isDefaultTag() const;

    // The tag's id, "focus" or "failedTimes".
    std::string identifier() const override;
    // "tag", "focus" or "failedTimes".
    std::string identifierForLog() const override;
    // A tag: its display title (the localized "Focus.NoTag" for the no-tag entry and
    // for a tag without a title), none without its record; localized "Focus.Focus"
    // and "Focus.FailedTimes".
    std::optional<std::string> title() const override;
    std::optional<std::string> description() const override { return std::nullopt; }
    // A tag: its emoji drawn at 50 pt on 60 pt (the image "focus" without an emoji),
    // none without its record; the framework's images "focus" and "failedTimesIcon".
    std::optional<platform::Image> icon() const override;
    bool canEditSleepSource() const override { return false; }
    bool isEditable() const override { return kind_ == Kind::tag; }
    // A tag: its goal's duration, none without a goal or record; none for the others.
    std::optional<double> dailyBaseline() const override;
    std::optional<double> yearlyBaseline() const override { return std::nullopt; }
    // A limit for a tag whose goal is at most a duration, a goal otherwise.
    StatisticsBaselineType baselineType() const override;
    StatisticsChartType chartType() const override { return StatisticsChartType::bar; }
    bool showsDailyChart() const override { return true; }
    bool showsTotalValue() const override { return true; }
    bool showsDateInterval() const override { return true; }
    std::string minimumDescription() const override;
    bool minimumValueShouldExcludeToday() const override { return true; }
    std::string maximumDescription() const override;
    // A count for failedTimes, durations for the others.
    StatisticsValueType valueType() const override;

    // One point per clock hour of the day (23 or 25 on the days the clocks change),
    // or per day of the week, month or year, at the bucket's start: the focus time
    // (or failed count) of the focuses that start in it, whole even when they run
    // past its end; none when no focus starts in it.
    std::vector<StatisticsDataPoint> getPoints(platform::Date date, StatisticsDateRange range) const override;

    std::shared_ptr<const StatisticsDataType> copy() const override { return std::make_shared<FocusDataType>(*this); }

    bool operator==(const FocusDataType& other) const { return kind_ == other.kind_ && tagId_ == other.tagId_; }

private:
    FocusDataType(Kind kind, std::optional<std::string> tagId) : kind_(kind), tagId_(std::move(tagId)) {}

    Kind kind_;
    std::optional<std::string> tagId_;
};

}  // namespace dorvane
