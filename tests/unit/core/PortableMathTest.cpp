#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "core/PortableMath.h"

namespace corvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMin = std::numeric_limits<double>::min();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

// Doubles between a and b, for finite ones of the same sign; 0 for NaN and NaN.
std::uint64_t UnitsApart(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return 0;
  if (std::isnan(a) || std::isnan(b) || std::signbit(a) != std::signbit(b)) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  const auto x = std::bit_cast<std::uint64_t>(a);
  const auto y = std::bit_cast<std::uint64_t>(b);
  return x > y ? x - y : y - x;
}

// The C library's answers are themselves within about half a unit of the true value, as ours
// are: the two differ by at most one unit in the last place.
constexpr std::uint64_t kUnitsFromTheLibrary = 1;

std::string Args(double x, double y) {
  char text[80];
  std::snprintf(text, sizeof text, "(%a, %a)", x, y);
  return text;
}

// Arguments spread over [from, to], on a linear scale or, with logScale, over its exponents.
struct Range {
  double from;
  double to;
  bool logScale;
};

double Draw(std::mt19937_64& random, const Range& range) {
  std::uniform_real_distribution<double> uniform(range.from, range.to);
  return range.logScale ? std::exp2(uniform(random)) : uniform(random);
}

TEST(PortableMath, ExpAndLogAgreeWithTheCLibraryOverTheirRanges) {
  const struct {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    Range range;
  } cases[] = {
      {"exp near 0", Exp, std::exp, {-1e-3, 1e-3, false}},
      {"exp", Exp, std::exp, {-30, 30, false}},
      {"exp to overflow", Exp, std::exp, {-708, 709.78, false}},
      {"exp to subnormal results", Exp, std::exp, {-745, -708, false}},
      {"log near 1", Log, std::log, {1 - 1e-2, 1 + 1e-2, false}},
      {"log very near 1", Log, std::log, {1 - 1e-9, 1 + 1e-9, false}},
      {"log", Log, std::log, {-1022, 1024, true}},
      {"log of subnormals", Log, std::log, {-1074, -1022, true}},
  };
  std::mt19937_64 random(20261229);
  for (const auto& c : cases) {
    for (int i = 0; i < 200000; ++i) {
      const double x = Draw(random, c.range);
      const double ours = c.ours(x);
      ASSERT_LE(UnitsApart(ours, c.library(x)), kUnitsFromTheLibrary)
          << c.name << Args(x, 0) << " gives " << ours;
    }
  }
}

TEST(PortableMath, PowAgreesWithTheCLibraryOverItsRange) {
  // How y is drawn from its range: as it comes, rounded to an integer, or divided by ln x (so
  // that the range is that of y ln x, out to overflow and underflow).
  enum class Exponent { AsDrawn, Integer, OverLnX };
  const struct {
    const char* name;
    Range x;
    Range y;
    Exponent exponent;
  } cases[] = {
      {"the physics' bases and exponents", {1e-3, 1e4, false}, {-2, 5, false}, Exponent::AsDrawn},
      {"powers of ten", {10, 10, false}, {-300, 300, false}, Exponent::AsDrawn},
      {"bases from 2^-1000 to 2^1000", {-1000, 1000, true}, {-4, 4, false}, Exponent::AsDrawn},
      {"integer exponents", {1e-3, 1e3, false}, {-40, 40, false}, Exponent::Integer},
      {"negative bases", {-1e3, -1e-3, false}, {-40, 40, false}, Exponent::Integer},
      {"squares, cubes and fourth powers", {-250, 250, true}, {2, 4, false}, Exponent::Integer},
      {"bases near 1", {1 - 1e-6, 1 + 1e-6, false}, {-1e8, 1e8, false}, Exponent::AsDrawn},
      {"bases near 1, results out to overflow and underflow",
       {0.99, 1.02, false},
       {-745, 709, false},
       Exponent::OverLnX},
      {"results near overflow and underflow",
       {1e-3, 1e3, false},
       {-100, 100, false},
       Exponent::AsDrawn},
      {"subnormal bases", {-1074, -1022, true}, {-0.9, 0.9, false}, Exponent::AsDrawn},
  };
  std::mt19937_64 random(1229);
  for (const auto& c : cases) {
    for (int i = 0; i < 200000; ++i) {
      const double x = Draw(random, c.x);
      double y = Draw(random, c.y);
      if (c.exponent == Exponent::Integer) y = std::round(y);
      if (c.exponent == Exponent::OverLnX) y /= std::log(x);
      const double library = std::pow(x, y);
      if (library != 0 && std::fabs(library) < kMin) continue;  // below the normal numbers
      const double ours = Pow(x, y);
      ASSERT_LE(UnitsApart(ours, library), kUnitsFromTheLibrary)
          << c.name << Args(x, y) << " gives " << ours;
    }
  }
}

