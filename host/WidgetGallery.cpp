#include "host/WidgetGallery.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "host/WidgetsCommand.hpp"
#include "platform/activitykit/ActivityConfiguration.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane::host {
namespace {

constexpr const char* usage = "usage: dorvane widgets gallery [--out DIR] [--system VERSION]... [--tree]\n";

std::string versionName(const platform::OperatingSystemVersion& v) {
    std::string name = std::to_string(v.major) + "." + std::to_string(v.minor);
    if (v.patch) {
        // Appended piece by piece: GCC 12 warns falsely of an overflowing copy in `"." + number`.
        name += '.';
        name += std::to_string(v.patch);
    }
    return name;
}

bool isAccessory(platform::WidgetFamily family) {
    return pictureFamilyName(family).rfind("accessory", 0) == 0;
}

struct Variant {
    std::string name;
    platform::WidgetRenderRequest request;
};

// The renderings a family has on a system.
std::vector<Variant> variants(platform::WidgetFamily family, const platform::OperatingSystemVersion& system) {
    std::vector<Variant> list;
    auto add = [&](std::string name, auto&& change) {
        platform::WidgetRenderRequest request;
        request.family = family;
        change(request);
        list.push_back({std::move(name), request});
    };
    if (isAccessory(family)) {
        // The lock screen draws them vibrant over the wallpaper.
        add("lockScreen", [](auto&) {});
        add("redacted", [](auto& r) { r.redactionReasons = platform::RedactionReasons::privacy; });
        if (system >= platform::OperatingSystemVersion{18, 0, 0})
            add("accented", [](auto& r) { r.mode = platform::WidgetRenderingMode::accented; });
        return list;
    }
    add("light", [](auto&) {});
    add("dark", [](auto& r) { r.colorScheme = platform::ColorScheme::dark; });
    if (system >= platform::OperatingSystemVersion{17, 0, 0}) add("standBy", [](auto& r) { r.standBy = true; });
    if (system >= platform::OperatingSystemVersion{18, 0, 0})
        add("accented", [](auto& r) { r.mode = platform::WidgetRenderingMode::accented; });
    add("redacted", [](auto& r) { r.redactionReasons = platform::RedactionReasons::privacy; });
    return list;
}

template <typename T>
std::optional<T> await(const std::function<void(std::function<void(T)>)>& ask) {
    std::optional<T> answer;
    ask([&answer](T value) { answer = std::move(value); });
    if (!answer) platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 30);
    return answer;
}

class Writer {
public:
    Writer(std::filesystem::path folder, bool trees) : folder_(std::move(folder)), trees_(trees) {}
    void write(const std::string& kind, const std::string& stem, const std::string& title,
               const std::optional<platform::Image>& image, const platform::ResolvedNode& tree,
               std::vector<GalleryPicture>& pictures) {
        if (!image) throw std::runtime_error("could not draw " + stem);
        auto file = folder_ / (stem + ".png");
        if (!platform::PrivateFiles::prepareFile(file)) throw std::runtime_error("cannot write " + file.string());
        image->writePNG(file);
        if (trees_) {
            auto json = folder_ / (stem + ".json");
            if (!platform::PrivateFiles::prepareFile(json)) throw std::runtime_error("cannot write " + json.string());
            std::ofstream stream(json);
            stream << platform::query::dump(tree).dump(2) << "\n";
            if (!stream) throw std::runtime_error("cannot write " + json.string());
        }
        pictures.push_back({kind, file.filename().string(), title});
    }

private:
    std::filesystem::path folder_;
    bool trees_;
};

