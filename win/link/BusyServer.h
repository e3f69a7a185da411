#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace corvane::win {

// A server that is busy (in a modal loop, or serving another client) rejects a call with
// RPC_E_CALL_REJECTED or RPC_E_SERVERCALL_RETRYLATER. An in-process link cannot register a
// message filter on its host's thread, so the client makes the call again itself, after these
// pauses in turn: 0.1, 0.2, 0.4, 0.8, 1.6, 3.2 s, then 5 s four times and a last 3.7 s, 30 s in
// all (12 tries). A call still rejected after that fails with the rejection, as with no retry.
inline constexpr DWORD kBusyPausesMs[] = {100,  200,  400,  800,  1600, 3200,
                                          5000, 5000, 5000, 5000, 3700};

static_assert([] {
  DWORD total = 0;
  for (const DWORD ms : kBusyPausesMs) total += ms;
  return total == 30000;
}());

bool MeansServerBusy(HRESULT hr);

// How the client waits between tries; tests pass one that does not sleep.
using BusyPause = std::function<void(DWORD milliseconds)>;
void SleepPause(DWORD milliseconds);

// Makes call, and again after each pause while it answers busy; its last HRESULT. waitedMs
// receives the time paused.
HRESULT CallWhileBusy(const std::function<HRESULT()>& call, const BusyPause& pause,
                      DWORD& waitedMs);

// The INFORMATION message of a call that went through only after more than 1 s of pauses; empty
// for one that did not wait that long.
std::string BusyNote(DWORD waitedMs);

}  // namespace corvane::win
