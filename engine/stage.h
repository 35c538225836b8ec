#pragma once

#include "engine/display_object.h"

#include <QHash>
#include <QPointF>

#include <unordered_map>
#include <vector>

namespace cuaderno {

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
    void raiseToTop(ObjectId id);

    // Shown and present: visible itself, inside shown clips, on their current frame.
    bool isShown(ObjectId id) const;
    // The innermost shown object under the point that takes pointer input.
    ObjectId hitTest(QPointF point) const;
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

    std::unordered_map<ObjectId, DisplayObject> objects_;
    std::vector<ObjectId> order_;
    QHash<QString, std::vector<ObjectId>> byName_;
    ObjectId nextId_ = 1;
};

}  // namespace cuaderno
