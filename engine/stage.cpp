/*
 * Holds the display objects by id and their stacking as lists of ids, bottom first: one for the
 * top level and one in each clip. Adding and removing keep the map, those lists and the name index
 * in step, because the walks look ids up with at(), which throws on a missing one. Hit testing and
 * the list of shown objects walk from the back of each list, so they meet the topmost object
 * first.
 */
#include "engine/stage.h"

#include <algorithm>
#include <cmath>

namespace cuaderno {

namespace {

void erase(std::vector<ObjectId>& list, ObjectId id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

}  // namespace

bool boxesOverlap(const QRectF& a, const QRectF& b) {
    // Strict comparisons: a shared edge is no area. NaN compares false and so never
    // overlaps either.
    const QRectF p = a.normalized();
    const QRectF q = b.normalized();
    const bool hasArea = p.width() > 0 && p.height() > 0 && q.width() > 0 && q.height() > 0;
    // Boxes spanning 0 to 10 and 10 to 20 across only touch: 10 < 10 is false, so they do not
    // overlap.
    return hasArea && p.left() < q.right() && q.left() < p.right() && p.top() < q.bottom() &&
           q.top() < p.bottom();
}

ObjectId Stage::add(DisplayObject object, ObjectId below) {
    const ObjectId id = nextId_++;
    object.id = id;
    // A clip's list fills only as its children are added, so ids the caller left in it are
    // dropped.
    object.children.clear();
    byName_[object.name].push_back(id);
    if (object.parent != kNoObject) {
        // The clip must already be on the stage, or at() throws.
        objects_.at(object.parent).children.push_back(id);
    } else {
        auto at = std::find(order_.begin(), order_.end(), below);
        order_.insert(below == kNoObject ? topmostPlace() : at, id);
    }
    objects_.emplace(id, std::move(object));
    return id;
}

void Stage::remove(ObjectId id) {
    auto it = objects_.find(id);
    if (it == objects_.end())
        return;
    // A copy, because removing each child erases it from this clip's own list during the loop.
    const std::vector<ObjectId> children = it->second.children;
    for (ObjectId child : children)
        remove(child);
    it = objects_.find(id);
    DisplayObject& object = it->second;
    if (object.parent != kNoObject) {
        auto parent = objects_.find(object.parent);
        if (parent != objects_.end())
            erase(parent->second.children, id);
    } else {
        erase(order_, id);
        erase(keptOnTop_, id);
    }
    auto named = byName_.find(object.name);
    if (named != byName_.end()) {
        erase(*named, id);
        // Other live objects may share the name, so its entry goes only with the last of them.
        if (named->empty())
            byName_.erase(named);
    }
    objects_.erase(it);
}

DisplayObject* Stage::object(ObjectId id) {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
}

const DisplayObject* Stage::object(ObjectId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
}

ObjectId Stage::find(QStringView name) const {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        auto it = byName_.constFind(name.toString());
        // A shared name gives kNoObject; once only one holder is left, the plain name finds it
        // again.
        return it != byName_.cend() && it->size() == 1 ? it->front() : kNoObject;
    }
    // Only the first dot splits: "a.b.c" looks in clip "a" for a child named "b.c". The clip's own
    // name must be unique.
    const ObjectId clip = find(name.left(dot));
    const QStringView rest = name.mid(dot + 1);
    const DisplayObject* holder = object(clip);
    if (!holder)
        return kNoObject;
    for (ObjectId child : holder->children) {
        if (object(child)->name == rest)
            return child;
    }
    return kNoObject;
}

void Stage::setVisible(ObjectId id, bool visible) {
    if (DisplayObject* o = object(id))
        o->visible = visible;
}

std::vector<ObjectId>& Stage::siblingsOf(const DisplayObject& object) {
    return object.parent == kNoObject ? order_ : objects_.at(object.parent).children;
}

std::vector<ObjectId>::iterator Stage::topmostPlace() {
    if (keptOnTop_.empty())
        return order_.end();
    // The lowest kept object marks the place. With order 4, 7, 9 and 9 kept, a new 10 goes in
    // before 9, giving 4, 7, 10, 9.
    return std::find_if(order_.begin(), order_.end(), [this](ObjectId id) {
        return std::find(keptOnTop_.begin(), keptOnTop_.end(), id) != keptOnTop_.end();
    });
}

void Stage::raiseToTop(ObjectId id) {
    DisplayObject* o = object(id);
    if (!o)
        return;
    std::vector<ObjectId>& siblings = siblingsOf(*o);
    erase(siblings, id);
    const bool kept = std::find(keptOnTop_.begin(), keptOnTop_.end(), id) != keptOnTop_.end();
    // A kept object goes to the very end, above the other kept ones; a child goes to the end of
    // its clip's list.
    if (o->parent == kNoObject && !kept)
        siblings.insert(topmostPlace(), id);
    else
        siblings.push_back(id);
}

void Stage::keepOnTop(ObjectId id) {
    const DisplayObject* o = object(id);
    if (!o || o->parent != kNoObject)
        return;
    erase(keptOnTop_, id);
    keptOnTop_.push_back(id);
    erase(order_, id);
    order_.push_back(id);
}

void Stage::moveBelow(ObjectId id, ObjectId below) {
    const DisplayObject* o = object(id);
    if (!o || o->parent != kNoObject || id == below)
        return;
    if (std::find(order_.begin(), order_.end(), below) == order_.end())
        return;
    erase(order_, id);
    // The place is looked up after the erase, which shifts the positions behind the removed id.
    order_.insert(std::find(order_.begin(), order_.end(), below), id);
}

bool Stage::isShown(ObjectId id) const {
    // Climbs from the object to its top-level clip; one hidden or off-frame level hides all inside
    // it. Ids start at 1, so looking up kNoObject ends the loop.
    for (const DisplayObject* o = object(id); o; o = object(o->parent)) {
        if (!o->visible)
            return false;
        if (!o->onFrames.empty()) {
            const DisplayObject* clip = object(o->parent);
            if (!clip ||
                std::find(o->onFrames.begin(), o->onFrames.end(), clip->frame) == o->onFrames.end())
                return false;
        }
    }
    // Tells a finished climb from an id that never named a live object.
    return object(id) != nullptr;
}

ObjectId Stage::hitTestWithin(ObjectId id, QPointF point) const {
    const DisplayObject& o = objects_.at(id);
    if (!o.visible)
        return kNoObject;
    if (!o.onFrames.empty()) {
        const DisplayObject& clip = objects_.at(o.parent);
        if (std::find(o.onFrames.begin(), o.onFrames.end(), clip.frame) == o.onFrames.end())
            return kNoObject;
    }
    // Children are tried before the clip's own box, so one lying outside that box can still be
    // hit.
    for (auto child = o.children.rbegin(); child != o.children.rend(); ++child) {
        if (ObjectId hit = hitTestWithin(*child, point))
            return hit;
    }
    return o.takesInput && o.rect.contains(point) ? id : kNoObject;
}

ObjectId Stage::hitTest(QPointF point) const {
    // NaN compares false with every edge, so a rectangle would think it holds it.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return kNoObject;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (ObjectId hit = hitTestWithin(*it, point))
            return hit;
    }
    return kNoObject;
}

bool Stage::overlaps(ObjectId a, ObjectId b) const {
    const DisplayObject* first = object(a);
    const DisplayObject* second = object(b);
    return first && second && boxesOverlap(first->rect, second->rect);
}

void Stage::collectShown(ObjectId id, std::vector<ObjectId>& out) const {
    const DisplayObject& o = objects_.at(id);
    if (!o.visible)
        return;
    if (!o.onFrames.empty()) {
        const DisplayObject& clip = objects_.at(o.parent);
        if (std::find(o.onFrames.begin(), o.onFrames.end(), clip.frame) == o.onFrames.end())
            return;
    }
    for (auto child = o.children.rbegin(); child != o.children.rend(); ++child) {
        collectShown(*child, out);
    }
    // The clip follows its children, the same order in which a hit test tries them.
    out.push_back(id);
}

std::vector<ObjectId> Stage::shownTopmostFirst() const {
    std::vector<ObjectId> out;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        collectShown(*it, out);
    return out;
}

}  // namespace cuaderno
