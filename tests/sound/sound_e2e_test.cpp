// Real playback through Qt Multimedia into a sound server. test.sh runs these with a
// PulseAudio server of its own, whose only output is a null sink, and sets
// CUADERNO_AUDIO_TEST; anywhere else they are skipped, so that a plain ctest neither
// needs a server nor plays through the speakers.
#include "app/qt_sound_system.h"
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/memory_store.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace cuaderno {
namespace {

const QString kMedia = QStringLiteral(CUADERNO_MEDIA_DIR);

// Runs the event loop until `done` holds. The deadline only keeps a broken backend from
// hanging the run; nothing here depends on how fast sound plays.
bool runUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(30'000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

class RealSound : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("CUADERNO_AUDIO_TEST"))
            GTEST_SKIP() << "needs the sound server that test.sh starts";
        ASSERT_FALSE(QMediaDevices::defaultAudioOutput().isNull())
            << "the sound server has no output";
    }
};

TEST_F(RealSound, APlaybackRunsToItsEndAndAStoppedOneNeverReportsOne) {
    QtSoundSystem sound(kMedia);
    std::vector<SoundSystem::Playback> ended;
    sound.setEndHandler([&ended](SoundSystem::Playback p) { ended.push_back(p); });

    ASSERT_TRUE(sound.load(QStringLiteral("audio4_1")));
    const SoundSystem::Playback speech = sound.play(QStringLiteral("audio4_1"));
    ASSERT_NE(speech, 0u);
    EXPECT_TRUE(runUntil([&] { return sound.outputState(speech) == QAudio::ActiveState; }));
    sound.stop(speech);
    EXPECT_FALSE(sound.isPlaying(speech));
    const SoundSystem::Playback shortOne = sound.play(QStringLiteral("PASSAR"));
    const SoundSystem::Playback longOne = sound.play(QStringLiteral("audio4_2"));
    ASSERT_NE(shortOne, 0u);
    ASSERT_NE(longOne, 0u);
    sound.stopAll();

    // Had a stop let an end through, the short one's would come before this one's.
    const SoundSystem::Playback turn = sound.play(QStringLiteral("PASSAR"));
    ASSERT_NE(turn, 0u);
    EXPECT_TRUE(sound.isPlaying(turn));
    ASSERT_TRUE(runUntil([&] { return !ended.empty(); }));
    EXPECT_FALSE(sound.isPlaying(turn));
    EXPECT_EQ(ended, std::vector{turn});
}

TEST_F(RealSound, AListeningButtonHeardToItsEndGivesItsUnitTenPoints) {
    // The page's recordings are the short page-turn sound here, so that the test does
    // not wait out twenty seconds of speech.
    QTemporaryDir media;
    for (const char* name : {"PASSAR", "audio4_1", "audio4_2", "audio4_3", "audio4_4"}) {
        ASSERT_TRUE(
            QFile::copy(kMedia + QStringLiteral("/PASSAR.wav"),
                        media.filePath(QString::fromLatin1(name) + QStringLiteral(".wav"))));
    }
    const CourseContent content = CourseContent::load();
    MemoryStore store;
    store.write(QStringLiteral("nome"), QStringLiteral("Ana"));
    store.write(QStringLiteral("frame"), qint64(4));
    QtSoundSystem sound(media.path());
    PageSequencer course(content, store, sound);
    auto pages = registerCoursePages(course);
    course.launch();
    course.swipe(-1);  // the unit menu goes straight on to the page recorded
    ASSERT_EQ(course.page(), 4);

    course.pointerDown(course.object(u"botao4_1").rect.center());
    ASSERT_NE(course.channel().current(), 0u);
    EXPECT_EQ(store.read(QStringLiteral("som4_1_valor")), StoreValue(true));
    EXPECT_EQ(course.counters().value(1), 0);
    ASSERT_TRUE(runUntil([&] { return course.counters().value(1) != 0; }));
    EXPECT_EQ(course.counters().value(1), 10);
    EXPECT_EQ(course.object(u"pontoTx").text, QStringLiteral("10"));
    EXPECT_EQ(store.committed.value(QStringLiteral("pontoValor")),
              StoreValue(QStringLiteral("10")));
}

}  // namespace
}  // namespace cuaderno
