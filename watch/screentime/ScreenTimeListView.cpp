#include "watch/screentime/ScreenTimeListView.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Interaction.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/app/VenkarraDonaterWatch.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeDetailView.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;
using ViewModel = ScreenTimeListView::ViewModel;

std::vector<ScreenTimeListView::DataSource> ViewModel::makeDataSources() {
    auto& db = WatchDatabase::shared();
    std::vector<DataSource> rows;
    for (auto property : ScreenTimeProperty::allCases()) {
        ScreenTimeData today = db.screenTime().screenTimeOfToday.wrappedValue();
        bool overLimit = false;
        if (property == ScreenTimeProperty::screenTime)
            overLimit = today.screenTime && db.settings().screenTimeGoal.wrappedValue() < *today.screenTime;
        else if (property == ScreenTimeProperty::pickups)
            overLimit = today.pickupTimes && db.settings().pickupGoal.wrappedValue() < *today.pickupTimes;
        rows.push_back({property, value(today, property), overLimit});
    }
    return rows;
}

std::shared_ptr<ViewModel> ViewModel::make() {
    std::shared_ptr<ViewModel> model(new ViewModel());
    model->dataSources = makeDataSources();
    std::weak_ptr<ViewModel> weak = model;
    model->disposeBag.push_back(WatchDatabase::shared().screenTime().moduleDataDidChange().sink([weak] {
        if (auto self = weak.lock()) self->reload();
    }));
    return model;
}

void ViewModel::reload() {
    objectWillChange_.send();
    dataSources = makeDataSources();
}

void ScreenTimeListView::Navigator::setPushScreenTimeProperty(std::optional<ScreenTimeProperty> property) {
    pushScreenTimeProperty_ = property;
    untaken_ = property.has_value();
    objectWillChange_.send();
}

std::optional<ScreenTimeProperty> ScreenTimeListView::Navigator::takePublished() {
    if (!untaken_) return std::nullopt;
    untaken_ = false;
    return pushScreenTimeProperty_;
}

View ScreenTimeListView::Row::body(const platform::EnvironmentValues&) const {
    View header = ui::HStack(platform::VerticalAlignment::center, 5,
                             {ui::resizable(ui::Image(dataSource.property.icon())).frame(20, 20),
                              ui::Verbatim(dataSource.property.title())
                                  .font(Font::systemFont(17, Font::Weight::medium))
                                  .foregroundColor(UIColor::hexE9E9E9())
                                  .view()
                                  // Before the spacer's share: an equal share cuts "Screen Time" on both watches.
                                  .layoutPriority(1),
                              ui::Spacer()})
                      .frame({.maxWidth = ui::inf});
    View value = dataSource.value.valueText(35, 23)
                     .foregroundColor(dataSource.overLimit ? UIColor::hexFE9A6B() : platform::Color::white())
                     .view()
                     .lineLimit(1)
                     .frame(std::nullopt, 41)
                     .identifier("row.value");
    return ui::VStack(platform::HorizontalAlignment::leading, 2, {header, value});
}

View ScreenTimeListView::Row::view() const {
    return ui::Component("ScreenTimeListView.Row", *this, {{"property", dataSource.property.id()}});
}

ScreenTimeListView::ScreenTimeListView(std::shared_ptr<Navigator> navigator)
    : viewModel(ViewModel::make()), navigator(std::move(navigator)) {}

View ScreenTimeListView::body(const platform::EnvironmentValues& env) const {
    auto willPush = ui::State<int>("willPushScreenTimeProperty", ScreenTimeProperty::screenTime);
    auto pushDetail = ui::State<bool>("pushScreenTimeDetail", false);
    auto nav = navigator;

    std::vector<View> rows;
    for (const auto& source : viewModel->dataSources) {
        ScreenTimeProperty property = source.property;
        View row = ui::Button(Row{source}.view(),
                              [nav, property] {
                                  nav->setPushScreenTimeProperty(property);
                                  VenkarraDonaterWatch::donateScreenTimeOfDays(property);
                              });
        platform::Color platter = source.overLimit ? UIColor::hexFE9A6B().withAlpha(0.19)
                                                   : platform::Color::rgb(242 / 255.0, 244 / 255.0, 1).withAlpha(0.14);
        rows.push_back(ui::VStack(platform::HorizontalAlignment::center, std::nullopt, {row})
                           .opacity(env.isLuminanceReduced ? 0.5 : 1)
                           .padding(8)
                           .background(ui::RoundedRectangle(12).foregroundStyle(platform::Paint(
                               platform::DynamicColor(platter))))
                           .identifier("row." + source.id()));
    }
    // The list shows from its first row; rows below the screen are scrolled to.
    View column = ui::VStack(platform::HorizontalAlignment::center, 6, rows);
    View list = ui::GeometryReader([column](platform::Size size) {
        return column.frame(size.width, size.height, platform::Alignment::top).clipShape(platform::Shape::rectangle());
    });
    View link = ui::NavigationLink(pushDetail, [willPush] {
        auto property = ScreenTimeProperty(static_cast<ScreenTimeProperty::Value>(willPush.get()));
        return ScreenTimeDetailPageView{std::make_shared<ScreenTimeDetailPageView::ViewModel>(property)}.view();
    });
    View screen = ui::ZStack({list, link});

    // A figure the navigator publishes opens the detail pages at it, also one
    // published before the list came on screen.
    auto open = [nav, willPush, pushDetail] {
        if (auto property = nav->takePublished()) {
            willPush.set(static_cast<int>(static_cast<ScreenTimeProperty::Value>(*property)));
            pushDetail.set(true);
        }
    };
    screen = ui::onReceive(
        screen,
        [nav, open](std::function<void()> deliver) -> std::shared_ptr<void> {
            open();
            return std::shared_ptr<void>(nav->objectWillChange().sink(std::move(deliver)));
        },
        open);
    // Back in front: read the rows anew.
    auto model = viewModel;
    bool active = env.scenePhase == platform::ScenePhase::active;
    screen = ui::onChange(screen, active ? "active" : "inactive", [model, active] {
        if (active) model->reload();
    });
    return ui::observedObject(screen, viewModel);
}

View ScreenTimeListView::view() const {
    return ui::Component("ScreenTimeListView", *this);
}

}  // namespace dorvane
