#!/usr/bin/env python3
"""tavik-host print, read back: every delivered value on the row of its field.

Prints the samples in every print mode and a generated declaration that
fills every printable field (three list lines, two partners), reads each PDF
back with pdftotext and finds every delivered value, in its print form, on
the row that names its field, its position and its partner. The rows of a
block follow the paper form's lines, a line's items follow its total and
start no page without it, yes and yes/no fields print the filed value, the
helper's block prints once as its rendition, every form starts a page and
the running header names it, each partner's annex starts a page, the
largest partner number keeps its row on one line, coded fields print their
keys (two their display texts) with the key in the Kennzahl column, Anlage
LuF is headed so and its numbers carry their units, the running header
shares its row by content, and the cases of the file name, of the key area,
of unreadable partner numbers, of the template setting and of the
transmission info hold. A section that stands on several pages keeps at
least three of its rows on each, a line's totals and one position's fields
never part at a page's end, the forms follow the print order (the
agricultural annex among the single business's annexes) and the closing
block stands on a page of its own under a head of the whole declaration.

Usage: read_back.py --host TAVIK_HOST --plugin PLUGIN [--set KEY=VALUE]...
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CATALOGUE = ROOT / "validator/data/feldkatalog.txt"
TEMPLATE = ROOT / "form/druckvorlage/generiert/2019_77.xml"
FORMATS = ROOT / "validator/data/formate.txt"
EXAMPLES = ROOT / "examples"
NS = "{http://www.kavron.example/kavronxml/schema/v11}"

PRINTED_AREAS = ("EUER", "AVEUER", "SZ", "SE", "AVSE", "ER", "LuF")
PARTNER_AREAS = ("SE", "AVSE", "ER")
# The order the forms print in: the single business's annexes (the
# agricultural one feeds lines of the main form) before the partners'.
PRINT_ORDER = ("EUER", "AVEUER", "SZ", "LuF", "SE", "AVSE", "ER")
# The rows of a section that a page holds at least where the section
# continues on the next page or comes from the page before.
MIN_ROWS = 3
# The form each area's pages name in the running header.
HEADER_NAMES = {
    "EUER": "Anlage EÜR 2019", "AVEUER": "Anlage AVEÜR 2019", "SZ": "Anlage SZ 2019", "SE": "Anlage SE 2019",
    "AVSE": "Anlage AVSE 2019", "ER": "Anlage ER 2019", "LuF": "Anlage LuF 2019",
}
# The coded fields that print the display text of their key (the legal form
# and whose business it is); every other coded field prints its key. Where
# a coded field has a Kennzahl, its key stands in the grey column as well.
DISPLAY_TEXT_FIELDS = {"6000602", "6000604"}
# The units of the agriculture annex's numbers, printed after each value;
# its other numbers are amounts in €. Its pages name no unit in the column
# header.
LUF_UNITS = {"6700601": "EUR/ha", "6700602": "ha", "6700701": "Liter", "6700801": "Liter", "6700901": "Liter",
             "6701001": "Liter"}
AMOUNTS_HEADER = "Wert (Beträge in €)"
HELPER = "/EUER/Mitwirkung_Steuererklaerung"
# Values of yes and yes/no fields that are not the format's own: the paper
# shows them as filed, never a "Ja" or "Nein" that contradicts them.
ODD_YES_NO = {"6000019": "3", "6700401": "0", "6700501": "nein"}
# The largest partner number the catalogue allows.
MAX_PARTNER = "99999"
ANNEX_TITLES = {
    "SE": "Anlage SE – Sonderbetriebseinnahmen und -ausgaben",
    "AVSE": "Anlage AVSE – Anlageverzeichnis zur Anlage SE",
    "ER": "Anlage ER – Ergänzungsrechnung",
}
MODES = {"live": [], "preview": ["--preview"], "debug": ["--debug"], "authenticated": ["--authenticated"]}
# Tax numbers of the samples and of the generated declaration in their
# print form (the stand-in's tax-number layouts).
TAX_NUMBERS = {
    "2166040123458": "66/401/23458",
    "2166040765431": "66/407/65431",
    "2166040876543": "66/408/76543",
    "9198012345670": "198/123/45670",
}
FIELD_RE = re.compile(r"(?<![\w.,/-])(\d{7})(?:\s+Pos\. (\d+))?(?:\s+Bet\. (\S+))?")

failures = []
SETTINGS = []


def fail(text):
    failures.append(text)


def report():
    """The first failures of each kind (the text without its figures)."""
    kinds = {}
    for f in failures:
        kinds.setdefault(re.sub(r"\(\w+\)|[\d'\"].*", "", f.split(": ", 1)[-1])[:40], []).append(f)
    for _kind, fs in kinds.items():
        for f in fs[:20]:
            print(f)
        if len(fs) > 20:
            print("... and %d more of this kind" % (len(fs) - 20))


def read_catalogue():
    fields = {}
    with open(CATALOGUE, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            r = line.rstrip("\n").split("\t")
            area = r[1].split("/")[1] if r[1].count("/") >= 1 else ""
            fields[r[2]] = {"path": r[1], "area": area, "repeated": r[3] == "99", "format": r[4],
                            "mark": r[5], "line": r[6], "transient": r[7] == "1", "kz": r[9]}
    return fields


def read_formats():
    formats, current = {}, None
    with open(FORMATS, encoding="utf-8") as f:
        for line in f:
            if line.startswith("format "):
                _, label, kind, _mark = line.split(None, 3)
                current = formats[label] = {"kind": kind, "werte": {}}
            elif current is not None and line.startswith("  "):
                words = line.split(None, 2)
                if not words:
                    continue
                if words[0] == "wert" and len(words) > 2:
                    current["werte"][words[1]] = words[2].strip()
                else:
                    current[words[0]] = words[1].strip() if len(words) > 1 else ""
    return formats


def read_template():
    """Per printed field: its block, its line on the paper form and, for a
    field of a list, the list it belongs to (its number in the template)."""
    places = {}
    lists = 0
    for block in ET.parse(TEMPLATE).getroot().iter("block"):
        for child in block:
            if child.tag == "feld":
                places[child.get("nr")] = (block.get("name"), child.get("vordruckzeile") or "", None)
            elif child.tag == "mzi":
                lists += 1
                for f in child.iter("feld"):
                    places[f.get("nr")] = (block.get("name"), f.get("vordruckzeile") or "", lists)
    return places


CAT = read_catalogue()
FMT = read_formats()
PLACES = read_template()


def printed(nr):
    f = CAT.get(nr)
    return f is not None and f["area"] in PRINTED_AREAS and f["path"] != "/EUER/Signatur"


def grouped(digits):
    sign = "-" if digits.startswith("-") else ""
    digits = digits.lstrip("-")
    out = ""
    while len(digits) > 3:
        out = "." + digits[-3:] + out
        digits = digits[:-3]
    return sign + digits + out


def print_form(nr, wert):
    """The value as the paper shows it."""
    fmt = FMT[CAT[nr]["format"]]
    kind = fmt["kind"]
    if kind == "zahl":
        if "," in wert:
            whole, cents = wert.split(",", 1)
            number = grouped(whole) + "," + cents
        else:
            number = grouped(wert)
        return number + " " + LUF_UNITS.get(nr, "€") if CAT[nr]["area"] == "LuF" else number
    if kind == "datum":
        return wert + "2019" if fmt.get("muster") == "dd.MM." else wert
    if kind == "enumeration":
        return fmt["werte"].get(wert, wert) if nr in DISPLAY_TEXT_FIELDS else wert
    if kind in ("ja", "janein"):
        return wert
    if kind == "vordefiniert" and fmt.get("typ") == "Steuernummer":
        if wert not in TAX_NUMBERS:
            fail("no print form known for the tax number %s (field %s)" % (wert, nr))
        return TAX_NUMBERS.get(wert, wert)
    return " ".join(wert.split())


def delivered(xml_path):
    """(nr, position or None, partner or None, value) of every printed field
    of an EDS declaration."""
    out = []
    root = ET.parse(xml_path).getroot()

    def walk(node, usb):
        for child in node:
            tag = child.tag.replace(NS, "")
            if tag == "Usb":
                walk(child, child.get("nr"))
            elif tag == "Feld":
                nr = child.get("nr")
                if printed(nr):
                    # The list line of a repeated field is its index.
                    pos = child.get("index") if CAT[nr]["repeated"] else None
                    bet = usb if CAT[nr]["area"] in PARTNER_AREAS else None
                    out.append((nr, pos, bet, child.get("wert")))
            else:
                walk(child, usb)

    walk(root, None)
    return out


def run(cmd, env=None):
    return subprocess.run(cmd, capture_output=True, env=env)


class Printout:
    """A PDF read back: its pages, its rows keyed by (field, position,
    partner) and, page by page, the rows in the order they stand."""

    def __init__(self, pdf):
        res = run(["pdftotext", "-layout", pdf, "-"])
        if res.returncode != 0:
            raise SystemExit("pdftotext failed (tools/setup-deps.sh installs poppler-utils)")
        self.text = res.stdout.decode("utf-8")
        self.pages = self.text.split("\f")
        self.rows = {}
        self.runs = []  # rows between blank lines: (line, nr, pos, bet, text)
        for page in self.pages:
            current, run_ = None, []
            for line in page.split("\n"):
                m = FIELD_RE.search(line)
                if m and m.group(1) in CAT:
                    head = line[:m.start()].split()
                    zeile = head[0] if head else ""
                    key = (m.group(1), m.group(2), m.group(3))
                    current = [zeile, key, line[m.end():]]
                    self.rows.setdefault(key, []).append(current)
                    run_.append(current)
                elif not line.strip():
                    current = None
                    if run_:
                        self.runs.append(run_)
                    run_ = []
                elif current is not None:
                    current[2] += " " + line
            if run_:
                self.runs.append(run_)

    def has(self, nr, pos, bet, expected):
        # A long value wraps inside its cell: compared without white space.
        want = "".join(expected.split())
        return any(want in "".join(r[2].split()) for r in self.rows.get((nr, pos, bet), []))


def check_values(name, printout, values):
    for nr, pos, bet, wert in values:
        if CAT[nr]["path"] == HELPER:
            if (nr, pos, bet) in printout.rows:
                fail("%s: the helper's field %s has a row of its own besides the block" % (name, nr))
            continue
        expected = print_form(nr, wert)
        rows = [r[2] for r in printout.rows.get((nr, pos, bet), [])]
        if FMT[CAT[nr]["format"]]["kind"] == "enumeration" and CAT[nr]["kz"] != "-":
            # The key in the grey column, a word of its own beside the value.
            if not any(wert in r.split() for r in rows):
                fail("%s: %s filed as %r: the key is not in the Kennzahl column (rows: %r)" %
                     (name, nr, wert, [r.strip() for r in rows]))
            # A long display text wraps inside its cell: compared without
            # white space.
            if not any("".join(expected.split()) in "".join(without_one(r.split(), wert)) for r in rows):
                fail("%s: %s Pos. %s Bet. %s: %r not on its row (rows: %r)" %
                     (name, nr, pos, bet, expected, [r.strip() for r in rows]))
        elif not printout.has(nr, pos, bet, expected):
            fail("%s: %s Pos. %s Bet. %s: %r not on its row (rows: %r)" %
                 (name, nr, pos, bet, expected, [r.strip() for r in rows]))
        if FMT[CAT[nr]["format"]]["kind"] in ("ja", "janein") and any(re.search(r"\b(Ja|Nein)\b", r) for r in rows):
            fail("%s: %s filed as %r prints a yes/no word: %r" % (name, nr, wert, [r.strip() for r in rows]))


def without_one(words, word):
    """The words with the first of word taken out."""
    return words[:words.index(word)] + words[words.index(word) + 1:] if word in words else words


def check_helper(name, printout, values):
    """The helper's block once, as the fixation renders it: the title, the
    names, the address, the note and the telephone number with its label."""
    got = {nr: w for nr, _pos, _bet, w in values if CAT[nr]["path"] == HELPER}
    if not got:
        return
    text = " ".join(printout.text.split())
    want = "Mitwirkung bei der Anfertigung %s %s %s %s %s Telefon: %s" % (
        got["6000028"], got["6000029"], got["6000030"], got["6000031"], got["6000032"], got["6000033"])
    if want not in text:
        fail("%s: the helper's block is not rendered as %r" % (name, want))


def check_pages(name, printout):
    """Every field row stands on a page whose running header names its
    form; a total never ends a page whose next one starts with its items."""
    last = None
    for i, page in enumerate(printout.pages):
        head = next((l for l in page.split("\n") if l.startswith("Finanzamt ")), "")
        rows = page_rows(page)
        areas = sorted({CAT[nr]["area"] for nr, _bet, _zeile in rows})
        for area in areas:
            if HEADER_NAMES[area] not in head:
                fail("%s: page %d holds rows of %s under the header %r" % (name, i + 1, area, head.strip()))
        # The column header names the unit of the amounts, except above the
        # agriculture annex, whose rows carry their units.
        columns = " ".join(next((l for l in page.split("\n") if re.search(r"Zeile\s+Kz\s+Feld", l)), "").split())
        if columns and areas and ((AMOUNTS_HEADER in columns) == ("LuF" in areas)):
            fail("%s: page %d with rows of %s has the column header %r" % (name, i + 1, areas, columns))
        if "LuF" in areas and "Anlage LuF – Land- und Forstwirtschaft" not in " ".join(page.split()) and \
                CAT[rows[0][0]]["area"] == "LuF" and i > 0 and "LuF" not in {CAT[nr]["area"] for nr, _b, _z in
                                                                           page_rows(printout.pages[i - 1])}:
            fail("%s: the agriculture annex starts page %d without its title" % (name, i + 1))
        if rows and last is not None:
            nr, zeile = rows[0][0], rows[0][2]
            if CAT[nr]["repeated"] and not CAT[last[0]]["repeated"] and last[2] == zeile != "":
                fail("%s: the total %s of line %s ends page %d, its items start page %d" % (name, last[0], zeile, i, i + 1))
        last = rows[-1] if rows else None


def line_key(line):
    m = re.match(r"(\d+)(.*)$", line)
    return (int(m.group(1)), m.group(2)) if m else None


def check_order(name, printout):
    """Within each run of rows (one block, or its part on a page), the rows
    follow the paper form's lines, and the items of a list stand in the
    order of their positions. (A line whose columns each have a list shows
    each column's total with its list below it.)"""
    for run_ in printout.runs:
        last_key, last_pos = None, None
        for zeile, (nr, pos, _bet), _text in run_:
            key = line_key(zeile)
            if key is None:
                continue
            if last_key is not None and key < last_key:
                fail("%s: row %s %s after line %s: out of the form's line order" % (name, zeile, nr, last_key))
            if key == last_key and pos is not None and last_pos is not None and int(pos) < last_pos:
                fail("%s: %s Pos. %s after Pos. %d of line %s" % (name, nr, pos, last_pos, zeile))
            last_key, last_pos = key, (int(pos) if pos is not None else None)


def page_rows(page):
    """(field, partner, line on the form) of the rows of a page, in order."""
    return [(nr, bet, zeile) for nr, _pos, bet, zeile in page_rows_with_positions(page)]


def page_rows_with_positions(page):
    """(field, position, partner, line on the form) of the rows of a page."""
    out = []
    for line in page.split("\n"):
        m = FIELD_RE.search(line)
        if m and m.group(1) in CAT:
            head = line[:m.start()].split()
            out.append((m.group(1), m.group(2), m.group(3), head[0] if head else ""))
    return out


def check_breaks(name, printout):
    """Where a page ends within a section (one block of one partner), each
    of its pages holds at least MIN_ROWS of its rows; a line's totals stand
    on one page, and so do the fields of one position of a list."""
    rows = [(i, nr, pos, bet) for i, page in enumerate(printout.pages)
            for nr, pos, bet, _zeile in page_rows_with_positions(page) if nr in PLACES]
    sections = []
    for row in rows:
        key = (PLACES[row[1]][0], row[3])
        if sections and sections[-1][0] == key:
            sections[-1][1].append(row)
        else:
            sections.append((key, [row]))
    for (block, bet), section in sections:
        pieces = {}
        for row in section:
            pieces[row[0]] = pieces.get(row[0], 0) + 1
        if len(pieces) > 1 and min(pieces.values()) < MIN_ROWS:
            fail("%s: the section %s (Bet. %s) stands on pages %s with %s of its rows" %
                 (name, block, bet, [p + 1 for p in pieces], list(pieces.values())))
        for a, b in zip(section, section[1:]):
            if a[0] == b[0]:
                continue
            line_a, list_a = PLACES[a[1]][1:]
            line_b, list_b = PLACES[b[1]][1:]
            if list_a is None and list_b is None and line_a == line_b != "":
                fail("%s: the totals of line %s of %s (Bet. %s) part between pages %d and %d (%s, %s)" %
                     (name, line_a, block, bet, a[0] + 1, b[0] + 1, a[1], b[1]))
            if list_a is not None and list_a == list_b and a[2] == b[2]:
                fail("%s: the fields of Pos. %s of line %s (Bet. %s) part between pages %d and %d (%s, %s)" %
                     (name, a[2], line_a, bet, a[0] + 1, b[0] + 1, a[1], b[1]))


def check_form_order(name, printout):
    """The forms print in PRINT_ORDER: no row of a form after a row of a
    form that prints later."""
    last = None
    for i, page in enumerate(printout.pages):
        for nr, _bet, _zeile in page_rows(page):
            area = CAT[nr]["area"]
            if last is not None and PRINT_ORDER.index(area) < PRINT_ORDER.index(last):
                fail("%s: a row of %s (%s) on page %d after rows of %s" % (name, area, nr, i + 1, last))
            last = area


# What the closing block prints, as far as the mode and the declaration
# have it: its title, the 1030 or 1031 text, the TeleNummer, the signature.
CLOSING_TITLE = "Abschluss der Erklärung"
CLOSING_TEXTS = (CLOSING_TITLE, "Die Daten dieser Anlage EÜR wurden", "Die mit der Anlage EÜR übermittelten Daten",
                 "Telenummer ", "Datum, Unterschrift", "eine Unterschrift ist nicht erforderlich")


def check_closing(name, printout):
    """The closing block stands whole on the last page, which holds no row
    of a form and so no column header, under a running header that names
    the whole declaration."""
    pages = [" ".join(p.split()) for p in printout.pages if p.strip()]
    for text in CLOSING_TEXTS:
        on = [i + 1 for i, p in enumerate(pages) if text in p]
        if (on or text == CLOSING_TITLE) and on != [len(pages)]:
            fail("%s: %r stands on pages %s of %d" % (name, text, on, len(pages)))
    last = [p for p in printout.pages if p.strip()][-1]
    if page_rows(last):
        fail("%s: the closing page holds rows of a form: %s" % (name, page_rows(last)[:3]))
    if re.search(r"Zeile\s+Kz\s+Feld", last):
        fail("%s: the closing page, which holds no rows, has a column header" % name)
    head = next((l for l in last.split("\n") if l.startswith("Finanzamt ")), "")
    if "Einnahmenüberschussrechnung 2019" not in head or "Anlage" in head:
        fail("%s: the closing page's running header does not name the declaration: %r" % (name, head.strip()))


def check_annex_pages(name, printout, partners):
    """Each partner's annex starts a page with its title and the partner;
    every page of it repeats them and the column header; the running header
    names the form and the partner."""
    for area, title in ANNEX_TITLES.items():
        for bet in partners.get(area, ()):
            mine = lambda row: row[1] == bet and CAT[row[0]]["area"] == area
            pages = [i for i, p in enumerate(printout.pages) if any(mine(r[:2]) for r in page_rows(p))]
            if not pages:
                fail("%s: no page of %s for partner %s" % (name, area, bet))
                continue
            if not mine(page_rows(printout.pages[pages[0]])[0][:2]):
                fail("%s: %s of partner %s does not start a page (page %d)" % (name, area, bet, pages[0] + 1))
            for i in pages:
                page = " ".join(printout.pages[i].split())
                if title not in page or "Beteiligter " + bet not in page:
                    fail("%s: page %d of %s, partner %s, lacks its title and partner" % (name, i + 1, area, bet))
                head = next((l for l in printout.pages[i].split("\n") if l.startswith("Finanzamt ")), "")
                if "Anlage %s 2019 – Beteiligter %s" % (area, bet) not in head:
                    fail("%s: the running header of page %d does not name Anlage %s: %r" % (name, i + 1, area, head))
                if not re.search(r"Zeile\s+Kz\s+Feld", printout.pages[i]):
                    fail("%s: page %d has no column header" % (name, i + 1))


def print_pdf(host, plugin, xml, out, *options, nds=False):
    cmd = [host, "--plugin", plugin] + SETTINGS + ["print"] + (["--nds"] if nds else []) + list(options) + ["-o", out, str(xml)]
    return run(cmd)


def generated_declaration(path):
    """The partnership sample's envelope around every printable field: three
    list lines of each repeated field, the partner annexes for three
    partners (the last with the largest number), each value unique and in
    its print form foreseeable; a few yes and yes/no fields hold values
    that are not their format's own, the helper's telephone number is
    numeric."""
    sample = (EXAMPLES / "euer2019-gesellschaft-eds.xml").read_text(encoding="utf-8")
    start = sample.index("          <!-- Main form")
    end = sample.index("        </Jahressteuererklaerung>")
    counter = [100]

    def value(nr, pos, bet):
        counter[0] += 1
        n = counter[0]
        fmt = FMT[CAT[nr]["format"]]
        kind = fmt["kind"]
        if kind == "zahl":
            if fmt.get("nachkommastellen") == "0":
                return str(n)
            return "%d,%02d" % (n * 7, n % 100)
        if kind == "datum":
            return "%02d.%02d." % (n % 28 + 1, n % 12 + 1) if fmt.get("muster") == "dd.MM." else \
                "%02d.%02d.2019" % (n % 28 + 1, n % 12 + 1)
        if kind == "enumeration":
            keys = list(fmt["werte"])
            return keys[n % len(keys)]
        if nr in ODD_YES_NO:
            return ODD_YES_NO[nr]
        if nr == "6000033":
            return "0221%d" % n
        if kind == "ja":
            return fmt.get("ja", "1")
        if kind == "janein":
            return fmt.get("ja") if n % 2 else fmt.get("nein")
        if kind == "vordefiniert":
            typ = fmt.get("typ")
            if typ == "Steuernummer":
                return "2166040765431" if bet == "1" else "2166040876543" if bet == "2" else "2166040123458"
            if typ == "IDNr":
                return "65929970489" if bet != "2" else "81872495633"
            return "2166"
        if nr == "6000202" and pos == "2":
            # A value is printed as filed, placeholders and all.
            return "Honorar ${export.steuernamen} ${gibtsnicht}"
        return "W%s-%s-%s-%d" % (nr, pos or 0, bet or 0, n)

    lines, values = [], []
    by_area = {}
    for nr, f in CAT.items():
        # Fields the chain inserts for the print ("P") are not delivered.
        if printed(nr) and f["mark"] != "P" and not f["transient"]:
            by_area.setdefault(f["area"] in PARTNER_AREAS, []).append(nr)
    for nr in by_area.get(False, []):
        for pos in (("1", "2", "3") if CAT[nr]["repeated"] else ("1",)):
            w = value(nr, pos, None)
            lines.append('          <Feld nr="%s" lfdNr="1" index="%s" wert="%s"/>' % (nr, pos, w))
            values.append((nr, pos if CAT[nr]["repeated"] else None, None, w))
    for bet in ("1", "2", MAX_PARTNER):
        lines.append('          <Usb nr="%s">' % bet)
        for nr in by_area.get(True, []):
            for pos in (("1", "2", "3") if CAT[nr]["repeated"] else ("1",)):
                w = value(nr, pos, bet)
                lines.append('            <Feld nr="%s" lfdNr="1" index="%s" wert="%s"/>' % (nr, pos, w))
                values.append((nr, pos if CAT[nr]["repeated"] else None, bet, w))
        lines.append("          </Usb>")
    Path(path).write_text(sample[:start] + "\n".join(lines) + "\n" + sample[end:], encoding="utf-8")
    return values


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--plugin", required=True)
    ap.add_argument("--set", action="append", default=[], help="a host setting KEY=VALUE for every print")
    args = ap.parse_args()
    host, plugin = args.host, args.plugin
    SETTINGS.extend(a for kv in args.set for a in ("--set", kv))

    with tempfile.TemporaryDirectory(prefix="ausdruck-") as tmp:
        tmp = Path(tmp)
        generated = tmp / "alle-felder.xml"
        gen_values = generated_declaration(generated)
        einzel = delivered(EXAMPLES / "euer2019-einzel-eds.xml")
        cases = [
            ("euer2019-einzel-eds.xml", EXAMPLES / "euer2019-einzel-eds.xml", False, einzel),
            # The NDS sample is the same declaration in the other dialect.
            ("euer2019-einzel-nds.xml", EXAMPLES / "euer2019-einzel-nds.xml", True, einzel),
            ("euer2019-gesellschaft-eds.xml", EXAMPLES / "euer2019-gesellschaft-eds.xml", False,
             delivered(EXAMPLES / "euer2019-gesellschaft-eds.xml")),
            ("generated", generated, False, gen_values),
        ]
        for name, xml, nds, values in cases:
            partners = {}
            for nr, _pos, bet, _w in values:
                if bet is not None:
                    partners.setdefault(CAT[nr]["area"], set()).add(bet)
            for mode, options in MODES.items():
                label = "%s (%s)" % (name, mode)
                pdf = str(tmp / ("%s-%s.pdf" % (name, mode)))
                res = print_pdf(host, plugin, xml, pdf, *options, nds=nds)
                out = res.stdout.decode("utf-8", "replace")
                if res.returncode not in (0, 1) or "PDF " + pdf not in out:
                    fail("%s: print failed with status %d: %s %s" % (label, res.returncode, out,
                                                                    res.stderr.decode("utf-8", "replace")[-2000:]))
                    continue
                p = Printout(pdf)
                check_values(label, p, values)
                check_helper(label, p, values)
                check_pages(label, p)
                check_order(label, p)
                check_annex_pages(label, p, partners)
                # The helper's block once, on the rows of its fields.
                for nr, _pos, _bet, w in values:
                    if CAT[nr]["path"] == "/EUER/Mitwirkung_Steuererklaerung" and p.text.count(w) != 1:
                        fail("%s: the helper's value %r printed %d times" % (label, w, p.text.count(w)))
                # The chain ran before the print: the print tax number is on
                # the paper; the TeleNummer too, except in the preview.
                if "6000027" not in p.text:
                    fail("%s: the print tax number 6000027 is missing" % label)
                if mode != "preview" and "Telenummer " not in p.text:
                    fail("%s: the TeleNummer is missing" % label)
                check_breaks(label, p)
                check_form_order(label, p)
                check_closing(label, p)
                # The TransferHeader's test marker.
                if "Testfall – keine Steuererklärung" not in p.text:
                    fail("%s: the test marker of the TransferHeader is not on the paper" % label)

        # --no-test-case: the transmission is no test case.
        pdf = str(tmp / "kein-testfall.pdf")
        res = print_pdf(host, plugin, EXAMPLES / "euer2019-einzel-eds.xml", pdf, "--no-test-case")
        if res.returncode != 0 or "Testfall" in Printout(pdf).text:
            fail("--no-test-case: still a test case")

        check_long_names(host, plugin, tmp)
        check_key_area(host, plugin, tmp)
        check_header_name(host, plugin, tmp)
        check_file_names(host, plugin, tmp)
        check_unreadable_partner(host, plugin, tmp)
        check_unreadable_template(host, plugin, tmp)

    report()
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("every delivered value on its row")
    return 0


def check_long_names(host, plugin, tmp):
    """The partnership sample with ever longer names (on two lines and
    more): the first page's last block, of five rows, moves whole to the
    next page as soon as it no longer fits, never leaving one or two of
    its rows behind or carrying them alone; every value keeps its row."""
    sample = (EXAMPLES / "euer2019-gesellschaft-eds.xml").read_text(encoding="utf-8")
    for words in range(12, 20):
        name = "Praxisgemeinschaft " + " ".join(["Beispiel"] * words) + " GbR"
        xml = tmp / ("langer-name-%d.xml" % words)
        text = re.sub(r'(<Feld nr="6000016" lfdNr="1" index="1" wert=")[^"]*"', r'\g<1>%s"' % name, sample)
        xml.write_text(text, encoding="utf-8")
        values = delivered(xml)
        pdf = str(tmp / ("langer-name-%d.pdf" % words))
        res = print_pdf(host, plugin, xml, pdf)
        if res.returncode not in (0, 1):
            fail("long name of %d words: print failed with status %d" % (words, res.returncode))
            continue
        label = "long name of %d words" % words
        p = Printout(pdf)
        check_values(label, p, values)
        check_breaks(label, p)


def check_file_names(host, plugin, tmp):
    """The exported name takes no control or format character from the
    header (its other characters it keeps), never starts with "-" or "."
    and keeps its extension; the echoed path shows control characters
    escaped. (XML 1.0 carries no C0 control but line ends; C1 controls such
    as CSI it does, and the overrides of the text's direction.)"""
    sample = (EXAMPLES / "euer2019-einzel-eds.xml").read_text(encoding="utf-8")
    for n, (stnr, zeitraum, expected) in enumerate((("-x&#10;*$(id)&#x9B;&#x85;", "2019", "2019_-x_*$(id)__.pdf"),
                                                    (".", ".", "___.pdf"),
                                                    ("9198&#x202E;fdp.exe&#x2028;&#xFEFF;", "2019",
                                                     "2019_9198_fdp.exe__.pdf"))):
        folder = tmp / ("namen-%d-\x1b[31m" % n)
        folder.mkdir()
        xml = tmp / "name.xml"
        text = re.sub(r"<StNr>[^<]*</StNr>", "<StNr>%s</StNr>" % stnr, sample)
        text = re.sub(r"<Zeitraum>[^<]*</Zeitraum>", "<Zeitraum>%s</Zeitraum>" % zeitraum, text)
        xml.write_text(text, encoding="utf-8")
        res = print_pdf(host, plugin, xml, str(folder) + "/")
        names = os.listdir(folder)
        out = res.stdout.decode("utf-8", "replace")
        if res.returncode not in (0, 1) or names != [expected]:
            fail("file name of StNr %r: %r, not %r (status %d: %s)" % (stnr, names, expected, res.returncode, out))
        if "\x1b" in out or "namen-%d-\\x1B[31m/%s" % (n, expected) not in out:
            fail("the echoed file name is not escaped: %r" % out)


def check_key_area(host, plugin, tmp):
    """With an Ordnungsbegriff the key area has no tax number: no separator
    stands for it. An authenticated transmission's stamp takes one line."""
    sample = (EXAMPLES / "euer2019-einzel-eds.xml").read_text(encoding="utf-8")
    xml = tmp / "ordnungsbegriff.xml"
    xml.write_text(sample.replace('ordNrArt="S"', 'ordNrArt="O"'), encoding="utf-8")
    pdf = str(tmp / "ordnungsbegriff.pdf")
    res = run([host, "--plugin", plugin, "--set", "host.print.uebermittlungszeitpunkt=20200316143000"] + SETTINGS +
              ["print", "--authenticated", "-o", pdf, str(xml)])
    if res.returncode not in (0, 1):
        fail("Ordnungsbegriff: print failed with status %d" % res.returncode)
        return
    lines = [" ".join(l.split()) for l in Printout(pdf).pages[0].split("\n")]
    if "Schlüsselbereich: Unterfallart 77 · Zeitraum 19 · Vorgang 01" not in lines:
        fail("Ordnungsbegriff: the key area reads %r" % [l for l in lines if "Schlüsselbereich" in l])
    if "Authentifiziert übermittelt am 16.03.2020" not in lines:
        fail("the receipt stamp is not on a line of its own: %r" % [l for l in lines if "übermittelt" in l])


def check_header_name(host, plugin, tmp):
    """The running header from page 2 on shares its row by content: a name
    that fits beside the tax number stands whole, not cut with "…"."""
    name = "Gemeinschaftspraxis für Physiotherapie und Rehabilitation Dr. Beispiel, Mustermann und Partner GbR"
    sample = (EXAMPLES / "euer2019-gesellschaft-eds.xml").read_text(encoding="utf-8")
    xml = tmp / "langer-name.xml"
    xml.write_text(sample.replace('wert="Praxisgemeinschaft Beispiel GbR"', 'wert="%s"' % name), encoding="utf-8")
    pdf = str(tmp / "langer-name.pdf")
    res = print_pdf(host, plugin, xml, pdf)
    if res.returncode not in (0, 1):
        fail("long name: print failed with status %d" % res.returncode)
        return
    for i, page in enumerate(Printout(pdf).pages[1:]):
        head = page.split("Zeile ")[0]
        if not page.strip():
            continue
        if "".join(name.split()) not in "".join(head.split()) or "…" in head:
            fail("long name: the running header of page %d reads %r" % (i + 2, " ".join(head.split())))


def check_unreadable_partner(host, plugin, tmp):
    """Fields under a partner number that cannot be read: the paper lists
    them, the check reports them, and the print, which succeeded, answers 0."""
    sample = (EXAMPLES / "euer2019-gesellschaft-eds.xml").read_text(encoding="utf-8")
    xml = tmp / "usb-1a.xml"
    xml.write_text(sample.replace('<Usb nr="1">', '<Usb nr="1a">'), encoding="utf-8")
    pdf = str(tmp / "usb-1a.pdf")
    res = print_pdf(host, plugin, xml, pdf)
    out = res.stdout.decode("utf-8", "replace")
    if res.returncode != 0 or "code 0\n" not in out or "keinUsbAngegeben" not in out:
        fail("unreadable partner number: the print answered %d: %s" % (res.returncode, out))
    if not os.path.exists(pdf):
        fail("unreadable partner number: no PDF")
        return
    text = " ".join(Printout(pdf).text.split())
    if "Nicht gedruckt: 31 Felder nennen keinen lesbaren Beteiligten" not in text or "6300001 Bet. „1a“" not in text:
        fail("unreadable partner number: the paper does not list what it could not place")
    # In the form's order, which the catalogue's is.
    place = {nr: k for k, nr in enumerate(CAT)}
    listed = [place[nr] for nr in re.findall(r"(\d{7}) Bet\. „1a“", text)]
    if listed != sorted(listed):
        fail("unreadable partner number: the list is not in the form's order: %r" % listed)


def check_unreadable_template(host, plugin, tmp):
    """A template setting that names no readable file fails the print with
    its code and a line naming it, and writes no PDF."""
    folder = tmp / "vorlage-ordner"
    folder.mkdir()
    fifo = tmp / "vorlage-fifo"
    os.mkfifo(fifo)
    for path in (tmp / "fehlt.xml", folder, fifo, "/dev/zero"):
        pdf = tmp / "vorlage.pdf"
        res = run([host, "--plugin", plugin, "--set", "tavik.druckvorlage=%s" % path, "print", "-o", str(pdf),
                   str(EXAMPLES / "euer2019-einzel-eds.xml")])
        err = res.stderr.decode("utf-8", "replace")
        if res.returncode == 0 or pdf.exists() or '"%s"' % path not in err:
            fail("template %s: status %d, PDF %s, stderr %r" % (path, res.returncode, pdf.exists(), err[-500:]))
    # A path longer than any the file system takes (a setting may hold
    # 16 MiB): the print answers its code and names the path by its start.
    settings = tmp / "lange-vorlage.txt"
    key = "tavik.druckvorlage="
    settings.write_text(key + "v" * (16 * 1024 * 1024 - len(key) - 1) + "\n", encoding="utf-8")
    pdf = tmp / "vorlage.pdf"
    res = run([host, "--plugin", plugin, "--settings", str(settings), "print", "-o", str(pdf),
               str(EXAMPLES / "euer2019-einzel-eds.xml")])
    out, err = res.stdout.decode("utf-8", "replace"), res.stderr.decode("utf-8", "replace")
    if res.returncode == 0 or pdf.exists() or "code 610001001" not in out or len(out) + len(err) > 10000 or \
            not re.search(r'Die Druckvorlage "v{200,}… \(16777196 Bytes\)" aus den Einstellungen ist nicht lesbar', err):
        fail("template of a 16 MiB path: status %d, PDF %s, stdout %r, stderr %r" %
             (res.returncode, pdf.exists(), out[:300], err[:300]))


if __name__ == "__main__":
    sys.exit(main())
