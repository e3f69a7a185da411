#include "win/link/BusyServer.h"

#include <cstdio>

namespace corvane::win {

bool MeansServerBusy(HRESULT hr) {
  return hr == RPC_E_CALL_REJECTED || hr == RPC_E_SERVERCALL_RETRYLATER;
}

void SleepPause(DWORD milliseconds) {
  Sleep(milliseconds);
}

HRESULT CallWhileBusy(const std::function<HRESULT()>& call, const BusyPause& pause,
                      DWORD& waitedMs) {
  waitedMs = 0;
  HRESULT hr = call();
  for (const DWORD ms : kBusyPausesMs) {
    if (!MeansServerBusy(hr)) break;
    pause(ms);
    waitedMs += ms;
    hr = call();
  }
  return hr;
}

std::string BusyNote(DWORD waitedMs) {
  if (waitedMs <= 1000) return {};
  char text[128];
  std::snprintf(text, sizeof text,
                "INFO  : The MBAL server was busy; the call went through after %.1f s.",
                waitedMs / 1000.0);
  return text;
}

}  // namespace corvane::win
