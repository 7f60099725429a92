// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Order of choice: the named variable if set and not empty (a null name skips it), then
// XDG_RUNTIME_DIR, then /run/user/ and the uid; with neither variable set and uid 1000 this gives
// "/run/user/1000".
std::string runtimeFolder(const char* variable) {
    if (const char* folder = variable ? std::getenv(variable) : nullptr; folder && *folder) {
        return folder;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        return runtime;
    }
    return "/run/user/" + std::to_string(getuid());
}

// A connection to the local server at `path`, or -1.
int connectTo(const std::string& path) {
    sockaddr_un address{};
    // sun_path must hold the path and its closing zero, so a path exactly as long as the array is
    // refused.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Any result of connect but 0 counts as no server there.
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        close(fd);
    }
    return -1;
}

// Whether the process that listens at `path` is one of PipeWire's (pipewire, pipewire-pulse).
bool pipeWireBehind(const std::string& path) {
    const int fd = connectTo(path);
    if (fd < 0) {
        return false;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED names the process that listens; when it fails or gives pid 0, the process is not
    // known to be PipeWire's.
    const bool known = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0;
    close(fd);
    if (!known) {
        return false;
    }
    std::ifstream comm("/proc/" + std::to_string(peer.pid) + "/comm");
    std::string name;
    // rfind at 0 tests for a prefix, so both "pipewire" and "pipewire-pulse" match.
    return std::getline(comm, name) && name.rfind("pipewire", 0) == 0;
}

} // namespace

PulseServer wherePulseIs() {
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
        // With PULSE_SERVER="  unix:/tmp/p more", the blanks are skipped, first is "unix:/tmp/p"
        // and the socket is "/tmp/p"; a value of only blanks gives an empty first and so none.
        const char* from = server + std::strspn(server, " \t");
        const std::string first(from, std::strcspn(from, " \t"));
        if (first.empty()) {
            return {PulseServer::none, {}, true};
        } else if (first.rfind("unix:", 0) == 0) {
            return {PulseServer::local, first.substr(5), true};
        } else if (first.front() == '/') {
            return {PulseServer::local, first, true};
        }
        return {PulseServer::network, {}, true};
    }
    return {PulseServer::local, runtimeFolder(nullptr) + "/pulse/native", false};
}

std::string wherePipeWireIs() {
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote && *remote ? remote : "pipewire-0";
    if (name.front() == '/') {
        return name;
    }
    // With PIPEWIRE_REMOTE and PIPEWIRE_RUNTIME_DIR unset and XDG_RUNTIME_DIR=/run/user/1000, this
    // gives "/run/user/1000/pipewire-0".
    return runtimeFolder("PIPEWIRE_RUNTIME_DIR") + "/" + name;
}

bool accepting(const std::string& path) {
    const int fd = connectTo(path);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

ServerKind whichServer() {
    const PulseServer pulse = wherePulseIs();
    if (pulse.kind == PulseServer::network) {
        return ServerKind::pulseAudio;
    }
    const bool pulseUp = pulse.kind == PulseServer::local && accepting(pulse.socket);
    // A local Pulse socket that PULSE_SERVER named but that does not answer gives none here, even
    // while PipeWire's own socket accepts.
    if (accepting(wherePipeWireIs()) && pulse.kind == PulseServer::local &&
        (pulseUp ? pipeWireBehind(pulse.socket) : !pulse.chosen)) {
        return ServerKind::pipeWire;
    }
    return pulseUp ? ServerKind::pulseAudio : ServerKind::none;
}
