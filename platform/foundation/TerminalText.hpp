#pragma once
// Text that came from outside (a record from the cloud, a name someone typed) on its
// way to a terminal or a log line. A control character in it could end the line,
// move the cursor or change the terminal's colours; shown escaped, one value stays on
// one line and nothing reaches the terminal raw. Pure functions, callable from any thread.
#include <string>
#include <string_view>

namespace platform {

// The text with every control character written as an escape: "\n", "\r" and "\t"
// by their letters, any other of C0, DEL and C1 by its code point ("\u{1b}",
// "\u{7f}", "\u{9b}"), and a byte that is not part of UTF-8 as "\x{ff}". Everything
// else, backslashes included, is kept as it is.
std::string printable(std::string_view text);

// Whether the text holds a control character (C0, DEL or C1) or a byte that is not
// part of UTF-8: what printable() would change.
bool hasControlCharacters(std::string_view text);

}  // namespace platform
