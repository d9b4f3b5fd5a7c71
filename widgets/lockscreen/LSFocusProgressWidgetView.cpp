#include "widgets/lockscreen/LSFocusProgressWidgetView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "catalogues/quotes/Quote.hpp"
#include "shared/Localization.hpp"
#include "shared/TimerText.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/lockscreen/TextStyles.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;
using State = WidgetFocusState::State;

namespace {

// One text of its parts: emoji, title, " · ", and the last part.
Text joined(const std::string& emoji, const Text& middle, const Text& last) {
    return WidgetAssets::text("%@%@ · %@", {ui::Verbatim(emoji), middle, last});
}

bool needsFixTimer() {
    return TimerText::needsFixTimer();
}

}  // namespace

LSFocusProgressWidgetView::LSFocusProgressWidgetView(std::shared_ptr<const WidgetFocusState> focusState)
    : focusState_(focusState ? std::move(focusState) : WidgetFocusState::default_()) {}

double LSFocusProgressWidgetView::timeSpent() const {
    return lockscreen::clampedSeconds(focusState_->timeSpent);
}

double LSFocusProgressWidgetView::goal() const {
    return lockscreen::clampedSeconds(focusState_->goal);
}

std::string LSFocusProgressWidgetView::emoji() const {
    const auto& tag = focusState_->tag;
    return tag && tag->emoji ? *tag->emoji : std::string();
}

std::string LSFocusProgressWidgetView::title() const {
    return focusState_->tag ? focusState_->tag->title : std::string();
}

bool LSFocusProgressWidgetView::countsDown() const {
    if (focusState_->state == State::breaking) return true;
    return !focusState_->focusType.isAddTime();
}

bool LSFocusProgressWidgetView::isOverGoal() const {
    switch (focusState_->state) {
        case State::pomodoro:
        case State::countdown:
        case State::breaking:
            return timeSpent() > goal();
        case State::notStarted:
        case State::addtime:
            return false;
    }
    return false;
}

std::optional<double> LSFocusProgressWidgetView::timerGoal() const {
    if (countsDown() && !isOverGoal()) return goal();
    return std::nullopt;
}

Text LSFocusProgressWidgetView::timerText() const {
    // The shared timer text collapses a range that would run backwards (a paused
    // add-time state of a counting-down type past its goal) onto its end.
    return TimerText::interval(focusState_->now, timerGoal(), timeSpent(), focusState_->isPaused);
}

double LSFocusProgressWidgetView::progress() const {
    double spent = timeSpent(), target = goal();
    double done = target > 0 ? spent / target : (spent > 0 ? 1 : 0);
    double value = countsDown() ? 1 - done : done;
    return std::clamp(value, 0.0, 1.0);
}

std::string LSFocusProgressWidgetView::timerTypeName() const {
    const FocusType& type = focusState_->focusType;
    if (type.asPomodoro()) return localized("Focus.Timer.Pomodoro");
    if (type.asCountdown()) return localized("Focus.Timer.Countdown");
    return localized("Focus.Timer.AddTime");
}

double LSFocusProgressWidgetView::tagGoal() const {
    if (!focusState_->tag) return 0;
    return lockscreen::clampedSeconds(focusState_->tag->focusType.goal());
}

std::string LSFocusProgressWidgetView::clockString(double seconds) {
    long long s = static_cast<long long>(lockscreen::clampedSeconds(seconds));
    char buffer[64];
    if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", (s / 60) % 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return buffer;
}

Text LSFocusProgressWidgetView::statusText() const {
    bool fix = needsFixTimer();
    Text typeName = ui::Verbatim(timerTypeName());
    switch (focusState_->state) {
        case State::notStarted:
            if (fix) return typeName;
            return WidgetAssets::text("%@ · %@", {typeName, ui::Verbatim(clockString(tagGoal()))});
        case State::pomodoro:
        case State::addtime:
        case State::countdown:
            if (fix) return WidgetAssets::text("%@ · %@", {typeName, ui::Verbatim(focusState_->stateDescription().value_or(""))});
            return WidgetAssets::text("%@ · %@", {typeName, timerText()});
        case State::breaking:
            if (!fix) return WidgetAssets::text("%@ · %@", {WidgetAssets::text("Focus.Break"), timerText()});
            if (focusState_->isPaused) return WidgetAssets::text("%@ · %@", {WidgetAssets::text("Focus.Break"), WidgetAssets::text("Focus.Paused")});
            return WidgetAssets::text("Focus.Break");
    }
    return ui::Verbatim("");
}

