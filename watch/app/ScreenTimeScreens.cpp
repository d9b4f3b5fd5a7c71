#include "watch/app/ScreenTimeScreens.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/PrivateFiles.hpp"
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
    auto image = host.render(2);
    if (!image) throw std::runtime_error("cannot draw " + name);
    auto file = folder / (name + (options.large ? "-large" : "-small") + (options.dimmed ? "-dimmed" : "") + "-os" +
                          std::to_string(options.system) + ".png");
    // The pictures show the person's figures: private, as everything under the container.
    platform::PrivateFiles::createFolders(file.parent_path());
    if (!platform::PrivateFiles::prepareFile(file)) throw std::runtime_error("cannot write " + file.string());
    image->writePNG(file);
    return file;
}

}  // namespace dorvane
