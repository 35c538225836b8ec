#include "app/deferred_sound_system.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

struct Deferred {
    TestSoundSystem* real = nullptr;
    std::vector<SoundSystem::Playback> ended;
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
    d.sound.stop(cut);
    EXPECT_TRUE(d.sound.isPlaying(turn));
    EXPECT_FALSE(d.sound.isPlaying(cut));
    EXPECT_EQ(d.real, nullptr);

    d.sound.ready();
    ASSERT_NE(d.real, nullptr);
    EXPECT_EQ(d.real->log, (QStringList{"load PASSAR", "play PASSAR", "play audio4_2"}));
    EXPECT_TRUE(d.sound.isPlaying(kept));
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
    sound.ready();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(sound.isPlaying(turn));
    EXPECT_EQ(sound.play(QStringLiteral("audio4_1")), 0u);
    EXPECT_FALSE(sound.load(QStringLiteral("audio4_1")));
}

}  // namespace
}  // namespace cuaderno
