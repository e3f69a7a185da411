// The calls a host makes into Corvane.dll: early-bound through the interface, late-bound through
// IDispatch::Invoke with typed references (as compiled clients pass them) and with references
// to variants (as script hosts pass them), each with a short and a long property name, and the
// two names timed in turn in each form; a long string value set and got early-bound; and
// GetIDsOfNames. Windows only:
//   DllCallBench [--benchmark_...] [PATH\Corvane.dll]
// The DLL is loaded from the given path (by default beside this program, where the build copies
// it) and its class object is asked for directly, so no registration is needed. Each measure is
// timed by the wall clock, which also decides the iterations: under Wine the thread CPU clock
// moves in steps of 10 ms.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <benchmark/benchmark.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Corvane_h.h"
#include "win/shell/ComHandles.h"

namespace {

using corvane::win::Bstr;
using corvane::win::ComPtr;

// The object every measure calls, made once in main.
_CorvaneInterface* link = nullptr;

// A short name fits a string's own small buffer; a long one (over 15 characters) does not.
constexpr const char* kShortName = "ABORTLEVEL";
constexpr const char* kLongName = "TOTALNUMOFMBALLAYERS";
// A value longer than a string's small buffer.
constexpr const char* kLongValueName = "MBALMODELNAME";
constexpr const char* kLongValue = "C:\\Models\\Field\\North Sea Area\\Reservoir model 2.mbi";

std::wstring BesideThisProgram(const wchar_t* file) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + file;
}

std::wstring WideFromAnsi(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(length > 0 ? length : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

ComPtr<_CorvaneInterface> LoadLink(const std::wstring& dllPath) {
  ComPtr<_CorvaneInterface> made;
  HMODULE module = LoadLibraryW(dllPath.c_str());
  if (module == nullptr) return made;
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  if (getClassObject != nullptr &&
      SUCCEEDED(getClassObject(CLSID_CorvaneInterface, IID_IClassFactory, factory.PutVoid()))) {
    factory->CreateInstance(nullptr, IID__CorvaneInterface, made.PutVoid());
  }
  return made;
}

// Runs call once untimed, which must succeed, then once per iteration.
template <typename Call>
void Time(benchmark::State& state, Call call) {
  const HRESULT first = call();
  if (FAILED(first)) {
    char message[64];
    std::snprintf(message, sizeof message, "the call failed: 0x%08lx",
                  static_cast<unsigned long>(first));
    state.SkipWithError(message);
  }
  for (auto _ : state) benchmark::DoNotOptimize(call());
}

// One property call in each of the three forms a host makes it, with the name given.
class EarlyBound {
 public:
  explicit EarlyBound(const char* name) : id_(name) {}
  HRESULT operator()() {
    return link->CorvaneGetPropertyNum(&num_, id_.InOut(), &idNum_, &number_);
  }

 private:
  short num_ = 0;
  short idNum_ = 0;
  double number_ = 0;
  Bstr id_;
};

HRESULT InvokeGetPropertyNum(DISPPARAMS& params) {
  return link->Invoke(DISPID_CorvaneGetPropertyNum, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                      &params, nullptr, nullptr, nullptr);
}

// The arguments as typed references, the last one first.
class LateBoundTyped {
 public:
  explicit LateBoundTyped(const char* name) : id_(name) {
    for (VARIANT& v : typed_) VariantInit(&v);
    typed_[3].vt = VT_BYREF | VT_I2, typed_[3].piVal = &num_;
    typed_[2].vt = VT_BYREF | VT_BSTR, typed_[2].pbstrVal = id_.InOut();
    typed_[1].vt = VT_BYREF | VT_I2, typed_[1].piVal = &idNum_;
    typed_[0].vt = VT_BYREF | VT_R8, typed_[0].pdblVal = &number_;
  }
  LateBoundTyped(const LateBoundTyped&) = delete;
  LateBoundTyped& operator=(const LateBoundTyped&) = delete;
  HRESULT operator()() { return InvokeGetPropertyNum(params_); }

 private:
  short num_ = 0;
  short idNum_ = 0;
  double number_ = 0;
  Bstr id_;
  VARIANT typed_[4];
  DISPPARAMS params_{typed_, nullptr, 4, 0};
};

// The arguments as references to variants holding them (VT_BYREF | VT_VARIANT), the last one
// first.
class LateBoundVariant {
 public:
  explicit LateBoundVariant(const char* name) {
    for (VARIANT& v : values_) VariantInit(&v);
    values_[0].vt = VT_I2;
    values_[1].vt = VT_BSTR, values_[1].bstrVal = corvane::win::BstrFromUtf8(name);
    values_[2].vt = VT_I2;
    values_[3].vt = VT_R8;
    for (int i = 0; i < 4; ++i) {
      VariantInit(&refs_[3 - i]);
      refs_[3 - i].vt = VT_BYREF | VT_VARIANT;
      refs_[3 - i].pvarVal = &values_[i];
    }
  }
  ~LateBoundVariant() {
    for (VARIANT& v : values_) VariantClear(&v);
  }
  LateBoundVariant(const LateBoundVariant&) = delete;
  LateBoundVariant& operator=(const LateBoundVariant&) = delete;
  HRESULT operator()() { return InvokeGetPropertyNum(params_); }

 private:
  VARIANT values_[4];
  VARIANT refs_[4];
  DISPPARAMS params_{refs_, nullptr, 4, 0};
};

template <typename Form>
void TimeForm(benchmark::State& state, const char* name) {
  Form call(name);
  Time(state, [&] { return call(); });
}
void BM_EarlyBound(benchmark::State& state, const char* name) {
  TimeForm<EarlyBound>(state, name);
}
void BM_LateBoundTyped(benchmark::State& state, const char* name) {
  TimeForm<LateBoundTyped>(state, name);
}
void BM_LateBoundVariant(benchmark::State& state, const char* name) {
  TimeForm<LateBoundVariant>(state, name);
}

// The long name against the short one in the same form, paired: batches of calls with each
// name in turn, the order swapped every iteration, so that whatever slows the machine for a
// while slows both names alike. Reports each name's time per call and their ratio.
template <typename Form>
void BM_LongAgainstShortName(benchmark::State& state) {
  Form longCall(kLongName);
  Form shortCall(kShortName);
  if (FAILED(longCall()) || FAILED(shortCall())) state.SkipWithError("a call failed");
  constexpr int kBatch = 256;
  LONGLONG ticks[2] = {0, 0};  // the long name's, the short name's
  std::int64_t iterations = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = (turn + iterations) % 2;
      LARGE_INTEGER start;
      LARGE_INTEGER end;
      QueryPerformanceCounter(&start);
      for (int i = 0; i < kBatch; ++i) {
        benchmark::DoNotOptimize(which == 0 ? longCall() : shortCall());
      }
      QueryPerformanceCounter(&end);
      ticks[which] += end.QuadPart - start.QuadPart;
    }
    ++iterations;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const double nsPerTick = 1e9 / static_cast<double>(frequency.QuadPart);
  const double calls = static_cast<double>(iterations) * kBatch;
  state.counters["long_ns"] = static_cast<double>(ticks[0]) * nsPerTick / calls;
  state.counters["short_ns"] = static_cast<double>(ticks[1]) * nsPerTick / calls;
  state.counters["long_over_short"] = static_cast<double>(ticks[0]) / static_cast<double>(ticks[1]);
}

void BM_SetLongString(benchmark::State& state) {
  short num = 0;
  short idNum = 0;
  Bstr id(kLongValueName);
  Bstr value(kLongValue);
  Time(state,
       [&] { return link->CorvaneSetPropertyString(&num, id.InOut(), &idNum, value.InOut()); });
}

// The value is set first and the host's string holds it already, as when a host reads the same
// property again.
void BM_GetLongString(benchmark::State& state) {
  short num = 0;
  short idNum = 0;
  Bstr id(kLongValueName);
  Bstr value(kLongValue);
  Bstr got;
  if (FAILED(link->CorvaneSetPropertyString(&num, id.InOut(), &idNum, value.InOut())) ||
      FAILED(link->CorvaneGetPropertyString(&num, id.InOut(), &idNum, got.Put())) ||
      got.Utf8() != kLongValue) {
    state.SkipWithError("the long value does not come back");
  }
  Time(state,
       [&] { return link->CorvaneGetPropertyString(&num, id.InOut(), &idNum, got.InOut()); });
}

void BM_GetIDsOfNames(benchmark::State& state) {
  LPOLESTR name = const_cast<LPOLESTR>(L"CorvaneGetPropertyNum");
  DISPID found = 0;
  Time(state, [&] { return link->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &found); });
  if (found != DISPID_CorvaneGetPropertyNum) state.SkipWithError("the name has another DISPID");
}