Text LSFocusProgressWidgetView::finishedText() const {
    switch (focusState_->state) {
        case State::breaking:
            return WidgetAssets::text("Focus.BreakFinished");
        case State::countdown:
            return WidgetAssets::text("Focus.CountdownFinished");
        case State::pomodoro:
            return WidgetAssets::text("Focus.PomodoroFinished");
        case State::notStarted:
        case State::addtime:
            break;
    }
    return ui::Verbatim("");
}

Text LSFocusProgressWidgetView::quoteLine(const platform::EnvironmentValues& env) const {
    return quoteLine(Quote::quotes(), env.randomSeed);
}

Text LSFocusProgressWidgetView::quoteLine(const std::vector<Quote::Ref>& quotes, std::uint64_t seed) {
    std::vector<Quote::Ref> inspiring;
    for (const auto& quote : quotes) {
        const auto& categories = quote->categories();
        if (std::find(categories.begin(), categories.end(), QuoteCategory::inspiration()) != categories.end())
            inspiring.push_back(quote);
    }
    if (inspiring.empty()) return WidgetAssets::text("Focus.Complication.Quote");
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, inspiring.size() - 1);
    return ui::Verbatim(inspiring[pick(random)]->localized());
}

View LSFocusProgressWidgetView::inlineView() const {
    const WidgetFocusState& state = *focusState_;
    bool fix = needsFixTimer();
    std::string e = emoji();
    Text longForm = ui::Verbatim(""), shortForm = ui::Verbatim("");
    if (state.isPaused) {
        Text last = fix ? WidgetAssets::text("Focus.Paused") : timerText();
        longForm = joined(e, ui::Verbatim(title()), last);
        shortForm = ui::Verbatim(e) + last;
        return ui::ViewThatFits({longForm.view().identifier("inline.long"), shortForm.view().identifier("inline.short")})
            .opacity(0.7);
    }
    switch (state.state) {
        case State::pomodoro:
        case State::addtime:
        case State::countdown: {
            Text last = fix ? WidgetAssets::text("Focus.Focus") : timerText();
            longForm = joined(e, ui::Verbatim(title()), last);
            shortForm = ui::Verbatim(e) + last;
            break;
        }
        case State::breaking:
            if (fix) {
                longForm = joined(e, ui::Verbatim(title()), WidgetAssets::text("Focus.Break"));
                shortForm = ui::Verbatim(e) + WidgetAssets::text("Focus.Break");
            } else {
                longForm = joined(e, WidgetAssets::text("Focus.Break"), timerText());
                shortForm = ui::Verbatim(e) + timerText();
            }
            break;
        case State::notStarted: {
            // A row of the text and, without an emoji, the focus image.
            auto row = [&](const Text& text, const std::string& name) {
                std::vector<View> parts{text.view().identifier(name)};
                if (e.empty()) parts.push_back(lockscreen::inlineImage("lockscreen.focus.29"));
                return ui::HStack(VerticalAlignment::center, std::nullopt, parts);
            };
            if (fix && state.tag)
                return row(joined(e, ui::Verbatim(title()), ui::Verbatim(clockString(tagGoal()))), "inline.long");
            return ui::ViewThatFits({row(ui::Verbatim(e) + WidgetAssets::text("Focus.StartToFocus"), "inline.long"),
                                     row(ui::Verbatim(e) + WidgetAssets::text("Focus.Focus"), "inline.short")});
        }
    }
    return ui::ViewThatFits({longForm.view().identifier("inline.long"), shortForm.view().identifier("inline.short")});
}

View LSFocusProgressWidgetView::circularView() const {
    const WidgetFocusState& state = *focusState_;
    std::string e = emoji();
    bool hasEmoji = state.tag && state.tag->emoji;
    std::vector<View> parts;
    if (state.state == State::notStarted) {
        if (hasEmoji) {
            parts.push_back(ui::Verbatim(e));
            parts.push_back(ui::Verbatim(clockString(tagGoal())).view().identifier("circular.goal"));
        } else {
            parts.push_back(lockscreen::image("lockscreen.focus.29"));
        }
    } else {
        parts.push_back(hasEmoji ? ui::Verbatim(e).view() : lockscreen::image("lockscreen.focus.20"));
        if (!needsFixTimer()) {
            parts.push_back(
                timerText().monospacedDigit().view().opacity(state.isPaused ? 0.7 : 1.0).identifier("circular.timer"));
        } else {
            parts.push_back(ui::Verbatim(state.stateDescription().value_or(""))
                                .view()
                                .lineLimit(1)
                                .minimumScaleFactor(0.5)
                                .padding(platform::Edges::horizontal, 5)
                                .identifier("circular.state"));
        }
    }
    return ui::ZStack({ui::AccessoryWidgetBackground(),
                       ui::VStack(HorizontalAlignment::center, 0, parts)
                           .multilineTextAlignment(platform::TextAlignment::center)});
}

