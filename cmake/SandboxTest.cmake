# SPDX-FileCopyrightText: 2026 Accounts page developers
# SPDX-License-Identifier: GPL-2.0-or-later
# add_sandbox_test(<name> SOURCES <files...> [LINK_LIBRARIES <libs...>] [XVFB])
#
# Builds a Qt Test program and registers it with ctest so that it runs as root
# inside scripts/sandbox.sh: a private mount and PID namespace over a scratch
# copy of /etc, with the project installed into an overlay on /usr and a real
# system bus, polkitd and accounts-daemon. Such tests carry the label
# "sandbox"; each one gets a fresh sandbox of its own.
#
# add_plain_test(<name> SOURCES <files...> [LINK_LIBRARIES <libs...>])
#
# A Qt Test program that needs no root and no services; it runs on the
# offscreen platform and carries the label "unit".

set(ACCOUNTS_SANDBOX_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../scripts/sandbox.sh)

function(add_sandbox_test name)
    cmake_parse_arguments(ARG "XVFB" "" "SOURCES;LINK_LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} Qt5::Test ${ARG_LINK_LIBRARIES})
    set(options --build-dir ${CMAKE_BINARY_DIR})
    if(ARG_XVFB)
        list(APPEND options --xvfb)
    endif()
    add_test(NAME ${name} COMMAND ${ACCOUNTS_SANDBOX_SCRIPT} ${options} -- $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS sandbox TIMEOUT 900 RUN_SERIAL TRUE)
endfunction()

function(add_plain_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK_LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} Qt5::Test ${ARG_LINK_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
