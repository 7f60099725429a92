// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What the command line asks for, answered before any window opens: the game's own options
// (--help, --version), Qt's options passed through untouched, anything else refused in one line.
struct CommandLine {
    enum class Action { Play, Help, Version, Refuse };
    Action action = Action::Play;
    // For Refuse: what is wrong, one line without the program's name.
    std::string problem;

    // Reads the arguments after the program's name.
    static CommandLine parse(const std::vector<std::string>& arguments);
};

// The usage that --help prints.
std::string helpText();
// The name, version and licence that --version prints.
std::string versionText();

// Writes `text` to `out` and closes it; on failure says so in one line on `err`. Returns the
// exit status: 0, or 1 when the text could not be written whole.
int printAndClose(const std::string& text, std::FILE* out, std::FILE* err);
