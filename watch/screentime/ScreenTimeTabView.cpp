#include "watch/screentime/ScreenTimeTabView.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Interaction.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeTabDetailView.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;
using TabModel = ScreenTimeTabView::ViewModel;

std::vector<ScreenTimeListView::DataSource> TabModel::makeDataSources() {
    ScreenTimeData today = WatchDatabase::shared().screenTime().screenTimeOfToday.wrappedValue();
    std::vector<ScreenTimeListView::DataSource> rows;
    for (auto property : ScreenTimeProperty::allCases()) {
        if (property == ScreenTimeProperty::screenTime || property == ScreenTimeProperty::pickups ||
            property == ScreenTimeProperty::sleepTime)
            continue;
        rows.push_back({property, value(today, property), false});
    }
    return rows;
}

std::shared_ptr<TabModel> TabModel::make() {
    std::shared_ptr<TabModel> model(new TabModel());
    model->dataSources = makeDataSources();
    std::weak_ptr<TabModel> weak = model;
    model->disposeBag.push_back(WatchDatabase::shared().screenTime().moduleDataDidChange().sink([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->objectWillChange_.send();
        self->dataSources = makeDataSources();
    }));
    return model;
}

namespace {

View listPage(const std::vector<ScreenTimeListView::DataSource>& rows) {
    std::vector<View> items;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        View line =
            ui::HStack(platform::VerticalAlignment::center, 10,
                       {ui::Image(row.property.icon36()),
                        ui::VStack(platform::HorizontalAlignment::leading, 0,
                                   {row.value.valueText(23, 15)
                                        .foregroundColor(platform::Color::white())
                                        .view()
                                        .lineLimit(1)
                                        .identifier("row.value"),
                                    ui::Verbatim(row.property.title())
                                        .font(Font::systemFont(13, Font::Weight::medium, Font::Design::rounded))
                                        .foregroundColor(colorFromHex("#B3B3B3"))
                                        .view()
                                        .lineLimit(1)
                                        .frame({.maxWidth = ui::inf, .alignment = platform::Alignment::leading})})})
                .frame(std::nullopt, 50);
        // Room for both made first: GCC 12 warns falsely of a read past the one-element list when the vector
        // grows from it.
        std::vector<View> element;
        element.reserve(2);
        element.push_back(std::move(line));
        if (i + 1 < rows.size())
            element.push_back(ui::ColorView(colorFromHex("#404040")).frame(std::nullopt, 1).identifier("separator"));
        items.push_back(ui::VStack(platform::HorizontalAlignment::center, 0, element).identifier("row." + row.id()));
    }
    // The list shows from its first row; rows below the screen are scrolled to.
    View column = ui::VStack(platform::HorizontalAlignment::center, 0, items).padding(platform::Edges::horizontal, 8);
    return ui::GeometryReader([column](platform::Size size) {
        return column.frame(size.width, size.height, platform::Alignment::top).clipShape(platform::Shape::rectangle());
    });
}

}  // namespace

View ScreenTimeTabView::body(const platform::EnvironmentValues&) const {
    auto selection = ui::State<int>("selection", 0);
    std::vector<std::pair<int, View>> pages;
    const ScreenTimeProperty figures[] = {ScreenTimeProperty::screenTime, ScreenTimeProperty::pickups,
                                          ScreenTimeProperty::sleepTime};
    for (int i = 0; i < 3; ++i) {
        // Each page's model is made anew whenever the pages are built.
        View page = ScreenTimeTabDetailView{ScreenTimeTabDetailView::ViewModel::make(figures[i])}.view();
        pages.emplace_back(i, ui::navigationTitle(page, figures[i].titleKey(), ViewColor::hex3399FF()));
    }
    pages.emplace_back(3, listPage(viewModel->dataSources));
    View pager = ui::TabView(selection, platform::interactions::PageStyle::verticalPage, pages);
    auto shell = router;
    pager = ui::toolbar(pager, platform::interactions::ToolbarPlacement::topBarTrailing,
                        {ui::Button(ui::Image("navigation.focus.22"),
                                    [shell] {
                                        ui::withAnimation("default", [shell] { shell->showFocusPage(); });
                                    })
                             .identifier("tab.focusButton")});
    View stack = ui::NavigationStack(ui::navigationBarTitleDisplayMode(
        pager, platform::interactions::TitleDisplayMode::inlineTitle));
    return ui::observedObject(stack, viewModel);
}

View ScreenTimeTabView::view() const {
    return ui::Component("ScreenTimeTabView", *this);
}

}  // namespace dorvane
