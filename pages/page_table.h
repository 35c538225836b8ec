#pragma once

#include "shell/page_sequencer.h"

#include <memory>

namespace cuaderno {

// The behaviour of every page kind, run over the content records of its pages.
// Owns the kinds' page state; lives as long as the sequencer it serves.
class CoursePages {
  public:
    virtual ~CoursePages() = default;
};

// Hands the sequencer the set-up routine of each of the 90 pages, by the kind that
// the page's content names. Checks every record; throws ContentError on a bad one.
std::unique_ptr<CoursePages> registerCoursePages(PageSequencer& course);

}  // namespace cuaderno
