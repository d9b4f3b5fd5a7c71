#!/usr/bin/env bash
# Redraws every reference picture the tests compare against (after a change of the
# faces or of the renderer), in the strict build build-test/: the test programs
# that hold references run with DORVANE_UPDATE_REFERENCES=1, which writes each
# picture before comparing it. Look at the pictures it wrote (git status) before
# committing them: a reference must hold no defect.
#   bash scripts/update_references.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# tests/widgets/reference, tests/watch/reference, tests/host/reference.
programs=(Parlowen_tests Ostrevin_tests dorvane_tests)
filters=('*' '*' 'WidgetsCommandTests.*')

ninja -C build-test "${programs[@]/#/tests/}"
export DORVANE_UPDATE_REFERENCES=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
for i in "${!programs[@]}"; do
  "build-test/tests/${programs[$i]}" --gtest_filter="${filters[$i]}" --gtest_brief=1
done
git status --short -- tests/widgets/reference tests/watch/reference tests/host/reference
