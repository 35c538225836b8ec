// The mixer that the one audio output plays, the samples it takes, and the recordings the
// sound system keeps: no sound server needed.
#include "app/sound_feed.h"
#include "app/qt_sound_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace cuaderno {
namespace {

std::shared_ptr<const MonoSamples> samples(int rate, const std::vector<qint16>& values) {
    auto made = std::make_shared<MonoSamples>();
    made->rate = rate;
    for (qint16 v : values) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        made->samples.append(bytes, 2);
    }
    return made;
}

// Asks for a number of mono 16-bit frames, 2 bytes each, and moves the feed on. The result is only
// as long as what mix gave, so a short or empty vector shows where the voices ended.
std::vector<qint16> take(SoundFeed& feed, int frames) {
    QByteArray out(frames * 2, '\0');
    const qint64 got = feed.mix(out.data(), out.size());
    std::vector<qint16> values;
    for (qint64 i = 0; i < got / 2; ++i)
        values.push_back(qFromLittleEndian<qint16>(out.constData() + i * 2));
    return values;
}

TEST(SoundFeed, MixesVoicesAtItsOwnRateAndGivesNothingOnceTheyAreDone) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<const MonoSamples>> voices;
        std::vector<qint16> expected;
    };
    // In the clipped case 30000 + 30000 = 60000 is held at 32767. At half the rate three samples
    // fill six frames: each point between is the mean of its neighbours, and the last sample, with
    // no next one, is repeated.
    const Case cases[] = {
        {"one voice at the output's rate", {samples(8000, {1, -2, 3})}, {1, -2, 3}},
        {"two voices, summed, the shorter one silent after its end",
         {samples(8000, {100, 200, 300}), samples(8000, {10})},
         {110, 200, 300}},
        {"loud voices clipped, not wrapped",
         {samples(8000, {30000, -30000}), samples(8000, {30000, -30000})},
         {32767, -32768}},
        {"half the rate: every sample, and the points between",
         {samples(4000, {0, 100, 200})},
         {0, 50, 100, 150, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundFeed feed(8000);
        quint64 voice = 0;
        for (const auto& v : c.voices)
            feed.add(++voice, v);
        EXPECT_TRUE(feed.playing());
        // 16 frames are more than any case holds, so the comparison also checks that the mix stops
        // with the longest voice.
        EXPECT_EQ(take(feed, 16), c.expected);
        EXPECT_FALSE(feed.playing());
        EXPECT_TRUE(take(feed, 16).empty()) << "the output's queue drains";
    }
}

TEST(SoundFeed, AVoiceRemovedIsCutAtOnceAndTellsHowMuchWasGiven) {
    SoundFeed feed(8000);
    feed.add(1, samples(8000, std::vector<qint16>(8000, 7)));  // one second
    feed.add(2, samples(8000, std::vector<qint16>(8000, 1)));
    take(feed, 2000);
    // 2000 frames at 8000 Hz are 250,000 microseconds; 6000 frames of the voice are still to come.
    EXPECT_EQ(feed.givenUs(1), 250'000);
    EXPECT_FALSE(feed.given(1));
    feed.remove(1);
    EXPECT_TRUE(feed.given(1)) << "a voice that is gone has nothing left to give";
    EXPECT_EQ(feed.givenUs(1), 0);
    EXPECT_EQ(take(feed, 1), std::vector<qint16>{1});
    feed.clear();
    EXPECT_FALSE(feed.playing());
}

// A cut voice fades out from what it gives next, under the voices that go on; one cut
// before any of it was given is not heard at all.
TEST(SoundFeed, ACutVoiceFadesOutAndIsGoneAtOnceForEveryQuestion) {
    SoundFeed feed(8000);
    feed.add(1, samples(8000, std::vector<qint16>(100, 1000)));
    feed.add(2, samples(8000, std::vector<qint16>(6, 1)));
    // Voice 2 has 4 of its 6 frames left after this, as many as the fade lasts.
    take(feed, 2);
    feed.fadeOut(1, 4);
    EXPECT_TRUE(feed.given(1));
    EXPECT_EQ(feed.givenUs(1), 0);
    EXPECT_EQ(feed.startOf(1), -1);
    EXPECT_TRUE(feed.playing());
    // The fade starts at full level and drops by a quarter a frame, 1000, 750, 500, 250, each with
    // the other voice's 1 on top. Four frames come back for the eight asked, as both end together.
    EXPECT_EQ(take(feed, 8), (std::vector<qint16>{1001, 751, 501, 251}));
    EXPECT_FALSE(feed.playing()) << "the other voice ended under the fade";

    feed.add(3, samples(8000, std::vector<qint16>(100, 1000)));
    feed.fadeOutAll(4);
    EXPECT_FALSE(feed.playing());
    EXPECT_TRUE(take(feed, 8).empty());
}

TEST(SoundFeed, TellsWhereEachVoiceStartsInWhatItGave) {
    SoundFeed feed(8000);
    feed.add(1, samples(8000, {1, 2, 3}));
    EXPECT_EQ(feed.startOf(1), -1) << "nothing given yet";
    take(feed, 2);
    // Two samples at 4000 Hz make four frames at 8000, so voice 2 runs from frame 2 to frame 6,
    // past the end of voice 1 at frame 3.
    feed.add(2, samples(4000, {5, 5}));
    take(feed, 8);
    // A voice that played to its end still has its start, unlike one that was faded out.
    EXPECT_EQ(feed.startOf(1), 0);
    EXPECT_EQ(feed.startOf(2), 2);
    EXPECT_EQ(feed.givenFrames(), 6) << "up to the end of the longest voice, at the output's rate";
}

TEST(SoundFeed, RecordingsOfAnyPlainFormatBecomeMonoSamples) {
    DecodedRecording stereo;
    stereo.format.setSampleFormat(QAudioFormat::Float);
    stereo.format.setChannelCount(2);
    stereo.format.setSampleRate(44100);
    const float frames[] = {0.5f, 0.5f, 1.0f, -1.0f, -2.0f, -2.0f};
    stereo.samples = QByteArray(reinterpret_cast<const char*>(frames), sizeof frames);
    const std::shared_ptr<const MonoSamples> mono = toMono(stereo);
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->rate, 44100);
    ASSERT_EQ(mono->frames(), 3);
    const qint16* values = reinterpret_cast<const qint16*>(mono->samples.constData());
    // Each frame's channels are averaged: 0.5 and 0.5 stay 0.5, about 16383 of 32767, and 1 and -1
    // cancel to 0. The margin of 1 allows for either rounding of 16383.5.
    EXPECT_NEAR(values[0], 16383, 1);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], -32767) << "out of range is clipped";

    DecodedRecording empty = stereo;
    empty.samples.clear();
    EXPECT_FALSE(toMono(empty));
}

// Every page's recordings asked for in turn, as a walk through the course does: what is
// kept stays within the budget, and a recording asked for again still plays from a file.
TEST(KeptRecordings, StayWithinTheirBudgetOverAWholeCourse) {
    const QDir media(QStringLiteral(CUADERNO_MEDIA_DIR));
    const QStringList files = media.entryList({QStringLiteral("audio*.wav")});
    ASSERT_GT(files.size(), 40);
    QtSoundSystem sound(media.path());
    qint64 most = 0;
    for (const QString& file : files) {
        ASSERT_TRUE(sound.load(file.chopped(4)));
        sound.finishReading();
        // The peak is kept because a budget passed in mid-course could be met again by the end.
        most = std::max(most, sound.keptBytes());
    }
    // Without this, a sound system that kept nothing would pass the budget check.
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 5 << 20);
    EXPECT_TRUE(sound.load(files.front().chopped(4)));
    EXPECT_FALSE(sound.load(QStringLiteral("no_such_recording")));
}

}  // namespace
}  // namespace cuaderno
