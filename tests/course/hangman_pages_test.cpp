// Every hangman page as a learner plays it, and saved games that hold values no game of
// the page would have written.
#include "pages/hangman/hangman_record.h"
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/course_in_memory.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

// Plays one hangman page through the in-memory course, adding the page number to object names so
// that tests can use the same stems on each page. Call start before anything that touches course,
// and again after course.reset(); the store belongs to the run and outlives the course, which is
// how a restart of the application is imitated.
class HangmanRun : public CourseInMemory {
  public:
    explicit HangmanRun(int page) : page_(page) {}
    void start() { startOn(page_); }
    // Takes an index into kLetterKeys and sends a pointer down and up at the key's centre, so the
    // press takes the same way as a finger's and not a direct call to the game.
    void press(int key) {
        const QString name = QString(QChar(kLetterKeys[key])) + QString::number(page_);
        const QPointF centre = course->object(name).rect.center();
        course->pointerDown(centre);
        course->pointerUp(centre);
    }
    // Takes the full object name with its page number, such as reiniciar9_bt, unlike object below,
    // which adds the number itself.
    void press(const QString& name) { tap(name); }
    DisplayObject& object(const char* stem) {
        return course->object(QString::fromLatin1(stem) + QString::number(page_));
    }
    Colour keyColour(int key) {
        return course->object(QString(QChar(kLetterKeys[key])) + QString::number(page_))
            .backgroundColor;
    }
    qint64 points() const { return pointsOfUnitWith(page_); }

  private:
    int page_;
};

class HangmanPages : public ::testing::TestWithParam<int> {};

// The keys that reveal no slot of this record, in an order that is the same on each run.
std::vector<int> wrongKeys(const HangmanRecord& record) {
    std::vector<int> keys;
    for (int key = int(kLetterKeys.size()) - 1; key >= 0; --key) {
        if (record.slotsOf(key).empty())
            keys.push_back(key);  // ñ, then z backwards: ñ comes first on every page
    }
    // The loop leaves ñ somewhere inside the list. Moving it to the front with the stable form
    // keeps the others in descending order.
    std::stable_partition(keys.begin(), keys.end(),
                          [](int key) { return kLetterKeys[key] == u'ñ'; });
    return keys;
}

