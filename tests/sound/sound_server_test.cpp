// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_socket.h"
#include "sound_server.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

// Names this process as `name` for as long as it lives: what the look at the process behind a
// socket reads.
struct Named {
    // The name in force before, put back by the destructor; 16 bytes hold the kernel's name of a
    // thread, 15 characters and the terminator.
    std::array<char, 16> was{};
    explicit Named(const char* name) {
        prctl(PR_GET_NAME, was.data());
        prctl(PR_SET_NAME, name);
    }
    ~Named() { prctl(PR_SET_NAME, was.data()); }
};

// A fresh runtime folder for each test, with the variables that would point elsewhere cleared, so
// that no server is found until a test makes its socket; the pulse folder is where PulseAudio's
// socket goes.
struct Runtime : Scratch {
    Runtime() {
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
        unsetenv("PULSE_SERVER");
        unsetenv("PIPEWIRE_REMOTE");
        unsetenv("PIPEWIRE_RUNTIME_DIR");
        mkdir((path + "/pulse").c_str(), 0700);
    }
};

// With nothing set, the socket is pipewire-0 in the runtime folder; a relative PIPEWIRE_REMOTE is
// joined to PIPEWIRE_RUNTIME_DIR, and an absolute one is taken as it stands.
TEST(SoundServer, FindsPipeWiresSocketWhereItsVariablesSay) {
    Runtime runtime;
    EXPECT_EQ(wherePipeWireIs(), runtime.path + "/pipewire-0");
    setenv("PIPEWIRE_REMOTE", "pipewire-7", 1);
    setenv("PIPEWIRE_RUNTIME_DIR", "/elsewhere", 1);
    EXPECT_EQ(wherePipeWireIs(), "/elsewhere/pipewire-7");
    setenv("PIPEWIRE_REMOTE", "/run/the-one", 1);
    EXPECT_EQ(wherePipeWireIs(), "/run/the-one");
    // Unset again, since the process environment outlives the Runtime.
    unsetenv("PIPEWIRE_REMOTE");
    unsetenv("PIPEWIRE_RUNTIME_DIR");
}

// The test process itself stands behind both sockets, so renaming it with Named decides what the
// look behind PulseAudio's socket finds.
TEST(SoundServer, TakesPipeWiresOwnWayOnlyWhereTheServerIsPipeWire) {
    Runtime runtime;
    EXPECT_EQ(whichServer(), ServerKind::none) << "no server at all";

    const int pipeWire = listenAt(runtime.path + "/pipewire-0");
    EXPECT_EQ(whichServer(), ServerKind::pipeWire) << "PipeWire alone, no PulseAudio socket";

    const int pulse = listenAt(runtime.path + "/pulse/native");
    {
        Named named("pulseaudio");
        EXPECT_EQ(whichServer(), ServerKind::pulseAudio)
            << "PulseAudio behind its socket, PipeWire beside it";
    }
    {
        Named named("pipewire-pulse");
        EXPECT_EQ(whichServer(), ServerKind::pipeWire)
            << "pipewire-pulse behind PulseAudio's socket";
        // A network address in PULSE_SERVER is reported as PulseAudio without looking at any
        // process behind it.
        setenv("PULSE_SERVER", "tcp:192.0.2.1", 1);
        EXPECT_EQ(whichServer(), ServerKind::pulseAudio) << "a network server asked for";
        setenv("PULSE_SERVER", ("unix:" + runtime.path + "/pulse/native").c_str(), 1);
        EXPECT_EQ(whichServer(), ServerKind::pipeWire) << "the same socket, named";
        // A named unix socket that does not exist gives none, although the default one still
        // listens.
        setenv("PULSE_SERVER", "unix:/nonexistent/velmaro-test", 1);
        EXPECT_EQ(whichServer(), ServerKind::none) << "a server asked for that is not there";
        unsetenv("PULSE_SERVER");

        // With PipeWire's socket closed and removed, pipewire-pulse alone is reported as
        // PulseAudio.
        close(pipeWire);
        unlink((runtime.path + "/pipewire-0").c_str());
        EXPECT_EQ(whichServer(), ServerKind::pulseAudio)
            << "pipewire-pulse answers, PipeWire's socket does not";
    }
    close(pulse);
}

} // namespace
