#!/usr/bin/env bash
# The demo script's build step makes every program the demo starts: the targets it
# hands to ninja, asked of a configured build tree (no build is run), must link each
# of the project's programs that the host starts by name. A program the host starts
# is one whose file name the host's sources quote (the watch host, "dorvane-watch").
#   check_demo_build.sh <build tree> <source tree>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

script="$source/scripts/demo.sh"
# The build step reads `ninja -C build TARGET…`; its targets are the words after the folder.
step=$(grep -E '^[[:space:]]*ninja[[:space:]]+-C[[:space:]]+build([[:space:]]|$)' "$script") ||
  fail "scripts/demo.sh has no 'ninja -C build …' step"
[ "$(wc -l <<<"$step")" -eq 1 ] || fail "scripts/demo.sh has more than one build step: $step"
read -r -a words <<<"$step"
targets=("${words[@]:3}")
((${#targets[@]})) || fail "the demo's build step names no target"

commands=$(ninja -C "$build" -t commands "${targets[@]}") || fail "ninja cannot list the commands of: ${targets[*]}"
# Every program of the build tree, by the rule that links it.
mapfile -t programs < <(ninja -C "$build" -t targets all | sed -n 's/^\([^:]*\): CXX_EXECUTABLE_LINKER_.*/\1/p')
((${#programs[@]})) || fail "no program found in $build"

started=0
for program in "${programs[@]}"; do
  name=${program##*/}
  grep -rqF --include='*.cpp' --include='*.hpp' "\"$name\"" "$source/host" || continue
  started=$((started + 1))
  grep -qE -- "-o $program( |$)" <<<"$commands" ||
    fail "the demo starts $name, but its build step (ninja ${targets[*]}) does not make $program"
  echo "the demo's build step makes $program"
done
((started)) || fail "no program the host starts was found (the host names dorvane-watch)"
