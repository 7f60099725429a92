// SPDX-License-Identifier: GPL-3.0-or-later
// Logs every graph cycle that a PipeWire server did not finish in time, until the server goes
// away or SIGTERM or SIGINT comes: a test tool.
//   velmaro-cycle-watch OUT
// It listens to the server's profiler, which reports each cycle of each driver: a cycle that
// ends with a node that has not finished is one in which the sink played nothing of that node
// (a click in it is cut by the server, not by the game). Unlike the server's own log of such
// cycles (at most one every 2 s), it misses none. OUT receives one line per such cycle: the
// driver's time for it (CLOCK_MONOTONIC, ns) and the names of the nodes that had not finished,
// each with its id. Exits 0 once the server has gone away or it was told to stop, 1 when it
// could not listen.

#include <pipewire/extensions/profiler.h>
#include <pipewire/impl.h>
#include <pipewire/pipewire.h>
#include <spa/param/profiler.h>
#include <spa/pod/iter.h>
#include <spa/pod/parser.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// PipeWire's interface macros cast in C's way.
#pragma GCC diagnostic ignored "-Wold-style-cast"

namespace {

constexpr int finished = 3; // PW_NODE_ACTIVATION_FINISHED

struct Watch {
    pw_main_loop* loop = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    pw_proxy* profiler = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook profilerListener{};
    std::FILE* out = nullptr;
    std::int64_t lastLate = -1; // the driver's time of the cycle last written
    int status = 0;
};

// One report of the profiler: a struct of objects, one a driver's cycle.
void profiled(void* data, const spa_pod* pod) {
    auto& w = *static_cast<Watch*>(data);
    if (!spa_pod_is_struct(pod)) {
        return;
    }
    const void* body = SPA_POD_BODY_CONST(pod);
    const std::uint32_t size = SPA_POD_BODY_SIZE(pod);
    for (auto* object = static_cast<const spa_pod*>(body); spa_pod_is_inside(body, size, object);
         object = static_cast<const spa_pod*>(spa_pod_next(object))) {
        if (!spa_pod_is_object_type(object, SPA_TYPE_OBJECT_Profiler)) {
            continue;
        }
        std::int64_t nsec = 0;
        std::string late;
        const spa_pod_prop* prop = nullptr;
        SPA_POD_OBJECT_FOREACH(reinterpret_cast<const spa_pod_object*>(object), prop) {
            if (prop->key == SPA_PROFILER_clock) {
                std::int32_t flags = 0, id = 0;
                const char* name = nullptr;
                spa_pod_parse_struct(&prop->value, SPA_POD_Int(&flags), SPA_POD_Int(&id),
                                     SPA_POD_String(&name), SPA_POD_Long(&nsec));
            } else if (prop->key == SPA_PROFILER_followerBlock) {
                std::int32_t id = 0, state = 0;
                const char* name = nullptr;
                std::int64_t prevSignal = 0, signal = 0, awake = 0, finish = 0;
                if (spa_pod_parse_struct(&prop->value, SPA_POD_Int(&id), SPA_POD_String(&name),
                                         SPA_POD_Long(&prevSignal), SPA_POD_Long(&signal),
                                         SPA_POD_Long(&awake), SPA_POD_Long(&finish),
                                         SPA_POD_Int(&state)) >= 0 &&
                    state != finished) {
                    late += " " + std::string(name ? name : "?") + "-" + std::to_string(id);
                }
            }
        }
        // (the profiler may report an unfinished cycle twice: when the next one starts, and
        // when it completes after all)
        if (!late.empty() && nsec != w.lastLate) {
            w.lastLate = nsec;
            std::fprintf(w.out, "%lld%s\n", static_cast<long long>(nsec), late.c_str());
            std::fflush(w.out);
        }
    }
}

void global(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
            const spa_dict*) {
    auto& w = *static_cast<Watch*>(data);
    if (w.profiler || std::strcmp(type, PW_TYPE_INTERFACE_Profiler) != 0) {
        return;
    }
    w.profiler = static_cast<pw_proxy*>(
        pw_registry_bind(w.registry, id, PW_TYPE_INTERFACE_Profiler, PW_VERSION_PROFILER, 0));
    static const pw_profiler_events events = {PW_VERSION_PROFILER_EVENTS, profiled};
    if (w.profiler) {
        pw_proxy_add_object_listener(w.profiler, &w.profilerListener, &events, &w);
    }
}

void done(void* data, std::uint32_t id, int) {
    auto& w = *static_cast<Watch*>(data);
    if (id == PW_ID_CORE && !w.profiler) {
        std::fprintf(stderr, "velmaro-cycle-watch: the server has no profiler\n");
        w.status = 1;
        pw_main_loop_quit(w.loop);
    }
}

void error(void* data, std::uint32_t id, int, int res, const char*) {
    auto& w = *static_cast<Watch*>(data);
    if (id == PW_ID_CORE && res == -EPIPE) {
        pw_main_loop_quit(w.loop); // the server went away: nothing more to watch
    }
}

void quit(void* data, int) {
    pw_main_loop_quit(static_cast<Watch*>(data)->loop);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    Watch w;
    w.out = std::fopen(argv[1], "a");
    if (!w.out) {
        std::perror(argv[1]);
        return 1;
    }
    pw_init(&argc, &argv);
    w.loop = pw_main_loop_new(nullptr);
    pw_loop* loop = pw_main_loop_get_loop(w.loop);
    pw_loop_add_signal(loop, SIGTERM, quit, &w);
    pw_loop_add_signal(loop, SIGINT, quit, &w);
    pw_context* context = pw_context_new(loop, nullptr, 0);
    pw_context_load_module(context, PW_EXTENSION_MODULE_PROFILER, nullptr, nullptr);
    w.core = pw_context_connect(context, nullptr, 0);
    if (!w.core) {
        std::fprintf(stderr, "velmaro-cycle-watch: no server\n");
        return 1;
    }
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = done;
        events.error = error;
        return events;
    }();
    pw_core_add_listener(w.core, &w.coreListener, &coreEvents, &w);
    static const pw_registry_events registryEvents = [] {
        pw_registry_events events{};
        events.version = PW_VERSION_REGISTRY_EVENTS;
        events.global = global;
        return events;
    }();
    w.registry = pw_core_get_registry(w.core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(w.registry, &w.registryListener, &registryEvents, &w);
    pw_core_sync(w.core, PW_ID_CORE, 0);
    pw_main_loop_run(w.loop);
    std::fclose(w.out);
    return w.status;
}
