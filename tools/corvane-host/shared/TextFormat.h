#pragma once

#include <string>
#include <string_view>

namespace corvane::host {

// The line the tool writes for an error: "corvane-host: " and what, shown as TerminalText.
// Errors about a file say "FILE:LINE: what" or "FILE: what".
std::string ErrorLine(std::string_view what);

}  // namespace corvane::host
