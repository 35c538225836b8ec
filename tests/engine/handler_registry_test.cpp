/*
 * Attaches lambdas that record their runs, dispatches hand-made events and compares the record
 * with the expected order. Together the tests fix three rules: handlers attached to an object run
 * before the screen-wide ones, a handler may change the registry during a dispatch, and forgetting
 * an object leaves the other handlers alone. The lambdas capture locals by reference, so each
 * registry is used only within its own test.
 */
#include "engine/handler_registry.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

TEST(HandlerRegistry, ObjectHandlersRunFirstThenScreenWideInFirstAttachOrder) {
    HandlerRegistry registry;
    QStringList ran;
    auto note = [&ran](const char* name) { return [&ran, name](const Event&) { ran << name; }; };
    registry.attach(EventKind::PointerDown, "cabecalhoClick", note("cabecalhoClick"));
    registry.attach(EventKind::PointerDown, "clique8", note("clique8"));
    registry.attachTo(7, EventKind::ObjectDown, "salvarNome", note("salvarNome"));
    // A name already attached for this kind of event is refused, and the log below shows that the
    // first handler stays.
    EXPECT_FALSE(registry.attach(EventKind::PointerDown, "cabecalhoClick", note("again")));
    registry.dispatch(Event{.kind = EventKind::PointerDown, .target = 7});
    EXPECT_EQ(ran, (QStringList{"salvarNome", "cabecalhoClick", "clique8"}));
    ran.clear();
    registry.dispatch(Event{.kind = EventKind::PointerDown, .target = 8});
    EXPECT_EQ(ran, (QStringList{"cabecalhoClick", "clique8"}));
}

TEST(HandlerRegistry, AHandlerMayDetachItselfAndNewOnesWaitForTheNextEvent) {
    HandlerRegistry registry;
    QStringList ran;
    registry.attach(EventKind::Tick, "watcher", [&](const Event&) {
        ran << "watcher";
        registry.detach(EventKind::Tick, "watcher");
        // Attached during the dispatch, so it has to wait: the first tick logs watcher and loop2,
        // the second loop2 and then loop.
        registry.attach(EventKind::Tick, "loop", [&](const Event&) { ran << "loop"; });
    });
    registry.attach(EventKind::Tick, "loop2", [&](const Event&) { ran << "loop2"; });
    registry.dispatch(Event{.kind = EventKind::Tick});
    EXPECT_EQ(ran, (QStringList{"watcher", "loop2"}));
    ran.clear();
    registry.dispatch(Event{.kind = EventKind::Tick});
    EXPECT_EQ(ran, (QStringList{"loop2", "loop"}));
}

TEST(HandlerRegistry, ForgettingAnObjectDropsOnlyItsHandlers) {
    HandlerRegistry registry;
    int runs = 0;
    registry.attachTo(3, EventKind::Change, "periodo", [&](const Event&) { ++runs; });
    registry.attach(EventKind::Tick, "loop", [&](const Event&) { ++runs; });
    registry.forgetObject(3);
    registry.dispatch(Event{.kind = EventKind::Change, .target = 3});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(registry.names(EventKind::Tick), QStringList{"loop"});
}

}  // namespace
}  // namespace cuaderno
