#!/usr/bin/env python3
"""Generates util/generiert/CharacterTableData.cpp, the constant character table.

The table describes the permitted repertoire of Basic-Multilingual-Plane
characters: class, case partner, ISO-8859-15 byte and membership of the
restricted ISO-8859-15 subset. Classes and case partners come from the
Unicode data of Python's standard library, the bytes from its iso8859_15
codec; the few places where the table departs from the Unicode data are
listed below, so the output is reproducible with Python 3 alone.

Beside it stand the format characters of every plane (general categories
Cf, Zl and Zp) as ranges of code points, from the same Unicode data, whose
version the output names: a Python of another Unicode version makes
another list.

Usage: tools/gen_chartable.py [--check] [OUTPUT]
  default OUTPUT is util/generiert/CharacterTableData.cpp next to this script's parent;
  --check compares instead of writing and exits 1 on a difference.
"""

import sys
import unicodedata
from pathlib import Path

# The repertoire as inclusive code point ranges.
REPERTOIRE_RANGES = [
    (0x0009, 0x000A), (0x000D, 0x000D), (0x0020, 0x007E), (0x00A1, 0x00AC),
    (0x00AE, 0x0107), (0x010A, 0x011B), (0x011E, 0x0123), (0x0126, 0x0131),
    (0x0134, 0x015B), (0x015E, 0x016B), (0x016E, 0x017E), (0x018F, 0x018F),
    (0x01A0, 0x01A1), (0x01AF, 0x01B0), (0x01B7, 0x01B7), (0x01CD, 0x01D4),
    (0x01DE, 0x01DF), (0x01E4, 0x01F0), (0x01F4, 0x01F5), (0x01FA, 0x01FF),
    (0x0218, 0x021B), (0x021E, 0x021F), (0x022A, 0x022B), (0x022E, 0x0233),
    (0x0259, 0x0259), (0x0292, 0x0292), (0x1E02, 0x1E03), (0x1E0A, 0x1E0B),
    (0x1E10, 0x1E11), (0x1E1E, 0x1E21), (0x1E24, 0x1E27), (0x1E30, 0x1E31),
    (0x1E40, 0x1E41), (0x1E44, 0x1E45), (0x1E56, 0x1E57), (0x1E60, 0x1E63),
    (0x1E6A, 0x1E6B), (0x1E80, 0x1E85), (0x1E8C, 0x1E93), (0x1E9E, 0x1E9E),
    (0x1EA0, 0x1EA7), (0x1EAA, 0x1EAC), (0x1EAE, 0x1EC1), (0x1EC4, 0x1ED3),
    (0x1ED6, 0x1EDD), (0x1EE4, 0x1EF9), (0x20AC, 0x20AC),
]

# ISO-8859-15 bytes from A1 up that stay outside the restricted subset:
# soft hyphen, copyright sign, pilcrow and middle dot.
LATIN9_EXCLUDED_BYTES = {0xAD, 0xA9, 0xB6, 0xB7}

# (category, subcategory) of each Unicode general category in use.
CLASS_OF_GENERAL_CATEGORY = {
    "Cc": (0, 1), "No": (2, 0), "Nd": (2, 3),
    "Po": (4, 0), "Pi": (4, 11), "Pf": (4, 12), "Ps": (4, 16), "Pe": (4, 17),
    "Pd": (4, 18), "Pc": (4, 19),
    "Lu": (5, 6), "Ll": (5, 7),
    "So": (8, 0), "Sk": (8, 9), "Sm": (8, 10), "Sc": (8, 13),
    "Zs": (14, 15),
}
NO_CHARACTER = (20, 20)

# Where the table's classes differ from the Unicode data.
CLASS_OVERRIDES = {
    0x00A7: (8, 0),  # section sign counts as a symbol
    0x00B6: (8, 0),  # pilcrow counts as a symbol
    0x00AA: (5, 7),  # feminine ordinal counts as a lower-case letter
    0x00BA: (5, 7),  # masculine ordinal counts as a lower-case letter
}

TABLE_SIZE = 650
DIRECT_RECORDS = 512


def repertoire():
    points = []
    for lo, hi in REPERTOIRE_RANGES:
        points.extend(range(lo, hi + 1))
    return points


def single(mapped):
    """The code point of a one-character case mapping, else None."""
    return ord(mapped) if len(mapped) == 1 else None


