/*
 * Checks the crossword pages as data: which pages they are, which letters their cells accept, and
 * whether words, cells and layout fit together. A table gives the expected form of each grid, and
 * LetterGridRecord::read supplies the cells, words and given letters to compare with it. The later
 * tests join the record to the page's objects through cellName and use their rectangles to prove
 * that words run along touching cells and that no line of cells lacks a word. Record order matters
 * throughout, since cells are expected in the order in which the page checks them.
 */
#include "content/course_content.h"
#include "pages/lettergrid/letter_grid_record.h"
#include "tests/support/loaded_course.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace cuaderno {
namespace {

// The fixed form of each grid: how many cells, which accept two letters, which accept
// only an accented capital, which accept a plain or an accented one, and its hint page.
struct GridForm {
    // A cell named in none of the sets below accepts exactly one plain capital.
    int cells = 0;
    std::set<QString> twoLetters{};
    std::set<QString> accentedOnly{};
    std::set<QString> plainOrAccented{};
    int hintPage = 0;
};

// A cell in plainOrAccented must be in twoLetters as well, because the number of accepted letters
// is tested by twoLetters alone; page 12 lists 29 in both. Page 5 has two families of cells, h_
// and v_, while the other grids number theirs simply.
const std::map<int, GridForm> kGrids = {
    {5,
     {51,
      {"h_6", "h_8", "h_9", "h_10", "h_11", "v_24", "v_26", "v_27", "v_28", "v_29"},
      {},
      {},
      12}},
    {12, {35, {"29"}, {"14"}, {"29"}, 12}},
    {19, {22, {}, {}, {}, 12}},
    {27, {27, {}, {}, {}, 27}},
    {34, {31, {}, {}, {}, 34}},
    {41, {29, {}, {}, {}, 41}},
    {49, {40, {}, {}, {}, 49}},
    {56, {29, {}, {}, {}, 56}},
    {63, {22, {}, {}, {}, 63}},
    {71, {32, {}, {"5"}, {}, 71}},
    {78, {20, {}, {"9", "13"}, {}, 78}},
    {85, {43, {}, {}, {}, 85}},
};

LetterGridRecord recordOf(int page) {
    return LetterGridRecord::read(loadedCourse().page(page));
}

const DisplayObject* objectOf(int page, const QString& name) {
    return topLevelObject(loadedCourse().page(page), name);
}

bool isPlainCapital(const QString& letter) {
    return letter.size() == 1 && letter.front() >= 'A' && letter.front() <= 'Z';
}

// A capital vowel with an acute accent, as one precomposed character.
bool isAccentedCapital(const QString& letter) {
    static const QString vowels = QStringLiteral("ÁÉÍÓÚ");
    return letter.size() == 1 && vowels.contains(letter.front());
}

// Form D splits off the accent as a combining mark and left(1) drops it: Á gives A.
QString plainOf(const QString& letter) {
    return letter.normalized(QString::NormalizationForm_D).left(1);
}

// The ids in the order the record must list them. Page 5 takes h_1 to h_23 and then v_1 to v_29
// without 17, which makes 23 + 28 = 51 cells, and ignores the argument cells; the others count
// from 1 to cells.
std::vector<QString> checkOrderOf(int page, int cells) {
    std::vector<QString> ids;
    if (page == 5) {
        for (int k = 1; k <= 23; ++k)
            ids.push_back(QStringLiteral("h_%1").arg(k));
        for (int k = 1; k <= 29; ++k) {
            if (k != 17)  // the vertical family has no cell 17
                ids.push_back(QStringLiteral("v_%1").arg(k));
        }
        return ids;
    }
    for (int k = 1; k <= cells; ++k)
        ids.push_back(QString::number(k));
    return ids;
}

TEST(LetterGridContent, TheKindServesExactlyTheTwelveGrids) {
    std::set<int> found;
    for (int page = 1; page <= 90; ++page) {
        if (loadedCourse().page(page).kind == QLatin1String("letterGrid"))
            found.insert(page);
    }
    std::set<int> expected;
    for (const auto& [page, form] : kGrids)
        expected.insert(page);
    EXPECT_EQ(found, expected);
}

TEST(LetterGridContent, EachGridHasTheCellsAndLettersOfItsForm) {
    for (const auto& [page, form] : kGrids) {
        const LetterGridRecord record = recordOf(page);
        EXPECT_EQ(record.hintPage, form.hintPage) << page;
        EXPECT_EQ(record.hidesHintsAtSetUp, page == 5) << page;
        const std::vector<QString> order = checkOrderOf(page, form.cells);
        // Must stop the test when it fails, because the loop indexes both lists by the same i.
        ASSERT_EQ(record.cells.size(), order.size()) << page;
        for (size_t i = 0; i < order.size(); ++i) {
            const LetterGridRecord::Cell& cell = record.cells[i];
            const std::string where =
                "page " + std::to_string(page) + " cell " + cell.id.toStdString();
            EXPECT_EQ(cell.id, order[i]) << where;
            const bool two = form.twoLetters.count(cell.id) > 0;
            // Also an ASSERT: the branch for plain or accented letters reads accepted[1].
            ASSERT_EQ(cell.accepted.size(), two ? 2 : 1) << where;
            if (form.accentedOnly.count(cell.id)) {
                EXPECT_TRUE(isAccentedCapital(cell.accepted.front())) << where;
            } else if (form.plainOrAccented.count(cell.id)) {
                // The order is part of the rule: the plain letter comes first, then the accented
                // form of the same letter.
                EXPECT_TRUE(isPlainCapital(cell.accepted[0])) << where;
                EXPECT_TRUE(isAccentedCapital(cell.accepted[1])) << where;
                EXPECT_EQ(plainOf(cell.accepted[1]), cell.accepted[0]) << where;
            } else {
                for (const QString& letter : cell.accepted)
                    EXPECT_TRUE(isPlainCapital(letter)) << where << ": " << letter.toStdString();
            }
        }
    }
}

TEST(LetterGridContent, OnlyPageSixtyThreeGivesLettersAndTheyFillOneWord) {
    for (const auto& [page, form] : kGrids) {
        const LetterGridRecord record = recordOf(page);
        if (page != 63) {
            EXPECT_TRUE(record.givenLetters.empty()) << page;
            continue;
        }
        // The loop below reads six entries, so a different number has to end the test here.
        ASSERT_EQ(record.givenLetters.size(), 6u);
        QStringList cells;
        QString word;
        for (size_t i = 0; i < 6; ++i) {
            const LetterGridRecord::GivenLetter& given = record.givenLetters[i];
            EXPECT_EQ(given.cell, QString::number(6 + int(i)));
            EXPECT_TRUE(isPlainCapital(given.letter)) << given.letter.toStdString();
            // The given letters belong to cells 6 to 11, and cells counts from 0, so cell 6 is
            // cells[5]. Each must accept its given letter and nothing else, or the page would fill
            // in something other than the one answer.
            EXPECT_EQ(record.cells[5 + i].accepted, QStringList{given.letter});
            cells << given.cell;
            word += given.letter;
        }
        bool spellsAWord = false;
        // The six cells must be exactly one word's cells, in order, with the joined letters as its
        // only answer; six letters spread over several words would not do.
        for (const LetterGridRecord::Word& w : record.words)
            spellsAWord = spellsAWord || (w.cells == cells && w.answers == QStringList{word});
        EXPECT_TRUE(spellsAWord) << word.toStdString();
    }
}

// The two runs, one across and one down, are separate cells that take the same pair of answers.
TEST(LetterGridContent, PageFiveRunsSpellEitherOfTwoWordsSharingOnlyTheirSecondLetter) {
    const LetterGridRecord record = recordOf(5);
    const QStringList across = {"h_6", "h_7", "h_8", "h_9", "h_10", "h_11"};
    const QStringList down = {"v_24", "v_25", "v_26", "v_27", "v_28", "v_29"};
    QStringList answers;
    for (const QStringList& run : {across, down}) {
        const LetterGridRecord::Word* found = nullptr;
        for (const LetterGridRecord::Word& w : record.words) {
            if (w.cells == run)
                found = &w;
        }
        ASSERT_NE(found, nullptr) << run.join(',').toStdString();
        ASSERT_EQ(found->answers.size(), 2);
        // The run across sets the answers; the run down must then give the same two in the same
        // order.
        if (answers.isEmpty())
            answers = found->answers;
        EXPECT_EQ(found->answers, answers);
    }
    const QString& first = answers[0];
    const QString& second = answers[1];
    // The answers agree at index 1 and differ at the other five. That is why h_7 and v_25 are left
    // out of twoLetters in the table, while the rest of both runs is in it.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(first[k] == second[k], k == 1) << k;
}

// The crossword itself: every word lies on a straight line of touching cells, every cell
// lies in a word, the words that cross in a cell give it the same letters that the cell
// accepts, and each word's clue is numbered on the page.
TEST(LetterGridContent, EachGridIsACrosswordWhoseCrossingsAgree) {
    for (const auto& [page, form] : kGrids) {
        const LetterGridRecord record = recordOf(page);
        // Both maps are filled word by word and read cell by cell afterwards: the letters that the
        // words ask of a cell, and how many words pass through it.
        std::map<QString, QSet<QString>> lettersFromWords;
        std::map<QString, int> wordsThrough;
        for (const LetterGridRecord::Word& word : record.words) {
            const std::string where =
                "page " + std::to_string(page) + " word " + word.answers.front().toStdString();
            ASSERT_GE(word.cells.size(), 2) << where;
            for (int k = 0; k < word.cells.size(); ++k) {
                const DisplayObject* cell = objectOf(page, record.cellName(word.cells[k]));
                ASSERT_NE(cell, nullptr) << where;
                if (k > 0) {
                    const DisplayObject* before =
                        objectOf(page, record.cellName(word.cells[k - 1]));
                    const QPointF step = cell->rect.topLeft() - before->rect.topLeft();
                    // The next cell must lie one full cell to the right, or one full cell below,
                    // with no shift in the other direction.
                    const QPointF expected = word.across ? QPointF(before->rect.width(), 0)
                                                         : QPointF(0, before->rect.height());
                    EXPECT_EQ(step, expected) << where << " letter " << k;
                }
                // A word with two answers adds a letter from each; where the answers agree, the
                // set holds it once.
                for (const QString& answer : word.answers)
                    lettersFromWords[word.cells[k]].insert(answer.mid(k, 1));
                ++wordsThrough[word.cells[k]];
            }
            const DisplayObject* number =
                objectOf(page, QStringLiteral("numero%1_%2").arg(page).arg(word.number));
            ASSERT_NE(number, nullptr) << where;
            const DisplayObject* first = objectOf(page, record.cellName(word.cells.front()));
            // A clue's number must start inside the first cell of its word, where a solver looks
            // for it.
            EXPECT_TRUE(first->rect.contains(number->rect.topLeft())) << where;
            // List 1 holds the clues across and list 2 those down.
            const DisplayObject* clues =
                objectOf(page, QStringLiteral("pistas%1_%2").arg(page).arg(word.across ? 1 : 2));
            ASSERT_NE(clues, nullptr) << where;
            // The line break before the number keeps clue 1 from being found inside clue 11, where
            // "1. " also occurs.
            EXPECT_TRUE(clues->text.contains(QStringLiteral("\n%1. ").arg(word.number))) << where;
        }
        for (const LetterGridRecord::Cell& cell : record.cells) {
            const std::string where =
                "page " + std::to_string(page) + " cell " + cell.id.toStdString();
            EXPECT_GE(wordsThrough[cell.id], 1) << where;
            // One word across and one down are the most that can meet in a cell.
            EXPECT_LE(wordsThrough[cell.id], 2) << where;
            const QSet<QString> accepted(cell.accepted.begin(), cell.accepted.end());
            // Equality works in both directions. A crossing word that wants another letter adds
            // one that the cell does not accept, and an accepted letter that no word uses is
            // missing from the set.
            EXPECT_EQ(lettersFromWords[cell.id], accepted) << where;
        }
    }
}

// A line of touching cells that no clue asks for would read as a word that is not one, and
// Tab, which follows the layout, must take the cells in the order the check does.
TEST(LetterGridContent, EveryLineOfTouchingCellsIsAWordAndTheLayoutKeepsTheCheckOrder) {
    for (const auto& [page, form] : kGrids) {
        const LetterGridRecord record = recordOf(page);
        // Cell ids by their top left corner. Neighbours are looked up by exact coordinates, so a
        // cell slightly off the step would not count as touching.
        std::map<std::pair<qreal, qreal>, QString> at;
        for (const LetterGridRecord::Cell& cell : record.cells) {
            const QPointF corner = objectOf(page, record.cellName(cell.id))->rect.topLeft();
            at[{corner.x(), corner.y()}] = cell.id;
        }
        // The width of the first cell serves as the step both across and down, so the cells are
        // taken to be square and of one size.
        const qreal step = objectOf(page, record.cellName(record.cells.front().id))->rect.width();
        std::set<std::pair<bool, QStringList>> words;
        for (const LetterGridRecord::Word& word : record.words)
            words.insert({word.across, word.cells});
        // Each cell is tried as the start of a line in both directions. It is one only if no cell
        // stands before it and one stands after it: of three cells side by side only the leftmost
        // starts a line, and a lone cell starts none.
        for (const auto& [corner, id] : at) {
            for (const bool across : {true, false}) {
                const qreal dx = across ? step : 0;
                const qreal dy = across ? 0 : step;
                if (at.count({corner.first - dx, corner.second - dy}) ||
                    !at.count({corner.first + dx, corner.second + dy}))
                    continue;  // not the first cell of a line
                QStringList line;
                for (std::pair<qreal, qreal> p = corner; at.count(p);
                     p = {p.first + dx, p.second + dy})
                    line << at.at(p);
                // The direction is part of the key, so a word stored with the wrong across flag
                // fails even if its cells are right.
                EXPECT_TRUE(words.count({across, line}))
                    << "page " << page << ": " << line.join(',').toStdString();
            }
        }
        QStringList laidOut;
        // The editable objects in layout order are the stops that Tab makes.
        for (const ObjectLayout& layout : loadedCourse().page(page).objects) {
            if (layout.object.editable)
                laidOut << layout.object.name;
        }
        QStringList checked;
        for (const LetterGridRecord::Cell& cell : record.cells)
            checked << record.cellName(cell.id);
        // Joined into one text so that a failure prints both orders whole.
        EXPECT_EQ(laidOut.join(',').toStdString(), checked.join(',').toStdString()) << page;
    }
}

// No two cells overlap, and a cell stays clear of the clues and the buttons.
TEST(LetterGridContent, CellsLieApartAndClearOfTheCluesAndButtons) {
    for (const auto& [page, form] : kGrids) {
        const LetterGridRecord record = recordOf(page);
        std::vector<QRectF> cells;
        for (const LetterGridRecord::Cell& cell : record.cells)
            cells.push_back(objectOf(page, record.cellName(cell.id))->rect);
        // Each grid page needs all five of these objects, as their rectangles are read below.
        const QStringList others = {
            QStringLiteral("verificar%1").arg(page), QStringLiteral("dicas%1_bt").arg(page),
            QStringLiteral("pistas%1_1").arg(page), QStringLiteral("pistas%1_2").arg(page),
            QStringLiteral("enunciado")};
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_GE(cells[i].width(), 32) << page;  // large enough for a finger
            // Starting at i + 1 compares each pair once and no cell with itself. Cells that only
            // share an edge don't intersect for QRectF, so neighbours in a word pass.
            for (size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_FALSE(cells[i].intersects(cells[j])) << page << ": " << i << ", " << j;
            for (const QString& name : others)
                EXPECT_FALSE(cells[i].intersects(objectOf(page, name)->rect))
                    << page << ": " << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace cuaderno
