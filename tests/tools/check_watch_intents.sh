#!/usr/bin/env bash
# The watch deliverables' build of the intents must carry none of the phone-only
# parts (the lock-screen classes, the phone's handlers) and must not link the
# phone libraries.
set -euo pipefail
binary="$1"
symbols=$(nm -C --defined-only "$binary")
forbidden='dorvane::LS[A-Za-z]+|LockScreenIntentHandler|AddFocusRecordIntentHandler|ViewScreenTimeWidgetIntentHandler|IntentsDonaterHandler'
if grep -E "$forbidden" <<<"$symbols"; then
  echo "phone-only intent symbols found in $binary" >&2
  exit 1
fi
if ldd "$binary" | grep -E -q 'libKestrune|libMirrowel'; then
  echo "$binary links a phone library" >&2
  exit 1
fi
# Guard against a vacuous pass: the watch's share must be there.
grep -q "dorvane::StartToFocusIntentHandler::handle" <<<"$symbols" || { echo "no start-to-focus handler in $binary" >&2; exit 1; }
grep -q "dorvane::ViewFocusWidgetIntentHandler::provideChartTagsOptionsCollection" <<<"$symbols" || { echo "no focus-widget handler in $binary" >&2; exit 1; }
echo "1 passed, 0 failed"
