/*
 * Turns the JSON record of a multiple-choice page into an OptionGroupsRecord, or fails at the
 * first thing that does not fit. Reading goes from the outside in, page to group to option, and
 * each level refuses unknown fields before it takes a value. What can be judged within one group
 * is checked while that group is read; clashes between groups wait until all of them are in the
 * list. The objects the page needs on its stage are asked for last.
 */
#include "pages/choice/option_group_record.h"

#include <QSet>

namespace cuaderno {

namespace {

const QStringList kFields = {
    QStringLiteral("groups"),     QStringLiteral("award"),      QStringLiteral("penalty"),
    QStringLiteral("rightLabel"), QStringLiteral("wrongLabel"),
};
const QStringList kGroupFields = {
    QStringLiteral("field"),     QStringLiteral("changeHandler"),     QStringLiteral("watcher"),
    QStringLiteral("choiceKey"), QStringLiteral("options"),           QStringLiteral("right"),
    QStringLiteral("awardFlag"), QStringLiteral("storedOneShownRed"),
};
const QStringList kOptionFields = {
    QStringLiteral("name"),
    QStringLiteral("label"),
    QStringLiteral("at"),
};

QString name(const RecordReader& record, const QString& field) {
    const QString text = record.text(field);
    // Empty text is refused here, so an empty awardFlag later on can only mean a group without a
    // right option.
    if (text.isEmpty() || text.contains(' '))
        record.fail(field, QStringLiteral("a name without blanks"));
    return text;
}

OptionRecord readOption(const RecordReader& option) {
    option.rejectUnknownFields(kOptionFields);
    OptionRecord out;
    out.name = name(option, QStringLiteral("name"));
    out.label = option.text(QStringLiteral("label"));
    // The size is tested first below, so a list of one number is refused before at[1] is looked
    // at.
    const std::vector<int> at = option.integers(QStringLiteral("at"));
    // Options stand wholly inside the page's width and height, where a finger can reach.
    if (at.size() != 2 || at[0] < 0 || at[1] < 0 || at[0] >= 480 || at[1] >= 800)
        option.fail(QStringLiteral("at"), QStringLiteral("[x, y] on the page"));
    out.at = QPointF(at[0], at[1]);
    return out;
}

OptionGroupRecord readGroup(const RecordReader& group) {
    group.rejectUnknownFields(kGroupFields);
    OptionGroupRecord out;
    out.field = name(group, QStringLiteral("field"));
    out.changeHandler = name(group, QStringLiteral("changeHandler"));
    out.watcher = name(group, QStringLiteral("watcher"));
    out.choiceKey = name(group, QStringLiteral("choiceKey"));
    const QString optionsField = QStringLiteral("options");
    const QJsonArray options = group.array(optionsField);
    if (options.isEmpty() || options.size() > 3)
        group.fail(optionsField, QStringLiteral("one to three options"));
    for (int j = 0; j < options.size(); ++j)
        out.options.push_back(readOption(group.element(options, j, optionsField)));
    // The options must already be read, since their count bounds the right value. Values start at
    // 1: with three options 1, 2 and 3 pass, while 0 and 4 fail.
    if (group.has(QStringLiteral("right"))) {
        const int right = group.integer(QStringLiteral("right"));
        if (right < 1 || right > int(out.options.size()))
            group.fail(QStringLiteral("right"), QStringLiteral("the value of one of the options"));
        out.right = right;
        out.awardFlag = name(group, QStringLiteral("awardFlag"));
    } else if (group.has(QStringLiteral("awardFlag"))) {
        group.fail(QStringLiteral("awardFlag"), QStringLiteral("no award flag without a right"));
    }
    out.storedOneShownRed = group.flag(QStringLiteral("storedOneShownRed"), false);
    // An optional without a value never equals 1, so a group with no right option may set this
    // flag; only a group whose right option is 1 is refused.
    if (out.storedOneShownRed && out.right == 1)
        group.fail(QStringLiteral("storedOneShownRed"), QStringLiteral("a wrong option 1"));
    return out;
}

// Two options of one name would leave one of them out of reach of every handler, and two
// groups sharing a key would overwrite each other's choice.
void checkUnique(const RecordReader& record, const OptionGroupsRecord& out) {
    // Stage and handler names are kept apart from store keys: one text may stand once in each set,
    // but not twice in the same one.
    QSet<QString> names;
    QSet<QString> keys;
    auto once = [&record](QSet<QString>& seen, const QString& value) {
        if (seen.contains(value))
            record.fail(QStringLiteral("groups"), QStringLiteral("names used once: ") + value);
        seen.insert(value);
    };
    for (const OptionGroupRecord& group : out.groups) {
        once(names, group.field);
        once(names, group.changeHandler);
        once(names, group.watcher);
        for (const OptionRecord& option : group.options)
            once(names, option.name);
        once(keys, group.choiceKey);
        // Award flags go in with the choice keys, so a flag equal to any group's choice key is
        // refused as well. The empty flag is skipped, or two groups without a right option would
        // clash over it.
        if (!group.awardFlag.isEmpty())
            once(keys, group.awardFlag);
    }
}

}  // namespace

int OptionGroupsRecord::optionCount() const {
    int count = 0;
    for (const OptionGroupRecord& group : groups)
        count += int(group.options.size());
    return count;
}

OptionGroupsRecord OptionGroupsRecord::read(const PageContent& content) {
    const RecordReader record = content.reader();
    record.rejectUnknownFields(kFields);
    OptionGroupsRecord out;
    out.page = content.page;
    const QString groupsField = QStringLiteral("groups");
    const QJsonArray groups = record.array(groupsField);
    if (groups.isEmpty())
        record.fail(groupsField, QStringLiteral("at least one option group"));
    for (int k = 0; k < groups.size(); ++k)
        out.groups.push_back(readGroup(record.element(groups, k, groupsField)));
    out.award = record.amount(QStringLiteral("award"));
    out.penalty = record.amount(QStringLiteral("penalty"));
    if (record.has(QStringLiteral("rightLabel")))
        out.rightLabel = record.text(QStringLiteral("rightLabel"));
    if (record.has(QStringLiteral("wrongLabel")))
        out.wrongLabel = record.text(QStringLiteral("wrongLabel"));
    checkUnique(record, out);
    const QString n = QString::number(out.page);
    // Page 13, for example, must have botao13_1 and dicas13_bt in its layout.
    requireObjects(content, {"botao" + n + "_1", "dicas" + n + "_bt"});
    return out;
}

}  // namespace cuaderno
