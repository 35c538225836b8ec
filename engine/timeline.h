#pragma once

#include <functional>

namespace cuaderno {

// The numbered pages and the one page shown. Only the three moves change the page; a
// move to another page calls the entry routine at once, and a move made inside that
// routine completes within the same step.
class Timeline {
  public:
    static constexpr int kFirstPage = 1;
    static constexpr int kLastPage = 90;

    using EnterRoutine = std::function<void(int from, int to)>;
    explicit Timeline(EnterRoutine enter) : enter_(std::move(enter)) {}

    int current() const { return current_; }
    // Returns whether the page changed.
    bool goTo(int page);
    bool previous() { return goTo(current_ - 1); }
    bool next() { return goTo(current_ + 1); }

    // Shows the first page and runs its entry routine; called once.
    void open();

  private:
    EnterRoutine enter_;
    int current_ = 0;
};

}  // namespace cuaderno
