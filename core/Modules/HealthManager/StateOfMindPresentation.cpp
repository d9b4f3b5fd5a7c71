#include "core/Modules/HealthManager/StateOfMindPresentation.hpp"

#include <array>

#include "shared/Localization.hpp"

namespace dorvane {
namespace {

using Label = platform::StateOfMind::Label;
using Association = platform::StateOfMind::Association;

// By raw value − 1.
constexpr std::array<const char*, 38> labelNames{
    "Amazed",       "Amused",      "Angry",     "Anxious",     "Ashamed",     "Brave",      "Calm",       "Content",
    "Disappointed", "Discouraged", "Disgusted", "Embarrassed", "Excited",     "Frustrated", "Grateful",   "Guilty",
    "Happy",        "Hopeless",    "Irritated", "Jealous",     "Joyful",      "Lonely",     "Passionate", "Peaceful",
    "Proud",        "Relieved",    "Sad",       "Scared",      "Stressed",    "Surprised",  "Worried",    "Annoyed",
    "Confident",    "Drained",     "Hopeful",   "Indifferent", "Overwhelmed", "Satisfied"};

constexpr std::array<const char*, 18> associationNames{
    "Community", "CurrentEvents", "Dating",  "Education", "Family",       "Fitness", "Friends", "Health", "Hobbies",
    "Identity",  "Money",         "Partner", "SelfCare",  "Spirituality", "Tasks",   "Travel",  "Work",   "Weather"};

}  // namespace

const std::vector<Label>& StateOfMindLabel::allLabels() {
    static const std::vector<Label> labels = [] {
        std::vector<Label> all;
        for (int raw = 1; raw <= static_cast<int>(labelNames.size()); ++raw) all.push_back(static_cast<Label>(raw));
        return all;
    }();
    return labels;
}

const std::vector<Label>& StateOfMindLabel::recommandedLabels() {
    static const std::vector<Label> labels{Label::calm,   Label::confident,  Label::content, Label::happy,
                                           Label::joyful, Label::passionate, Label::peaceful};
    return labels;
}

std::string StateOfMindLabel::title(Label label) {
    int raw = static_cast<int>(label);
    if (raw < 1 || raw > static_cast<int>(labelNames.size())) return "Others";
    return localized(std::string("StateOfMind.Label.") + labelNames[static_cast<std::size_t>(raw - 1)], std::nullopt);
}

const std::vector<std::vector<Association>>& StateOfMindAssociation::allAssociations() {
    static const std::vector<std::vector<Association>> groups{
        {Association::health, Association::fitness, Association::selfCare, Association::hobbies, Association::identity,
         Association::spirituality},
        {Association::community, Association::family, Association::friends, Association::partner, Association::dating},
        {Association::tasks, Association::work, Association::education, Association::travel, Association::weather,
         Association::currentEvents, Association::money},
    };
    return groups;
}

const std::vector<Association>& StateOfMindAssociation::recommandedAssociations() {
    static const std::vector<Association> associations{Association::education, Association::work, Association::fitness,
                                                       Association::hobbies};
    return associations;
}

std::string StateOfMindAssociation::title(Association association) {
    int raw = static_cast<int>(association);
    if (raw < 1 || raw > static_cast<int>(associationNames.size())) return "Others";
    return localized(std::string("StateOfMind.Association.") + associationNames[static_cast<std::size_t>(raw - 1)],
                     std::nullopt);
}

std::string associationsDescription(const std::vector<Association>& associations) {
    if (associations.empty()) return {};
    std::string first = StateOfMindAssociation::title(associations.front());
    if (associations.size() == 1) return first;
    return localizedFormat("Tag.StateOfMind.Associations.AndMore", std::nullopt,
                           {first, static_cast<std::int64_t>(associations.size() - 1)});
}

}  // namespace dorvane
