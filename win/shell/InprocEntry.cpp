// The entry points every in-process server DLL of the project has, each handed to the DLL's
// InprocModule. Built into each DLL, not into the shared library.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>

#include "win/shell/ComModule.h"

using corvane::win::ThisModule;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ThisModule().Attach(instance);
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return ThisModule().GetClassObject(clsid, riid, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return ThisModule().CanUnloadNow();
}
