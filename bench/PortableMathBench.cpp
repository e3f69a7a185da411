// The cost of a call of core/PortableMath's exp, ln and pow beside the C library's, over
// arguments such as the simulated server's physics passes: exponents of the fluid correlations
// and relative permeabilities on pressures, saturations and reduced densities. Items per second
// are calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "core/PortableMath.h"

namespace {

constexpr std::size_t kArguments = 1024;

std::vector<double> Uniform(double from, double to, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(from, to);
  std::vector<double> values(kArguments);
  for (double& v : values) v = uniform(random);
  return values;
}

template <typename Function>
void Unary(benchmark::State& state, Function f, double from, double to) {
  const std::vector<double> xs = Uniform(from, to, 1);
  for (auto _ : state) {
    double sum = 0;
    for (const double x : xs) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kArguments));
}

void BM_ExpLibrary(benchmark::State& state) {
  Unary(
      state, [](double x) { return std::exp(x); }, -20, 5);
}
void BM_ExpPortable(benchmark::State& state) {
  Unary(
      state, [](double x) { return corvane::Exp(x); }, -20, 5);
}
void BM_LogLibrary(benchmark::State& state) {
  Unary(
      state, [](double x) { return std::log(x); }, 1e-3, 1e4);
}
void BM_LogPortable(benchmark::State& state) {
  Unary(
      state, [](double x) { return corvane::Log(x); }, 1e-3, 1e4);
}
BENCHMARK(BM_ExpLibrary);
BENCHMARK(BM_ExpPortable);
BENCHMARK(BM_LogLibrary);
BENCHMARK(BM_LogPortable);

template <typename Function>
void Binary(benchmark::State& state, Function f) {
  const std::vector<double> xs = Uniform(1e-3, 1e4, 2);
  const std::vector<double> ys = Uniform(-2, 5, 3);
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < kArguments; ++i) sum += f(xs[i], ys[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kArguments));
}

void BM_PowLibrary(benchmark::State& state) {
  Binary(state, [](double x, double y) { return std::pow(x, y); });
}
void BM_PowPortable(benchmark::State& state) {
  Binary(state, [](double x, double y) { return corvane::Pow(x, y); });
}
BENCHMARK(BM_PowLibrary);
BENCHMARK(BM_PowPortable);

}  // namespace
