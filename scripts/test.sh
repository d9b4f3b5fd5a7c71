#!/usr/bin/env bash
# Set-up, then the strict build (Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) in build-test/, then every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
# Test programs whose cases all pass in one process run whole (the larger in a few
# parts), which spares a sanitizer start per case; the rest run a case per process.
# Line tables only (-g1): the sanitizers' reports still name files and lines, and
# the build spends a tenth less time writing debug information.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DDORVANE_SANITIZE=ON \
  -DDORVANE_WERROR=ON -DDORVANE_BUILD_BENCH=OFF -DDORVANE_TESTS_PER_PROGRAM=ON
cmake --build build-test -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd build-test
ctest --output-on-failure -j "$((jobs * 2))" --timeout 300
