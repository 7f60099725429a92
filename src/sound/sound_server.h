// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Where the sound server is, for both ways of reaching it: PulseAudio's protocol (which
// PipeWire's pipewire-pulse speaks too) and PipeWire's own.

// The server PulseAudio's protocol reaches: the first of the servers PULSE_SERVER lists (blanks
// around it skipped), or the local socket in the user's runtime folder.
struct PulseServer {
    enum Kind { none, local, network } kind;
    std::string socket; // for a local server
    bool chosen;        // named by PULSE_SERVER rather than found in the runtime folder
};
PulseServer wherePulseIs();

// PipeWire's own socket: PIPEWIRE_REMOTE (a name, or an absolute path) in PIPEWIRE_RUNTIME_DIR or
// the user's runtime folder; "pipewire-0" unless named.
std::string wherePipeWireIs();

// Whether a local server accepts connections at `path`: a cheap look, nothing said to it.
bool accepting(const std::string& path);

// Which server the clicks would reach: PipeWire, by its own protocol, where its socket accepts
// and the server PulseAudio's protocol would reach is PipeWire's too (the process behind that
// socket is PipeWire's), or there is none and none was asked for by PULSE_SERVER; PulseAudio's
// protocol where only that one answers (PulseAudio, or pipewire-pulse alone) or a network server
// is asked for; none where neither answers.
enum class ServerKind { none, pulseAudio, pipeWire };
ServerKind whichServer();
