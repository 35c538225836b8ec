#include "app/picture_drawings.h"

#include <QPainter>
#include <QRunnable>
#include <QSvgRenderer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace cuaderno {

namespace {

qint64 bytesFor(QSize pixels) {
    return qint64(pixels.width()) * pixels.height() * 4;
}

bool opaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(),
                        [](QRgb pixel) { return qAlpha(pixel) != 255; }))
            return false;
    }
    return true;
}

}  // namespace

QImage drawPicture(QSvgRenderer& renderer, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
    }
    if (opaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// One drawing on the drawing thread, shared by the thread and whoever waits for it.
struct PictureDrawings::Work {
    QString file;
    QSize pixels;
    std::atomic<bool> begun = false;
    std::atomic<bool> finished = false;
    std::mutex mutex;
    std::condition_variable done;
    QImage image;  // under `mutex`

    void run() {
        begun = true;
        QImage drawn;
        {
            QSvgRenderer renderer(file);
            if (renderer.isValid())
                drawn = drawPicture(renderer, pixels);
        }
        {
            const std::lock_guard lock(mutex);
            image = std::move(drawn);
            finished = true;
        }
        done.notify_all();
    }

    QImage await() {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return finished.load(); });
        return std::exchange(image, QImage());
    }
};

PictureDrawings::PictureDrawings() {
    drawer_.setMaxThreadCount(1);
}

PictureDrawings::~PictureDrawings() {
    // The drawing thread reports to this object: nothing may still be under way when it goes.
    drawer_.clear();
    drawer_.waitForDone();
}

std::list<PictureDrawings::Kept>::iterator PictureDrawings::findKept(const QString& file,
                                                                     QSize pixels) {
    return std::find_if(kept_.begin(), kept_.end(),
                        [&](const Kept& k) { return k.image.size() == pixels && k.file == file; });
}

std::vector<PictureDrawings::Pending>::iterator PictureDrawings::findPending(const QString& file,
                                                                             QSize pixels) {
    return std::find_if(pending_.begin(), pending_.end(),
                        [&](const Pending& p) { return p.pixels == pixels && p.file == file; });
}

QImage PictureDrawings::drawing(const QString& file, QSize pixels, QSvgRenderer& here,
                                qint64 budget) {
    if (pixels.isEmpty())
        return QImage();
    collectArrived();
    if (auto it = findKept(file, pixels); it != kept_.end()) {
        it->set = set_;
        kept_.splice(kept_.begin(), kept_, it);
        return it->image;
    }
    QImage image;
    if (auto it = findPending(file, pixels); it != pending_.end()) {
        const Pending pending = *it;
        pending_.erase(it);
        bytes_ -= bytesFor(pixels);
        // Not yet begun, it is drawn here and given up on the drawing thread; begun, it is
        // waited for: the rest of it takes less than drawing it again.
        if (!pending.work->begun && drawer_.tryTake(pending.task)) {
            delete pending.task;
            image = drawPicture(here, pixels);
        } else {
            image = pending.work->await();
        }
    } else {
        // Room is made before the new drawing, so that the old and the new are never all held.
        makeRoom(bytesFor(pixels), budget, false);
        image = drawPicture(here, pixels);
    }
    keep(file, image, set_);
    return image;
}

void PictureDrawings::drawAhead(const QString& file, QSize pixels, qint64 budget) {
    if (pixels.isEmpty())
        return;
    collectArrived();
    if (auto it = findKept(file, pixels); it != kept_.end()) {
        // Its page is coming: it goes after the drawings of the pages that are not.
        it->set = set_;
        kept_.splice(kept_.begin(), kept_, it);
        return;
    }
    qint64 underWay = 0;
    for (const Pending& pending : pending_)
        underWay += bytesFor(pending.pixels);
    if (findPending(file, pixels) != pending_.end() || underWay + bytesFor(pixels) > budget ||
        !makeRoom(bytesFor(pixels), budget, true))
        return;
    auto work = std::make_shared<Work>();
    work->file = file;
    work->pixels = pixels;
    QRunnable* task = QRunnable::create([this, work] {
        work->run();
        QMetaObject::invokeMethod(this, &PictureDrawings::collectArrived, Qt::QueuedConnection);
    });
    pending_.push_back({file, pixels, work, task, set_});
    bytes_ += bytesFor(pixels);
    drawer_.start(task);
}

void PictureDrawings::beginAhead() {
    ++set_;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!it->work->begun && drawer_.tryTake(it->task)) {
            delete it->task;
            bytes_ -= bytesFor(it->pixels);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void PictureDrawings::collectArrived() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!it->work->finished) {
            ++it;
            continue;
        }
        const QString file = it->file;
        const quint64 set = it->set;
        QImage image = it->work->await();
        bytes_ -= bytesFor(it->pixels);
        it = pending_.erase(it);
        // Its room was made when it was asked for.
        keep(file, std::move(image), set);
    }
}

void PictureDrawings::keep(const QString& file, QImage image, quint64 set) {
    if (image.isNull())
        return;
    bytes_ += bytesFor(image.size());
    kept_.push_front({file, std::move(image), set});
}

// Older drawings go first; what is under way stays, and so, for a drawing ahead, does what
// the same set asked for. False when what stays leaves no room.
//
// Room made for a drawing ahead is given back on the drawing thread, before the drawing it
// makes room for: a page-sized image going back to the system takes a millisecond or two,
// which the frame just painted waits for when it comes from the GUI thread.
bool PictureDrawings::makeRoom(qint64 needed, qint64 budget, bool sparingTheSet) {
    std::vector<QImage> released;
    while (bytes_ + needed > budget && !kept_.empty() &&
           !(sparingTheSet && kept_.back().set == set_)) {
        bytes_ -= bytesFor(kept_.back().image.size());
        released.push_back(std::move(kept_.back().image));
        kept_.pop_back();
    }
    if (sparingTheSet && !released.empty())
        drawer_.start([released = std::move(released)] {});
    return bytes_ + needed <= budget;
}

}  // namespace cuaderno
