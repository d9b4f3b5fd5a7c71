#include "host/WidgetsCommand.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "host/ControlTiles.hpp"
#include "host/IntentCommand.hpp"
#include "host/SampleWidget.hpp"
#include "host/WidgetGallery.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"

namespace dorvane::host {
namespace {

constexpr const char* usage =
    "usage: dorvane widgets render [KIND] [--family small|medium|large|extraLarge|accessoryCircular|"
    "accessoryRectangular|accessoryInline] [--scheme light|dark] [--mode fullColor|accented|vibrant] "
    "[--system VERSION] [--standby] [--redacted] [--config NAME=VALUE]... [--out DIR] [--tree]\n"
    "       dorvane widgets gallery [--out DIR] [--system VERSION]... [--tree]\n"
    "--config sets a parameter of the configuration intent of the widget KIND names, as `dorvane intent`\n"
    "names and writes it (an option by its identifier, a list as identifiers separated by commas, an\n"
    "enumeration by its raw value); unset parameters are as on a widget just placed\n";

struct Options {
    std::optional<std::string> kind;
    std::optional<platform::WidgetFamily> family;
    platform::ColorScheme scheme = platform::ColorScheme::light;
    std::optional<platform::WidgetRenderingMode> mode;
    std::optional<platform::OperatingSystemVersion> system;
    std::filesystem::path out = ".";
    bool tree = false;
    bool standBy = false;   // drawn without the container background, on black
    bool redacted = false;  // private data hidden, as on a locked device
    std::vector<std::string> config;  // NAME=VALUE of the widget's configuration intent
};

std::optional<platform::WidgetFamily> familyNamed(const std::string& name) {
    // The home-screen families go by their short names, as people say them.
    if (name == "small") return platform::WidgetFamily::systemSmall;
    if (name == "medium") return platform::WidgetFamily::systemMedium;
    if (name == "large") return platform::WidgetFamily::systemLarge;
    if (name == "extraLarge") return platform::WidgetFamily::systemExtraLarge;
    if (name.rfind("accessory", 0) == 0 && name != "accessoryCorner") return platform::widgetFamilyFromName(name);
    return std::nullopt;
}

// Parses the words after "render"; a message for bad input.
std::optional<std::string> parse(const std::vector<std::string>& words, Options& options) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= words.size()) return std::nullopt;
            return words[++i];
        };
        if (word == "--tree") {
            options.tree = true;
        } else if (word == "--standby") {
            options.standBy = true;
        } else if (word == "--redacted") {
            options.redacted = true;
        } else if (word == "--family") {
            auto name = value();
            if (!name) return "--family needs a family";
            options.family = familyNamed(*name);
            if (!options.family) return "unknown family: " + *name;
        } else if (word == "--scheme") {
            auto name = value();
            if (name == "light")
                options.scheme = platform::ColorScheme::light;
            else if (name == "dark")
                options.scheme = platform::ColorScheme::dark;
            else
                return "--scheme takes light or dark";
        } else if (word == "--mode") {
            auto name = value();
            if (name == "fullColor")
                options.mode = platform::WidgetRenderingMode::fullColor;
            else if (name == "accented")
                options.mode = platform::WidgetRenderingMode::accented;
            else if (name == "vibrant")
                options.mode = platform::WidgetRenderingMode::vibrant;
            else
                return "--mode takes fullColor, accented or vibrant";
        } else if (word == "--system") {
            auto text = value();
            if (!text) return "--system needs a version";
            try {
                options.system = platform::OperatingSystemVersion::parse(*text);
            } catch (const std::exception&) {
                return "not a system version: " + *text;
            }
            if (*options.system < kFirstWidgetSystem)
                return "widgets are shown from iOS " + std::to_string(kFirstWidgetSystem.major) + " on, not on " +
                       *text;
        } else if (word == "--config") {
            auto assignment = value();
            if (!assignment || assignment->find('=') == std::string::npos || assignment->front() == '=')
                return "--config takes NAME=VALUE";
            options.config.push_back(*assignment);
        } else if (word == "--out") {
            auto dir = value();
            if (!dir) return "--out needs a folder";
            options.out = *dir;
        } else if (!word.empty() && word[0] == '-') {
            return "unknown option: " + word;
        } else if (!options.kind) {
            options.kind = word;
        } else {
            return "more than one widget kind: " + word;
        }
    }
    return std::nullopt;
}

