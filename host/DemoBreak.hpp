#pragma once
// The demo's road of a break taken from the Quellane widget: the phone
// application keeps a blocking group in force, the widget's break button runs the
// break intent in the widget extension's process, the shields lift, the system
// wakes the monitor extension in its own process when the break's window ends,
// and the shields stand again. Runs on the demo's main thread; moves the process
// clock on to the break's end (a virtual clock from the demo's now).
#include <iosfwd>

namespace dorvane::host {

// Prints the steps; the same text on every run at the same --now. Without
// `drawWidgets` the Quellane pictures are left out (the demo's test knob).
void showBreakFromTheWidget(std::ostream& out, bool drawWidgets);

}  // namespace dorvane::host
