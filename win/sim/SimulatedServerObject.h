#pragma once

#include <windows.h>

#include "win/shell/ComModule.h"

namespace corvane::win {

// A new object of the simulated reservoir server, counted by count while it lives; the same for
// the in-process DLL and the server process.
HRESULT CreateSimulatedServer(ModuleCount* count, REFIID riid, void** object);

}  // namespace corvane::win
