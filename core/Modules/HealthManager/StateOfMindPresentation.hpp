#pragma once
// The feelings (labels) and topics (associations) of a state of mind as the app
// offers them: the fixed lists, the recommended ones and their display titles.
// A tag keeps its preferred associations as raw values. The members the system
// adds to the health store's label and association types are the static members
// of StateOfMindLabel and StateOfMindAssociation. Stateless lists built once;
// callable from any thread.
#include <string>
#include <vector>

#include "platform/healthkit/StateOfMind.hpp"

namespace dorvane {

struct StateOfMindLabel {
    using Label = platform::StateOfMind::Label;
    // The 38 labels, raw values 1 to 38.
    static const std::vector<Label>& allLabels();
    // calm, confident, content, happy, joyful, passionate, peaceful.
    static const std::vector<Label>& recommandedLabels();
    // The localised "StateOfMind.Label.<Name>" for raw values 1 … 38; "Others" otherwise.
    static std::string title(Label label);
};

struct StateOfMindAssociation {
    using Association = platform::StateOfMind::Association;
    // Three groups: self (health, fitness, self-care, hobbies, identity, spirituality),
    // people (community, family, friends, partner, dating), and the rest (tasks, work,
    // education, travel, weather, current events, money).
    static const std::vector<std::vector<Association>>& allAssociations();
    // education, work, fitness, hobbies.
    static const std::vector<Association>& recommandedAssociations();
    // The localised "StateOfMind.Association.<Name>" for raw values 1 … 18; "Others" otherwise.
    static std::string title(Association association);
};

// `[Association].associationsDescription`: empty for none, the title of a single
// one, else "Tag.StateOfMind.Associations.AndMore" formatted with the first title
// and the number of the others.
std::string associationsDescription(const std::vector<platform::StateOfMind::Association>& associations);

}  // namespace dorvane
