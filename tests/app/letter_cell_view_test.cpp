// The cells of a crossword as the learner uses them: a press anywhere on a cell, its clue
// number's corner included, takes the cell and selects its letter, so that the next key
// replaces it; a cell takes one letter; Tab walks the cells in the order the check takes.
#include "tests/app/course_run.h"

#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

TEST(LetterCellView, APressOnTheNumberedCornerTakesTheCellAndTabFollowsTheCheckOrder) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(5);
    run.settle();
    run.app().view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&run.app().view()));
    QWidget* view = &run.app().view();
    auto focused = [&run](const QString& name) {
        const QByteArray cell = name.toUtf8();
        return run.app().view().scene()->focusItem() ==
               run.lineEdit(cell.constData())->graphicsProxyWidget();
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
    typeKeys(view, QStringLiteral("b"));
    run.settle();
    typeKeys(view, QStringLiteral("x"));
    run.settle();
    EXPECT_EQ(textOf("letra5_h_20"), QStringLiteral("b")) << "one letter a cell";
    run.tap(corner);
    QCoreApplication::processEvents();
    typeKeys(view, QStringLiteral("n"));
    run.settle();
    EXPECT_EQ(textOf("letra5_h_20"), QStringLiteral("n")) << "a touch selects the letter";

    // Tab takes every cell in check order: the horizontal family, then the vertical one,
    // which has no cell 17.
    QStringList order;
    for (int k = 1; k <= 23; ++k)
        order << QStringLiteral("letra5_h_%1").arg(k);
    for (int k = 1; k <= 29; ++k) {
        if (k != 17)
            order << QStringLiteral("letra5_v_%1").arg(k);
    }
    run.tap(run.centreOf("letra5_h_1"));
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(view, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(focused(order[i])) << order[i].toStdString();
    }
}

}  // namespace
}  // namespace cuaderno
