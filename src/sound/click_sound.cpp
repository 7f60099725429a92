// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_sound.h"

#include "click_stream.h"
#include "pipewire_stream.h"
#include "sound_server.h"

#include <QFile>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int clickRate = 44100;
// How often, at most, the kind of server is looked at again while the bell stands in.
constexpr auto lookEvery = std::chrono::seconds(1);

// The samples of the built-in click: 16-bit mono PCM after a 44-byte WAV header.
std::vector<std::int16_t> clickSamples() {
    QFile file(QStringLiteral(":/sounds/click.wav"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    constexpr qsizetype header = 44;
    if (bytes.size() <= header) {
        return {};
    }
    std::vector<std::int16_t> samples(std::size_t(bytes.size() - header) / 2);
    std::memcpy(samples.data(), bytes.constData() + header, samples.size() * 2);
    return samples;
}

std::unique_ptr<ClickOutput> streamFor(bool native) {
    if (native) {
        return std::make_unique<PipeWireStream>(clickSamples(), clickRate);
    }
    return std::make_unique<ClickStream>(clickSamples(), clickRate);
}

} // namespace

ClickSound::ClickSound(std::function<void()> bell, QObject* parent)
    : QObject(parent), bell_(std::move(bell)), native_(whichServer() == ServerKind::pipeWire),
      stream_(streamFor(native_)), lookedAt_(std::chrono::steady_clock::now()) {}

ClickSound::~ClickSound() = default;

void ClickSound::play() {
    if (stream_->play()) {
        return;
    }
    if (bell_) {
        bell_();
    }
    lookAgain();
}

// A stream that has not opened for a while may be on the wrong kind of server: PipeWire started
// in PulseAudio's place, or the other way round. A cheap look (a connection to each socket, with
// nothing said) at most once in lookEvery, and a new stream only when a server of the other
// kind is there (with none, the stream waits for the server to come back).
void ClickSound::lookAgain() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lookedAt_ < lookEvery) {
        return;
    }
    lookedAt_ = now;
    const ServerKind kind = whichServer();
    if (const bool native = kind == ServerKind::pipeWire;
        kind != ServerKind::none && native != native_) {
        stream_.reset();
        native_ = native;
        stream_ = streamFor(native_);
    }
}

bool ClickSound::audible() const {
    return stream_->open();
}
