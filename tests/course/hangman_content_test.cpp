/*
 * Checks the hangman pages as data, without playing a game. A table of expected values drives most
 * tests: each row's page is read from the loaded course through HangmanRecord::read, and the
 * record is compared with the row or with the objects laid out on that page. The last test works
 * the other way round, putting altered records into a copy of page 9 and expecting the reader to
 * throw a ContentError that names the field. Texts and layout are tied by object names that end or
 * begin with the page number, so renaming an object breaks the lookups here.
 */
#include "content/course_content.h"
#include "pages/hangman/hangman_record.h"
#include "tests/support/loaded_course.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace cuaderno {
namespace {

// The counts differ on purpose: slotCount is the letters to reveal, words the parts of the
// solution between blanks, and letters the distinct keys needed. Page 9, YO ME LLAMO LUZ, has 12
// slots in 4 words but needs 8 keys, since O, M and L come more than once.
struct PageRow {
    int page;
    int slotCount;
    int words;
    int letters;
    const char* lead;
};

// The leads are compared exactly, spacing and punctuation included, so a row and the record of its
// page must change together.
const PageRow kPages[] = {
    {9, 12, 4, 8, "¡Has perdido! La frase era:"},
    {16, 10, 4, 6, "¡Has perdido! La frase era:"},
    {23, 10, 1, 9, "¡Has perdido! La palabra era:"},
    {31, 9, 1, 8, "¡Has perdido! La palabra era:"},
    {38, 10, 3, 7, "¡Has perdido! La frase era :"},
    {45, 8, 1, 5, "¡Has perdido! La palabra era:"},
    {53, 8, 1, 6, "¡Has perdido! La palabra era:"},
    {60, 7, 1, 6, "¡Has perdido! La palabra era:"},
    {67, 12, 1, 9, "¡Has perdido! La palabra era:"},
    {75, 10, 2, 8, "¡Has perdido! La personalidade era:"},
    {82, 6, 1, 5, "¡Has perdido!La palabre era:"},
    {89, 10, 2, 9, "¡Has perdido! El verbo era:"},
};

HangmanRecord recordOf(int page) {
    return HangmanRecord::read(loadedCourse().page(page));
}

const DisplayObject* objectOf(int page, const QString& name) {
    return topLevelObject(loadedCourse().page(page), name);
}

// Takes an index into kLetterKeys, not a character. The key whose letter is y is named y9 on page
// 9.
QString keyName(int key, int page) {
    return QString(QChar(kLetterKeys[key])) + QString::number(page);
}

// Comparing whole sets catches both faults: a listed page that lost the kind and an unlisted page
// that gained it.
TEST(HangmanContent, TheKindServesExactlyTheTwelvePages) {
    std::set<int> expected;
    for (const PageRow& row : kPages)
        expected.insert(row.page);
    std::set<int> found;
    for (int page = 1; page <= 90; ++page) {
        if (loadedCourse().page(page).kind == QLatin1String("hangman"))
            found.insert(page);
    }
    EXPECT_EQ(found, expected);
}

TEST(HangmanContent, EveryRecordHasItsRowsCountsAndLead) {
    for (const PageRow& row : kPages) {
        const HangmanRecord record = recordOf(row.page);
        EXPECT_EQ(record.slotCount(), row.slotCount) << row.page;
        EXPECT_EQ(record.wordCount(), row.words) << row.page;
        EXPECT_EQ(int(record.solutionKeys().size()), row.letters) << row.page;
        // The table holds narrow literals, so the lead is decoded as UTF-8 to give its ¡ as one
        // character.
        EXPECT_EQ(record.loseLead, QString::fromUtf8(row.lead)) << row.page;
    }
}

// Checked here from the texts alone, apart from what the record's reader checks.
TEST(HangmanContent, SolutionsSpellTheirSlotsAndEachSlotHasTheKeyOfItsBaseLetter) {
    for (const PageRow& row : kPages) {
        const HangmanRecord record = recordOf(row.page);
        QString capitals;
        for (int k = 0; k < record.slotCount(); ++k) {
            const HangmanRecord::Slot& slot = record.solutionSlots[k];
            capitals += slot.shows;
            // Form D splits an accented capital into its letter and a combining mark, and left(1)
            // keeps the letter: Í gives I, while a plain M stays M. The key is then compared with
            // the small form of that letter.
            const QString base = slot.shows.normalized(QString::NormalizationForm_D).left(1);
            EXPECT_EQ(QString(QChar(kLetterKeys[slot.key])), base.toLower())
                << row.page << " slot " << k + 1;
            // True for whatever decomposes, so Ñ, whose base is N, would count as accented too and
            // fail the next check.
            const bool accented = slot.shows != base;
            // Page 38 has the only accented capital: its slot 3, shown by key i.
            EXPECT_EQ(accented, row.page == 38 && k == 2) << row.page << " slot " << k + 1;
            if (accented) {
                EXPECT_EQ(slot.shows, QStringLiteral("Í"));
            }
            EXPECT_TRUE(base.front() >= 'A' && base.front() <= 'Z')
                << row.page << " slot " << k + 1 << ": no Ñ in any solution";
        }
        // remove works in place, so it runs on a copy and the record keeps its blanks for the
        // checks below.
        EXPECT_EQ(QString(record.solution).remove(' '), capitals) << row.page;
        // Four words need three blanks. Together with the next two checks, which refuse double
        // blanks and blanks at either end, this makes the number of parts equal to row.words.
        EXPECT_EQ(record.solution.count(' '), row.words - 1) << row.page;
        EXPECT_FALSE(record.solution.contains(QStringLiteral("  "))) << row.page;
        EXPECT_FALSE(record.solution.startsWith(' ') || record.solution.endsWith(' '));
        // Turns ñ into its index in kLetterKeys, as slotsOf takes an index. The test that plays
        // the pages relies on ñ revealing nothing anywhere, since it uses that key as its first
        // wrong guess.
        const int enye =
            int(std::find(kLetterKeys.begin(), kLetterKeys.end(), u'ñ') - kLetterKeys.begin());
        EXPECT_TRUE(record.slotsOf(enye).empty()) << row.page;
    }
}

TEST(HangmanContent, EveryPageGivesAClue) {
    for (const PageRow& row : kPages) {
        const DisplayObject* clue = objectOf(row.page, QStringLiteral("pista"));
        // ASSERT rather than EXPECT, because the lines below dereference the pointer; a missing
        // clue therefore ends the test at that page.
        ASSERT_NE(clue, nullptr) << row.page;
        EXPECT_GE(clue->text.size(), 20) << row.page;
        // The clue is put in capitals first, so a solution given away in small letters is found as
        // well.
        EXPECT_FALSE(clue->text.toUpper().contains(recordOf(row.page).solution)) << row.page;
    }
}

// Keys big enough for a finger, in the order of the alphabet as a learner reads it, and
// slots in one row with a wider gap where a word ends.
TEST(HangmanContent, KeysAndSlotsAreLaidOutToBeReadAndTouched) {
    for (const PageRow& row : kPages) {
        const int n = row.page;
        std::vector<QRectF> keys;
        for (int key = 0; key < int(kLetterKeys.size()); ++key) {
            const DisplayObject* o = objectOf(n, keyName(key, n));
            ASSERT_NE(o, nullptr) << n;
            EXPECT_EQ(o->text, QString(QChar(kLetterKeys[key])).toUpper()) << n;
            EXPECT_GE(o->rect.width(), 52) << n;
            EXPECT_GE(o->rect.height(), 52) << n;
            keys.push_back(o->rect);
        }
        // Each key is compared with the one before it: either it stands in the same row at least 4
        // units to the right, or in a row at least 4 units lower. As the keys were collected in
        // kLetterKeys order, this fixes the reading order as well as the spacing.
        for (size_t i = 1; i < keys.size(); ++i) {
            const bool nextInRow =
                keys[i].top() == keys[i - 1].top() && keys[i].left() >= keys[i - 1].right() + 4;
            const bool nextRow = keys[i].top() >= keys[i - 1].bottom() + 4;
            EXPECT_TRUE(nextInRow || nextRow) << n << " key " << i;
        }
        const HangmanRecord record = recordOf(n);
        const QStringList words = record.solution.split(' ');
        // One flag for each slot, true where the slot holds the last letter of its word. YO ME
        // gives false, true, false, true; the blanks have no slot and so no flag.
        std::vector<bool> wordEnds;
        for (const QString& word : words) {
            for (int i = 0; i < word.size(); ++i)
                wordEnds.push_back(i == word.size() - 1);
        }
        // The narrowest gap of each sort. The huge start value stands for a gap not met yet, as on
        // pages with one word, where betweenWords is never lowered.
        double inWord = 1e9, betweenWords = 1e9;
        QRectF previous;
        for (int k = 1; k <= record.slotCount(); ++k) {
            const DisplayObject* slot = objectOf(n, QStringLiteral("e%1_%2").arg(n).arg(k));
            ASSERT_NE(slot, nullptr) << n;
            EXPECT_GE(slot->rect.left(), 0) << n;
            EXPECT_LE(slot->rect.right(), 480) << n;
            // The slots must end above the first key, and the left and right limits keep the row
            // within a width of 480.
            EXPECT_LE(slot->rect.bottom(), keys.front().top()) << n;
            if (k > 1) {
                // With equal tops the slots form one row, so the horizontal distance below is the
                // real gap between neighbours.
                EXPECT_EQ(slot->rect.top(), previous.top()) << n;
                const double gap = slot->rect.left() - previous.right();
                EXPECT_GE(gap, 2) << n << " slot " << k;
                // The gap before slot k follows slot k - 1, whose flag is at index k - 2 because
                // the vector counts from 0. On page 9 the gap before slot 3 reads wordEnds[1], the
                // O of YO, and counts as a gap between words.
                double& smallest = wordEnds[k - 2] ? betweenWords : inWord;
                smallest = std::min(smallest, gap);
            }
            previous = slot->rect;
        }
        // A single word has no gap to compare, so the check is skipped for it.
        if (words.size() > 1) {
            EXPECT_GE(betweenWords, std::min(inWord, 1e8) + 12) << n;
        }
        EXPECT_LE(keys.back().bottom(), 800) << n;
        EXPECT_GE(objectOf(n, QStringLiteral("pista"))->rect.top(), 90) << n;
    }
}

TEST(HangmanContent, BadRecordsStopStartUpNamingTheField) {
    struct Case {
        const char* record;
        const char* message;
    };
    // The slots of page 9's solution as JSON objects joined by ", ", the first being {"shows":
    // "Y", "key": "y"}. The separator matters: the eleven-slot case below cuts the text at the
    // last ", {" to drop the Z.
    const QString slots9 = [] {
        QStringList parts;
        for (QChar c : QStringLiteral("YOMELLAMOLUZ"))
            parts << QStringLiteral(R"({"shows": "%1", "key": "%2"})").arg(c).arg(c.toLower());
        return parts.join(", ");
    }();
    const QString lead = QStringLiteral(R"("loseLead": "¡Has perdido! La frase era:")");
    // These records have one slot or none although page 9 lays out twelve, and still the message
    // expected is about a field. So the reader must check the record itself before it compares it
    // with the page's objects.
    const Case cases[] = {
        {R"({"loseLead": "x", "solution": "A", "slots": [{"shows": "A", "key": "a"}], "hint": 1})",
         "record.hint: expected no other fields"},
        {R"({"loseLead": "", "solution": "A", "slots": [{"shows": "A", "key": "a"}]})",
         "record.loseLead: expected one line of text"},
        {R"({"loseLead": "x", "solution": "A", "slots": [{"shows": "A", "key": "á"}]})",
         "record.slots[0].key: expected one of the 27 small letters"},
        {R"({"loseLead": "x", "solution": "B", "slots": [{"shows": "B", "key": "a"}]})",
         "record.slots[0].shows: expected the capital of its key"},
        {R"({"loseLead": "x", "solution": "a", "slots": [{"shows": "a", "key": "a"}]})",
         "record.slots[0].shows: expected the capital of its key"},
        // An accent written as a letter and a combining mark is not the capital the store keeps.
        {"{\"loseLead\": \"x\", \"solution\": \"I\u0301\", \"slots\": [{\"shows\": \"I\u0301\", "
         "\"key\": \"i\"}]}",
         "record.slots[0].shows: expected the capital of its key"},
        {R"({"loseLead": "x", "solution": "A", "slots": []})",
         "record.slots: expected at least one slot"},
    };
    // What reading page 9 with this record stops at, or "read" when it passes.
    auto failureOf = [](const QByteArray& record) {
        // A copy, so the loaded course that the other tests share stays unchanged.
        PageContent page = loadedCourse().page(9);
        page.record = QJsonDocument::fromJson(record).object();
        // Text that does not parse gives an empty object, so a typing error in a case shows up
        // here instead of passing for a rejected record.
        EXPECT_FALSE(page.record.isEmpty()) << record.toStdString();
        try {
            HangmanRecord::read(page);
        } catch (const ContentError& error) {
            return std::string(error.what());
        }
        return std::string("read");
    };
    for (const Case& c : cases) {
        const std::string failure = failureOf(c.record);
        // The message must contain the page's file as well as the field, so that whoever edits the
        // content can find the place.
        EXPECT_NE(failure.find("pages/page-009.json: "), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    }
    // Built at run time because they embed slots9, hence QString here and toUtf8 in the loop. In
    // the last two the solution agrees with its own slots, so only the comparison with the page's
    // layout can stop them.
    const struct {
        QString record;
        const char* message;
    } whole[] = {
        // The solution must spell the slots, with one blank at each word break.
        {"{" + lead + R"(, "solution": "YO ME LLAMO LUS", "slots": [)" + slots9 + "]}",
         "record.solution: expected the slots' capitals"},
        {"{" + lead + R"(, "solution": "YO ME  LLAMO LUZ", "slots": [)" + slots9 + "]}",
         "record.solution: expected the slots' capitals"},
        {"{" + lead + R"(, "solution": "YO ME LLAMO LUZ ", "slots": [)" + slots9 + "]}",
         "record.solution: expected the slots' capitals"},
        // Page 9 lays out twelve slots: eleven leave one unrevealed, thirteen one missing.
        {"{" + lead + R"(, "solution": "YO ME LLAMO LU", "slots": [)" +
             slots9.left(slots9.lastIndexOf(QStringLiteral(", {"))) + "]}",
         "objects: expected as many slots as the record gives, not e9_12"},
        {"{" + lead + R"(, "solution": "YO ME LLAMO LUZZ", "slots": [)" + slots9 +
             R"(, {"shows": "Z", "key": "z"}]})",
         "objects: expected a solution slot showing _ e9_13"},
    };
    for (const auto& c : whole) {
        const std::string failure = failureOf(c.record.toUtf8());
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    }
    // The valid record passes.
    EXPECT_NO_THROW(recordOf(9));
}

}  // namespace
}  // namespace cuaderno
