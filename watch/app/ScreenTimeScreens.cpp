#include "watch/app/ScreenTimeScreens.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/Interaction.hpp"
#include "platform/ui/Navigation.hpp"
#include "platform/ui/ViewHost.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/screentime/ScreenTimeListView.hpp"
#include "watch/screentime/ScreenTimeTabView.hpp"

namespace dorvane {

namespace ui = platform::ui;

std::vector<std::string> screenTimeScreenNames() {
    return {"screentime/list", "screentime/tab.0", "screentime/tab.1", "screentime/tab.2", "screentime/tab.3"};
}

bool isScreenTimeScreen(const std::string& name) {
    auto names = screenTimeScreenNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::filesystem::path renderScreenTimeScreen(const std::string& name, const WatchRenderOptions& options,
                                             const std::filesystem::path& folder) {
    if (!isScreenTimeScreen(name)) throw std::invalid_argument("unknown screen \"" + name + "\"");
    auto router = std::make_shared<ContentViewRouter>();
    std::function<platform::View()> root;
    int page = 0;
    if (name == "screentime/list") {
        root = [router] {
            return ui::NavigationStack(ui::navigationTitle(ScreenTimeListView(router->navigator).view(),
                                                           platform::Text::localized("ScreenTime.Title")));
        };
    } else {
        page = std::stoi(name.substr(name.size() - 1));
        auto model = ScreenTimeTabView::ViewModel::make();
        root = [router, model] { return ScreenTimeTabView{model, router}.view(); };
    }
    platform::ViewHost host(root, watchCanvas(options), watchEnvironment(options));
    if (page > 0 && !host.swipe(page)) throw std::runtime_error("cannot turn " + name + " to its page");
    return writeWatchPicture(host, name, options, folder);
}

}  // namespace dorvane
