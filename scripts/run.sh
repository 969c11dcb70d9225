#!/usr/bin/env bash
# Installs what the project needs, builds the program and every tool (the unit emulator,
# kyr-ground-file, kyr-acquire, kyr-plot, kyr-soil, the form tools, ...) in the release preset and
# starts WinKYR.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target programs
exec build/release/bin/winkyr "$@"
