#!/usr/bin/env bash
# Installs what the project needs, builds the ci preset (sanitizers on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cmake --preset ci
cmake --build --preset ci
cmake --build --preset ci --target all_verify_interface_header_sets
ctest --preset ci "$@"
