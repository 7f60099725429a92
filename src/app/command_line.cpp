// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Qt's own options (QGuiApplication's, QApplication's and the X11 plugin's), which Qt takes
// out of the arguments itself; each with one dash or two.
constexpr std::array<std::string_view, 15> qtOptionsWithValue = {"platform",
                                                                 "platformpluginpath",
                                                                 "platformtheme",
                                                                 "plugin",
                                                                 "qwindowgeometry",
                                                                 "qwindowicon",
                                                                 "qwindowtitle",
                                                                 "session",
                                                                 "display",
                                                                 "geometry",
                                                                 "name",
                                                                 "title",
                                                                 "visual",
                                                                 "style",
                                                                 "stylesheet"};
constexpr std::array<std::string_view, 5> qtFlags = {"reverse", "nograb", "dograb", "sync",
                                                     "widgetcount"};

bool contains(const auto& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

CommandLine refuse(std::string problem) {
    return {CommandLine::Action::Refuse, std::move(problem) + "; see 'velmaro --help'"};
}

} // namespace

// Scans left to right and returns at the first problem, so later arguments go unchecked; help and
// version are only noted during the scan, so a bad argument after them still refuses.
CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool help = false;
    bool version = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--" ends the options, and the game takes no operands, so anything after it is refused:
        // {"--", "x"} gives "unexpected argument 'x'", while a trailing "--" alone is accepted.
        if (argument == "--") {
            if (i + 1 < arguments.size()) {
                return refuse("unexpected argument '" + arguments[i + 1] + "'");
            }
            break;
        }
        // A lone "-", an empty argument and any word without a leading dash are all refused as
        // stray operands.
        if (argument.size() < 2 || argument[0] != '-') {
            return refuse("unexpected argument '" + argument + "'");
        }
        const std::string_view option(argument);
        // The name is everything before the first '=', or the whole argument when there is none:
        // "--platform=xcb" gives name "--platform" and a value after it.
        const std::size_t equals = option.find('=');
        const std::string_view name = option.substr(0, equals);
        if (name == "-h" || name == "--help" || name == "--version") {
            if (equals != std::string_view::npos) {
                return refuse("option '" + std::string(name) + "' takes no value");
            }
            // "-h" and "--help" share one flag, so "-h --help" is refused as given twice, just
            // like "--version --version".
            bool& seen = name == "--version" ? version : help;
            if (seen) {
                return refuse("option '" + std::string(name) + "' given twice");
            }
            seen = true;
            continue;
        }
        // Drops one dash or two, so "-platform" and "--platform" both match "platform";
        // "---platform" leaves "-platform", which matches nothing.
        const std::string_view bare = name.substr(name.starts_with("--") ? 2 : 1);
        // Every option beginning with this word is passed through, with or without a value.
        if (bare.starts_with("qmljsdebugger")) {
            continue;
        }
        if (contains(qtOptionsWithValue, bare)) {
            // Without "=", the value is the next argument, which ++i skips: {"-platform",
            // "offscreen"} is taken whole, while a final "-platform" is refused.
            if (equals == std::string_view::npos && ++i >= arguments.size()) {
                return refuse("option '" + std::string(name) + "' needs a value");
            }
            continue;
        }
        // A flag written with "=", such as "-sync=1", falls through and is refused as unknown.
        if (contains(qtFlags, bare) && equals == std::string_view::npos) {
            continue;
        }
        return refuse("unknown option '" + argument + "'");
    }
    // When both are given, help wins over version.
    if (help) {
        line.action = Action::Help;
    } else if (version) {
        line.action = Action::Version;
    }
    return line;
}

std::string helpText() {
    return "Usage: velmaro [OPTION]...\n"
           "Air hockey against the computer, in one window.\n"
           "\n"
           "Move the mouse over the rink to play the red paddle in the lower half, and put the\n"
           "puck through the goal at the top; the slider sets the computer's skill.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Qt's own options are taken as well, such as -platform NAME for the window system.\n";
}

// VELMARO_VERSION must expand to a string literal, since it is joined to its neighbours at compile
// time.
std::string versionText() {
    return "velmaro " VELMARO_VERSION "\n"
           "Copyright (C) 2026 The Velmaro developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

int printAndClose(const std::string& text, std::FILE* out, std::FILE* err) {
    // Cleared so that a failure which sets no errno can be told apart and reported as EIO.
    errno = 0;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    const int error = errno; // the write's or the flush's, before the close can change it
    // `out` is closed even after a failed write, so the caller must not use it again either way.
    const bool closed = std::fclose(out) == 0;
    if (written && closed) {
        return 0;
    }
    // Reports the first nonzero of: the write's or flush's errno, the close's errno, else EIO.
    std::fprintf(err, "velmaro: write error: %s\n",
                 std::strerror(error   ? error
                               : errno ? errno
                                       : EIO));
    return 1;
}
