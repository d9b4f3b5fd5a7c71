#include "watch/app/ComplicationGallery.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/foundation/PrivateFiles.hpp"
#include "platform/watch/ComplicationRendering.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/complications/ComplicationController.hpp"
#include "watch/complications/ComplicationFocusSession.hpp"
#include "watch/focus/FocusSession.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace {

struct Gallery {
    std::filesystem::path folder;
    platform::VirtualClock& clock;
    platform::Date moment;
    platform::EnvironmentValues env;
    std::vector<ComplicationPicture> pictures;

    void draw(const platform::Complication& complication, const std::optional<std::string>& state) {
        auto& server = platform::ComplicationServer::sharedInstance();
        server.reloadTimeline(complication);
        ComplicationPicture picture{
            complication.identifier + "." + complication.family + (state ? "." + *state : std::string()),
            complication,
            state,
            std::nullopt,
            std::nullopt,
            std::nullopt};
        if (auto entry = server.currentEntry(complication)) {
            const auto family = *platform::complicationFamilyNamed(complication.family);
            auto rendered = platform::renderComplication(entry->complicationTemplate, family, moment, env, 2);
            if (!rendered.image) throw std::runtime_error("cannot draw " + picture.name);
            picture.png = folder / (picture.name + ".png");
            picture.json = folder / (picture.name + ".json");
            // They show the person's figures and tags: private, as everything under the container.
            for (const auto& file : {*picture.png, *picture.json})
                if (!platform::PrivateFiles::prepareFile(file))
                    throw std::runtime_error("cannot write " + file.string());
            rendered.image->writePNG(*picture.png);
            std::ofstream(*picture.json, std::ios::trunc) << entry->complicationTemplate.json(moment) << "\n";
            picture.complicationTemplate = entry->complicationTemplate;
        }
        pictures.push_back(std::move(picture));
    }

    void drawAll(const std::vector<platform::Complication>& complications, const std::optional<std::string>& state) {
        for (const auto& complication : complications) draw(complication, state);
    }
};

// A session on the tag, at the moment `seconds` into its current phase: running,
// paused, or 60 s into the break that follows its first focus period.
std::shared_ptr<FocusSession> sessionAt(platform::VirtualClock& clock, platform::Date moment, const WatchFocusTag& tag,
                                        const std::string& state) {
    FocusType type = tag.focusType();
    if (state == "break" && !type.asPomodoro()) type = FocusType::defaultPomodoro();
    auto session = FocusSession::make();
    if (state == "break") {
        const double goal = type.asPomodoro()->goal;
        clock.set(moment - (goal + 60));
        session->start(tag.tagID, type);
        clock.set(moment - 60);
        session->tick();
        if (session->isWaitingForBreak()) session->startBreak();
    } else {
        clock.set(moment - 600);
        session->start(tag.tagID, type);
    }
    clock.set(moment);
    session->tick();
    if (state == "paused") session->pause();
    return session;
}

}  // namespace

std::vector<ComplicationPicture> renderComplicationGallery(const std::filesystem::path& folder,
                                                           platform::VirtualClock& clock) {
    platform::PrivateFiles::createFolders(folder);
    Gallery gallery{folder, clock, clock.now(), watchEnvironment({}), {}};
    auto& server = platform::ComplicationServer::sharedInstance();
    server.setDataSource(std::make_shared<ComplicationController>());
    server.reloadComplicationDescriptors();

    std::vector<platform::Complication> complications, focusComplications;
    for (const auto& descriptor : server.descriptors().value_or(std::vector<platform::ComplicationDescriptor>{})) {
        for (auto family : platform::allComplicationFamilies()) {
            platform::Complication complication{
                descriptor.identifier, std::string(platform::complicationFamilyName(family)), descriptor.userInfo};
            complications.push_back(complication);
        }
    }
    server.setActiveComplications(complications);
    ComplicationFocusSession::current().reset();
    gallery.drawAll(complications, std::nullopt);

    // The session runs on the first tag that is not the default, else the default one.
    auto tags = WatchDatabase::shared().tagsWithoutDefault();
    if (tags.empty()) tags = WatchDatabase::shared().focusTags();
    if (!tags.empty()) {
        const WatchFocusTag& tag = tags.front();
        for (const auto& complication : complications)
            if (complication.identifier == "startFocus" || complication.identifier == "startFocusForTag" + tag.tagID)
                focusComplications.push_back(complication);
        for (const std::string state : {"running", "paused", "break"}) {
            auto session = sessionAt(clock, gallery.moment, tag, state);
            gallery.drawAll(focusComplications, state);
            // Dropped, not stopped: a picture's session is not a session to keep.
            ComplicationFocusSession::current().reset();
        }
    }
    clock.set(gallery.moment);
    return gallery.pictures;
}

}  // namespace dorvane
