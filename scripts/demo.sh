#!/usr/bin/env bash
# Set-up, the Release build of the `dorvane` host (and of `dorvane-watch`, which it
# starts and so depends on) in build/ (ninja), then
# `dorvane demo` on a fresh container root: the host plays the phone application
# with four weeks of records and prints today's figures, this week's averages, the
# streaks and where it wrote the store and the widget records. The root is
# $DORVANE_HOME when set, else a new temporary folder; arguments go to the demo
# (for instance --now "2024-05-01 18:30" for a fixed day).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVANE_BUILD_TESTS=OFF -DDORVANE_BUILD_BENCH=OFF \
  -DDORVANE_WERROR=OFF
ninja -C build dorvane

if [ -z "${DORVANE_HOME:-}" ]; then
  DORVANE_HOME=$(mktemp -d "${TMPDIR:-/tmp}/dorvane-demo.XXXXXX")
fi
export DORVANE_HOME
echo "demo: container root $DORVANE_HOME"
build/host/dorvane demo "$@"
