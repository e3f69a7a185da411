#!/usr/bin/env python3
"""Writes src/core/PortableMathTables.h, the constants of src/core/PortableMath.cpp, from values
computed to 60 decimal digits (Python's decimal module) and rounded once to double:
    scripts/portable-math-tables.py > src/core/PortableMathTables.h
The tables are data, so that every build reads the same bits and none computes them."""
import decimal
import struct

D = decimal.Decimal
decimal.getcontext().prec = 60
LN2 = D(2).ln()

EXP_BITS = 7  # 2^EXP_BITS entries of 2^(j / 2^EXP_BITS)
LOG_BITS = 7  # 2^LOG_BITS subintervals of [LOG_OFFSET, 2 LOG_OFFSET)
# 1 - 2^-9 less 74 subintervals: one subinterval is [1 - 2^-9, 1 + 2^-8), where the reduction is
# by 1 exactly, and the others start near 1/sqrt(2).
LOG_OFFSET = 0x3FEFF00000000000 - 74 * (1 << (52 - LOG_BITS))


def bits_to_double(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def double_to_bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def rounded(value, significant_bits):
    """value (a Decimal) rounded to a double of at most significant_bits significant bits."""
    exponent = value.adjusted() * 10 // 3  # a first guess of the binary exponent, then exact
    while D(2) ** exponent > abs(value):
        exponent -= 1
    while D(2) ** (exponent + 1) <= abs(value):
        exponent += 1
    unit = D(2) ** (exponent - significant_bits + 1)
    return float((value / unit).to_integral_value(decimal.ROUND_HALF_EVEN) * unit)


def multiple_of(value, unit):
    """value (a Decimal) rounded to the nearest multiple of unit."""
    return float((value / unit).to_integral_value(decimal.ROUND_HALF_EVEN) * unit)


def hexf(value):
    return value.hex() if value != 0 else "0.0"


def main():
    lines = [
        "#pragma once",
        "",
        "// Written by scripts/portable-math-tables.py; do not edit.",
        "",
        "#include <cstdint>",
        "",
        "namespace corvane::portable_math {",
        "",
        f"inline constexpr int kExpTableBits = {EXP_BITS};",
        f"inline constexpr int kLogTableBits = {LOG_BITS};",
        f"inline constexpr std::uint64_t kLogOffset = 0x{LOG_OFFSET:016X};",
        "",
    ]
    n = 1 << EXP_BITS
    ln2_hi = rounded(LN2, 42)
    ln2_hi_n = rounded(LN2 / n, 35)
    constants = [
        ("kLn2Hi", ln2_hi, "ln 2 to 42 bits: k kLn2Hi is exact for every exponent k"),
        ("kLn2Lo", float(LN2 - D(ln2_hi)), "ln 2 - kLn2Hi"),
        ("kInvLn2N", float(n / LN2), "2^kExpTableBits / ln 2"),
        ("kLn2HiN", ln2_hi_n, "ln 2 / 2^kExpTableBits to 35 bits: exact times any |n| < 2^18"),
        ("kLn2LoN", float(LN2 / n - D(ln2_hi_n)), "ln 2 / 2^kExpTableBits - kLn2HiN"),
    ]
    for name, value, why in constants:
        lines += [f"// {why}", f"inline constexpr double {name} = {hexf(value)};"]
    lines += [
        "",
        "// 2^(j / 2^kExpTableBits): the double nearest, and what is left over relative to it.",
        "struct ExpEntry {",
        "  double value;",
        "  double tail;",
        "};",
        "inline constexpr ExpEntry kExpTable[] = {",
    ]
    for j in range(n):
        exact = (LN2 * j / n).exp()
        value = float(exact)
        tail = float((exact - D(value)) / D(value))
        lines.append(f"    {{{hexf(value)}, {hexf(tail)}}},")
    lines += [
        "};",
        "",
        "// Per subinterval of [kLogOffset, 2 kLogOffset): 1/c with at most 14 significant bits, so",
        "// that z 1/c is exact for a z of 21 and the low part of z 1/c for one of 32; and",
        "// ln c = -ln(1/c) as a multiple of 2^-42 (as k kLn2Hi is) and what is left of it.",
        "struct LogEntry {",
        "  double invC;",
        "  double logCHi;",
        "  double logCLo;",
        "};",
        "inline constexpr LogEntry kLogTable[] = {",
    ]
    step = 1 << (52 - LOG_BITS)
    for i in range(1 << LOG_BITS):
        first = bits_to_double(LOG_OFFSET + i * step)
        last = bits_to_double(LOG_OFFSET + (i + 1) * step - 1)
        if first <= 1.0 <= last:
            inv_c = 1.0
        else:
            inv_c = rounded(D(2) / (D(first) + D(last)), 14)
        log_c = -D(inv_c).ln()
        hi = multiple_of(log_c, D(2) ** -42)
        lo = float(log_c - D(hi))
        lines.append(f"    {{{hexf(inv_c)}, {hexf(hi)}, {hexf(lo)}}},")
    lines += ["};", "", "}  // namespace corvane::portable_math"]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
