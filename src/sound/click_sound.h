// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class ClickOutput;

// The click of a fold or a contact. The sound is built into the program and goes to one audio
// stream opened at start-up and kept; each play() starts one whole click at the stream's next
// buffer, clicks may overlap, and play() never blocks. While there is no sound server (at
// start, or after it went away until it comes back) the system bell stands in. The stream goes
// by PipeWire's own protocol where the server is PipeWire, by PulseAudio's otherwise; while the
// bell stands in, which it is is looked at again now and then (a server of the other kind may
// have taken the place of the one there was).
class ClickSound : public QObject {
    Q_OBJECT

  public:
    // `bell` rings the system bell (the window's to give; tests count it) and is kept.
    explicit ClickSound(std::function<void()> bell, QObject* parent = nullptr);
    ~ClickSound() override;

    // Plays the click once, or rings the bell when no stream is open.
    void play();

    // True when the click goes to an audio stream rather than the bell.
    bool audible() const;

  private:
    void lookAgain();

    std::function<void()> bell_;
    bool native_ = false; // the stream is PipeWire's own
    std::unique_ptr<ClickOutput> stream_;
    std::chrono::steady_clock::time_point lookedAt_;
};
