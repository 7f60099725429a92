// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "click_mixer.h"
#include "click_output.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <spa/utils/hook.h>

struct pw_context;
struct pw_core;
struct pw_registry;
struct pw_stream;
struct pw_thread_loop;
struct spa_source;
class ServerWatch;

// One audio stream for the clicks, on PipeWire by its own protocol. A thread of its own connects,
// and connects again whenever the server goes away and comes back; the desktop's session manager
// links the stream to the output it chose, and the stream is open while it is linked to one.
// PipeWire runs its graph only while some stream in it is active: the stream is made active by
// the first click and goes inactive once no click has sounded for a while, so that the server
// does nothing while nothing sounds and the clicks of play come at once. Each cycle of the graph
// asks for one quantum: the clicks asked for since the last cycle are mixed in from its start.
// The UI thread only counts clicks in.
class PipeWireStream : public ClickOutput {
  public:
    // Starts connecting, for 16-bit mono `click` samples at `rate` samples a second.
    PipeWireStream(std::vector<std::int16_t> click, int rate);
    // Disconnects; waits for its thread.
    ~PipeWireStream() override;

    PipeWireStream(const PipeWireStream&) = delete;
    PipeWireStream& operator=(const PipeWireStream&) = delete;

    bool play() override;
    bool open() const override { return open_.load(); }

  private:
    // The loop's thread: the connection, the stream's state and its links.
    void lookForServer();
    void connect();
    void disconnect();
    void lose(bool retryNow);
    void update();
    void activate();
    void rest();
    void watch();
    void answered(int seq);
    // The graph's thread: one cycle's quantum.
    void process();

    const int rate_;
    const std::uint64_t holdFrames_;   // silent frames after which the graph may rest
    std::atomic<unsigned> pending_{0}; // clicks asked for and not yet mixed
    std::atomic<bool> open_{false};
    std::atomic<bool> active_{false};    // the stream runs, or was asked to
    std::atomic<bool> dropStale_{false}; // the next cycle drops what the burst still holds
    std::atomic<bool> asleep_{false}; // asked to rest: no cycle takes a click until it runs again
    std::atomic<std::int64_t> lastCycle_{0}; // when the graph last ran the stream, in ns

    // The graph's thread alone touches these.
    ClickMixer mixer_;
    std::size_t sent_ = 0;     // samples of the burst handed on
    std::uint64_t silent_ = 0; // frames handed on since the last click ended
    bool restAsked_ = false;   // the loop was asked to let the graph rest

    // The loop's thread alone touches these (under the loop's lock from elsewhere).
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_registry* registry_ = nullptr;
    pw_stream* stream_ = nullptr;
    spa_hook coreListener_{};
    spa_hook registryListener_{};
    spa_hook streamListener_{};
    spa_source* wake_ = nullptr;     // play(): the stream is to run
    spa_source* resting_ = nullptr;  // process(): the graph may rest
    spa_source* retry_ = nullptr;    // the next look for the server
    spa_source* opening_ = nullptr;  // from connecting until the stream is linked
    spa_source* watchdog_ = nullptr; // while the stream runs: the server's time to run it
    spa_source* watching_ = nullptr; // the watch on the server's socket
    std::unique_ptr<ServerWatch> watch_;
    std::int64_t retryDelayMs_ = 1000;
    std::uint32_t node_ = 0xffffffff; // the stream's node, once the server made it
    // Every link in the graph (its output and input nodes), and every output somebody hears.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> links_;
    std::set<std::uint32_t> outputs_;
    bool lostPending_ = false; // the connection is to be given up at the next look
    bool stalled_ = false;     // the server stopped running the stream: nothing until it answers
    int syncSeq_ = -1;         // the question that tells a stalled server answers again
    std::int64_t activatedAt_ = 0;
};
