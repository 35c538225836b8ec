/*
 * Checks what decodeWav takes and what it refuses on small WAV files built in memory, byte by
 * byte. The helpers nest: put16 and put32 write the numbers, chunk wraps a body in its id and
 * size, and riff puts the file header in front, so a case reads riff(fmt(...) + chunk(...)). The
 * last test then runs the same decoder over the recordings that the build made.
 */
#include "app/qt_sound_system.h"
#include "shell/sound_buttons.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

void put16(QByteArray& out, quint16 v) {
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}
void put32(QByteArray& out, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

// A claimed size other than 0 goes into the header in place of the true one, which lets a case
// pose as a file cut short.
QByteArray chunk(const char* id, const QByteArray& body, quint32 claimed = 0) {
    QByteArray out(id, 4);
    put32(out, claimed ? claimed : quint32(body.size()));
    out += body;
    // RIFF chunks start on even offsets, and the pad byte is not counted in the size: "abc" takes
    // 8 + 3 + 1 = 12 bytes under a size of 3.
    if (body.size() % 2)
        out += '\0';
    return out;
}

QByteArray fmt(quint16 code, quint16 channels, quint32 rate, quint16 bits,
               bool extensible = false) {
    QByteArray body;
    put16(body, extensible ? 0xFFFE : code);
    put16(body, channels);
    put32(body, rate);
    put32(body, rate * channels * bits / 8);
    put16(body, channels * bits / 8);
    put16(body, bits);
    // In the extensible form the real code opens a 16-byte GUID at the end of a 22-byte extension;
    // with 14 filler bytes after it, the case passes only if the decoder does not insist on the
    // rest.
    if (extensible) {
        put16(body, 22);
        put16(body, bits);
        put32(body, 0);
        put16(body, code);
        body += QByteArray(14, 'x');
    }
    return chunk("fmt ", body);
}

QByteArray riff(const QByteArray& chunks) {
    QByteArray out("RIFF");
    put32(out, quint32(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

TEST(WavDecoding, TakesPlainSamples) {
    struct Case {
        const char* what;
        QByteArray file;
        QAudioFormat::SampleFormat sample;
        int channels;
        qsizetype bytes;
    };
    // A 16-bit stereo frame is 4 bytes, so the 10 bytes present under a claim of 4000 hold two
    // whole frames, and 8 bytes are kept.
    const Case cases[] = {
        {"16-bit mono", riff(fmt(1, 1, 22050, 16) + chunk("data", QByteArray(44100, '\1'))),
         QAudioFormat::Int16, 1, 44100},
        {"float stereo, extensible",
         riff(fmt(3, 2, 44100, 32, true) + chunk("data", QByteArray(64, '\0'))),
         QAudioFormat::Float, 2, 64},
        {"an odd chunk before the samples",
         riff(fmt(1, 1, 8000, 8) + chunk("LIST", "abc") + chunk("data", "xyzw")),
         QAudioFormat::UInt8, 1, 4},
        {"samples cut short, kept in whole frames",
         riff(fmt(1, 2, 22050, 16) + chunk("data", QByteArray(10, '\0'), 4000)),
         QAudioFormat::Int16, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DecodedRecording> decoded = decodeWav(c.file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format.sampleFormat(), c.sample);
        EXPECT_EQ(decoded->format.channelCount(), c.channels);
        EXPECT_EQ(decoded->samples.size(), c.bytes);
    }
    // 44100 bytes are 22050 two-byte frames, one second at 22050 Hz.
    EXPECT_EQ(decodeWav(cases[0].file)->durationUs(), 1'000'000);
}

TEST(WavDecoding, RefusesWhatItCannotPlay) {
    // The length 8 is given because a C string would end at the first zero byte.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not RIFF", QByteArray("RIFX") + riff(fmt(1, 1, 22050, 16)).mid(4)},
        {"too short", QByteArray("RIFF\0\0\0\0", 8)},
        {"24-bit", riff(fmt(1, 1, 22050, 24) + chunk("data", QByteArray(6, '\0')))},
        {"A-law", riff(fmt(6, 1, 8000, 8) + chunk("data", "ab"))},
        {"samples before their format", riff(chunk("data", "abcd") + fmt(1, 1, 22050, 16))},
        {"no samples", riff(fmt(1, 1, 22050, 16))},
        {"an empty data chunk", riff(fmt(1, 1, 22050, 16) + chunk("data", {}))},
    };
    for (const auto& [what, file] : cases)
        EXPECT_FALSE(decodeWav(file)) << what;
}

std::optional<DecodedRecording> built(const QString& media) {
    QFile file(QStringLiteral(CUADERNO_MEDIA_DIR "/%1.wav").arg(media));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeWav(file.readAll());
}

// What the build made from media/: every script spoken, the page-turn sound, and each
// listening page's recordings of a length a learner can listen to.
TEST(Recordings, EveryScriptIsSpokenAndListeningRecordingsHaveAPlausibleLength) {
    const QStringList scripts =
        QDir(QStringLiteral(CUADERNO_SCRIPTS_DIR)).entryList({QStringLiteral("*.txt")});
    // An empty list, as from a wrong folder, would let the loop below pass without a check.
    ASSERT_FALSE(scripts.isEmpty());
    for (const QString& script : scripts) {
        const QString media = script.chopped(4);
        EXPECT_TRUE(built(media)) << media.toStdString() << ".wav is missing or not a plain WAV";
    }

    const std::optional<DecodedRecording> pageTurn = built(QStringLiteral("PASSAR"));
    ASSERT_TRUE(pageTurn);
    EXPECT_GE(pageTurn->durationUs(), 100'000);
    EXPECT_LE(pageTurn->durationUs(), 1'000'000);

    QSet<QString> listening;
    for (const SoundButton& button : soundButtons()) {
        // A page with four sound buttons counts as a listening page; the set keeps a recording
        // shared by several buttons once.
        if (soundButtonsOf(button.page).size() == 4)
            listening.insert(button.media);
    }
    EXPECT_EQ(listening.size(), 48);
    for (const QString& media : listening) {
        const std::optional<DecodedRecording> recording = built(media);
        ASSERT_TRUE(recording) << media.toStdString();
        EXPECT_GE(recording->durationUs(), 2'000'000) << media.toStdString();
        EXPECT_LE(recording->durationUs(), 40'000'000) << media.toStdString();
    }
}

}  // namespace
}  // namespace cuaderno
