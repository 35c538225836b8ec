// The cells of a crossword as the learner uses them: a press anywhere on a cell, its clue
// number's corner included, takes the cell and selects its letter, so that the next key
// replaces it, and a cell takes one letter.
#include "tests/app/course_run.h"

#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

void typeKey(QWidget* target, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

TEST(LetterCellView, APressOnTheNumberedCornerTakesTheCellForOneLetter) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(5);
    run.settle();
    run.app().view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&run.app().view()));
    QWidget* view = &run.app().view();
    auto focused = [&run](const char* name) {
        return run.app().view().scene()->focusItem() == run.lineEdit(name)->graphicsProxyWidget();
    };
    auto textOf = [&run](const char* name) {
        return run.course().stage().object(run.id(name))->text;
    };

    // Cell h_20 starts word 10: its number lies over its top-left corner.
    const QRectF number = run.course().stage().object(run.id("numero5_10"))->rect;
    const QPointF corner = number.topLeft() + QPointF(6, 5);
    ASSERT_TRUE(run.course().stage().object(run.id("letra5_h_20"))->rect.contains(corner));
    run.tap(corner);
    ASSERT_TRUE(focused("letra5_h_20"));
    typeKey(view, QStringLiteral("b"));
    run.settle();
    typeKey(view, QStringLiteral("x"));
    run.settle();
    EXPECT_EQ(textOf("letra5_h_20"), QStringLiteral("b")) << "one letter a cell";
    run.tap(corner);
    QCoreApplication::processEvents();
    typeKey(view, QStringLiteral("n"));
    run.settle();
    EXPECT_EQ(textOf("letra5_h_20"), QStringLiteral("n")) << "a touch selects the letter";
}

}  // namespace
}  // namespace cuaderno
