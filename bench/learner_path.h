#pragma once

#include <QString>

#include <vector>

namespace cuaderno {

// One step of a learner's way through the course, and the page it leads to.
struct LearnerStep {
    enum Gesture { Flick, Tap, Choose } gesture;
    QString target;  // what a tap touches
    int unit = 0;    // what the chooser takes, 1 to 4
    int page = 0;
};

// From the start page, with a name stored, through every page of the four units and back
// to the start page: a flick to the unit menu, then for each unit the chooser, "Acceder",
// flicks through the unit's 22 pages and the menu button (the home button after the last).
inline std::vector<LearnerStep> learnerPath() {
    std::vector<LearnerStep> path;
    path.push_back({LearnerStep::Flick, {}, 0, 2});
    for (int unit = 1; unit <= 4; ++unit) {
        const int cover = 3 + (unit - 1) * 22;
        path.push_back({LearnerStep::Choose, {}, unit, 2});
        path.push_back({LearnerStep::Tap, QStringLiteral("botao"), 0, cover});
        for (int page = cover + 1; page < cover + 22; ++page)
            path.push_back({LearnerStep::Flick, {}, 0, page});
        if (unit < 4)
            path.push_back({LearnerStep::Tap, QStringLiteral("menu_bt"), 0, 2});
    }
    path.push_back({LearnerStep::Tap, QStringLiteral("home_bt"), 0, 1});
    return path;
}

}  // namespace cuaderno
