// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipewire_stream.h"

#include "server_watch.h"
#include "sound_server.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// What the stream asks of the graph: a quantum of 256 samples (5.8 ms), the time between a
// click asked for and the cycle that mixes it in, and again between that cycle and the output
// playing it; and to keep running for 2 s after the last click ended (docs/performance.md has
// what was measured to choose them).
constexpr const char* nodeLatency = "256/44100";
constexpr std::int64_t holdMs = 2000;
// How often a missing server is looked for, when nothing tells where it will appear; once
// something is made where its socket lives, this soon, then half as often each time.
constexpr std::int64_t retryMs = 1000;
constexpr std::int64_t firstRetryMs = 20;
// A server that does not run the stream for this long while it should (it hangs, or was stopped)
// is given up: the bell stands in, the clicks asked for meanwhile are dropped, and a new stream
// is made once the server answers again. It is checked this often while the stream runs.
constexpr std::int64_t staleMs = 1000;
constexpr std::int64_t watchdogMs = 500;

std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sets `timer` to go off `ms` from now, and then every `everyMs` (0: once); ms 0 disarms it.
void arm(pw_loop* loop, spa_source* timer, std::int64_t ms, std::int64_t everyMs = 0) {
    timespec value{ms / 1000, (ms % 1000) * 1000000};
    if (ms == 0) {
        value.tv_nsec = 0; // (0, 0): disarmed
    }
    timespec interval{everyMs / 1000, (everyMs % 1000) * 1000000};
    pw_loop_update_timer(loop, timer, &value, &interval, false);
}

std::uint32_t idOf(const char* text) {
    return text ? std::uint32_t(std::strtoul(text, nullptr, 10)) : SPA_ID_INVALID;
}

// PipeWire's interface macros cast in C's way: the three calls that use them, wrapped.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
void listenTo(pw_core* core, spa_hook* hook, const pw_core_events* events, void* data) {
    pw_core_add_listener(core, hook, events, data);
}
void listenTo(pw_registry* registry, spa_hook* hook, const pw_registry_events* events, void* data) {
    pw_registry_add_listener(registry, hook, events, data);
}
int sync(pw_core* core) {
    return pw_core_sync(core, PW_ID_CORE, 0);
}
#pragma GCC diagnostic pop

} // namespace