def other_case(cp, members):
    """Simple case partner within the repertoire, 0 when there is none.

    A partner counts when it maps back, or (upper-case sharp s) when the
    partner has no single-character mapping of its own."""
    ch = chr(cp)
    cat = unicodedata.category(ch)
    if cat == "Lu":
        partner, back = single(ch.lower()), lambda p: single(chr(p).upper())
    elif cat == "Ll":
        partner, back = single(ch.upper()), lambda p: single(chr(p).lower())
    else:
        return 0
    if partner is None or partner == cp or partner not in members:
        return 0
    returned = back(partner)
    if returned == cp or returned is None or returned == partner:
        return partner
    return 0


def latin9_byte(cp):
    try:
        encoded = chr(cp).encode("iso8859_15")
    except UnicodeEncodeError:
        return 0
    return encoded[0]


def in_latin9_set(cp):
    b = latin9_byte(cp)
    if 0x20 <= cp <= 0x7E:
        return 1
    return 1 if b >= 0xA1 and b not in LATIN9_EXCLUDED_BYTES else 0


def record_for(cp, members):
    if cp in CLASS_OVERRIDES:
        cls = CLASS_OVERRIDES[cp]
    else:
        gc = unicodedata.category(chr(cp))
        if gc not in CLASS_OF_GENERAL_CATEGORY:
            raise SystemExit(f"U+{cp:04X}: general category {gc} has no class")
        cls = CLASS_OF_GENERAL_CATEGORY[gc]
    partner = other_case(cp, members) if cls[0] == 5 else 0
    return (cp, cls[0], cls[1], latin9_byte(cp), in_latin9_set(cp), partner)


HOLE = (0xFFFF, NO_CHARACTER[0], NO_CHARACTER[1], 0, 0, 0)


def build_table():
    points = repertoire()
    members = set(points)
    table = [HOLE] * DIRECT_RECORDS
    for cp in points:
        if cp < DIRECT_RECORDS:
            table[cp] = record_for(cp, members)
    table += [record_for(cp, members) for cp in points if cp >= DIRECT_RECORDS]
    table.append(HOLE)  # end marker of the searched part
    if len(table) != TABLE_SIZE:
        raise SystemExit(f"table has {len(table)} records, expected {TABLE_SIZE}")
    return table


def describe(cp):
    if cp == 0xFFFF:
        return ""
    if cp < 0x20:
        return f"control {cp:#04x}"
    return unicodedata.name(chr(cp), "").lower()


# The general categories of the characters that change how the text around
# them is shown without showing themselves.
FORMAT_CATEGORIES = {"Cf", "Zl", "Zp"}


def format_ranges():
    """The code points of the format categories as inclusive ranges."""
    ranges = []
    for cp in range(0x110000):
        if unicodedata.category(chr(cp)) not in FORMAT_CATEGORIES:
            continue
        if ranges and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def render_format_ranges(ranges):
    lines = [
        "",
        f"// The format characters (Cf, Zl, Zp) of the Unicode data {unicodedata.unidata_version}.",
        f"const CodePointRange formatCharacterRanges[{len(ranges)}] = {{",
    ]
    for first, last in ranges:
        text = f"    {{0x{first:04X}, 0x{last:04X}}},"
        lines.append(f"{text:<28}// {unicodedata.name(chr(first), '').lower()}")
    lines += ["};", f"const std::size_t formatCharacterRangeCount = {len(ranges)};"]
    return lines


def render(table):
    lines = [
        "// Generated by tools/gen_chartable.py; do not edit.",
        "// Fields of the table: codePoint, category, subcategory, latin9Byte, inLatin9Set, otherCase.",
        "",
        '#include "util/CharacterTable.h"',
        "",
        "namespace tavik::util {",
        "",
        f"const CharacterInfo characterTable[{len(table)}] = {{",
    ]
    for i, (cp, cat, sub, byte, latin9, partner) in enumerate(table):
        text = f"    {{0x{cp:04X}, {cat}, {sub}, 0x{byte:02X}, {latin9}, 0x{partner:04X}}},"
        note = describe(cp)
        if i == len(table) - 1:
            note = "end marker"
        lines.append(f"{text:<52}// {i}{': ' + note if note else ''}")
    lines.append("};")
    lines += render_format_ranges(format_ranges())
    lines += ["", "} // namespace tavik::util", ""]
    return "\n".join(lines)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    out = Path(args[0]) if args else Path(__file__).resolve().parent.parent / "util" / "generiert" / "CharacterTableData.cpp"
    text = render(build_table())
    if check:
        if not out.exists() or out.read_text(encoding="utf-8") != text:
            print(f"{out} differs from the generator's output", file=sys.stderr)
            return 1
        return 0
    out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
