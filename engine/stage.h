#pragma once

#include "engine/display_object.h"

#include <QHash>
#include <QPointF>

#include <unordered_map>
#include <vector>

namespace cuaderno {

// Whether two boxes share some area: boxes that only touch along an edge or at a corner
// do not overlap, and an empty box (no width or no height) overlaps nothing.
bool boxesOverlap(const QRectF& a, const QRectF& b);

// Every display object of the course and their stacking order. Top-level objects are
// stacked in one list; a clip's children lie above the clip, in their own order.
class Stage {
  public:
    static constexpr double kWidth = 480;
    static constexpr double kHeight = 800;

    // Adds an object (and, for a clip, nothing else: children are added with their
    // parent set). A top-level object goes right below `below`, or on top when none.
    ObjectId add(DisplayObject object, ObjectId below = kNoObject);
    // Removes the object and everything inside it.
    void remove(ObjectId id);

    DisplayObject* object(ObjectId id);
    const DisplayObject* object(ObjectId id) const;
    // By unique name, or qualified by the clip that holds it: "dicas_mc.voltar_bt".
    // A name that two live objects share is found only qualified.
    ObjectId find(QStringView name) const;
    DisplayObject* named(QStringView name) { return object(find(name)); }
    bool is(ObjectId id, QStringView name) const { return id != kNoObject && find(name) == id; }

    void show(ObjectId id) { setVisible(id, true); }
    void hide(ObjectId id) { setVisible(id, false); }
    void setVisible(ObjectId id, bool visible);
    // Raises a top-level object above all others, though never above one kept on top.
    void raiseToTop(ObjectId id);
    // Keeps a top-level object above every other for good: objects added or raised later
    // go below it. Of two kept on top, the one kept or raised last lies higher.
    void keepOnTop(ObjectId id);
    // Moves a top-level object right below another one, `below` staying where it is.
    void moveBelow(ObjectId id, ObjectId below);

    // Shown and present: visible itself, inside shown clips, on their current frame.
    bool isShown(ObjectId id) const;
    // The innermost shown object under the point that takes pointer input.
    ObjectId hitTest(QPointF point) const;
    // The boxes of two objects, as boxesOverlap says; false when either is gone.
    bool overlaps(ObjectId a, ObjectId b) const;

    // Top-level objects, bottom first.
    const std::vector<ObjectId>& stackingOrder() const { return order_; }
    // Every shown object, topmost first, children before their clip.
    std::vector<ObjectId> shownTopmostFirst() const;
    int size() const { return int(objects_.size()); }
    // Every object, shown or not, by id.
    const std::unordered_map<ObjectId, DisplayObject>& objects() const { return objects_; }

  private:
    ObjectId hitTestWithin(ObjectId id, QPointF point) const;
    void collectShown(ObjectId id, std::vector<ObjectId>& out) const;
    std::vector<ObjectId>& siblingsOf(const DisplayObject& object);
    // Where an object raised or added on top goes among the top-level objects.
    std::vector<ObjectId>::iterator topmostPlace();

    std::unordered_map<ObjectId, DisplayObject> objects_;
    std::vector<ObjectId> order_;
    std::vector<ObjectId> keptOnTop_;
    QHash<QString, std::vector<ObjectId>> byName_;
    ObjectId nextId_ = 1;
};

}  // namespace cuaderno