// Waits on the main run loop for a completion the provider may call later.
template <typename T>
std::optional<T> await(const std::function<void(std::function<void(T)>)>& ask) {
    std::optional<T> answer;
    ask([&answer](T value) { answer = std::move(value); });
    if (!answer) platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 30);
    return answer;
}

}  // namespace

int runWidgetsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return runWidgetsCommand(HostWidgetBundle(), arguments, out, err, {sampleWidgetConfiguration()});
}

int runWidgetsCommand(const platform::WidgetBundle& bundle, const std::vector<std::string>& arguments,
                      std::ostream& out, std::ostream& err,
                      const std::vector<platform::WidgetConfiguration>& drawnWhenNamed) {
    if (!arguments.empty() && arguments[0] == "gallery")
        return runWidgetGallery(bundle, std::vector<std::string>(arguments.begin() + 1, arguments.end()), out, err);
    if (arguments.empty() || arguments[0] != "render") {
        err << usage;
        return 2;
    }
    Options options;
    if (auto problem = parse(std::vector<std::string>(arguments.begin() + 1, arguments.end()), options)) {
        err << "dorvane widgets: " << *problem << "\n" << usage;
        return 2;
    }
    if (options.system) platform::SystemInfo::setSystem("iOS", *options.system);

    std::vector<platform::WidgetConfiguration> widgets;
    for (const auto& item : bundle.body())
        if (const auto* widget = std::get_if<platform::WidgetConfiguration>(&item))
            if (!options.kind || widget->kind() == *options.kind) widgets.push_back(*widget);
    if (options.kind)
        for (const auto& widget : drawnWhenNamed)
            if (widget.kind() == *options.kind) widgets.push_back(widget);

    // The person's configuration of the one widget named, checked before anything is drawn.
    std::optional<platform::PlistDictionary> configuration;
    if (!options.config.empty()) {
        if (!options.kind) {
            err << "dorvane widgets: --config needs the widget KIND it configures\n" << usage;
            return 2;
        }
        if (widgets.empty()) {
            err << "dorvane widgets: no widget of kind " << *options.kind << "\n";
            return 1;
        }
        const auto& intentKind = widgets.front().intentKind();
        if (!intentKind) {
            err << "dorvane widgets: " << *options.kind << " has no configuration to set\n";
            return 2;
        }
        try {
            configuration = widgetConfiguration(*intentKind, options.config);
        } catch (const ConfigurationRefused& refused) {
            err << "dorvane widgets: " << platform::printable(*options.kind) << ": "
                << platform::printable(refused.what()) << "\n";
            return 2;
        }
    }
    bool hasControls = false;
    for (const auto& item : bundle.body())
        if (const auto* control = std::get_if<platform::ControlConfiguration>(&item))
            hasControls = hasControls || !options.kind || control->kind() == *options.kind;
    if (widgets.empty() && !(hasControls && !options.family)) {
        err << "dorvane widgets: " << (options.kind ? "no widget of kind " + *options.kind : "no widgets") << "\n";
        return 1;
    }
    // A family the system does not show is refused before the folder is made.
    const bool drawable = std::any_of(widgets.begin(), widgets.end(), [&](const platform::WidgetConfiguration& widget) {
        const auto families = widget.families();
        return std::any_of(families.begin(), families.end(), [&](platform::WidgetFamily family) {
            return (!options.family || family == *options.family) && platform::isAvailable(family);
        });
    });
    if (!drawable && !(hasControls && !options.family)) {
        err << "dorvane widgets: no family to draw on this system\n";
        return 1;
    }
    // The pictures show the person's figures: a new folder and the files are the owner's only.
    try {
        platform::PrivateFiles::createFolders(options.out);
    } catch (const std::filesystem::filesystem_error& error) {
        err << "dorvane widgets: cannot make " << options.out << ": " << error.code().message() << "\n";
        return 1;
    }
    // Controls have no family: they are drawn unless one is asked for.
    if (hasControls && !options.family && drawControlTiles(bundle, options.kind, options.out, out, err) > 0 &&
        widgets.empty())
        return 0;

    bool renderedAny = false;
    // One moment for every family, so their timelines line up.
    const platform::EnvironmentValues now = platform::EnvironmentValues::current();
    for (const auto& widget : widgets) {
        for (platform::WidgetFamily family : widget.families()) {
            if (options.family && family != *options.family) continue;
            if (!platform::isAvailable(family)) continue;  // not on this system version
            platform::TimelineProviderContext context;
            context.family = family;
            context.displaySize = platform::widgetCanvasSize(family);
            context.environment = now;
            context.environment.widgetFamily = family;
            context.configuration = configuration;
            auto timeline = await<platform::WidgetTimelineViews>(
                [&](std::function<void(platform::WidgetTimelineViews)> done) { widget.getTimeline(context, done); });
            if (!timeline) {
                err << "dorvane widgets: " << widget.kind() << " gave no timeline\n";
                return 1;
            }
            out << widget.kind() << " " << pictureFamilyName(family) << ": " << timeline->entries.size()
                << " entries, reload " << timeline->policy.description() << "\n";
            for (std::size_t i = 0; i < timeline->entries.size(); ++i) {
                const auto& entry = timeline->entries[i];
                platform::WidgetRenderRequest request;
                request.family = family;
                request.colorScheme = options.scheme;
                request.mode = options.mode;
                request.contentMarginsDisabled = widget.contentMarginsAreDisabled();
                request.standBy = options.standBy;
                if (options.redacted) request.redactionReasons = platform::RedactionReasons::privacy;
                platform::EnvironmentValues env = context.environment;
                env.now = entry.date;  // each entry is drawn at its own date
                auto rendered = platform::renderWidget(entry.view, request, env);
                std::string stem = widget.kind() + "-" + pictureFamilyName(family) + "-" + std::to_string(i + 1);
                auto png = options.out / (stem + ".png");
                if (!rendered.image) {
                    err << "dorvane widgets: could not draw " << stem << "\n";
                    return 1;
                }
                if (!platform::PrivateFiles::prepareFile(png)) {
                    err << "dorvane widgets: cannot write " << png.string() << "\n";
                    return 1;
                }
                rendered.image->writePNG(png);
                out << "  " << entry.date.description() << "  " << png.string();
                if (options.tree) {
                    auto json = options.out / (stem + ".json");
                    platform::PrivateFiles::prepareFile(json);
                    std::ofstream(json) << platform::query::dump(rendered.tree).dump(2) << "\n";
                    out << "  " << json.string();
                }
                out << "\n";
                renderedAny = true;
            }
        }
    }
    if (!renderedAny) {
        err << "dorvane widgets: no family to draw on this system\n";
        return 1;
    }
    return 0;
}

std::string pictureFamilyName(platform::WidgetFamily family) {
    switch (family) {
        case platform::WidgetFamily::systemSmall:
            return "small";
        case platform::WidgetFamily::systemMedium:
            return "medium";
        case platform::WidgetFamily::systemLarge:
            return "large";
        case platform::WidgetFamily::systemExtraLarge:
            return "extraLarge";
        default:
            return platform::widgetFamilyName(family);
    }
}

}  // namespace dorvane::host
