/*
 * Checks a sound system that accepts calls before the real one exists, using a factory that makes
 * a recording test system. The tests follow plays from the waiting state through ready() to the
 * real system, and the ends back again under the numbers first given out. They also cover a
 * factory that yields nothing and a preparation on another thread.
 */
#include "app/deferred_sound_system.h"
#include "tests/support/test_sound_system.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace cuaderno {
namespace {

struct Deferred {
    // Not owned: the factory hands ownership to the sound system and keeps only this pointer,
    // which stays null until the factory runs.
    TestSoundSystem* real = nullptr;
    std::vector<SoundSystem::Playback> ended;
    // Declared last, so it is destroyed first, while the members its callbacks write to still
    // exist. Those callbacks capture this, so a Deferred must stay where it was made.
    DeferredSoundSystem sound{[this] {
        auto made = std::make_unique<TestSoundSystem>();
        real = made.get();
        return made;
    }};
    Deferred() {
        sound.setEndHandler([this](SoundSystem::Playback p) { ended.push_back(p); });
    }
};

TEST(DeferredSound, WhatCameBeforeReadyIsHandedOnInOrderAndEndsUnderItsOwnNumber) {
    Deferred d;
    EXPECT_TRUE(d.sound.load(QStringLiteral("PASSAR")));
    const auto turn = d.sound.play(QStringLiteral("PASSAR"));
    const auto cut = d.sound.play(QStringLiteral("audio4_1"));
    const auto kept = d.sound.play(QStringLiteral("audio4_2"));
    // Stopped while still waiting, this play must never reach the real system; the log below goes
    // straight from PASSAR to audio4_2.
    d.sound.stop(cut);
    EXPECT_TRUE(d.sound.isPlaying(turn));
    EXPECT_FALSE(d.sound.isPlaying(cut));
    EXPECT_EQ(d.real, nullptr);

    d.sound.ready();
    ASSERT_NE(d.real, nullptr);
    EXPECT_EQ(d.real->log, (QStringList{"load PASSAR", "play PASSAR", "play audio4_2"}));
    EXPECT_TRUE(d.sound.isPlaying(kept));
    // The real system counts only the plays it received, so audio4_2 is its 2 although it was the
    // third play asked for. The end must come back as kept.
    d.real->finish(2);  // the real system's second playback: audio4_2
    EXPECT_EQ(d.ended, std::vector<SoundSystem::Playback>{kept});
    EXPECT_FALSE(d.sound.isPlaying(kept));

    const auto later = d.sound.play(QStringLiteral("audio4_1"));
    EXPECT_NE(later, 0u);
    EXPECT_NE(later, kept);
    d.sound.stop(later);
    EXPECT_EQ(d.real->log.last(), QStringLiteral("stop audio4_1"));
    d.real->finish(3);  // stopped: nothing to report
    d.sound.stopAll();
    EXPECT_FALSE(d.sound.isPlaying(turn));
    EXPECT_EQ(d.ended.size(), 1u);
}

TEST(DeferredSound, WithNoRealSystemWaitingPlaysEndUnreportedAndLaterOnesDoNotStart) {
    bool asked = false;
    DeferredSoundSystem sound([&asked] {
        asked = true;
        return std::unique_ptr<SoundSystem>();
    });
    const auto turn = sound.play(QStringLiteral("PASSAR"));
    EXPECT_TRUE(sound.isPlaying(turn));
    sound.ready();
    // A second call must change nothing, even though the first one got no system.
    sound.ready();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(sound.isPlaying(turn));
    EXPECT_EQ(sound.play(QStringLiteral("audio4_1")), 0u);
    EXPECT_FALSE(sound.load(QStringLiteral("audio4_1")));
}

// The preparation runs on a thread of its own; the real system is made on the test's
// thread, when word of the preparation's end arrives or when a play cannot wait for it.
TEST(DeferredSound, APlayDuringThePreparationWaitsForItAndGetsTheRealAnswer) {
    for (const bool pressEarly : {true, false}) {
        // Atomic because the preparation's thread writes it and the factory reads it on the test's
        // thread.
        std::atomic<bool> prepared = false;
        const std::thread::id here = std::this_thread::get_id();
        std::thread::id madeOn;
        TestSoundSystem* real = nullptr;
        DeferredSoundSystem sound(
            [&] {
                madeOn = std::this_thread::get_id();
                EXPECT_TRUE(prepared);
                auto made = std::make_unique<TestSoundSystem>();
                made->unavailable.insert(QStringLiteral("audio4_1"));
                real = made.get();
                return made;
            },
            [&] {
                EXPECT_NE(std::this_thread::get_id(), here);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                prepared = true;
            });
        const auto turn = sound.play(QStringLiteral("PASSAR"));
        sound.ready();
        EXPECT_EQ(real, nullptr) << "ready returns before the preparation ends";
        if (pressEarly) {
            // No sound can start for it: the press must hear so at once.
            EXPECT_EQ(sound.play(QStringLiteral("audio4_1")), 0u);
            // The 0 has to be the real system's answer for an unavailable sound, so that system
            // must exist by now.
            ASSERT_NE(real, nullptr);
        } else {
            // The factory sets real from inside processEvents on this same thread, so a plain
            // pointer is enough.
            while (!real)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        EXPECT_EQ(madeOn, here);
        EXPECT_TRUE(sound.isPlaying(turn));
        EXPECT_EQ(real->log.first(), QStringLiteral("play PASSAR"));
        // After an early press, word of the preparation's end may still be queued; delivering it
        // must not hand PASSAR on again.
        QCoreApplication::processEvents();
        EXPECT_EQ(real->log.count(QStringLiteral("play PASSAR")), 1) << "made once";
    }
}

}  // namespace
}  // namespace cuaderno
