// The pictures drawn off the GUI thread: the same pixels as drawn on it, each drawing
// once, within the budget, and nothing left running when the drawings go.
#include "app/picture_drawings.h"

#include <QCoreApplication>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

const QString kPage = QStringLiteral(":/art/page.svg");
const QString kCover = QStringLiteral(":/art/cover1.svg");
const QString kIcon = QStringLiteral(":/art/home.svg");
constexpr QSize kPagePixels(960, 1600);
constexpr qint64 kPageBytes = 960 * 1600 * 4;

void waitUntilSettled(PictureDrawings& drawings) {
    while (!drawings.settled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(PictureDrawings, ADrawingMadeAheadIsTheOneDrawnHereAndAPagePictureIsOpaque) {
    QSvgRenderer page(kPage);
    QSvgRenderer icon(kIcon);
    const QImage here = drawPicture(page, kPagePixels);
    EXPECT_EQ(here.format(), QImage::Format_RGB32) << "copied, not blended, onto the page";
    EXPECT_TRUE(drawPicture(icon, QSize(120, 120)).hasAlphaChannel());

    PictureDrawings drawings;
    drawings.drawAhead(kPage, kPagePixels, 2 * kPageBytes);
    // Needed at once: taken from the drawing thread or waited for, drawn once either way.
    const QImage ahead = drawings.drawing(kPage, kPagePixels, page, 2 * kPageBytes);
    EXPECT_EQ(ahead, here);
    EXPECT_TRUE(drawings.settled());
    EXPECT_EQ(drawings.bytes(), kPageBytes);

    drawings.drawAhead(kCover, kPagePixels, 2 * kPageBytes);
    waitUntilSettled(drawings);
    QSvgRenderer cover(kCover);
    EXPECT_EQ(drawings.drawing(kCover, kPagePixels, cover, 2 * kPageBytes),
              drawPicture(cover, kPagePixels));
    EXPECT_EQ(drawings.bytes(), 2 * kPageBytes) << "kept, not drawn again";
}

TEST(PictureDrawings, DrawingsAheadStayWithinTheBudgetAndSpareThoseOfTheirSet) {
    QSvgRenderer page(kPage);
    PictureDrawings drawings;
    const qint64 budget = 2 * kPageBytes;
    drawings.beginAhead();
    drawings.drawing(kPage, kPagePixels, page, budget);  // the page shown
    drawings.drawAhead(kCover, kPagePixels, budget);
    drawings.drawAhead(QStringLiteral(":/art/start.svg"), kPagePixels, budget);
    EXPECT_LE(drawings.bytes(), budget) << "no room beside the page shown and the cover";
    waitUntilSettled(drawings);
    EXPECT_EQ(drawings.bytes(), budget);

    // A new set makes room by letting the old drawings go, under way ones counted.
    drawings.beginAhead();
    drawings.drawAhead(QStringLiteral(":/art/start.svg"), kPagePixels, budget);
    drawings.drawAhead(QStringLiteral(":/art/result.svg"), kPagePixels, budget);
    EXPECT_LE(drawings.bytes(), budget);
    drawings.beginAhead();  // what has not begun is dropped
    waitUntilSettled(drawings);
    EXPECT_LE(drawings.bytes(), budget);
}

TEST(PictureDrawings, GoWithDrawingsStillUnderWay) {
    auto drawings = std::make_unique<PictureDrawings>();
    for (const char* name : {"cover1.svg", "cover2.svg", "cover3.svg", "cover4.svg"})
        drawings->drawAhead(QStringLiteral(":/art/") + QLatin1String(name), kPagePixels,
                            8 * kPageBytes);
    drawings.reset();  // waits for the one being drawn; its arrival is never delivered
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace cuaderno
