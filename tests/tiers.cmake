# SPDX-License-Identifier: GPL-3.0-or-later
# Every test belongs to exactly one tier, which is its ctest label:
#   unit     no display, no server, no clock to beat; the package build runs these, and
#            `ctest -L unit` is the fast loop
#   desktop  a real X server and window manager, a Wayland compositor, sound servers, valgrind
#   package  the Debian package built in clean roots, lintian, autopkgtest
# velmaro_gtest() and velmaro_test() are the two ways to add a test; tests.tiers fails when a
# test has no tier or more than one.
#
# The desktop and package tiers run programs the build itself does not need. velmaro_tool()
# finds each and names the Debian package that brings it (debian/tests/control lists the same
# packages for installing). A test whose tools are missing is left out, and configure says in
# one line which and why. In the tiers named in VELMARO_REQUIRE_TIERS that is an error instead,
# so that a suite asked for in full never quietly shrinks; VELMARO_FULL_SUITE (tools/bootstrap.sh
# test, CI) requires every tier.
include(GoogleTest)

set(VELMARO_TIERS unit desktop package)
option(VELMARO_FULL_SUITE "Build every tier's tests; a missing test tool is a configure error" OFF)
set(VELMARO_REQUIRE_TIERS "" CACHE STRING
    "Tiers whose tests must all be built (a missing test tool is a configure error)")
if(VELMARO_FULL_SUITE)
  set(required_tiers ${VELMARO_TIERS})
else()
  set(required_tiers ${VELMARO_REQUIRE_TIERS})
endif()
foreach(tier IN LISTS required_tiers)
  if(NOT tier IN_LIST VELMARO_TIERS)
    message(FATAL_ERROR "VELMARO_REQUIRE_TIERS: ${tier} is not one of ${VELMARO_TIERS}")
  endif()
endforeach()

# velmaro_tool(NAME PACKAGE [FILE] [PATHS DIR...]): finds the program NAME (or, with FILE, the
# file NAME in the PATHS) into VELMARO_TOOL_<NAME>; PACKAGE is the Debian package that brings it.
function(velmaro_tool name package)
  cmake_parse_arguments(PARSE_ARGV 2 arg "FILE" "" "PATHS")
  if(arg_FILE)
    find_file(VELMARO_TOOL_${name} ${name} PATHS ${arg_PATHS} NO_DEFAULT_PATH)
  else()
    find_program(VELMARO_TOOL_${name} ${name} PATHS ${arg_PATHS})
  endif()
  set_property(GLOBAL PROPERTY VELMARO_TOOL_PACKAGE_${name} ${package})
endfunction()

# velmaro_tools_missing(VAR TOOL...): the packages of the tools not found, into VAR.
function(velmaro_tools_missing var)
  set(packages)
  foreach(tool IN LISTS ARGN)
    get_property(package GLOBAL PROPERTY VELMARO_TOOL_PACKAGE_${tool})
    if(NOT package)
      message(FATAL_ERROR "test tool ${tool} was never declared with velmaro_tool()")
    endif()
    if(NOT VELMARO_TOOL_${tool})
      list(APPEND packages ${package})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  set(${var} ${packages} PARENT_SCOPE)
endfunction()

# velmaro_test(NAME name TIER tier [NEEDS tool...] COMMAND command...
#              [TIMEOUT seconds] [RUN_SERIAL] [RESOURCE_LOCK lock] [ENVIRONMENT var=value...]
#              [LABELS label...])
# add_test() with its tier; left out (and named at the end of configuring) when a tool it NEEDS
# is missing. LABELS are extra labels beside the tier (sound).
function(velmaro_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "RUN_SERIAL" "NAME;TIER;TIMEOUT;RESOURCE_LOCK"
                        "NEEDS;COMMAND;ENVIRONMENT;LABELS")
  if(NOT arg_TIER IN_LIST VELMARO_TIERS)
    message(FATAL_ERROR "velmaro_test(${arg_NAME}): TIER must be one of ${VELMARO_TIERS}")
  endif()
  velmaro_tools_missing(missing ${arg_NEEDS})
  if(missing)
    string(JOIN ", " packages ${missing})
    set_property(GLOBAL APPEND PROPERTY VELMARO_LEFT_OUT "${arg_NAME} (${packages})")
    if(arg_TIER IN_LIST required_tiers)
      set_property(GLOBAL APPEND PROPERTY VELMARO_REQUIRED_LEFT_OUT "${arg_NAME} (${packages})")
    endif()
    return()
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_property(TEST ${arg_NAME} PROPERTY LABELS ${arg_TIER} ${arg_LABELS})
  if(arg_TIMEOUT)
    set_property(TEST ${arg_NAME} PROPERTY TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_RUN_SERIAL)
    set_property(TEST ${arg_NAME} PROPERTY RUN_SERIAL ON)
  endif()
  if(arg_RESOURCE_LOCK)
    set_property(TEST ${arg_NAME} PROPERTY RESOURCE_LOCK ${arg_RESOURCE_LOCK})
  endif()
  if(arg_ENVIRONMENT)
    set_property(TEST ${arg_NAME} PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
endfunction()

# velmaro_gtest(TARGET [ENVIRONMENT var=value]): the GoogleTest cases of TARGET, unit tier.
function(velmaro_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENVIRONMENT" "")
  set(properties LABELS unit)
  if(arg_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
  gtest_discover_tests(${target} PROPERTIES ${properties})
endfunction()

# After every test is declared: one line naming what was left out, or, where a required tier
# lost a test, an error naming those.
function(velmaro_tests_report)
  get_property(required_left_out GLOBAL PROPERTY VELMARO_REQUIRED_LEFT_OUT)
  if(required_left_out)
    string(JOIN "; " said ${required_left_out})
    message(FATAL_ERROR "Tests of the tiers required (${required_tiers}) need tools that are "
                        "missing (the package that brings each): ${said}")
  endif()
  get_property(left_out GLOBAL PROPERTY VELMARO_LEFT_OUT)
  if(NOT left_out)
    return()
  endif()
  string(JOIN "; " said ${left_out})
  message(STATUS "Tests left out, a tool missing (the package that brings it): ${said}")
endfunction()
