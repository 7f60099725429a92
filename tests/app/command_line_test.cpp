// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

// Takes the arguments by value, so that each case can pass them as a braced list.
CommandLine parse(std::vector<std::string> arguments) {
    return CommandLine::parse(arguments);
}

// Every list holds only Qt's own options, their values and a bare "--", and each must parse to
// Play; if one does not, the reported problem is printed beside the failure.
TEST(CommandLine, QtsOwnOptionsAndTheirValuesPassThroughToPlay) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {},
             {"-platform", "offscreen"},
             {"--platform", "wayland", "-reverse"},
             {"-style=fusion", "-display", ":1", "-qwindowgeometry", "300x600+0+0"},
             {"-qmljsdebugger=port:1234", "-sync", "--"},
         }) {
        const CommandLine line = parse(arguments);
        EXPECT_EQ(line.action, Action::Play) << line.problem;
    }
    // A value that looks like an option is still the value.
    EXPECT_EQ(parse({"-platform", "--help"}).action, Action::Play);
}

// Help and version are still found after Qt's options, and when both are given, Help is the action
// chosen.
TEST(CommandLine, HelpAndVersionAnywhereAmongQtsOptions) {
    EXPECT_EQ(parse({"--help"}).action, Action::Help);
    EXPECT_EQ(parse({"-h"}).action, Action::Help);
    EXPECT_EQ(parse({"-platform", "xcb", "--version"}).action, Action::Version);
    EXPECT_EQ(parse({"--version", "--help"}).action, Action::Help);
}

// Each refused line names the first thing wrong with it: "-h" and "--help" count as the same
// option given twice, and anything after "--" is an argument rather than an option.
TEST(CommandLine, EverythingElseIsRefusedNamingWhatIsWrong) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-platform", "xcb", "-x"}, "unknown option '-x'"},
        {{"--version=2"}, "option '--version' takes no value"},
        {{"--help", "--help"}, "option '--help' given twice"},
        {{"-h", "--help"}, "option '--help' given twice"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"game.sav"}, "unexpected argument 'game.sav'"},
        {{"-"}, "unexpected argument '-'"},
        {{"-reverse=1"}, "unknown option '-reverse=1'"},
        {{"-platform"}, "option '-platform' needs a value"},
    };
    for (const auto& [arguments, problem] : cases) {
        const CommandLine line = parse(arguments);
        EXPECT_EQ(line.action, Action::Refuse) << problem;
        // The problem always ends with the same pointer to help, so "unknown option '-x'" becomes
        // "unknown option '-x'; see 'velmaro --help'".
        EXPECT_EQ(line.problem, problem + "; see 'velmaro --help'");
    }
}

} // namespace
