#include "host/ControlTiles.hpp"

#include <ostream>

#include "platform/ui/Renderer.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane::host {

int drawControlTiles(const platform::WidgetBundle& bundle, const std::optional<std::string>& kind,
                     const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
    int drawn = 0;
    for (const auto& item : bundle.body()) {
        const auto* control = std::get_if<platform::ControlConfiguration>(&item);
        if (!control || (kind && control->kind() != *kind)) continue;
        out << control->kind() << " control:";
        for (bool preview : {false, true}) {
            auto env = platform::EnvironmentValues::current();
            env.colorScheme = platform::ColorScheme::dark;
            // The titles and images are the extension's, as in its own process.
            env.bundle = WidgetAssets::bundle();
            auto tree = platform::resolve(control->tile(preview), env);
            platform::layout(tree, {72, 72});
            platform::RenderOptions options;
            options.canvas = {72, 72};
            options.scale = 3;
            options.backdrop = platform::Color::rgb(0.12, 0.12, 0.14);
            auto image = platform::render(tree, options);
            auto png = folder / (control->kind() + (preview ? "-control-preview.png" : "-control.png"));
            if (!image) {
                err << "dorvane widgets: could not draw " << png.filename().string() << "\n";
                continue;
            }
            image->writePNG(png);
            out << "  " << png.string();
        }
        out << "\n";
        ++drawn;
    }
    return drawn;
}

}  // namespace dorvane::host
