#!/usr/bin/env bash
# Installs what the project needs, builds the program, the unit emulator and kyr-ground-file in the
# release preset and starts WinKYR.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target winkyr kyr-unit-emulator kyr-ground-file
exec build/release/bin/winkyr "$@"