// Three games on one store, where each builds on the points left by the one before. On page 9 the
// win pays 8 letters, 80 points; the six misses of the second game bring that to 74; the third
// game wins again and leaves 74. The parts can't be reordered without changing the expected sums.
TEST_P(HangmanPages, SolvedPaysEachLetterOnceEverAndSixWrongKeysLose) {
    const int n = GetParam();
    const int unit = PageSequencer::unitOf(n);
    const HangmanRecord record = HangmanRecord::read(loadedCourse().page(n));
    HangmanRun run(n);
    run.start();
    // Of the four counter fields, only the one of the page's own unit may be shown.
    for (int u = 1; u <= 4; ++u) {
        EXPECT_EQ(run.course->stage().isShown(run.course->id(PointCounters::fieldName(u))),
                  u == unit);
    }
    run.course->tick();

    // The solution letters win the game, 10 points each.
    for (int key : record.solutionKeys()) {
        // One press fills each slot of that letter but pays once: l on page 9 fills three slots
        // for 10 points.
        run.press(key);
        EXPECT_EQ(run.keyColour(key), 0x009900u);
    }
    run.course->tick();
    EXPECT_EQ(run.points(), 10 * qint64(record.solutionKeys().size()));
    EXPECT_EQ(run.object("resultado").text, QStringLiteral("\n¡HAS GANADO!"));
    EXPECT_EQ(run.object("resultado").backgroundColor, 0x009900u);
    EXPECT_TRUE(run.object("resultado").background);
    // Object names count slots from 1, while solutionSlots counts from 0.
    for (int k = 1; k <= record.slotCount(); ++k) {
        EXPECT_EQ(run.course->object(QStringLiteral("e%1_%2").arg(n).arg(k)).text,
                  record.solutionSlots[k - 1].shows);
    }

    // A new game: ñ is wrong everywhere, six wrong keys lose with the page's lose text.
    run.press(QStringLiteral("reiniciar%1_bt").arg(n));
    const std::vector<int> wrong = wrongKeys(record);
    ASSERT_EQ(kLetterKeys[wrong.front()], u'ñ');
    // The first miss is checked alone to see a single step: six tries become five, and the figure
    // goes to frame 2.
    run.press(wrong.front());
    EXPECT_EQ(run.keyColour(wrong.front()), 0xFF0000u);
    EXPECT_EQ(run.object("tentativas").text, QStringLiteral("5"));
    EXPECT_EQ(run.course->object(u"enforcado").frame, 2);
    // Starts at 1 because wrong[0] is already pressed, making six misses in all. The list is long
    // enough: no solution uses more than nine of the 27 keys, which leaves at least 18.
    for (int i = 1; i < 6; ++i)
        run.press(wrong[i]);
    run.course->tick();
    // Each miss costs one point, taken from what the first game earned.
    EXPECT_EQ(run.points(), 10 * qint64(record.solutionKeys().size()) - 6);
    EXPECT_EQ(run.object("resultado").text, record.loseLead + '\n' + record.solution);
    EXPECT_EQ(run.object("resultado").backgroundColor, 0xFF0000u);
    EXPECT_EQ(run.course->object(u"enforcado").frame, 7);

    // Solved again after a restart of the application: no letter pays twice.
    run.course.reset();
    // Builds a new course on the store that the lost game left, so what was paid has to be
    // remembered there and not in the old course.
    run.start();
    run.course->tick();
    // The game saved was over, so a new one is asked for before the letters are pressed.
    run.press(QStringLiteral("reiniciar%1_bt").arg(n));
    for (int key : record.solutionKeys())
        run.press(key);
    run.course->tick();
    EXPECT_EQ(run.object("resultado").text, QStringLiteral("\n¡HAS GANADO!"));
    EXPECT_EQ(run.points(), 10 * qint64(record.solutionKeys().size()) - 6);
    // Points must go to the page's own unit alone; the other three counters are still at 0 after
    // three games.
    for (int u = 1; u <= 4; ++u) {
        if (u != unit) {
            EXPECT_EQ(run.course->counters().value(u), 0) << u;
        }
    }
}

// These are the pages of the hangman kind as the content test lists them; a page added there needs
// adding here to be played.
INSTANTIATE_TEST_SUITE_P(EveryPage, HangmanPages,
                         ::testing::Values(9, 16, 23, 31, 38, 45, 53, 60, 67, 75, 82, 89));

// Page 9: YO ME LLAMO LUZ; keys y, o, m, e, l, a, u, z.
class SavedHangmanGame : public ::testing::Test {
  protected:
    // Saved values have to be written before this call, as the page takes them up on entry.
    void enter() { run.start(); }
    void save(const char* key, StoreValue value) {
        run.store.write(QString::fromUtf8(key), std::move(value));
    }
    // k counts from 1, as the object names do.
    QString slot(int k) { return run.course->object(QStringLiteral("e9_%1").arg(k)).text; }
    HangmanRun run{9};
};

// Whole numbers are brought into the range 0 to 6: -3 becomes 0 and 40 becomes 6. A text, a double
// or a bool counts as no saved value and gives the full six tries, even where it could be
// converted. The frame expected is 7 minus the tries, so 4 tries show frame 3 and none shows frame
// 7.
TEST_F(SavedHangmanGame, TriesLeftAreAWholeNumberFromNoneToSix) {
    const struct {
        StoreValue stored;
        const char* shown;
        int step;
    } cases[] = {
        {qint64(4), "4", 3},  {qint64(0), "0", 7},           {qint64(-3), "0", 7},
        {qint64(40), "6", 1}, {QStringLiteral("2"), "6", 1}, {2.0, "6", 1},
        {true, "6", 1},
    };
    for (const auto& c : cases) {
        // A fresh store for each case, so nothing that the previous game wrote can take part. The
        // course was reset at the end of the last round, before the store it used is replaced.
        run.store = MemoryStore();
        save("tentativas9_var_", c.stored);
        enter();
        EXPECT_EQ(run.object("tentativas").text, QString::fromLatin1(c.shown))
            << describe(c.stored).toStdString();
        EXPECT_EQ(run.course->object(u"enforcado").frame, c.step);
        run.course.reset();
    }
}

