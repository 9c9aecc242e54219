#!/usr/bin/env python3
"""Writes the reference table of exact fraction arithmetic that the rule
runtime's tests read (tests/rules/rational_reference.txt).

Values come from Python's fractions module. Whether a result is valid follows
the runtime's rule for 64-bit numbers with 128-bit intermediates: the
unreduced numerator and denominator of each operation must fit into signed
64 bits. Run it again after changing the operand pool; the output is stable
for a given seed.

Line formats (numbers in decimal, fields separated by one blank):
  pair an ad bn bd cmp ADD SUB MUL DIV
      cmp is -1, 0 or 1 (a < b, a = b, a > b); each result is "rn/rd", or
      "x" when the runtime must give the invalid value
  round an ad k mode RESULT text
      RESULT as above; text is the output with k places, "-" when invalid
"""
import math
import random
import sys
from fractions import Fraction

MAX = 2**63 - 1
MIN = -2**63


def fits(v):
    return MIN <= v <= MAX


def sgcd(a, b):
    # The runtime counts the divisor of a zero argument as 0 (no reduction).
    if a == 0 or b == 0:
        return 0
    return math.gcd(a, b)


def add_sub(a, b, sign):
    if a.denominator == b.denominator:
        z = a.numerator + sign * b.numerator
        valid = fits(z)
    else:
        g = math.gcd(a.denominator, b.denominator)
        a1 = a.denominator // g
        b1 = b.denominator // g
        z = a.numerator * b1 + sign * b.numerator * a1
        n = a1 * b.denominator
        valid = fits(z) and n <= MAX
    return valid, a + sign * b


def mul(a, b):
    za, na, zb, nb = a.numerator, a.denominator, b.numerator, b.denominator
    if nb != 1:
        g = sgcd(abs(za), nb)
        if g > 1:
            za //= g
            nb //= g
    if na != 1:
        g = sgcd(abs(zb), na)
        if g > 1:
            zb //= g
            na //= g
    z = za * zb
    n = na * nb
    return fits(z) and n <= MAX, a * b


def div(a, b):
    if b == 0:
        return False, None
    za, na, zb, nb = a.numerator, a.denominator, b.numerator, b.denominator
    if zb != 1:
        g = sgcd(abs(za), abs(zb))
        if g > 1:
            za = za // g if za >= 0 else -((-za) // g)
            zb = zb // g if zb >= 0 else -((-zb) // g)
    if na != 1:
        g = sgcd(nb, na)
        if g > 1:
            nb //= g
            na //= g
    z = za * nb
    n = na * zb
    if n < 0:
        z, n = -z, -n
    return fits(z) and fits(n), a / b


def round_frac(x, k, mode):
    p = 10**k
    if mode == 1:
        q = math.ceil(x * p)
    elif mode == 2:
        q = math.floor(x * p)
    else:
        m = math.floor(abs(x) * p + Fraction(1, 2))
        q = m if x >= 0 else -m
    return fits(q), Fraction(q, p)


def text(v, k):
    neg = v < 0
    m = abs(v)
    whole = m.numerator // m.denominator
    s = ("-" if neg else "") + str(whole)
    if k:
        frac = (m - whole) * 10**k
        s += "," + str(int(frac)).rjust(k, "0")
    return s


def pool(rng):
    specials = [
        Fraction(0), Fraction(1), Fraction(-1), Fraction(1, 3), Fraction(1, 6), Fraction(1, 2),
        Fraction(-3, 8), Fraction(3, 4), Fraction(7, 2), Fraction(-7, 2), Fraction(5, 2), Fraction(-5, 2),
        Fraction(21, 10), Fraction(-21, 10), Fraction(29, 10), Fraction(1, 200), Fraction(-1, 200),
        Fraction(201, 200), Fraction(2050), Fraction(19, 100),
        Fraction(MAX), Fraction(MIN), Fraction(MAX - 1), Fraction(MIN + 1), Fraction(-MAX),
        Fraction(2**62), Fraction(-2**62), Fraction(2**32 + 1), Fraction(2**31), Fraction(-2**31),
        Fraction(1, MAX), Fraction(-1, MAX), Fraction(MAX, 2**62), Fraction(MIN, MAX),
        Fraction(1, 2**62), Fraction(3, 2**62), Fraction(10**18), Fraction(1, 10**18),
        Fraction(MAX // 3, 7), Fraction(4611686018427387847, 3), Fraction(1, 4611686018427387847),
        Fraction(999999999999999989, 1000000007), Fraction(3**39), Fraction(1, 3**39),
        Fraction(123456789012345678, 100), Fraction(-987654321098765432, 1000),
    ]
    values = list(specials)
    while len(values) < 160:
        bits_n = rng.randint(1, 63)
        bits_d = rng.choice([1, 1, 2, 7, 16, 31, 40, 62, 63])
        n = rng.randint(-(2**bits_n - 1), 2**bits_n - 1)
        if bits_n == 63 and rng.random() < 0.1:
            n = MIN
        d = rng.randint(1, max(1, 2**bits_d - 1))
        f = Fraction(n, d)
        if fits(f.numerator) and f.denominator <= MAX:
            values.append(f)
    return values


def main():
    rng = random.Random(20190331)
    values = pool(rng)
    lines = []
    pairs = [(a, b) for a in values[:46] for b in values[:46]]
    pairs += [(rng.choice(values), rng.choice(values)) for _ in range(600)]
    for a, b in pairs:
        fields = [f"pair {a.numerator} {a.denominator} {b.numerator} {b.denominator}",
                  str((a > b) - (a < b))]
        for valid, r in (add_sub(a, b, 1), add_sub(a, b, -1), mul(a, b), div(a, b)):
            fields.append(f"{r.numerator}/{r.denominator}" if valid else "x")
        lines.append(" ".join(fields))
    for a in values:
        for k in (0, 1, 2, 3, 6, 18):
            for mode in (0, 1, 2, 7):
                valid, r = round_frac(a, k, mode)
                head = f"round {a.numerator} {a.denominator} {k} {mode}"
                if valid:
                    lines.append(f"{head} {r.numerator}/{r.denominator} {text(r, k)}")
                else:
                    lines.append(f"{head} x -")
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/rules/rational_reference.txt"
    with open(out, "w", encoding="ascii") as f:
        f.write("# Generated by tools/gen_rational_reference.py; do not edit.\n")
        f.write("\n".join(lines))
        f.write("\n")


if __name__ == "__main__":
    main()