PipeWireStream::PipeWireStream(std::vector<std::int16_t> click, int rate)
    : rate_(rate), holdFrames_(std::uint64_t(holdMs * rate / 1000)), mixer_(std::move(click)) {
    pw_init(nullptr, nullptr);
    if (!std::getenv("PIPEWIRE_DEBUG")) {
        pw_log_set_level(SPA_LOG_LEVEL_NONE); // the game says nothing on the terminal
    }
    loop_ = pw_thread_loop_new("velmaro-clicks", nullptr);
    if (!loop_) {
        return;
    }
    pw_loop* loop = pw_thread_loop_get_loop(loop_);
    // The clicks are mixed on the graph's realtime thread.
    context_ =
        pw_context_new(loop, pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (!context_) {
        return;
    }
    wake_ = pw_loop_add_event(
        loop, [](void* self, std::uint64_t) { static_cast<PipeWireStream*>(self)->activate(); },
        this);
    resting_ = pw_loop_add_event(
        loop, [](void* self, std::uint64_t) { static_cast<PipeWireStream*>(self)->rest(); }, this);
    retry_ = pw_loop_add_timer(
        loop,
        [](void* self, std::uint64_t) { static_cast<PipeWireStream*>(self)->lookForServer(); },
        this);
    opening_ = pw_loop_add_timer(
        loop, [](void* self, std::uint64_t) { static_cast<PipeWireStream*>(self)->lose(true); },
        this);
    watchdog_ = pw_loop_add_timer(
        loop, [](void* self, std::uint64_t) { static_cast<PipeWireStream*>(self)->watch(); }, this);
    // A server that starts (again) is found at once through a watch on its socket's folder.
    watch_ = std::make_unique<ServerWatch>(wherePipeWireIs());
    if (watch_->fd() >= 0) {
        watching_ = pw_loop_add_io(
            loop, watch_->fd(), SPA_IO_IN, false,
            [](void* data, int, std::uint32_t) {
                auto* self = static_cast<PipeWireStream*>(data);
                if (self->watch_->changed() && !self->core_) {
                    self->retryDelayMs_ = firstRetryMs;
                    arm(pw_thread_loop_get_loop(self->loop_), self->retry_, firstRetryMs);
                }
            },
            this);
    }
    pw_thread_loop_lock(loop_);
    lookForServer();
    pw_thread_loop_unlock(loop_);
    pw_thread_loop_start(loop_);
}

PipeWireStream::~PipeWireStream() {
    if (loop_) {
        pw_thread_loop_stop(loop_);
        if (context_) {
            disconnect();
            pw_loop* loop = pw_thread_loop_get_loop(loop_);
            for (spa_source* source : {wake_, resting_, retry_, opening_, watchdog_, watching_}) {
                if (source) {
                    pw_loop_destroy_source(loop, source);
                }
            }
            watch_.reset();
            pw_context_destroy(context_);
        }
        pw_thread_loop_destroy(loop_);
    }
    pw_deinit();
}

bool PipeWireStream::play() {
    if (!open_.load()) {
        return false;
    }
    pending_.fetch_add(1);
    if (!active_.exchange(true)) {
        pw_loop_signal_event(pw_thread_loop_get_loop(loop_), wake_);
    }
    return true;
}

// Connects if the server is there, or looks again later: soon after something was made where
// its socket lives, once a second otherwise.
void PipeWireStream::lookForServer() {
    if (lostPending_) {
        lostPending_ = false;
        disconnect();
    }
    if (core_) {
        return;
    }
    if (accepting(wherePipeWireIs())) {
        connect();
        if (core_) {
            return;
        }
    }
    arm(pw_thread_loop_get_loop(loop_), retry_, retryDelayMs_);
    retryDelayMs_ = std::min(2 * retryDelayMs_, retryMs);
}

void PipeWireStream::connect() {
    core_ = pw_context_connect(
        context_, pw_properties_new(PW_KEY_REMOTE_NAME, wherePipeWireIs().c_str(), nullptr), 0);
    if (!core_) {
        return;
    }
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = [](void* self, std::uint32_t id, int seq) {
            if (id == PW_ID_CORE) {
                static_cast<PipeWireStream*>(self)->answered(seq);
            }
        };
        events.error = [](void* self, std::uint32_t id, int, int res, const char*) {
            if (id == PW_ID_CORE && res == -EPIPE) {
                static_cast<PipeWireStream*>(self)->lose(false); // the server went away
            }
        };
        return events;
    }();
    listenTo(core_, &coreListener_, &coreEvents, this);

    // Every link and every output in the graph, to tell whether the stream is linked to one.
    static const pw_registry_events registryEvents = [] {
        pw_registry_events events{};
        events.version = PW_VERSION_REGISTRY_EVENTS;
        events.global = [](void* data, std::uint32_t id, std::uint32_t, const char* type,
                           std::uint32_t, const spa_dict* props) {
            auto* self = static_cast<PipeWireStream*>(data);
            if (!props) {
                return;
            }
            if (std::strcmp(type, PW_TYPE_INTERFACE_Link) == 0) {
                self->links_[id] = {idOf(spa_dict_lookup(props, PW_KEY_LINK_OUTPUT_NODE)),
                                    idOf(spa_dict_lookup(props, PW_KEY_LINK_INPUT_NODE))};
                self->update();
            } else if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
                // (pipewire-pulse's stand-in while no real output is left, "auto_null", is
                // heard by nobody: not an output here)
                const char* kind = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
                const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
                if (kind && std::strncmp(kind, "Audio/Sink", 10) == 0 &&
                    !(name && std::strcmp(name, "auto_null") == 0)) {
                    self->outputs_.insert(id);
                    self->update();
                }
            }
        };
        events.global_remove = [](void* data, std::uint32_t id) {
            auto* self = static_cast<PipeWireStream*>(data);
            if (self->links_.erase(id) + self->outputs_.erase(id) > 0) {
                self->update();
            }
        };
        return events;
    }();
    registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    listenTo(registry_, &registryListener_, &registryEvents, this);

    // Not bound to an output: the session manager links it to the one the desktop chose, and
    // moves it when that changes.
    stream_ = pw_stream_new(
        core_, "Clicks",
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_ROLE, "Game", PW_KEY_APP_NAME, "Velmaro", PW_KEY_APP_ID,
                          "io.github.velmaro.Velmaro", PW_KEY_APP_ICON_NAME, "velmaro",
                          PW_KEY_NODE_LATENCY, nodeLatency, nullptr));
    if (!stream_) {
        lose(false);
        return;
    }
    static const pw_stream_events streamEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = [](void* data, pw_stream_state, pw_stream_state state, const char*) {
            auto* self = static_cast<PipeWireStream*>(data);
            if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
                self->lose(false);
            } else if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING) {
                self->node_ = pw_stream_get_node_id(self->stream_);
                arm(pw_thread_loop_get_loop(self->loop_), self->opening_, 0);
                self->retryDelayMs_ = retryMs;
                self->update();
            }
        };
        events.process = [](void* self) { static_cast<PipeWireStream*>(self)->process(); };
        return events;
    }();
    pw_stream_add_listener(stream_, &streamListener_, &streamEvents, this);

    std::uint8_t buffer[256];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_S16;
    format.rate = std::uint32_t(rate_);
    format.channels = 1;
    format.position[0] = SPA_AUDIO_CHANNEL_MONO;
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_INACTIVE |
                                       PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        lose(false);
        return;
    }
    // The server took the connection but does not make the stream: given up, asked again.
    arm(pw_thread_loop_get_loop(loop_), opening_, staleMs);
}

