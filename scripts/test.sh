#!/bin/sh
# SPDX-FileCopyrightText: 2026 Accounts page developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The test command: installs what is needed, builds everything and runs every
# test, those that need root and the real system services included (they run
# inside scripts/sandbox.sh and never touch this machine's accounts).
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
    echo "Run this as root: the sandboxed tests need private mount namespaces." >&2
    exit 1
fi

./scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build -j"$(nproc)"

# The helper's actions under the fuzzer for a bounded time (its own clang
# build in build-fuzz, run inside the sandbox).
./scripts/fuzz.sh --time 60

cd build
ctest --output-on-failure -j"$(nproc)"
