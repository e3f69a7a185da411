#include "core/PortableMath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/PortableMathTables.h"

// Everything here is IEEE double arithmetic that each build rounds the same: the project is
// compiled with -ffp-contract=off, so that no build fuses a multiplication and an addition
// that another rounds twice.

namespace corvane {

namespace {

namespace table = portable_math;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kSmallestNormalBits = 0x0010000000000000;
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << 52) - 1;

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

double FromBits(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

// Whether the bits are of a positive, normal, finite double.
bool PositiveNormal(std::uint64_t bits) {
  return bits - kSmallestNormalBits < kInfinityBits - kSmallestNormalBits;
}

// A number carried as hi + lo, lo far below hi, for more precision than one double holds.
struct Sum {
  double hi;
  double lo;
};

// a + b exactly (Dekker), when |a| >= |b| or a is 0.
Sum FastTwoSum(double a, double b) {
  const double hi = a + b;
  return {hi, b - (hi - a)};
}

// a as a high part of 26 bits and a low part of 26 and a sign (Veltkamp), so that a part times
// a double of 26 bits is exact.
Sum Split(double a) {
  const double scaled = 0x1.0000002p27 * a;  // 2^27 + 1
  const double hi = scaled - (scaled - a);
  return {hi, a - hi};
}

// a b exactly (Dekker), from products of the halves: no build may use a fused multiply-add,
// which only some have.
Sum TwoProduct(double a, double b) {
  const double hi = a * b;
  const Sum x = Split(a);
  const Sum y = Split(b);
  return {hi, ((x.hi * y.hi - hi) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// x^n for n = 2, 3 or 4 and 2^-200 <= x <= 2^200 (nothing overflows or underflows), from exact
// products rounded once, so correctly rounded, at a third of the cost of the general path.
double SmallIntegerPower(double x, double n) {
  const Sum square = TwoProduct(x, x);
  if (n == 2) return square.hi;
  if (n == 3) {
    const Sum cube = TwoProduct(square.hi, x);
    return cube.hi + (cube.lo + square.lo * x);
  }
  const Sum fourth = TwoProduct(square.hi, square.hi);
  return fourth.hi + (fourth.lo + 2 * square.hi * square.lo);
}

// e^(x + tail), |tail| <= 2^-8. With N = 2^kExpTableBits, x + tail = (k N + j) ln 2 / N + r,
// |r| <= ln 2 / 2N + |tail| < 2^-7, so e^(x + tail) = 2^k 2^(j/N) e^r: a table entry, scaled by
// the exponent, times a Taylor polynomial of degree 6 (its error is below 2^-61 for such r).
inline double ExpOfSum(double x, double tail) {
  const double size = std::fabs(x);
  constexpr double kUnscaledLimit = 704;  // beyond, 2^k itself may overflow or underflow
  if (!(size <= kUnscaledLimit)) {
    if (std::isnan(x)) return x + x;
    if (x > 709.8) return kInfinity;
    if (x < -745.2) return 0.0;
  }
  // The nearest integer n to x N / ln 2 lands in the low bits of the shifted sum.
  constexpr double kShift = 0x1.8p52;
  const double shifted = x * table::kInvLn2N + kShift;
  const auto n = static_cast<std::int64_t>(Bits(shifted) - Bits(kShift));
  const double nd = shifted - kShift;
  // nd kLn2HiN is exact and x - nd kLn2HiN too, the two being close.
  const double r = (x - nd * table::kLn2HiN) - nd * table::kLn2LoN + tail;
  const table::ExpEntry& entry = table::kExpTable[n & ((1 << table::kExpTableBits) - 1)];
  const double r2 = r * r;
  const double polynomial =
      r + r2 * (0.5 + r * (1.0 / 6)) + r2 * r2 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720));
  const double small = entry.tail + polynomial;
  const std::int64_t k = n >> table::kExpTableBits;
  const auto scaled = [&](std::int64_t exponent) {
    const double scale = FromBits(Bits(entry.value) + (static_cast<std::uint64_t>(exponent) << 52));
    return scale + scale * small;
  };
  if (size <= kUnscaledLimit) return scaled(k);
  // Near overflow or underflow: computed within range, then scaled by a power of two (which
  // rounds once more only for a result below the smallest normal double).
  if (k > 0) return scaled(k - 1009) * 0x1p1009;
  return scaled(k + 1022) * 0x1p-1022;
}

// Both logarithms reduce x alike. For the bits of a positive normal x (or of a subnormal one
// scaled by 2^52 with 52 taken off its exponent field): x = 2^k z with z in [kLogOffset, 2
// kLogOffset) (k = 0 near 1, so that nothing cancels there); z lies in one of the table's
// subintervals, of centre near c, and ln x = k ln 2 + ln c + ln(1 + r), r = z / c - 1,
// |r| <= 2^-8. r = r_hi + r_lo is exact: r_hi = z_hi / c - 1 for the high 21 bits z_hi of z, a
// multiple of 2^-34 of at most 26 bits, and r_lo = z_lo / c for the other 32. So
// k ln 2 + ln c + r_hi is exact in the high parts of the table (multiples of 2^-42 below 2^10),
// and so is r_hi^2.
struct LogReduction {
  Sum linear;  // k ln 2 + ln c + r but for the low parts of ln 2 and ln c
  double lowParts;
  double rHi;
  double rLo;
};

inline LogReduction ReduceForLog(std::uint64_t bits) {
  const std::uint64_t fromOffset = bits - table::kLogOffset;
  const table::LogEntry& entry = table::kLogTable[(fromOffset >> (52 - table::kLogTableBits)) &
                                                  ((1 << table::kLogTableBits) - 1)];
  const double k = static_cast<double>(static_cast<std::int64_t>(fromOffset) >> 52);
  const std::uint64_t zBits = bits - (fromOffset & (std::uint64_t{0xFFF} << 52));
  const double z = FromBits(zBits);
  const double zHi = FromBits((zBits + (std::uint64_t{1} << 31)) & (~std::uint64_t{0} << 32));
  const double rHi = zHi * entry.invC - 1.0;
  const double rLo = (z - zHi) * entry.invC;
  // r_lo is the smaller part (or added to 0).
  return {FastTwoSum(k * table::kLn2Hi + entry.logCHi + rHi, rLo), k * table::kLn2Lo + entry.logCLo,
          rHi, rLo};
}

// (ln(1 + r) - r + r^2 / 2) / r^3 from its Taylor series, to r^8 in ln(1 + r): what is left is
// below 2^-75 for |r| <= 2^-8.
double CubeFactor(double r, double r2) {
  return (1.0 / 3 - r * 0.25) + r2 * (0.2 - r * (1.0 / 6)) + r2 * r2 * (1.0 / 7 - r * 0.125);
}

// ln x, to about 2^-68 relative, as pow needs it: -r^2 / 2 to twice a double's precision, of
// which -r_hi^2 / 2 is exact and the rest -r_lo (r_hi + r_lo / 2).
Sum LogOfNormal(std::uint64_t bits) {
  const LogReduction x = ReduceForLog(bits);
  const Sum high = FastTwoSum(x.linear.hi, -0.5 * (x.rHi * x.rHi));
  const double r = x.rHi + x.rLo;
  const double r2 = r * r;
  return {high.hi, x.lowParts + x.linear.lo + high.lo - x.rLo * (x.rHi + 0.5 * x.rLo) +
                       r * r2 * CubeFactor(r, r2)};
}

// 0 when y is not an integer, 1 when it is an odd one, 2 when an even one.
int IntegerParity(std::uint64_t yBits) {
  const int exponent = static_cast<int>((yBits >> 52) & 0x7FF) - 0x3FF;
  if (exponent < 0) return (yBits << 1) == 0 ? 2 : 0;
  if (exponent > 52) return 2;
  const std::uint64_t mantissa = (yBits & kMantissaMask) | (std::uint64_t{1} << 52);
  const std::uint64_t unit = std::uint64_t{1} << (52 - exponent);
  if ((mantissa & (unit - 1)) != 0) return 0;
  return (mantissa & unit) != 0 ? 1 : 2;
}

}  // namespace

double Exp(double x) {
  return ExpOfSum(x, 0.0);
}

double Log(double x) {
  std::uint64_t bits = Bits(x);
  if (!PositiveNormal(bits)) {
    if (std::isnan(x)) return x + x;
    if (x == 0) return -kInfinity;
    if (x < 0) return std::numeric_limits<double>::quiet_NaN();
    if (x == kInfinity) return x;
    bits = Bits(x * 0x1p52) - (std::uint64_t{52} << 52);
  }
  // To a double's precision, -r^2 / 2 need not be exact: it is below 2^-8 of ln x.
  const LogReduction reduced = ReduceForLog(bits);
  const double r = reduced.rHi + reduced.rLo;
  const double r2 = r * r;
  return reduced.linear.hi +
         (reduced.lowParts + reduced.linear.lo + r2 * (r * CubeFactor(r, r2) - 0.5));
}

// x^y = e^(y ln x), ln x to about 2^-68 and y ln x to as much, so that the exponential's
// argument is good to about 2^-58 absolute even where |y ln x| is near 745.
double Pow(double x, double y) {
  std::uint64_t xBits = Bits(x);
  const std::uint64_t yBits = Bits(y);
  // 2^-64 <= |y| < 2^64 on the main path: beyond, y ln x is 0 or out of range.
  const std::uint64_t yExponent = (yBits >> 52) & 0x7FF;
  constexpr std::uint64_t kSmallY = 0x3FF - 64;
  constexpr std::uint64_t kLargeY = 0x3FF + 64;
  if (!PositiveNormal(xBits) || yExponent - kSmallY >= kLargeY - kSmallY) {
    if (y == 0 || x == 1) return 1.0;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (std::isinf(y)) {
      const double size = std::fabs(x);
      if (size == 1) return 1.0;
      return (size > 1) == (y > 0) ? kInfinity : 0.0;
    }
  }
  double sign = 1.0;
  if (!PositiveNormal(xBits)) {
    if (std::signbit(x)) {
      const int parity = IntegerParity(yBits);
      if (std::isfinite(x) && x != 0 && parity == 0) {
        return std::numeric_limits<double>::quiet_NaN();
      }
      if (parity == 1) sign = -1.0;
      x = -x;
    }
    if (x == 0) return sign * (y < 0 ? kInfinity : 0.0);
    if (x == kInfinity) return sign * (y < 0 ? 0.0 : kInfinity);
    xBits = PositiveNormal(Bits(x)) ? Bits(x) : Bits(x * 0x1p52) - (std::uint64_t{52} << 52);
  }
  if (yExponent >= kLargeY) {
    if (x == 1) return sign;
    return sign * ((x > 1) == (y > 0) ? kInfinity : 0.0);
  }
  if ((y == 2 || y == 3 || y == 4) && x >= 0x1p-200 && x <= 0x1p200) {
    return sign * SmallIntegerPower(x, y);
  }
  // y ln x = y_hi l_hi + (y_lo l_hi + y (ln x - l_hi)): l_hi is ln x to 26 bits and y_hi, y_lo
  // the halves of y, so that both products with l_hi are exact. The tail is below 2^-26 of the
  // whole and 2^-8 in all wherever the result neither overflows nor underflows (|y ln x| < 746):
  // below 2^-17 of ln x lies in its low part.
  const Sum ln = LogOfNormal(xBits);
  const double lnHi = FromBits(Bits(ln.hi) & (~std::uint64_t{0} << 27));
  const Sum halves = Split(y);
  return sign * ExpOfSum(halves.hi * lnHi, halves.lo * lnHi + y * ((ln.hi - lnHi) + ln.lo));
}

}  // namespace corvane