void drawWidgets(const std::vector<platform::WidgetBundleItem>& items, const platform::OperatingSystemVersion& system,
                 Writer& writer, std::vector<GalleryPicture>& pictures) {
    const platform::EnvironmentValues now = [&] {
        auto env = platform::EnvironmentValues::current();
        env.systemVersion = system;
        return env;
    }();
    for (const auto& item : items) {
        const auto* widget = std::get_if<platform::WidgetConfiguration>(&item);
        if (!widget) continue;
        for (platform::WidgetFamily family : widget->families()) {
            if (!platform::isAvailable(family)) continue;
            platform::TimelineProviderContext context;
            context.family = family;
            context.displaySize = platform::widgetCanvasSize(family);
            context.environment = now;
            context.environment.widgetFamily = family;
            auto timeline = await<platform::WidgetTimelineViews>(
                [&](std::function<void(platform::WidgetTimelineViews)> done) { widget->getTimeline(context, done); });
            if (!timeline || timeline->entries.empty())
                throw std::runtime_error(widget->kind() + " gave no timeline entry");
            const auto& entry = timeline->entries.front();
            for (auto variant : variants(family, system)) {
                variant.request.contentMarginsDisabled = widget->contentMarginsAreDisabled();
                platform::EnvironmentValues env = context.environment;
                env.now = entry.date;
                auto rendered = platform::renderWidget(entry.view, variant.request, env);
                const std::string title =
                    pictureFamilyName(family) + " · " + variant.name + " · iOS " + versionName(system);
                writer.write(widget->kind(),
                             widget->kind() + "-" + pictureFamilyName(family) + "-" + variant.name + "-ios" +
                                 versionName(system),
                             title, rendered.image, rendered.tree, pictures);
            }
        }
    }
}

void drawControls(const std::vector<platform::WidgetBundleItem>& items, Writer& writer,
                  std::vector<GalleryPicture>& pictures) {
    for (const auto& item : items) {
        const auto* control = std::get_if<platform::ControlConfiguration>(&item);
        if (!control) continue;
        for (bool preview : {false, true}) {
            auto env = platform::EnvironmentValues::current();
            env.colorScheme = platform::ColorScheme::dark;
            env.bundle = WidgetAssets::bundle();
            auto tree = platform::resolve(control->tile(preview), env);
            platform::layout(tree, {72, 72});
            platform::RenderOptions options;
            options.canvas = {72, 72};
            options.scale = 3;
            options.backdrop = platform::Color::rgb(0.12, 0.12, 0.14);
            const std::string state = preview ? "preview" : "current";
            writer.write(control->kind(), control->kind() + "-control-" + state, "control · " + state,
                         platform::render(tree, options), tree, pictures);
        }
    }
}

void drawActivities(const std::vector<platform::WidgetBundleItem>& items,
                    const platform::OperatingSystemVersion& system, Writer& writer,
                    std::vector<GalleryPicture>& pictures) {
    for (const auto& item : items) {
        const auto* held = std::get_if<std::shared_ptr<const platform::LiveActivityConfiguration>>(&item);
        if (!held) continue;
        auto activity = std::dynamic_pointer_cast<const platform::ActivityPreviewable>(*held);
        if (!activity) continue;
        const auto names = activity->previewNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            for (auto presentation : platform::activityPresentations(*activity, system))
                for (auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark}) {
                    bool banner = presentation == platform::ActivityPresentation::lockScreen ||
                                  presentation == platform::ActivityPresentation::mediumFamily;
                    // Only the banner follows the scheme; the rest is drawn once.
                    if (!banner && scheme == platform::ColorScheme::light) continue;
                    auto env = platform::EnvironmentValues::current();
                    env.systemVersion = system;
                    env.colorScheme = scheme;
                    auto rendered = platform::renderActivity(activity->previewView(i, presentation), presentation, env);
                    const std::string schemeName = scheme == platform::ColorScheme::dark ? "dark" : "light";
                    const std::string name = platform::activityPresentationName(presentation);
                    writer.write(activity->attributesName(),
                                 activity->attributesName() + "-" + name + "-" + names[i] + "-" + schemeName + "-ios" +
                                     versionName(system),
                                 name + " · " + names[i] + " · " + schemeName + " · iOS " + versionName(system),
                                 rendered.image, rendered.tree, pictures);
                }
    }
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

void writeIndex(const std::filesystem::path& folder, const std::vector<GalleryPicture>& pictures) {
    auto file = folder / "index.html";
    if (!platform::PrivateFiles::prepareFile(file)) throw std::runtime_error("cannot write " + file.string());
    std::ofstream html(file);
    html << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Widget gallery</title>\n"
         << "<style>body{font-family:sans-serif;background:#eee}figure{display:inline-block;margin:6px;"
            "vertical-align:top}img{max-width:360px;max-height:240px}figcaption{font-size:11px}</style>\n";
    std::string current;
    for (const auto& picture : pictures) {
        if (picture.kind != current) {
            current = picture.kind;
            html << "<h2>" << escaped(current) << "</h2>\n";
        }
        html << "<figure><img src=\"" << escaped(picture.file) << "\" alt=\"" << escaped(picture.title)
             << "\"><figcaption>" << escaped(picture.title) << "</figcaption></figure>\n";
    }
}

