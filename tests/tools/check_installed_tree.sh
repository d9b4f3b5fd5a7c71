#!/usr/bin/env bash
# An installed tree stands on its own: installs the build into a temporary
# prefix, moves that prefix elsewhere, then runs `dorvane demo` from it and checks
# that its texts, images and fonts come from the moved tree, and that nothing
# installed points back at the build or source tree (no search path for
# libraries, no path fixed in the programs' data).
#   check_installed_tree.sh <build tree> <source tree>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/dorvane-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install"; }
mv "$work/first" "$work/moved"
prefix="$work/moved"
program="$prefix/bin/dorvane"
[ -x "$program" ] || fail "no $program"

# Each bundle's resources, as the source tree has them.
for pair in app.dorvane.Kestrune:core/Resources app.dorvane.Mirrowel:shared/Resources \
  app.dorvane.Pellitor:shared/Resources; do
  identifier=${pair%%:*}
  diff -r "$source/${pair#*:}" "$prefix/share/dorvane/$identifier" >/dev/null ||
    fail "share/dorvane/$identifier differs from ${pair#*:}"
done

# Libraries are found beside the program, never in the build tree.
for file in "$program" "$prefix"/lib*/dorvane/*.so; do
  runpath=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  tr ':' '\n' <<<"$runpath" | grep -v -e '^$' -e '^\$ORIGIN' && fail "$file searches ${runpath}"
  # Resource folders fixed in the program's data. (Source file names are there for
  # the sanitizers' and assertions' messages.)
  for section in .rodata .data; do
    if objcopy -O binary --only-section="$section" "$file" "$work/section" 2>/dev/null &&
      grep -a -q -e "$build/share/dorvane" -e "$source/core/Resources" -e "$source/shared/Resources" "$work/section"; then
      fail "$file holds a resource folder of the build or source tree in $section"
    fi
  done
done
ldd "$program" | grep -E 'lib(Kestrune|Mirrowel|platform_)' | grep -v -F "=> $prefix/" &&
  fail "$program loads a library from outside $prefix"

# Its own cloud too: the demo would otherwise sync with (and grow) the account of the user running the tests.
# The widgets and the watch are drawn with the moved tree's faces and images; the gallery
# (hundreds more pictures from the same files) is left to its own case.
output=$(DORVANE_TEST_DEMO_WITHOUT_WIDGETS=gallery DORVANE_HOME="$work/home" DORVANE_CLOUD="$work/cloud" TZ=UTC LANG=en_US.UTF-8 "$program" demo --now "2024-05-01 18:30" 2>&1) ||
  { echo "$output" >&2; fail "dorvane demo"; }
expect() {
  grep -q -F -- "$1" <<<"$output" || { echo "$output" >&2; fail "the demo did not print: $1"; }
}
expect "  texts                $prefix/share/dorvane/app.dorvane.Mirrowel: \"Select Tag\""
expect "  images and fonts     $prefix/share/dorvane/app.dorvane.Kestrune"
expect "  fonts                12 of 12; digits in Dorvane Display"
icons=$(sed -n 's/^  statistic icons      \([0-9]*\) of \([0-9]*\)$/\1 \2/p' <<<"$output")
read -r found all <<<"$icons"
[ -n "${all:-}" ] && [ "$all" -gt 0 ] && [ "$found" = "$all" ] || { echo "$output" >&2; fail "statistic icons: $icons"; }
if grep -q -e "$build" -e "$source" <<<"$output"; then
  echo "$output" >&2
  fail "the demo names the build or source tree"
fi
echo "1 passed, 0 failed"
