// The course without a display: a page move with its set-up routine, and a display
// tick with the handlers of every page attached.
#include "pages/page_table.h"
#include "shell/idle_watch.h"
#include "shell/page_sequencer.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <benchmark/benchmark.h>

namespace cuaderno {
namespace {

struct RunningCourse {
    RunningCourse() : course(content(), store, sound), pages(registerCoursePages(course)) {
        store.write(QStringLiteral("nome"), QStringLiteral("Ana"));
        course.launch();
    }
    static const CourseContent& content() { return loadedCourse(); }
    // Enters every page once, so that every page's handlers are attached.
    void visitEveryPage() {
        for (int page = 3; page <= 90; ++page)
            course.timeline().goTo(page);
    }
    MemoryStore store;
    TestSoundSystem sound;
    PageSequencer course;
    std::unique_ptr<CoursePages> pages;
};

void PageMoveWithSetUp(benchmark::State& state) {
    RunningCourse running;
    running.visitEveryPage();
    int page = 3;
    for (auto _ : state) {
        running.course.timeline().goTo(page);
        page = page == 90 ? 3 : page + 1;
        running.sound.log.clear();
    }
}
BENCHMARK(PageMoveWithSetUp);

void TickWithEveryPageAttached(benchmark::State& state) {
    RunningCourse running;
    running.visitEveryPage();
    running.course.timeline().goTo(50);
    for (auto _ : state)
        running.course.tick();
}
BENCHMARK(TickWithEveryPageAttached);

// The tick as the application runs it, with its look at whether the ticks may rest: the
// page's objects compared with those the last tick left.
void TickWithTheIdleRule(benchmark::State& state) {
    RunningCourse running;
    running.visitEveryPage();
    running.course.timeline().goTo(35);  // the most objects of any page
    ChangeCountingStore store(running.store);
    IdleWatch idle(running.course.stage(), store, nullptr);
    for (auto _ : state) {
        running.course.tick();
        benchmark::DoNotOptimize(idle.mayRestAfterTick());
    }
}
BENCHMARK(TickWithTheIdleRule);

}  // namespace
}  // namespace cuaderno

BENCHMARK_MAIN();
