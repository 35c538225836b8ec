/*
 * Keeps the handlers in one list in attach order and runs the ones that match an event's kind and
 * object. Kind, object and name together identify an entry, so one name may serve several objects.
 * Screen-wide handlers are stored under kNoObject.
 */
#include "engine/handler_registry.h"

#include <algorithm>

namespace cuaderno {

const HandlerRegistry::Entry* HandlerRegistry::findEntry(EventKind kind, const QString& name,
                                                         ObjectId object) const {
    for (const Entry& entry : entries_) {
        if (entry.kind == kind && entry.object == object && entry.name == name)
            return &entry;
    }
    return nullptr;
}

bool HandlerRegistry::attach(EventKind kind, const QString& name, Handler handler) {
    return attachTo(kNoObject, kind, name, std::move(handler));
}

bool HandlerRegistry::attachTo(ObjectId object, EventKind kind, const QString& name,
                               Handler handler) {
    // The first handler stays when the same key is attached twice; the new one is dropped.
    if (findEntry(kind, name, object))
        return false;
    entries_.push_back(Entry{kind, object, name, std::move(handler), nextSerial_++});
    return true;
}

void HandlerRegistry::detach(EventKind kind, const QString& name, ObjectId object) {
    std::erase_if(entries_, [&](const Entry& e) {
        return e.kind == kind && e.object == object && e.name == name;
    });
}

void HandlerRegistry::forgetObject(ObjectId object) {
    // Screen-wide entries carry kNoObject, so without this guard they would all be erased.
    if (object == kNoObject)
        return;
    std::erase_if(entries_, [&](const Entry& e) { return e.object == object; });
}

bool HandlerRegistry::isAttached(EventKind kind, const QString& name, ObjectId object) const {
    return findEntry(kind, name, object) != nullptr;
}

void HandlerRegistry::runMatching(EventKind kind, ObjectId object, const Event& event) {
    // Serials rather than positions: handlers may attach and detach while we run.
    std::vector<quint64> due;
    for (const Entry& entry : entries_) {
        if (entry.kind == kind && entry.object == object)
            due.push_back(entry.serial);
    }
    for (quint64 serial : due) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [serial](const Entry& e) { return e.serial == serial; });
        // An earlier handler of this run detached it. One detached and attached again has a new
        // serial, so it too waits for the next event.
        if (it == entries_.end())
            continue;
        const Handler handler = it->handler;  // the entry may go away while it runs
        handler(event);
    }
}

void HandlerRegistry::dispatch(const Event& event) {
    switch (event.kind) {
        case EventKind::PointerDown:
            // Handlers on the object get the event unchanged, its kind still PointerDown, and run
            // before the screen-wide ones.
            if (event.target != kNoObject)
                runMatching(EventKind::ObjectDown, event.target, event);
            runMatching(EventKind::PointerDown, kNoObject, event);
            break;
        // A change reaches only the handlers on the control itself.
        case EventKind::Change:
            runMatching(EventKind::Change, event.target, event);
            break;
        default:
            runMatching(event.kind, kNoObject, event);
            break;
    }
}

QStringList HandlerRegistry::names(EventKind kind, ObjectId object) const {
    QStringList out;
    for (const Entry& entry : entries_) {
        if (entry.kind == kind && entry.object == object)
            out << entry.name;
    }
    return out;
}

}  // namespace cuaderno
