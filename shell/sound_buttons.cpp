#include "shell/sound_buttons.h"

#include <algorithm>

namespace cuaderno {

namespace {

constexpr int kListeningPages[] = {4, 11, 18, 26, 33, 40, 48, 55, 62, 70, 77, 84};

// Pages with a single button, and the page whose recording each one plays: six
// drag-and-drop pages replay the recording of the page before them.
constexpr std::pair<int, int> kSingleButtonPages[] = {
    {6, 6},   {7, 6},   {8, 8},   {13, 13}, {14, 14}, {15, 15}, {20, 20}, {21, 20}, {22, 22},
    {28, 28}, {29, 29}, {30, 30}, {35, 35}, {36, 36}, {37, 37}, {42, 42}, {43, 42}, {44, 44},
    {50, 50}, {51, 50}, {52, 52}, {57, 57}, {58, 58}, {59, 59}, {64, 64}, {65, 65}, {66, 66},
    {72, 72}, {73, 73}, {74, 74}, {79, 79}, {80, 79}, {81, 81}, {86, 86}, {87, 86}, {88, 88},
};

std::vector<SoundButton> makeTable() {
    std::vector<SoundButton> table;
    for (int page : kListeningPages) {
        for (int k = 1; k <= 4; ++k) {
            // Page 55's recordings 2 to 4 are heard in another order.
            int recording = k;
            if (page == 55 && k > 1)
                recording = k == 2 ? 4 : k - 1;
            // The fourth button of units 2 to 4 keeps its flag under the page number twice.
            const int flagIndex = (k == 4 && page > 24) ? page : k;
            table.push_back({page, k, QStringLiteral("audio%1_%2").arg(page).arg(recording),
                             QStringLiteral("som%1_%2_valor").arg(page).arg(flagIndex)});
        }
    }
    for (auto [page, source] : kSingleButtonPages) {
        table.push_back({page, 1, QStringLiteral("audio%1_1").arg(source),
                         QStringLiteral("som%1_1_valor").arg(page)});
    }
    std::sort(table.begin(), table.end(), [](const SoundButton& a, const SoundButton& b) {
        return std::pair(a.page, a.button) < std::pair(b.page, b.button);
    });
    return table;
}

}  // namespace

const std::vector<SoundButton>& soundButtons() {
    static const std::vector<SoundButton> table = makeTable();
    return table;
}

std::vector<SoundButton> soundButtonsOf(int page) {
    std::vector<SoundButton> out;
    for (const SoundButton& button : soundButtons()) {
        if (button.page == page)
            out.push_back(button);
    }
    return out;
}

void loadRecordings(PageSequencer& course, int page) {
    for (const SoundButton& button : soundButtonsOf(page))
        course.sound().load(button.media);
}

void pressSoundButton(PageSequencer& course, const SoundButton& button) {
    const bool started = course.channel().play(button.media);
    // A playback that never started can never end, so its first press is not spent.
    if (!started || course.store().contains(button.flagKey))
        return;
    const int page = button.page;
    course.channel().notifyAtEnd(
        [&course, page] { course.score(page, 10); });  // onPlaybackCompleteN
    course.store().write(button.flagKey, true);
}

bool handleSoundButtonTouch(PageSequencer& course, int page, ObjectId touched) {
    for (const SoundButton& button : soundButtonsOf(page)) {
        if (course.stage().is(touched, button.name())) {
            pressSoundButton(course, button);
            return true;
        }
    }
    return false;
}

}  // namespace cuaderno
