#pragma once

#include "engine/events.h"

#include <QString>

#include <functional>
#include <vector>

namespace cuaderno {

using Handler = std::function<void(const Event&)>;

// The course's handlers, each known by its name ("cabecalhoClick", "clique8",
// "loop2"), so that the order in which they run can be read in a debugger and in a
// failed test. Attaching what is attached already changes nothing and keeps its place.
class HandlerRegistry {
  public:
    // Screen-wide handlers (pointer down, pointer up, tick, swipe).
    bool attach(EventKind kind, const QString& name, Handler handler);
    // Handlers on one object (pointer down on it, or its change).
    bool attachTo(ObjectId object, EventKind kind, const QString& name, Handler handler);
    void detach(EventKind kind, const QString& name, ObjectId object = kNoObject);
    // Handlers on an object that is gone can never run again.
    void forgetObject(ObjectId object);

    bool isAttached(EventKind kind, const QString& name, ObjectId object = kNoObject) const;

    // Runs the handlers on the event's target first, then the screen-wide ones, each in
    // first-attach order. A handler attached while the event runs waits for the next
    // event; one detached while it runs is skipped.
    void dispatch(const Event& event);

    // Names in running order, for tests and failure messages.
    QStringList names(EventKind kind, ObjectId object = kNoObject) const;

  private:
    struct Entry {
        EventKind kind;
        ObjectId object;
        QString name;
        Handler handler;
        quint64 serial;
    };
    const Entry* findEntry(EventKind kind, const QString& name, ObjectId object) const;
    void runMatching(EventKind kind, ObjectId object, const Event& event);

    std::vector<Entry> entries_;
    quint64 nextSerial_ = 1;
};

}  // namespace cuaderno
