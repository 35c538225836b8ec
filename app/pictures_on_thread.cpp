/*
 * Turns named pictures into images, one after another, each with its own renderer. Names that
 * don't exist, don't parse or come out empty are skipped, so results are matched to uses by name,
 * not by position.
 */
#include "app/pictures_on_thread.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace cuaderno {

QSizeF fittedInto(QSizeF natural, QSizeF box) {
    if (natural.isEmpty())
        return box;
    // The smaller ratio wins: 200 by 100 in a box of 100 by 100 gives 0.5, so 100 by 50.
    return natural * std::min(box.width() / natural.width(), box.height() / natural.height());
}

std::vector<PictureOnImage> drawOnImages(const std::vector<PictureUse>& uses, qreal scale) {
    std::vector<PictureOnImage> out;
    for (const PictureUse& use : uses) {
        const QString path = QStringLiteral(":/art/") + use.name;
        if (!QFile::exists(path))
            continue;
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            continue;
        const QSize pixels = (fittedInto(QSizeF(renderer.defaultSize()), use.box) * scale).toSize();
        if (pixels.isEmpty())
            continue;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
        // Painting must end before the image is moved away.
        painter.end();
        out.push_back({use.name, std::move(image)});
    }
    return out;
}

}  // namespace cuaderno
