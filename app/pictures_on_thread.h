#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

namespace cuaderno {

// A picture fitted whole into `box`, by its own shape; `box` itself if it has none.
QSizeF fittedInto(QSizeF natural, QSizeF box);

struct PictureUse {
    QString name;  // the media name, ":/art/<name>"
    QSizeF box;    // the object's size in page units
    bool operator==(const PictureUse&) const = default;
};

struct PictureOnImage {
    QString name;
    QImage image;
};

// The pictures drawn as the view draws them, fitted into their boxes at `scale` device
// pixels a unit, onto images: unlike pixmaps, images may be painted on any thread. A
// name without a picture is left out.
std::vector<PictureOnImage> drawOnImages(const std::vector<PictureUse>& uses, qreal scale);

}  // namespace cuaderno
