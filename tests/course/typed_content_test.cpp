/*
 * Checks the content of the typed-answer pages without running the course: which pages they are,
 * what their records accept and award, and whether their boxes have the room they need. The tables
 * near the top name the expected pages by sort, and one test walks each sort. Word answers are
 * described by their lengths and accents, so a wrong text of the right shape would pass. The last
 * test gives the reader bad records and looks for the file and field in the error.
 */
#include "content/course_content.h"
#include "pages/typed/typed_answer_record.h"
#include "tests/support/loaded_course.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace cuaderno {
namespace {

// One accepted answer: the lengths of its words and how many accented capitals it has.
struct AnswerForm {
    // Lengths in reading order, without the blank between words: {7, 5} stands for an answer of 13
    // characters.
    std::vector<int> words;
    int accented = 0;
};
AnswerForm word(int length, int accented = 0) {
    return {{length}, accented};
}
AnswerForm words(int first, int second) {
    return {{first, second}, 0};
}

// Keyed by page, with one form per box in box order, so the length of a list is also the number of
// boxes expected on that page.
const std::map<int, std::vector<AnswerForm>> kWordPages = {
    {8, {word(8), word(8), word(11), word(9)}},
    {15, {word(4), word(6), word(6), word(7)}},
    {22, {word(10), word(10), word(12), word(9)}},
    {30, {word(6), word(9), word(7), word(7)}},
    {37, {word(7), word(6, 1), word(9), word(4, 1)}},
    {44, {word(5), word(4), word(3, 1), word(4)}},
    {52, {word(9), word(7), word(6), word(8)}},
    {59, {word(6), word(10), word(11), word(9)}},
    {66, {word(9), words(7, 5), words(5, 8), word(7)}},
    {74, {words(6, 5), words(5, 6), words(5, 6), word(8)}},
    {81, {word(4), word(6), word(8), words(2, 5)}},
    {88, {word(3), word(5), word(7), word(5)}},
};
const std::set<int> kTrueFalsePages = {6, 20, 28, 42};
const std::map<int, int> kOrderingPages = {{35, 6}, {57, 4}};

bool isTyped(const PageContent& content) {
    return content.kind == QLatin1String("wordAnswer") ||
           content.kind == QLatin1String("letterDigit");
}

TypedAnswerRecord recordOf(int page) {
    return TypedAnswerRecord::read(loadedCourse().page(page));
}

// The result points into the page's own layout and is not a copy; it is null when no object has
// the name.
const DisplayObject* objectOf(int page, const QString& name) {
    for (const ObjectLayout& layout : loadedCourse().page(page).objects) {
        if (layout.object.name == name)
            return &layout.object;
    }
    return nullptr;
}

// Splitting on single blanks keeps empty parts, so a blank at either end or two blanks
// in a row give a word of length 0 and can never match the table.
void expectForm(const QString& answer, const AnswerForm& form, const std::string& where) {
    std::vector<int> lengths;
    for (const QString& part : answer.split(' '))
        lengths.push_back(int(part.size()));
    EXPECT_EQ(lengths, form.words) << where;
    int accented = 0;
    for (QChar c : answer) {
        // Whatever is left after blanks and A to Z must be a capital that Unicode can split into a
        // letter and a mark. É passes; a small letter, a digit, a loose accent mark or Ø, which
        // has no such split, fails.
        if (c == ' ' || (c >= 'A' && c <= 'Z'))
            continue;
        // An accented capital is one precomposed character, never a letter and a mark.
        const bool precomposedCapital = c.isUpper() && c.decompositionTag() == QChar::Canonical;
        EXPECT_TRUE(precomposedCapital) << where << ": " << QString(c).toStdString();
        ++accented;
    }
    EXPECT_EQ(accented, form.accented) << where;
}

TEST(TypedContent, TheTypedKindsServeExactlyTheseEighteenPages) {
    std::set<int> expected;
    for (const auto& [page, forms] : kWordPages)
        expected.insert(page);
    for (const auto& [page, boxes] : kOrderingPages)
        expected.insert(page);
    expected.insert(kTrueFalsePages.begin(), kTrueFalsePages.end());
    std::set<int> found;
    for (int page = 1; page <= 90; ++page) {
        if (isTyped(loadedCourse().page(page)))
            found.insert(page);
    }
    EXPECT_EQ(found, expected);
}

TEST(TypedContent, WordPagesTakeOneCapitalisedAnswerPerBox) {
    for (const auto& [page, forms] : kWordPages) {
        const TypedAnswerRecord record = recordOf(page);
        // The accepted answers are in capitals only, so an answer typed in small letters can match
        // only because it is raised before it is judged.
        EXPECT_TRUE(record.upperCaseAtVerify) << page;
        EXPECT_FALSE(record.upperCaseAtEveryPointerDown) << page;
        EXPECT_FALSE(record.hintsButtonHidden) << page;
        EXPECT_EQ(record.award, 10) << page;
        EXPECT_EQ(record.penalty, 1) << page;
        // Stops the test on a wrong count, since the loop below would otherwise read past the end
        // of forms.
        ASSERT_EQ(record.boxCount(), int(forms.size())) << page;
        for (int k = 0; k < record.boxCount(); ++k) {
            const std::string where =
                "page " + std::to_string(page) + " box " + std::to_string(k + 1);
            ASSERT_EQ(record.accepted[k].size(), 1) << where;
            expectForm(record.accepted[k].front(), forms[k], where);
        }
    }
}

TEST(TypedContent, TrueFalseBoxesAcceptTheirLetterInBothCases) {
    for (int page : kTrueFalsePages) {
        const TypedAnswerRecord record = recordOf(page);
        EXPECT_FALSE(record.upperCaseAtVerify) << page;
        // Only page 6 raises its letters at every touch.
        EXPECT_EQ(record.upperCaseAtEveryPointerDown, page == 6) << page;
        EXPECT_TRUE(record.hintsButtonHidden) << page;
        EXPECT_EQ(record.award, 10) << page;
        EXPECT_EQ(record.penalty, 3) << page;
        ASSERT_EQ(record.boxCount(), 4) << page;
        for (const QStringList& box : record.accepted) {
            // Compares whole lists, so the capital must come first, and a box that mixed the two
            // letters or took a third entry would fail.
            const bool letter = box == QStringList{"V", "v"} || box == QStringList{"F", "f"};
            EXPECT_TRUE(letter) << page << ": " << box.join(',').toStdString();
        }
    }
}

TEST(TypedContent, OrderingBoxesTakeEachDigitOnce) {
    for (const auto& [page, boxes] : kOrderingPages) {
        const TypedAnswerRecord record = recordOf(page);
        EXPECT_FALSE(record.upperCaseAtVerify || record.upperCaseAtEveryPointerDown) << page;
        EXPECT_TRUE(record.hintsButtonHidden) << page;
        EXPECT_EQ(record.award, 10) << page;
        EXPECT_EQ(record.penalty, 3) << page;
        ASSERT_EQ(record.boxCount(), boxes) << page;
        QStringList digits;
        for (const QStringList& box : record.accepted) {
            ASSERT_EQ(box.size(), 1) << page;
            digits << box.front();
        }
        // Sorting sets aside which box takes which digit and leaves only the question of whether
        // each occurs once: on page 57, boxes taking 1, 3, 3 and 4 would not equal 1, 2, 3, 4.
        // Text order matches number order only up to nine boxes, as "10" sorts before "2".
        digits.sort();
        QStringList expected;
        for (int d = 1; d <= boxes; ++d)
            expected << QString::number(d);
        EXPECT_EQ(digits, expected) << page;
    }
}

TEST(TypedContent, AnswerBoxesAreBigEnoughToTouchAndHoldTheirAnswers) {
    for (int page = 1; page <= 90; ++page) {
        if (!isTyped(loadedCourse().page(page)))
            continue;
        const TypedAnswerRecord record = recordOf(page);
        for (int k = 1; k <= record.boxCount(); ++k) {
            const QString name = QStringLiteral("texto%1_%2").arg(page).arg(k);
            const DisplayObject* box = objectOf(page, name);
            ASSERT_NE(box, nullptr) << page;
            // The limits themselves are allowed: a box exactly 56 high fits with its top anywhere
            // from 90 to 734.
            EXPECT_GE(box->rect.height(), 56) << page << " box " << k;
            EXPECT_GE(box->rect.top(), 90) << page << " box " << k;
            EXPECT_LE(box->rect.bottom(), 790) << page << " box " << k;
            // Boxes are numbered from 1 but accepted is indexed from 0. The blank counts towards
            // the length, so the 7 and 5 letter answer on page 66 needs a maxLength of at least
            // 13.
            for (const QString& answer : record.accepted[k - 1])
                EXPECT_LE(answer.size(), box->maxLength) << page << " box " << k;
        }
    }
}

TEST(TypedContent, BadRecordsStopStartUpNamingTheField) {
    struct Case {
        const char* record;
        const char* message;
    };
    // The rows with fewer than four answers also disagree with the four boxes of page 8. Those
    // that expect a record message therefore depend on the record's own fields being checked
    // before the layout.
    const Case cases[] = {
        {R"({"answers": [["A"]], "award": 10, "penalty": 1, "upperCaseAtVerfy": true})",
         "record.upperCaseAtVerfy: expected no other fields"},
        {R"({"answers": [], "award": 10, "penalty": 1})",
         "record.answers: expected a list of boxes"},
        {R"({"answers": [["A"], []], "award": 10, "penalty": 1})", "record.answers: expected"},
        {R"({"answers": [["A", ""]], "award": 10, "penalty": 1})", "record.answers: expected"},
        {R"({"answers": [[1]], "award": 10, "penalty": 1})", "record.answers: expected"},
        {R"({"answers": [["A"]], "award": 10})", "record.penalty: expected a value"},
        {R"({"answers": [["A"]], "award": 10, "penalty": -1})",
         "record.penalty: expected a whole number of 0 or more"},
        {R"({"answers": [["A"]], "award": 10, "penalty": 1, "hintsButtonHidden": 1})",
         "record.hintsButtonHidden: expected true or false"},
        // Page 8 is laid out with four boxes: three answers leave one unjudged, five one missing.
        {R"({"answers": [["A"], ["B"], ["C"]], "award": 10, "penalty": 1})",
         "objects: expected as many answer boxes as answers, not texto8_4"},
        {R"({"answers": [["A"], ["B"], ["C"], ["D"], ["E"]], "award": 10, "penalty": 1})",
         "objects: expected an editable text field texto8_5"},
    };
    for (const Case& c : cases) {
        // A copy, so that replacing the record leaves the loaded course as it was for the other
        // tests.
        PageContent page = loadedCourse().page(8);
        // A row must be valid JSON: text that does not parse gives an empty object, and the row
        // would then test an empty record.
        page.record = QJsonDocument::fromJson(c.record).object();
        // This text stays when nothing is thrown, and as it contains neither expected part, a
        // record that is wrongly accepted fails both checks below.
        std::string failure = "read";
        try {
            TypedAnswerRecord::read(page);
        } catch (const ContentError& error) {
            failure = error.what();
        }
        EXPECT_NE(failure.find("pages/page-008.json: "), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    }
}

}  // namespace
}  // namespace cuaderno
