#pragma once

#include "app/application.h"
#include "app/silent_sound_system.h"
#include "app/sqlite_store.h"
#include "tests/support/loaded_course.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace cuaderno {

// Keys that carry only their text, as an on-screen keyboard sends them, one character each.
inline void typeKeys(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// One run of the application, on a store of its own in a temporary data folder.
class CourseRun {
  public:
    explicit CourseRun(const QString& storedName = QString(), QSize window = QSize(480, 800)) {
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        store_ = SqliteProgressStore::open(SqliteProgressStore::defaultFolder()).store;
        if (!storedName.isEmpty()) {
            store_->write(QStringLiteral("nome"), storedName);
            store_->commit();
        }
        app_ = std::make_unique<Application>(loadedCourse(), *store_, sound_);
        app_->start();
        app_->view().resize(window);
        if (!QTest::qWaitForWindowExposed(&app_->view()))
            std::fprintf(stderr, "the course's window did not show\n");
        settle();
    }

    Application& app() { return *app_; }
    PageSequencer& course() { return app_->course(); }
    ProgressStore& store() { return *store_; }
    ObjectId id(const char* name) { return course().stage().find(QString::fromUtf8(name)); }
    QPointF centreOf(const char* name) { return course().stage().object(id(name))->rect.center(); }

    // Lets the deferred work of the last input run, as the event loop would.
    void settle() {
        QCoreApplication::processEvents();
        app_->sync();
    }

    // Where a page point lies on the viewport, worked out from the letterbox rule alone.
    QPointF onViewport(QPointF page) {
        const QSize area = app_->view().viewport()->size();
        const double scale = std::min(area.width() / 480.0, area.height() / 800.0);
        const QPointF origin((area.width() - 480 * scale) / 2, (area.height() - 800 * scale) / 2);
        return origin + page * scale;
    }

    void mouse(QEvent::Type type, QPointF page, quint64 ms) {
        QWidget* viewport = app_->view().viewport();
        const QPointF at = onViewport(page);
        const bool held = type != QEvent::MouseButtonRelease;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                          held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(ms);
        // As the window system gives it: only a spontaneous press moves the keyboard focus
        // the way a learner's does, so that Tab goes on from the field pressed.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(viewport, &event);
    }

    void tap(QPointF page) {
        clock_ += 1000;
        mouse(QEvent::MouseButtonPress, page, clock_);
        mouse(QEvent::MouseButtonRelease, page, clock_ + 80);
        settle();
    }

    // A press at the first point, moves through the others, the release at the last,
    // `stepMs` apart.
    void drag(const std::vector<QPointF>& track, quint64 stepMs) {
        clock_ += 1000;
        mouse(QEvent::MouseButtonPress, track.front(), clock_);
        for (size_t i = 1; i < track.size(); ++i)
            mouse(QEvent::MouseMove, track[i], clock_ += stepMs);
        mouse(QEvent::MouseButtonRelease, track.back(), clock_ += stepMs);
        settle();
    }

    QLineEdit* lineEdit(const char* name) {
        return qobject_cast<QLineEdit*>(app_->stageView().widgetOf(id(name)));
    }
    QLineEdit* nameField() { return lineEdit("nome_tx"); }

  private:
    QTemporaryDir home_;
    SilentSoundSystem sound_;
    std::unique_ptr<ProgressStore> store_;
    std::unique_ptr<Application> app_;
    quint64 clock_ = 0;
};

}  // namespace cuaderno