// Each saved value is judged by itself: a bad one falls back to the blank slot or the unpressed
// colour, and its good neighbours are still restored.
TEST_F(SavedHangmanGame, SlotsShowOnlyTheirOwnCapitalAndKeysOnlyTheGamesColours) {
    save("e9_1_var", QStringLiteral("Y"));
    save("e9_2_var", QStringLiteral("Q"));  // another letter
    save("e9_3_var", QStringLiteral("m"));  // not a capital
    save("e9_4_var", qint64(5));
    save("e9_5_var", QStringLiteral("_"));
    save("a9_backgroundColor", qint64(0x009900));
    save("b9_backgroundColor", qint64(0xFF0000));
    save("c9_backgroundColor", qint64(0x123456));
    // The decimal text of 0xFF0000: the right colour in the wrong type is refused as well.
    save("d9_backgroundColor", QStringLiteral("16711680"));
    save("e9_backgroundColor", qint64(0));
    enter();
    EXPECT_EQ(slot(1), QStringLiteral("Y"));
    EXPECT_EQ(slot(2), QStringLiteral("_"));
    EXPECT_EQ(slot(3), QStringLiteral("_"));
    EXPECT_EQ(slot(4), QStringLiteral("_"));
    EXPECT_EQ(slot(5), QStringLiteral("_"));
    EXPECT_EQ(run.object("a").backgroundColor, 0x009900u);
    EXPECT_EQ(run.object("b").backgroundColor, 0xFF0000u);
    // 0x0000FF is the colour of a key not pressed yet.
    EXPECT_EQ(run.object("c").backgroundColor, 0x0000FFu);
    EXPECT_EQ(run.object("d").backgroundColor, 0x0000FFu);
    EXPECT_EQ(run.object("e").backgroundColor, 0x0000FFu);
    // Values it could not use are left in the store as they were until the game writes.
    EXPECT_EQ(run.store.read(QStringLiteral("e9_2_var")), StoreValue(QStringLiteral("Q")));
    // The first tick writes the game's own state, which replaces the unusable colour in the store.
    run.course->tick();
    EXPECT_EQ(run.store.read(QStringLiteral("c9_backgroundColor")), StoreValue(qint64(0x0000FF)));
}

// The result box depends on three saved values together: its text returns only when no tries are
// left and the saved colour is one that a finished game uses.
TEST_F(SavedHangmanGame, AResultComesBackOnlyForAGameThatIsOverAndInItsColours) {
    const QString lose = QStringLiteral("¡Has perdido! La frase era:\nYO ME LLAMO LUZ");
    const struct {
        qint64 tries;
        qint64 colour;
        bool restored;
    } cases[] = {
        {0, 0xFF0000, true},
        {0, 0x123456, false},  // not a colour of a game over
        {3, 0xFF0000, false},  // the game runs: a result would contradict it
    };
    for (const auto& c : cases) {
        run.store = MemoryStore();
        save("tentativas9_var_", c.tries);
        save("resultado9_var", lose);
        save("resultado9_background", c.colour);
        enter();
        const DisplayObject& box = run.object("resultado");
        EXPECT_EQ(box.text, c.restored ? lose : QString()) << c.tries << ' ' << c.colour;
        // Read before any tick; at this point the box has no filled background, even when its text
        // was restored.
        EXPECT_FALSE(box.background);
        run.course.reset();
    }
}

// Both a wrong key, b, and a right one, y, are pressed before the tick, and neither may change a
// colour, a slot or the points. After the tick the tries are still 0 and the restart button is
// shown, which is the way on from here.
TEST_F(SavedHangmanGame, AGameOverOnEntryTakesNoKeyBeforeItsFirstTick) {
    save("tentativas9_var_", qint64(0));
    enter();
    run.press(QStringLiteral("b9"));
    run.press(QStringLiteral("y9"));
    EXPECT_EQ(run.object("b").backgroundColor, 0x0000FFu);
    EXPECT_EQ(slot(1), QStringLiteral("_"));
    EXPECT_EQ(run.points(), 0);
    run.course->tick();
    EXPECT_EQ(run.store.read(QStringLiteral("tentativas9_var_")), StoreValue(qint64(0)));
    EXPECT_TRUE(run.course->stage().isShown(run.course->id(u"reiniciar9_bt")));
}

}  // namespace
}  // namespace cuaderno
