#pragma once

#include "content/course_content.h"

#include <QPointF>
#include <QStringList>

#include <optional>
#include <vector>

namespace cuaderno {

// One radio button of a group, as the page's content gives it.
struct OptionRecord {
    QString name;  // the object's name on the stage, e.g. "rb2_1", "rb3_64"
    QString label;
    QPointF at;  // top-left corner, page units
};

// One question of a multiple-choice page: its options in value order (value = index + 1)
// and the course names that belong to it.
struct OptionGroupRecord {
    QString field;          // the page's field for the group, e.g. "rbg1", "rbg_86_2"
    QString changeHandler;  // e.g. "handlerRbg13_2"
    QString watcher;        // e.g. "loop13_2"
    QString choiceKey;      // e.g. "valor13_2"
    std::vector<OptionRecord> options;
    // The value of the one right option; none where every option is wrong.
    std::optional<int> right;
    QString awardFlag;  // e.g. "alternativaValor13_2"; empty without a right option
    // A stored 1, though wrong, is shown again on entry, selected and red.
    bool storedOneShownRed = false;
};

// A multiple-choice page as its content gives it.
struct OptionGroupsRecord {
    int page = 0;
    std::vector<OptionGroupRecord> groups;
    int award = 0;    // per right group, once for the life of the store
    int penalty = 0;  // per wrong pick, every time
    // The label a pick gives its option, right or wrong; none keeps the option's own.
    std::optional<QString> rightLabel;
    std::optional<QString> wrongLabel;

    int optionCount() const;

    // Reads the page's record and checks it: names unique, values and positions sound,
    // and the layout holds what the page's handler touches. Throws ContentError.
    static OptionGroupsRecord read(const PageContent& content);
};

}  // namespace cuaderno
