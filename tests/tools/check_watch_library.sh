#!/usr/bin/env bash
# The watch build of the widget-shared library must carry none of the phone-only
# parts: Live-Activity records, control kinds, reload helpers, timer texts, and
# must not link the widget-reload stand-in.
set -euo pipefail
library="$1"
symbols=$(nm -DC --defined-only "$library")
forbidden='LAFocusActivityAttributes|LAQuellaneActivityAttributes|ControlCenterWidgetKind|TimerText::|WidgetCenter::refresh'
if grep -E "$forbidden" <<<"$symbols"; then
  echo "phone-only symbols found in $library" >&2
  exit 1
fi
if ldd "$library" | grep -q platform_widgetkit; then
  echo "$library links the widget-reload stand-in" >&2
  exit 1
fi
# Guard against a vacuous pass: the shared records must be there.
grep -q "dorvane::FocusType::decode" <<<"$symbols" || { echo "no FocusType in $library" >&2; exit 1; }
echo "1 passed, 0 failed"
