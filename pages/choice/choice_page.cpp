#include "pages/choice/choice_page.h"

#include "shell/hints_overlay.h"
#include "shell/sound_buttons.h"
#include "shell/stored_values.h"

#include <algorithm>
#include <cmath>

namespace cuaderno {

namespace {

constexpr Colour kRight = 0x009900;
constexpr Colour kWrong = 0xFF0000;
constexpr Colour kPlain = 0x000000;
constexpr double kOptionWidth = 300;
// Rows of one group may lie 20 units apart: an option never reaches into the next row.
constexpr double kOptionHeight = 20;
constexpr int kLabelSize = 15;
const QString kLabelFont = QStringLiteral("Arial");

}  // namespace

ChoicePage::ChoicePage(PageSequencer& course, OptionGroupsRecord record,
                       const std::vector<std::unique_ptr<ChoicePage>>& siblings)
    : course_(course), record_(std::move(record)), siblings_(siblings) {
    for (int k = 1; k <= int(record_.groups.size()); ++k)
        groups_.push_back({QStringLiteral("group%1").arg(k), {}, std::nullopt});
    handlerName_ = QStringLiteral("pressionado%1").arg(record_.page);
}

void ChoicePage::setUp() {
    const int n = record_.page;
    course_.hideMenuControls();
    course_.showCounterOf(n);
    loadRecordings(course_, n);
    course_.handlers().attach(EventKind::PointerDown, handlerName_,
                              [this](const Event& event) { handlePointerDown(event); });
    // Re-entered before a tick passed: the options of that visit would still be shown,
    // under the same group names, beside the new ones.
    for (const auto& sibling : siblings_)
        sibling->takeOffBuild();
    for (int k = 0; k < int(groups_.size()); ++k)
        build(k);
}

void ChoicePage::build(int k) {
    const OptionGroupRecord& record = record_.groups[k];
    Group& group = groups_[k];
    group.options.clear();
    for (int j = 0; j < int(record.options.size()); ++j) {
        const OptionRecord& option = record.options[j];
        DisplayObject o;
        o.kind = ObjectKind::RadioButton;
        o.name = option.name;
        o.group = group.name;
        o.text = option.label;
        o.textColor = kPlain;
        o.look.family = kLabelFont;
        o.look.fontSize = kLabelSize;
        o.value = j + 1;
        o.rect = QRectF(option.at, QSizeF(kOptionWidth, kOptionHeight));
        o.takesInput = true;
        // In front of everything shown, the header and the overlays included.
        group.options.push_back(course_.stage().add(std::move(o)));
    }
    // An option reaches 300 units to the right, over the options after it in its row: so
    // that each one takes the presses from its own button up to the next one's, the row
    // is stacked from left to right, whatever order its values run in.
    std::vector<ObjectId> leftToRight = group.options;
    std::stable_sort(leftToRight.begin(), leftToRight.end(), [this](ObjectId a, ObjectId b) {
        return course_.stage().object(a)->rect.x() < course_.stage().object(b)->rect.x();
    });
    for (ObjectId option : leftToRight)
        course_.stage().raiseToTop(option);
    HandlerRegistry& handlers = course_.handlers();
    handlers.attach(EventKind::Tick, record.watcher, [this, k](const Event&) { watch(k); });
    for (ObjectId option : group.options) {
        handlers.attachTo(option, EventKind::Change, record.changeHandler,
                          [this, k](const Event& event) { changed(k, event.value); });
    }
    restore(k);
}

// Shows again what the stored choice earned: the right option, or a wrong option 1 where
// the record keeps it. A selection made here is no pick: it writes and scores nothing.
void ChoicePage::restore(int k) {
    const OptionGroupRecord& record = record_.groups[k];
    Group& group = groups_[k];
    const std::optional<int> stored = storedChoice(k);
    if (!stored)
        return;
    group.choice = *stored;
    Colour colour = kPlain;
    if (*stored == record.right)
        colour = kRight;
    else if (*stored == 1 && record.storedOneShownRed)
        colour = kWrong;
    else
        return;
    DisplayObject& option = *course_.stage().object(group.options[*stored - 1]);
    option.checked = true;
    option.textColor = colour;
}

void ChoicePage::changed(int k, int value) {
    const int n = record_.page;
    // Until the first tick after the page is left, its options are still shown; a pick on
    // them then belongs to no page that is shown.
    if (course_.page() != n)
        return;
    const OptionGroupRecord& record = record_.groups[k];
    Group& group = groups_[k];
    if (value < 1 || value > int(group.options.size()))
        return;
    group.choice = value;
    course_.store().write(record.choiceKey, qint64(value));
    if (value == record.right) {
        paint(k, value, kRight);
        if (record_.rightLabel)
            course_.stage().object(group.options[value - 1])->text = *record_.rightLabel;
        course_.award(n, record.awardFlag, record_.award);
    } else {
        // No flag guards a penalty: every wrong pick costs again.
        paint(k, value, kWrong);
        if (record_.wrongLabel)
            course_.stage().object(group.options[value - 1])->text = *record_.wrongLabel;
        course_.score(n, -record_.penalty);
    }
}

void ChoicePage::paint(int k, int chosen, Colour colour) {
    const std::vector<ObjectId>& options = groups_[k].options;
    for (int j = 0; j < int(options.size()); ++j) {
        if (DisplayObject* option = course_.stage().object(options[j]))
            option->textColor = j + 1 == chosen ? colour : kPlain;
    }
}

void ChoicePage::watch(int k) {
    if (course_.page() == record_.page)
        return;
    takeOff(k);
    course_.handlers().detach(EventKind::Tick, record_.groups[k].watcher);
}

void ChoicePage::takeOff(int k) {
    for (ObjectId option : groups_[k].options) {
        if (!course_.stage().object(option))
            continue;
        course_.handlers().forgetObject(option);
        course_.stage().remove(option);
    }
    groups_[k].options.clear();
}

void ChoicePage::takeOffBuild() {
    for (int k = 0; k < int(groups_.size()); ++k) {
        if (groups_[k].options.empty())
            continue;
        takeOff(k);
        course_.handlers().detach(EventKind::Tick, record_.groups[k].watcher);
    }
}

void ChoicePage::handlePointerDown(const Event& event) {
    const int n = record_.page;
    if (course_.page() != n)
        return;
    if (handleSoundButtonTouch(course_, n, event.target))
        return;
    handleHintsTouch(course_, n, event.target);
}

// A stored choice is a whole number among the group's values; anything else, written by
// another program or a damaged file, reads as absent and is left as it is.
std::optional<int> ChoicePage::storedChoice(int k) const {
    const std::optional<double> number = storedNumber(course_.store(), record_.groups[k].choiceKey);
    const int count = int(record_.groups[k].options.size());
    if (!number || !(*number >= 1 && *number <= count) || *number != std::floor(*number))
        return std::nullopt;
    return int(*number);
}

}  // namespace cuaderno
