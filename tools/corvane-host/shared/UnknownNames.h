#pragma once

#include <memory>
#include <ostream>

#include "corvane-host/shared/LinkDoor.h"

namespace corvane::host {

// The door of --trace: the calls pass to inner unchanged; one whose name matches no row of its
// method's table is marked on out first, as "# no property named "NAME" for METHOD".
std::unique_ptr<LinkDoor> MarkingUnknownNames(std::unique_ptr<LinkDoor> inner, std::ostream& out);

}  // namespace corvane::host
