// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_mixer.h"
#include "click_sound.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The tests run with no sound server: CMake points PULSE_SERVER nowhere.
TEST(ClickSound, WithoutAnAudioOutputEveryClickRingsTheBellOnce) {
    int rings = 0;
    ClickSound click([&rings] { ++rings; });
    for (int i = 1; i <= 3; ++i) {
        click.play();
        EXPECT_EQ(rings, i);
    }
    EXPECT_FALSE(click.audible());
}

// The click built into the game, mixed three times over from the same sample (a puck caught
// between a paddle and a wall sounds two or three at once): the exact sum, nothing clipped.
TEST(ClickSound, ThreeOfTheGamesClicksAtOnceStayWithinFullScale) {
    QFile file(QStringLiteral(":/sounds/click.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 44);
    std::vector<std::int16_t> click(std::size_t(bytes.size() - 44) / 2);
    std::memcpy(click.data(), bytes.constData() + 44, click.size() * 2);

    ClickMixer mixer(click);
    mixer.start(0, 3);
    ASSERT_EQ(mixer.end(), click.size());
    int loudest = 0;
    for (std::size_t i = 0; i < click.size(); ++i) {
        ASSERT_EQ(mixer.samples()[i], 3 * click[i]) << "clipped at sample " << i;
        loudest = std::max(loudest, std::abs(int(click[i])));
    }
    EXPECT_GT(loudest, 32767 / 4) << "a click too quiet to hear beside the game";
}

} // namespace
