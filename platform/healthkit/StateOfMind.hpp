#pragma once
// A logged state of mind: how the user felt (valence from -1, very unpleasant,
// to 1, very pleasant), which feelings (labels) and what it was about
// (associations). Labels and associations are kept as given, order and repeats
// included; their raw values are the store's. Plain value.
#include <vector>

namespace platform {

struct StateOfMind {
    enum class Kind { momentaryEmotion = 1, dailyMood = 2 };

    // Raw values 1 … 38; other raw values may arrive and are kept as they are.
    enum class Label : int {
        amazed = 1,
        amused,
        angry,
        anxious,
        ashamed,
        brave,
        calm,
        content,
        disappointed,
        discouraged,
        disgusted,
        embarrassed,
        excited,
        frustrated,
        grateful,
        guilty,
        happy,
        hopeless,
        irritated,
        jealous,
        joyful,
        lonely,
        passionate,
        peaceful,
        proud,
        relieved,
        sad,
        scared,
        stressed,
        surprised,
        worried,
        annoyed,
        confident,
        drained,
        hopeful,
        indifferent,
        overwhelmed,
        satisfied,  // 38
    };

    // Raw values 1 … 18.
    enum class Association : int {
        community = 1,
        currentEvents,
        dating,
        education,
        family,
        fitness,
        friends,
        health,
        hobbies,
        identity,
        money,
        partner,
        selfCare,
        spirituality,
        tasks,
        travel,
        work,
        weather,  // 18
    };

    Kind kind = Kind::momentaryEmotion;
    double valence = 0;
    std::vector<Label> labels;
    std::vector<Association> associations;

    bool operator==(const StateOfMind&) const = default;
};

}  // namespace platform
