/*
 * Moves between pages, setting the current page before the entry routine runs, so a move made
 * inside it starts from the new page.
 */
#include "engine/timeline.h"

namespace cuaderno {

bool Timeline::goTo(int page) {
    if (current_ == 0 || page == current_ || page < kFirstPage || page > kLastPage)
        return false;
    const int from = current_;
    current_ = page;
    enter_(from, page);
    return true;
}

void Timeline::open() {
    if (current_ != 0)
        return;
    current_ = kFirstPage;
    enter_(0, kFirstPage);
}

}  // namespace cuaderno
