#pragma once

#include "content/course_content.h"

namespace cuaderno {

// The compiled-in course, loaded on first use: after static start-up, when the content
// resources are registered.
inline const CourseContent& loadedCourse() {
    static const CourseContent content = CourseContent::load();
    return content;
}

}  // namespace cuaderno