// Thumbnails of every picture, in order, on a grey sheet.
void writeContactSheet(const std::filesystem::path& folder, const std::vector<GalleryPicture>& pictures) {
    constexpr double cell = 120, gap = 6;
    const int columns = 16;
    const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    if (rows == 0) return;
    platform::Size size{columns * (cell + gap) + gap, rows * (cell + gap) + gap};
    auto sheet = platform::ImageContext::render(size, true, 1, [&](platform::ImageContext& ctx) {
        ctx.fill(platform::Rect(0, 0, size.width, size.height), platform::Color::rgb(0.55, 0.55, 0.58));
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            auto image = platform::Image::fromPNGFile(folder / pictures[i].file, 1);
            if (!image) continue;
            double scale = std::min(cell / image->width(), cell / image->height());
            double w = image->width() * scale, h = image->height() * scale;
            double x = gap + static_cast<double>(i % columns) * (cell + gap) + (cell - w) / 2;
            double y = gap + static_cast<double>(i / columns) * (cell + gap) + (cell - h) / 2;
            ctx.draw(*image, platform::Rect(x, y, w, h));
        }
    });
    auto file = folder / "contact-sheet.png";
    if (!sheet || !platform::PrivateFiles::prepareFile(file)) throw std::runtime_error("cannot write " + file.string());
    sheet->writePNG(file);
}

}  // namespace

std::vector<GalleryPicture> drawGallery(const platform::WidgetBundle& bundle, const std::filesystem::path& folder,
                                        const std::vector<platform::OperatingSystemVersion>& systems, bool trees) {
    platform::PrivateFiles::createFolders(folder);
    const auto running = platform::SystemInfo::systemVersion();
    std::vector<GalleryPicture> pictures;
    Writer writer(folder, trees);
    try {
        for (const auto& system : systems) {
            // The bundle lists what the system offers: ask it again on each version.
            platform::SystemInfo::setSystem("iOS", system);
            const auto items = bundle.body();
            drawWidgets(items, system, writer, pictures);
            if (system == systems.back()) drawControls(items, writer, pictures);
            drawActivities(items, system, writer, pictures);
        }
    } catch (...) {
        platform::SystemInfo::setSystem("iOS", running);
        throw;
    }
    platform::SystemInfo::setSystem("iOS", running);
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const GalleryPicture& a, const GalleryPicture& b) { return a.kind < b.kind; });
    writeIndex(folder, pictures);
    writeContactSheet(folder, pictures);
    return pictures;
}

int runWidgetGallery(const platform::WidgetBundle& bundle, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    std::filesystem::path folder = "gallery";
    std::vector<platform::OperatingSystemVersion> systems;
    bool trees = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--tree") {
            trees = true;
            continue;
        }
        if ((word == "--out" || word == "--system") && i + 1 >= arguments.size()) {
            err << "dorvane widgets gallery: " << word << " needs a value\n" << usage;
            return 2;
        }
        if (word == "--out") {
            folder = arguments[++i];
        } else if (word == "--system") {
            try {
                systems.push_back(platform::OperatingSystemVersion::parse(arguments[++i]));
            } catch (const std::exception&) {
                err << "dorvane widgets gallery: not a system version: " << arguments[i] << "\n" << usage;
                return 2;
            }
            if (systems.back() < kFirstWidgetSystem) {
                err << "dorvane widgets gallery: widgets are shown from iOS " << kFirstWidgetSystem.major
                    << " on, not on " << arguments[i] << "\n"
                    << usage;
                return 2;
            }
        } else {
            err << "dorvane widgets gallery: unknown word: " << word << "\n" << usage;
            return 2;
        }
    }
    if (systems.empty()) systems = {{14, 0, 0}, {16, 0, 0}, {16, 1, 0}, {17, 0, 0}, {18, 0, 0}};
    try {
        auto pictures = drawGallery(bundle, folder, systems, trees);
        out << "gallery: " << pictures.size() << " pictures in " << folder.string() << " (index "
            << (folder / "index.html").string() << ", contact sheet " << (folder / "contact-sheet.png").string()
            << ")\n";
    } catch (const std::exception& error) {
        err << "dorvane widgets gallery: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace dorvane::host
