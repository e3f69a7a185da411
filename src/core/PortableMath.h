#pragma once

namespace corvane {

// exp, ln and pow that give the same bits on every build. The C libraries' functions differ in
// their last bits from one platform to the next (glibc, and each of mingw-w64's 32- and 64-bit
// run times), and so would every number computed from them; these use only IEEE double
// addition, subtraction, multiplication and division, which round alike everywhere, and
// constant tables. Each is within about half a unit in the last place of the true value (a
// little more for results below the smallest normal double), and each answers the C library's
// special cases as it does: infinities, NaNs, zeros of either sign, negative arguments,
// overflow to infinity and underflow to 0.
double Exp(double x);
double Log(double x);
double Pow(double x, double y);

}  // namespace corvane
