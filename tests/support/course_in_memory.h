#pragma once

#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

#include <memory>

namespace cuaderno {

// The whole course with every page kind registered, on a store in memory, driven as a
// learner would use it.
struct CourseInMemory {
    // Launches the course and goes straight to the page.
    void startOn(int page) {
        course = std::make_unique<PageSequencer>(loadedCourse(), store, sound);
        pages = registerCoursePages(*course);
        course->launch();
        course->timeline().goTo(page);
    }
    // A press and its release on the middle of an object that is shown.
    void tap(const QString& name) {
        ASSERT_TRUE(course->stage().isShown(course->id(name))) << name.toStdString();
        const QPointF centre = course->object(name).rect.center();
        course->pointerDown(centre);
        course->pointerUp(centre);
    }
    qint64 pointsOfUnitWith(int page) const {
        return course->counters().value(PageSequencer::unitOf(page));
    }

    MemoryStore store;
    TestSoundSystem sound;
    std::unique_ptr<PageSequencer> course;
    std::unique_ptr<CoursePages> pages;
};

}  // namespace cuaderno
