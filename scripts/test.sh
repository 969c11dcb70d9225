#!/usr/bin/env bash
# Installs what the project needs, checks the formatting, then builds and tests three presets:
#   ci       AddressSanitizer and UndefinedBehaviorSanitizer: the whole tree, every header on its own,
#            every test (the layout check among them);
#   release  what users run: the test and benchmark programs, every test;
#   tsan     ThreadSanitizer: the programs of the threaded tests (label `threads`) and those tests.
# WINKYR_JOBS sets the parallel jobs (default: every processor); arguments go to each ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
jobs="${WINKYR_JOBS:-$(nproc)}"
started=$SECONDS

# Prints how long the step before took, so that CI logs show where the time goes.
step() {
  echo "== $1 ($(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s since the start)"
}

# Runs one preset's tests; a test that skipped counts as failed (the tests that need a display run
# under xvfb-run, which CTest starts for them, so none has a reason to skip here).
run_tests() {
  local log
  log=$(mktemp)
  ctest --preset "$1" -j "$jobs" "${@:2}" | tee "$log"
  if grep -q '(Skipped)' "$log"; then
    echo "Tests of the $1 preset skipped (listed above): a skipped test is not a passed one."
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

bash scripts/check-format.sh
step "formatting checked"

cmake --preset ci
cmake --build --preset ci -j "$jobs" --target all all_verify_interface_header_sets
step "ci preset built"
run_tests ci "$@"
step "ci preset tested"

cmake --preset release
cmake --build --preset release -j "$jobs" --target all_tests all_benchmarks
step "release preset built"
run_tests release "$@"
step "release preset tested"

cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
step "tsan preset built"
run_tests tsan "$@"
step "tsan preset tested"

echo "Formatting, layout and the tests of the ci, release and tsan presets passed."
