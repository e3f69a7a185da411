#pragma once

#include "core/SectionedText.h"
#include "sim/ModelFile.h"

namespace corvane::sim {

// Reads a [tank NAME] section, with the PVT table it names found by loader; throws TextError
// with the line of what cannot be used.
TankDefinition ReadTank(const TextSection& s, const FileLoader& loader);

}  // namespace corvane::sim