void PipeWireStream::disconnect() {
    open_.store(false);
    active_.store(false);
    asleep_.store(false);
    pending_.store(0);
    dropStale_.store(true); // clicks cut off with their stream must not sound on the next one
    pw_loop* loop = pw_thread_loop_get_loop(loop_);
    arm(loop, opening_, 0);
    arm(loop, watchdog_, 0);
    if (stream_) {
        spa_hook_remove(&streamListener_);
        pw_stream_destroy(stream_);
        stream_ = nullptr;
    }
    if (registry_) {
        spa_hook_remove(&registryListener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
        registry_ = nullptr;
    }
    if (core_) {
        spa_hook_remove(&coreListener_);
        pw_core_disconnect(core_);
        core_ = nullptr;
    }
    links_.clear();
    outputs_.clear();
    node_ = SPA_ID_INVALID;
    stalled_ = false;
    syncSeq_ = -1;
}

// The server went away, or would not make the stream, or answers again after a stall: from
// scratch, at once or after the usual wait. (Not from inside the server's own callbacks.)
void PipeWireStream::lose(bool retryNow) {
    open_.store(false);
    arm(pw_thread_loop_get_loop(loop_), retry_, 1);
    retryDelayMs_ = retryNow ? firstRetryMs : retryMs;
    lostPending_ = true; // lookForServer() disconnects first
}

// Open while the stream is linked to an output and the server runs it.
void PipeWireStream::update() {
    const bool linked =
        node_ != SPA_ID_INVALID && std::any_of(links_.begin(), links_.end(), [this](const auto& l) {
            return l.second.first == node_ && outputs_.count(l.second.second) > 0;
        });
    open_.store(core_ && linked && !stalled_);
}

// A click came while the stream was resting: it runs again, and the server has staleMs to run it.
void PipeWireStream::activate() {
    if (!stream_ || !active_.load()) {
        return;
    }
    pw_stream_set_active(stream_, true);
    asleep_.store(false);
    activatedAt_ = nowNs();
    arm(pw_thread_loop_get_loop(loop_), watchdog_, watchdogMs, watchdogMs);
}

// No click has sounded for the hold time: the stream rests, and with it the graph when it was
// the only one running. A click asked for meanwhile keeps it running.
void PipeWireStream::rest() {
    active_.store(false);
    if (pending_.load() > 0 && !active_.exchange(true)) {
        return;
    }
    // A cycle the server runs before it has the stream rest hands on a buffer that is never
    // played: until the stream runs again, the clicks wait for a cycle after that.
    asleep_.store(true);
    if (stream_) {
        pw_stream_set_active(stream_, false);
    }
    arm(pw_thread_loop_get_loop(loop_), watchdog_, 0);
}

// While the stream runs: a server that has stopped running it is stalled. The bell stands in,
// what was asked meanwhile is dropped, and the server is asked a question: once it answers, the
// stream is made again.
void PipeWireStream::watch() {
    if (!stream_ || stalled_) {
        return;
    }
    if (nowNs() - std::max(lastCycle_.load(), activatedAt_) < staleMs * 1000000) {
        return;
    }
    stalled_ = true;
    open_.store(false);
    pending_.store(0);
    dropStale_.store(true);
    arm(pw_thread_loop_get_loop(loop_), watchdog_, 0);
    syncSeq_ = sync(core_);
}

void PipeWireStream::answered(int seq) {
    if (stalled_ && seq == syncSeq_) {
        lose(true);
    }
}

// One cycle of the graph: the clicks asked for since the last one begin at its start.
void PipeWireStream::process() {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (!buffer) {
        return;
    }
    lastCycle_.store(nowNs());
    spa_data& data = buffer->buffer->datas[0];
    auto* out = static_cast<std::int16_t*>(data.data);
    if (!out) {
        pw_stream_queue_buffer(stream_, buffer);
        return;
    }
    std::size_t frames = data.maxsize / sizeof(std::int16_t);
    if (buffer->requested > 0) {
        frames = std::min<std::size_t>(frames, std::size_t(buffer->requested));
    }
    if (dropStale_.exchange(false)) {
        mixer_.clear();
        sent_ = 0;
    }
    if (const unsigned count = asleep_.load() ? 0 : pending_.exchange(0); count > 0) {
        if (sent_ >= mixer_.end()) {
            mixer_.clear(); // the last burst is over: this one starts afresh
            sent_ = 0;
        }
        mixer_.start(sent_, count);
        silent_ = 0;
        restAsked_ = false;
    }
    const std::size_t n = std::min(frames, mixer_.end() - std::min(sent_, mixer_.end()));
    if (n > 0) {
        std::memcpy(out, mixer_.samples() + (sent_ - mixer_.from()), n * sizeof(std::int16_t));
        sent_ += n;
        mixer_.handOn(sent_);
    }
    std::fill(out + n, out + frames, std::int16_t(0));
    if (n < frames) {
        silent_ += frames - n;
        if (silent_ >= holdFrames_ && !restAsked_) {
            restAsked_ = true;
            pw_loop_signal_event(pw_thread_loop_get_loop(loop_), resting_);
        }
    }
    data.chunk->offset = 0;
    data.chunk->stride = sizeof(std::int16_t);
    data.chunk->size = std::uint32_t(frames * sizeof(std::int16_t));
    pw_stream_queue_buffer(stream_, buffer);
}