// What the C library answers for x: the same bits where that is 0, an infinity, a NaN or 1 (the
// special cases, overflow and underflow), within kUnitsFromTheLibrary otherwise.
testing::AssertionResult AsTheLibrary(double ours, double library) {
  const bool special =
      library == 0 || std::isinf(library) || std::isnan(library) || std::fabs(library) == 1;
  const std::uint64_t apart = UnitsApart(ours, library);
  if (apart <= (special ? 0 : kUnitsFromTheLibrary)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << ours << " where the C library gives " << library;
}

TEST(PortableMath, SpecialArgumentsGiveWhatTheCLibraryGives) {
  const double exps[] = {0.0,     -0.0, kInf,   -kInf,  kNaN,  709.782712893384,
                         709.79,  710,  -745.1, -745.2, -1000, 1e-300,
                         -1e-300, kMin, -kMin,  kTiny,  -kTiny};
  for (const double x : exps) EXPECT_TRUE(AsTheLibrary(Exp(x), std::exp(x))) << Args(x, 0);
  const double logs[] = {0.0, -0.0, kInf,  -kInf, kNaN,   -1,
                         1,   2,    kTiny, kMin,  1e-310, std::numeric_limits<double>::max()};
  for (const double x : logs) EXPECT_TRUE(AsTheLibrary(Log(x), std::log(x))) << Args(x, 0);
  const double bases[] = {0.0, -0.0, 1, -1, 0.5, -0.5, 2, -2, kInf, -kInf, kNaN, kTiny, -kTiny};
  const double exponents[] = {0.0,   -0.0,   1,    -1,    2,    -2,   3,    -3,    0.5,  -0.5,
                              1e300, -1e300, kInf, -kInf, kNaN, 1e19, 2049, -1075, kTiny};
  for (const double x : bases) {
    for (const double y : exponents) {
      EXPECT_TRUE(AsTheLibrary(Pow(x, y), std::pow(x, y))) << Args(x, y);
    }
  }
}

TEST(PortableMath, ExactResultsAreExact) {
  EXPECT_EQ(Exp(0.0), 1.0);
  EXPECT_EQ(Log(1.0), 0.0);
  EXPECT_FALSE(std::signbit(Log(1.0)));
  for (int n = -1074; n <= 1023; ++n) {
    EXPECT_EQ(Pow(2.0, n), std::ldexp(1.0, n)) << n;
    EXPECT_EQ(Pow(0.5, -n), std::ldexp(1.0, n)) << n;
  }
  double power = 1;
  for (int n = 0; n <= 22; ++n, power *= 10) EXPECT_EQ(Pow(10.0, n), power) << n;
  for (int base = -20; base <= 20; ++base) {
    double exact = 1;
    for (int n = 0; n <= 8; ++n, exact *= base) EXPECT_EQ(Pow(base, n), exact) << base << "^" << n;
  }
}

TEST(PortableMath, SquaresCubesAndFourthPowersAreCorrectlyRounded) {
  // m^n of an integer m of up to 31 bits is exact in 128 bits, and converting it to double
  // rounds it once, to nearest.
  __extension__ using Wide = unsigned __int128;
  std::mt19937_64 random(31);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t m = (random() >> 33) | 1;
    Wide exact = static_cast<Wide>(m) * m;
    for (int n = 2; n <= 4; ++n, exact *= m) {
      ASSERT_EQ(Pow(static_cast<double>(m), n), static_cast<double>(exact)) << m << "^" << n;
    }
  }
}

TEST(PortableMath, SmallPowersMatchMultiplicationAndRoots) {
  // y = 1 gives x itself; y = 0.5 and y = -1 the correctly rounded sqrt(x) and 1 / x to within
  // a unit.
  std::mt19937_64 random(7);
  const Range any{-1074, 1023, true};
  for (int i = 0; i < 200000; ++i) {
    const double x = Draw(random, any);
    ASSERT_EQ(Pow(x, 1), x) << Args(x, 1);
    ASSERT_EQ(Pow(-x, 1), -x) << Args(-x, 1);
    ASSERT_LE(UnitsApart(Pow(x, 0.5), std::sqrt(x)), 1u) << Args(x, 0.5);
    if (x < 1e307) {
      ASSERT_LE(UnitsApart(Pow(x, -1), 1 / x), 1u) << Args(x, -1);
    }
  }
}

}  // namespace
}  // namespace corvane
