#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <list>
#include <memory>
#include <vector>

class QRunnable;
class QSvgRenderer;

namespace cuaderno {

// The course's SVG pictures drawn at the size they take on screen, each once, kept within
// a byte budget, the least recently used going first.
//
// A picture asked for ahead of the page that shows it is drawn on a thread of its own, with
// a renderer of its own (a renderer is never shared between threads), and arrives as an
// event; so a page-sized picture does not take its page turn's frame, nor the idle time
// that turns coming back to back never leave. A drawing that a frame needs while it is
// still under way is waited for, and one not yet begun is drawn there and then: never
// twice. What is under way counts against the budget from the moment it is asked for.
class PictureDrawings : public QObject {
  public:
    PictureDrawings();
    ~PictureDrawings() override;

    // The picture in `file` drawn `pixels` large, drawn now with `here` when it is neither
    // kept nor under way. `budget` bounds the bytes of all the drawings.
    QImage drawing(const QString& file, QSize pixels, QSvgRenderer& here, qint64 budget);
    // Has the picture drawn on the drawing thread, unless it is kept or under way, or
    // there is no room for it beside what is under way.
    void drawAhead(const QString& file, QSize pixels, qint64 budget);
    // A new set of drawings ahead begins: those asked for before and not yet begun are not
    // drawn, and those of the new set are not made room for by dropping one another.
    void beginAhead();
    // Whether every drawing asked for ahead has arrived.
    bool settled() const { return pending_.empty(); }
    // The bytes of the drawings kept and under way.
    qint64 bytes() const { return bytes_; }

  private:
    struct Work;
    struct Kept {
        QString file;
        QImage image;
        quint64 set = 0;  // the last set of drawings ahead that asked for it or was shown it
    };
    struct Pending {
        QString file;
        QSize pixels;
        std::shared_ptr<Work> work;
        QRunnable* task;  // the pool's until the work begins
        quint64 set;
    };

    std::list<Kept>::iterator findKept(const QString& file, QSize pixels);
    std::vector<Pending>::iterator findPending(const QString& file, QSize pixels);
    QImage collect(std::vector<Pending>::iterator pending);
    void collectArrived();
    void keep(const QString& file, QImage image, quint64 set);
    bool makeRoom(qint64 needed, qint64 budget, bool sparingTheSet);

    QThreadPool drawer_;
    std::list<Kept> kept_;  // the most recently used first
    std::vector<Pending> pending_;
    qint64 bytes_ = 0;
    quint64 set_ = 0;
};

// The picture `renderer` holds drawn `pixels` large; a drawing with no transparent pixel
// comes in a format without alpha, which is copied rather than blended onto the page.
QImage drawPicture(QSvgRenderer& renderer, QSize pixels);

}  // namespace cuaderno
