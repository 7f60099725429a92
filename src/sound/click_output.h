// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the clicks go: one stream on the sound server, by whichever protocol reaches it. Each
// keeps a thread of its own that finds the server (again), and mixes the clicks asked for.
class ClickOutput {
  public:
    virtual ~ClickOutput() = default;

    // Sounds one click as soon as the stream can and returns true, or returns false at once when
    // no stream is open (the bell's turn). Never blocks: any thread, any state of the server.
    virtual bool play() = 0;

    // True while a stream is open on an output somebody hears.
    virtual bool open() const = 0;
};
