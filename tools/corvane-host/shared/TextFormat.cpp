#include "corvane-host/shared/TextFormat.h"

#include "core/Text.h"

namespace corvane::host {

std::string ErrorLine(std::string_view what) {
  return "corvane-host: " + TerminalText(what) + "\n";
}

}  // namespace corvane::host