BENCHMARK_CAPTURE(BM_EarlyBound, short_name, kShortName)->UseRealTime();
BENCHMARK_CAPTURE(BM_EarlyBound, long_name, kLongName)->UseRealTime();
BENCHMARK_CAPTURE(BM_LateBoundTyped, short_name, kShortName)->UseRealTime();
BENCHMARK_CAPTURE(BM_LateBoundTyped, long_name, kLongName)->UseRealTime();
BENCHMARK_CAPTURE(BM_LateBoundVariant, short_name, kShortName)->UseRealTime();
BENCHMARK_CAPTURE(BM_LateBoundVariant, long_name, kLongName)->UseRealTime();
BENCHMARK_TEMPLATE(BM_LongAgainstShortName, EarlyBound);
BENCHMARK_TEMPLATE(BM_LongAgainstShortName, LateBoundTyped);
BENCHMARK_TEMPLATE(BM_LongAgainstShortName, LateBoundVariant);
BENCHMARK(BM_SetLongString)->UseRealTime();
BENCHMARK(BM_GetLongString)->UseRealTime();
BENCHMARK(BM_GetIDsOfNames)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The measures' repetitions run interleaved in random order unless the command line says
  // otherwise, so that no measure's cost hides behind the names timed before it.
  std::vector<char*> args(argv, argv + argc);
  char interleaved[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleaved);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (argc > 2) {
    std::fprintf(stderr, "usage: DllCallBench [--benchmark_...] [PATH\\Corvane.dll]\n");
    return 2;
  }
  const std::wstring dllPath = argc > 1 ? WideFromAnsi(argv[1]) : BesideThisProgram(L"Corvane.dll");
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int status = 0;
  {
    ComPtr<_CorvaneInterface> made = LoadLink(dllPath);
    if (made) {
      link = made.Get();
      // Untimed calls first, with both names: the first measure would otherwise pay for the
      // clock and caches settling, and the short name for nothing the long one needs.
      short num = 0;
      short idNum = 0;
      double number = 0;
      Bstr shortId(kShortName);
      Bstr longId(kLongName);
      const ULONGLONG until = GetTickCount64() + 300;
      while (GetTickCount64() < until) {
        link->CorvaneGetPropertyNum(&num, shortId.InOut(), &idNum, &number);
        link->CorvaneGetPropertyNum(&num, longId.InOut(), &idNum, &number);
      }
      benchmark::RunSpecifiedBenchmarks();
      link = nullptr;
    } else {
      std::fprintf(stderr, "cannot load Corvane.CorvaneInterface from the DLL\n");
      status = 1;
    }
  }
  benchmark::Shutdown();
  CoUninitialize();
  return status;
}