View LSFocusProgressWidgetView::progressArea() const {
    const WidgetFocusState& state = *focusState_;
    View label = statusText().view().lineLimit(1).identifier("status");
    auto timerBar = [&]() {
        platform::Date start = state.progressStartDate;
        return ui::ProgressView(platform::DateInterval(start, start + goal()), countsDown(), label);
    };
    auto stretched = [](const View& view) {
        return view.frame({.minWidth = 0, .maxWidth = ui::inf, .alignment = Alignment::leading});
    };
    switch (state.state) {
        case State::notStarted:
            return ui::ProgressView(countsDown() ? 1.0 : 0.0, label);
        case State::pomodoro:
        case State::countdown:
        case State::breaking:
            if (isOverGoal())
                return ui::VStack(HorizontalAlignment::leading, 0,
                                  {label, stretched(finishedText()
                                                        .view()
                                                        .opacity(0.5)
                                                        .lineLimit(1)
                                                        .minimumScaleFactor(0.8)
                                                        .identifier("finished"))});
            if (state.isPaused) return ui::ProgressView(progress(), label);
            return timerBar();
        case State::addtime:
            if (needsFixTimer()) return stretched(label);
            if (state.isPaused) return ui::ProgressView(progress(), label);
            return timerBar();
    }
    return ui::EmptyView();
}

View LSFocusProgressWidgetView::rectangularView(const platform::EnvironmentValues& env) const {
    const WidgetFocusState& state = *focusState_;
    std::string e = emoji();
    bool hasEmoji = state.tag && state.tag->emoji;
    View icon = hasEmoji ? ui::Verbatim(e)
                               .view()
                               .scaleEffect(0.7, 0.7, platform::UnitPoint::leading())
                               .padding(platform::Edges::trailing, -3)
                         : lockscreen::image("lockscreen.focus.20", true).frame(18, 18);
    Text heading = state.tag ? ui::Verbatim(state.tag->title) : WidgetAssets::text("Focus.StartToFocus");
    View header = ui::HStack(VerticalAlignment::center, 0,
                             {icon, heading.font(textstyle::headline(textstyle::Weight::semibold))})
                      .widgetAccentable(true)
                      .identifier("header");
    std::vector<View> rows{header};
    if (!state.tag) {
        // The quote takes what it needs (up to two lines) before the spacers, which only push it
        // to the leading edge and the top: an equal share with them cuts it after a word or two.
        rows.push_back(ui::HStack(VerticalAlignment::center, 0,
                                  {quoteLine(env)
                                       .view()
                                       .opacity(0.5)
                                       .lineLimit(2)
                                       .minimumScaleFactor(0.8)
                                       .identifier("quote")
                                       .layoutPriority(1),
                                   ui::Spacer(0)})
                           .layoutPriority(1));
        rows.push_back(ui::Spacer(0));
    } else {
        rows.push_back(ui::Spacer(0));
        rows.push_back(progressArea().identifier("progress"));
        rows.push_back(ui::Spacer(0));
    }
    return ui::VStack(HorizontalAlignment::leading, 0, rows);
}

View LSFocusProgressWidgetView::body(const platform::EnvironmentValues& env) const {
    if (!env.widgetFamily) return ui::EmptyView();
    switch (*env.widgetFamily) {
        case WidgetFamily::accessoryInline:
            return clearBackgroundForWidget(inlineView());
        case WidgetFamily::accessoryCircular:
            return clearBackgroundForWidget(circularView());
        case WidgetFamily::accessoryRectangular:
            return clearBackgroundForWidget(rectangularView(env));
        default:
            return ui::EmptyView();
    }
}

View LSFocusProgressWidgetView::view() const {
    return ui::Component("LSFocusProgressWidgetView", *this,
                         {{"state", std::to_string(static_cast<int>(focusState_->state))},
                          {"isPaused", focusState_->isPaused ? "true" : "false"}});
}

}  // namespace dorvane
