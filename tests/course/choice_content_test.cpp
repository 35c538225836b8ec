// The records of the multiple-choice pages against their fixed form: names, labels,
// positions and right values, and the forms of page 50's answers and page 86's
// statements.
#include "pages/choice/option_group_record.h"
#include "tests/support/loaded_course.h"

#include <gtest/gtest.h>

#include <map>

namespace cuaderno {
namespace {

// The outer vectors run in step: entry k - 1 of rights, labels and at describes group k, and the
// inner vectors of labels and at run by option. Both must have the same shape, because only rights
// and labels are measured against the record before all three are indexed.
struct PageForm {
    // Options count from 1, as the stored choices do, which leaves 0 free to stand for an empty
    // right value in the comparison.
    std::vector<int> rights;  // 0: no right option
    std::vector<std::vector<QString>> labels;
    std::vector<std::vector<QPointF>> at;
    int penalty;
};

// Gives one inner vector for each y, with the xs in the order passed, so the outer index is the
// group and the inner one the option. rows({270, 350}, {400, 440}) yields (270, 400), (350, 400)
// for the first group and (270, 440), (350, 440) for the second.
std::vector<std::vector<QPointF>> rows(std::vector<int> xs, std::vector<int> ys) {
    std::vector<std::vector<QPointF>> out;
    for (int y : ys) {
        out.emplace_back();
        for (int x : xs)
            out.back().emplace_back(x, y);
    }
    return out;
}

const std::vector<QString> kAbc = {"a)", "b)", "c)"};
const std::vector<QString> kAb = {"a)", "b)"};
// For groups whose first option in the record is the one labelled b).
const std::vector<QString> kBa = {"b)", "a)"};

// The table is built on the first call and shared by the tests after that. Being a map, it is
// walked in order of page number.
const std::map<int, PageForm>& forms() {
    static const std::map<int, PageForm> table = [] {
        std::map<int, PageForm> t;
        t[13] = {{2, 3, 1, 2, 3},
                 {kAbc, kAbc, kAbc, kAbc, kAbc},
                 rows({195, 270, 350}, {383, 410, 437, 463, 489}),
                 1};
        t[50] = {{2, 3},
                 {{"Una pizza", "Un bocadillo", "Una ensalada"}, {"Té", "Café", "Zumo de naranja"}},
                 {{{10, 393}, {10, 413}, {10, 433}}, {{10, 520}, {10, 540}, {10, 560}}},
                 1};
        // In groups 3 and 4 the record lists b) before a), yet a) still stands on the left.
        // Swapping the points keeps each with its label: group 3 becomes (350, 490) for b) and
        // (270, 490) for a). Its right value 1 therefore means b), and the 2 of group 4 means a).
        auto at64 = rows({270, 350}, {400, 440, 490, 530});
        std::swap(at64[2][0], at64[2][1]);
        std::swap(at64[3][0], at64[3][1]);
        t[64] = {{2, 1, 1, 2}, {kAb, kAb, kBa, kBa}, at64, 1};
        t[72] = {{2, 2, 1, 2}, {kAb, kAb, kAb, kAb}, rows({270, 350}, {450, 500, 540, 590}), 1};
        t[79] = {{1, 2, 2, 1}, {kAb, kAb, kAb, kAb}, rows({270, 350}, {450, 500, 540, 590}), 1};
        // Each of the eight groups has a single option, so its right value is either 1 or 0.
        // Groups 1, 4, 6 and 8 can earn the award; in the other four a pick can only cost the
        // penalty of 5.
        t[86] = {{1, 0, 0, 1, 0, 1, 0, 1},
                 std::vector<std::vector<QString>>(8, {""}),
                 rows({290}, {370, 410, 460, 500, 535, 570, 603, 635}),
                 5};
        return t;
    }();
    return table;
}

// The first group's names carry no number: with page 13 the watchers are loop13, loop13_2,
// loop13_3 and so on.
QString suffix(int k) {
    return k == 1 ? QString() : QStringLiteral("_%1").arg(k);
}

// Names are rebuilt from the page and group numbers rather than listed in the table, so every
// departure from the common pattern appears as a branch in the loop.
TEST(ChoiceContent, RecordsHoldTheFixedNamesLabelsPositionsAndRightValues) {
    for (const auto& [page, form] : forms()) {
        SCOPED_TRACE(page);
        const OptionGroupsRecord record = OptionGroupsRecord::read(loadedCourse().page(page));
        // Has to stop the test on a mismatch, since the loop below indexes record.groups by the
        // table's count.
        ASSERT_EQ(record.groups.size(), form.rights.size());
        EXPECT_EQ(record.award, 10);
        EXPECT_EQ(record.penalty, form.penalty);
        const QString n = QString::number(page);
        for (int k = 1; k <= int(form.rights.size()); ++k) {
            SCOPED_TRACE(k);
            const OptionGroupRecord& group = record.groups[k - 1];
            EXPECT_EQ(group.right.value_or(0), form.rights[k - 1]);
            // A group without a right option has nothing to award, so its flag name must be empty.
            // On page 86, group 1 has alternativaValor86_1 and group 2 has none.
            EXPECT_EQ(group.awardFlag, form.rights[k - 1]
                                           ? QStringLiteral("alternativaValor%1_%2").arg(n).arg(k)
                                           : QString());
            EXPECT_EQ(group.storedOneShownRed, k == 1 && (page == 13 || page == 50));
            EXPECT_EQ(group.watcher, "loop" + n + suffix(k));
            if (page == 86) {
                // Only the first group puts its number before the page: rbg1_86, then rbg_86_2 up
                // to rbg_86_8.
                EXPECT_EQ(group.field,
                          k == 1 ? QStringLiteral("rbg1_86") : QStringLiteral("rbg_86_%1").arg(k));
                EXPECT_EQ(group.changeHandler, QStringLiteral("handlerRbg86_%1").arg(k));
                EXPECT_EQ(group.choiceKey, QStringLiteral("valor86_%1").arg(k));
            } else {
                // Page 13 leaves the page number out: its second group is rbg2, while that of page
                // 50 is rbg2_50.
                EXPECT_EQ(group.field, page == 13 ? QStringLiteral("rbg%1").arg(k)
                                                  : QStringLiteral("rbg%1_%2").arg(k).arg(n));
                // Page 50's handlers follow neither the spelling nor the numbering of the others:
                // handlerrbg5_10 and handlerrbg5_10_2.
                EXPECT_EQ(group.changeHandler,
                          page == 50 ? "handlerrbg5_10" + suffix(k) : "handlerRbg" + n + suffix(k));
                EXPECT_EQ(group.choiceKey, "valor" + n + suffix(k));
            }
            ASSERT_EQ(group.options.size(), form.labels[k - 1].size());
            for (int j = 1; j <= int(group.options.size()); ++j) {
                const OptionRecord& option = group.options[j - 1];
                // Outside page 86 the first group's names lack a group number. On page 50 the
                // third option is rb3_50 in group 1 and rb2_50_3 in group 2; on page 13 the same
                // places give rb3 and rb2_3.
                QString name;
                if (page == 86)
                    name = QStringLiteral("rb1_86_%1").arg(k);
                else if (page == 13)
                    name = k == 1 ? QStringLiteral("rb%1").arg(j)
                                  : QStringLiteral("rb%1_%2").arg(k).arg(j);
                else
                    name = k == 1 ? QStringLiteral("rb%1_%2").arg(j).arg(n)
                                  : QStringLiteral("rb%1_%2_%3").arg(k).arg(n).arg(j);
                EXPECT_EQ(option.name, name);
                EXPECT_EQ(option.label, form.labels[k - 1][j - 1]);
                EXPECT_EQ(option.at, form.at[k - 1][j - 1]) << name.toStdString();
            }
        }
        EXPECT_EQ(record.rightLabel.has_value(), page == 86);
        if (page == 86) {
            EXPECT_EQ(*record.rightLabel, QStringLiteral("cierta"));
            EXPECT_EQ(*record.wrongLabel, QStringLiteral("erró"));
        }
    }
}

// Page 50's answers: first group an article and a noun each; second group one, one and
// three words, two of them with accented letters; every one with a capital first.
TEST(ChoiceContent, PageFiftyAnswersKeepTheirForm) {
    const OptionGroupsRecord record = OptionGroupsRecord::read(loadedCourse().page(50));
    const QStringList articles = {"El", "La", "Los", "Las", "Un", "Una", "Unos", "Unas"};
    const QString accented = QStringLiteral("áéíóúÁÉÍÓÚ");
    // Empty parts are skipped so that a doubled space does not count as a word.
    auto words = [](const QString& label) { return label.split(' ', Qt::SkipEmptyParts); };
    for (const OptionRecord& option : record.groups[0].options) {
        ASSERT_EQ(words(option.label).size(), 2) << option.label.toStdString();
        EXPECT_TRUE(articles.contains(words(option.label)[0])) << option.label.toStdString();
    }
    const std::vector<int> counts = {1, 1, 3};
    int withAccents = 0;
    for (int j = 0; j < 3; ++j) {
        const QString& label = record.groups[1].options[j].label;
        EXPECT_EQ(words(label).size(), counts[j]) << label.toStdString();
        // Adds 0 or 1 for each label, so a label with several accented letters still counts once.
        withAccents +=
            std::any_of(label.begin(), label.end(), [&](QChar c) { return accented.contains(c); });
    }
    EXPECT_EQ(withAccents, 2);
    for (const OptionGroupRecord& group : record.groups) {
        for (const OptionRecord& option : group.options)
            EXPECT_TRUE(option.label.front().isUpper()) << option.label.toStdString();
    }
}

// Each question, and each statement of page 86, is laid out beside its options' row.
TEST(ChoiceContent, EveryGroupHasItsQuestionBesideIt) {
    for (const auto& [page, form] : forms()) {
        SCOPED_TRACE(page);
        const PageContent& content = loadedCourse().page(page);
        for (int k = 1; k <= int(form.rights.size()); ++k) {
            const QString name = page == 86 ? QStringLiteral("frase86_%1").arg(k)
                                            : QStringLiteral("pergunta%1_%2").arg(page).arg(k);
            const DisplayObject* question = topLevelObject(content, name);
            // Stops here when the object is absent, because the lines below dereference the
            // pointer.
            ASSERT_TRUE(question) << name.toStdString();
            EXPECT_FALSE(question->text.isEmpty());
            const QPointF first = form.at[k - 1][0];
            // Beside the row (left of it), or on page 50 just above its first option.
            if (page == 50) {
                // With the first option at y 393, the question's bottom edge must lie above 394
                // and below 373.
                EXPECT_LT(question->rect.bottom(), first.y() + 1);
                EXPECT_GT(question->rect.bottom(), first.y() - 20);
            } else {
                // For page 13's first group, at (195, 383), the question must end at x 194 or
                // earlier and start between y 379 and 387.
                EXPECT_LE(question->rect.right(), first.x() - 1);
                EXPECT_LE(std::abs(question->rect.top() - first.y()), 4) << name.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace cuaderno
