#include "watch/screentime/ScreenTimeDetailView.hpp"

#include "platform/ui/Builder.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/screentime/ScreenTimeChart.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

std::shared_ptr<ScreenTimeDetailView::ViewModel> ScreenTimeDetailView::ViewModel::make(ScreenTimeProperty property) {
    std::shared_ptr<ViewModel> model(new ViewModel(property));
    auto& module = WatchDatabase::shared().screenTime();
    model->screenTimeOfToday = module.screenTimeOfToday.wrappedValue();
    model->screenTimeOfWeek = module.screenTimeOfWeek.wrappedValue();
    std::weak_ptr<ViewModel> weak = model;
    model->disposeBag.push_back(module.moduleDataDidChange().sink([weak] {
        if (auto self = weak.lock()) self->reload();
    }));
    return model;
}

void ScreenTimeDetailView::ViewModel::reload() {
    auto& module = WatchDatabase::shared().screenTime();
    objectWillChange_.send();
    screenTimeOfToday = module.screenTimeOfToday.wrappedValue();
    objectWillChange_.send();
    screenTimeOfWeek = module.screenTimeOfWeek.wrappedValue();
}

View ScreenTimeDetailView::VerticalText::body(const platform::EnvironmentValues&) const {
    View titleRow = ui::HStack(platform::VerticalAlignment::center, 0,
                               {ui::Verbatim(title)
                                    .font(Font::systemFont(13, Font::Weight::medium))
                                    .foregroundColor(platform::Color::white())
                                    .view()
                                    .minimumScaleFactor(0.8)
                                    .lineLimit(1),
                                ui::Spacer()});
    View number = value ? value->valueText(27, 19).foregroundColor(platform::Color::white()).view()
                        : ui::Key("--")
                              .font(Font::systemFont(27, Font::Weight::medium))
                              .foregroundColor(platform::Color::white())
                              .view();
    return ui::VStack(platform::HorizontalAlignment::leading, std::nullopt,
                      {titleRow, number.minimumScaleFactor(0.8).lineLimit(1)})
        .frame({.maxWidth = ui::inf});
}

View ScreenTimeDetailView::VerticalText::view() const {
    return ui::Component("ScreenTimeDetailView.VerticalText", *this, {{"title", title}});
}

View ScreenTimeDetailView::body(const platform::EnvironmentValues& env) const {
    const ViewModel& model = *viewModel;
    ScreenTimeProperty property = model.property;
    View today = value(model.screenTimeOfToday, property)
                     .valueText(43, 27)
                     .foregroundColor(platform::Color::white())
                     .view()
                     .minimumScaleFactor(0.8)
                     .lineLimit(1)
                     .identifier("detail.today");
    std::vector<View> columns;
    if (auto limit = limitValue(property))
        columns.push_back(
            VerticalText{watchLocalized("ScreenTime.Detail.Limit"), limit}.view().identifier("detail.limit"));
    columns.push_back(
        VerticalText{watchLocalized("ScreenTime.Detail.Avg"), averageValue(property, model.screenTimeOfWeek)}
            .view()
            .identifier("detail.average"));
    View page =
        ui::VStack(
            platform::HorizontalAlignment::leading, 0,
            {ui::Spacer(0), today, ui::Spacer(0),  // The spacers would share the height equally with the chart and
                                                   // squeeze it flat on a small screen: it keeps a readable height.
             makeChartView(property, model.screenTimeOfWeek).view().frame({.minHeight = 56}), ui::Spacer(0),
             ui::HStack(platform::VerticalAlignment::center, std::nullopt, columns).padding(platform::Edges::top, 7),
             ui::Spacer(0)})
            .padding(platform::Edges::horizontal, 10);
    page = ui::navigationTitle(page, platform::Text::verbatim(property.title()));
    return ui::observedObject(page.opacity(env.isLuminanceReduced ? 0.5 : 1), viewModel);
}

View ScreenTimeDetailView::view() const {
    return ui::Component("ScreenTimeDetailView", *this, {{"property", viewModel->property.id()}});
}

ScreenTimeDetailPageView::ViewModel::ViewModel(ScreenTimeProperty property) : currentProperty(property) {
    properties.assign(ScreenTimeProperty::allCases().begin(), ScreenTimeProperty::allCases().end());
}

void ScreenTimeDetailPageView::ViewModel::setCurrentProperty(ScreenTimeProperty property) {
    objectWillChange_.send();
    currentProperty = property;
}

View ScreenTimeDetailPageView::body(const platform::EnvironmentValues&) const {
    auto model = viewModel;
    platform::Binding<std::string> selection([model] { return model->currentProperty.id(); },
                                             [model](const std::string& raw) {
                                                 if (auto property = ScreenTimeProperty::fromRawValue(raw))
                                                     model->setCurrentProperty(*property);
                                             });
    std::vector<std::pair<std::string, View>> pages;
    // Each page's model is made anew whenever the carousel builds its pages.
    for (auto property : model->properties)
        pages.emplace_back(property.id(), ScreenTimeDetailView{ScreenTimeDetailView::ViewModel::make(property)}.view());
    return ui::observedObject(ui::TabView(selection, platform::interactions::PageStyle::carousel, pages), model);
}

View ScreenTimeDetailPageView::view() const {
    return ui::Component("ScreenTimeDetailPageView", *this);
}

}  // namespace dorvane
