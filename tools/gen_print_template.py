#!/usr/bin/env python3
"""Generates form/druckvorlage/generiert/2019_77.xml, the form's print template.

The frame (form/druckvorlage/rahmen.xml: variables, components, fixation,
conditional layouts, page header and footer) is written by hand; this
script puts the running data in place of its "<!-- LAUFDATEN -->" line:
one "vordruck" per printed data area, one "block" per container, one "feld"
per field with its line on the paper form and its layout. Within a block the
fields follow the paper form's lines; on each line its totals come first and
the items of its list follow them in one "mzi" area, so every position
prints its items together right below the total. Areas with partners
("Usb") print once per partner. Two coded fields print the display texts of
their keys, the others their keys; yes/no fields know their "yes" value from
the format records; the numbers of the agriculture annex carry their units.

Usage: tools/gen_print_template.py [--check]
  --check compares instead of writing and exits 1 on a difference.
"""

import re
import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

ROOT = Path(__file__).resolve().parent.parent
CATALOGUE = ROOT / "validator/data/feldkatalog.txt"
GROUPS = ROOT / "validator/data/regelgruppen.txt"
FORMATS = ROOT / "validator/data/formate.txt"
FRAME = ROOT / "form/druckvorlage/rahmen.xml"
OUTPUT = ROOT / "form/druckvorlage/generiert/2019_77.xml"

# Printed data areas in print order, with their titles: the single
# business's annexes (the agricultural one feeds lines of the main form)
# before the partners' annexes. The header data
# ("Vorsatzdat"), the income-tax flags ("ESt1A") and the signature mark are
# not printed as fields.
# The short name stands in the running header of the area's pages (with
# the partner in a partner's annex).
AREAS = [
    ("EUER", "Anlage EÜR – Einnahmenüberschussrechnung", "Anlage EÜR"),
    ("AVEUER", "Anlage AVEÜR – Anlageverzeichnis zur Anlage EÜR", "Anlage AVEÜR"),
    ("SZ", "Anlage SZ – Ermittlung der nicht abziehbaren Schuldzinsen", "Anlage SZ"),
    ("LuF", "Anlage LuF – Land- und Forstwirtschaft", "Anlage LuF"),
    ("SE", "Anlage SE – Sonderbetriebseinnahmen und -ausgaben", "Anlage SE"),
    ("AVSE", "Anlage AVSE – Anlageverzeichnis zur Anlage SE", "Anlage AVSE"),
    ("ER", "Anlage ER – Ergänzungsrechnung", "Anlage ER"),
]
SKIPPED_CONTAINERS = {"/EUER/Signatur"}
# The helper's block prints as one rendition of the fixation's exports
# (names, address, note, the prepared telephone number); its fields give
# no rows of their own.
RENDERED_CONTAINERS = {"/EUER/Mitwirkung_Steuererklaerung": "vorlage_mitwirkung"}

BLOCK_TITLES = {
    "/EUER/AnlEUER801": "Allgemeine Angaben, Betriebseinnahmen und Betriebsausgaben",
    "/EUER/AnlEUER802": "Betriebsausgaben",
    "/EUER/AnlEUER803": "Ermittlung des Gewinns",
    "/EUER/AnlEUER803/Ergaenzende_Angaben": "Ergänzende Angaben",
    "/EUER/AnlEUER803/Zusaetzliche_Angaben": "Zusätzliche Angaben",
    "/EUER/Mitwirkung_Steuererklaerung": "Mitwirkung bei der Anfertigung",
    "/AVEUER/AnlEUERAnlV811": "Anlagevermögen",
    "/SZ/AnlSZ821": "Schuldzinsen",
    "/SE/SE_Beteiligter": "Beteiligter",
    "/SE/SE_Gewinnermittlung_Sonderbetriebseinnahmen": "Sonderbetriebseinnahmen",
    "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben": "Sonderbetriebsausgaben",
    "/SE/SE_Ergaenzende_Angaben": "Ergänzende Angaben",
    "/AVSE/AVSE_Beteiligter": "Beteiligter",
    "/AVSE/AnlAVSE851": "Anlagevermögen im Sonderbetriebsvermögen",
    "/ER/ER_Beteiligter": "Beteiligter",
    "/ER/Gewinn_Verlust": "Gewinn oder Verlust",
}

# The coded fields that print the display text of their key instead of the
# key itself (the legal form and whose business it is); every other coded
# field prints its key.
DISPLAY_TEXT_FIELDS = {"6000602", "6000604"}

# The unit each number of the agriculture annex stands in: its page's value
# column names none, for its rows count litres and hectares beside amounts.
LUF_UNITS = {
    "6700601": "EUR/ha", "6700602": "ha",
    "6700701": "Liter", "6700801": "Liter", "6700901": "Liter", "6701001": "Liter",
}
LUF_AMOUNT_UNIT = "€"

# Words of container names written with their umlauts.
WORDS = {
    "Mehrbetraege": "Mehrbeträge", "Minderbetraege": "Minderbeträge", "Gebaeude": "Gebäude",
    "Bueroausstattung": "Büroausstattung", "Ruecklagen": "Rücklagen", "Umlaufvermoegen": "Umlaufvermögen",
    "WG": "Wirtschaftsgüter", "Richtbetraege": "Richtbeträge", "fuer": "für",
}



def read_rows(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]


def read_formats():
    """Format records by label: their kind, their "ja" value and whether
    their enumeration values carry display texts."""
    formats = {}
    current = None
    with open(FORMATS, encoding="utf-8") as f:
        for line in f:
            if line.startswith("format "):
                _, label, kind, _mark = line.split(None, 3)
                current = formats[label] = {"kind": kind, "ja": None, "texte": False}
            elif current is not None and line.startswith("  "):
                words = line.split(None, 2)
                if words and words[0] == "ja" and len(words) > 1:
                    current["ja"] = words[1]
                elif words and words[0] == "wert" and len(words) > 2:
                    current["texte"] = True
    return formats


def field_attributes(nr, area, fmt):
    """Attributes that the formatters and layouts read through the field's
    variables."""
    if fmt["kind"] == "janein" and fmt["ja"] is not None:
        return {"jaWert": fmt["ja"]}
    if fmt["kind"] == "enumeration" and nr in DISPLAY_TEXT_FIELDS:
        if not fmt["texte"]:
            raise SystemExit("field %s prints its display text, but its format has none" % nr)
        return {"oberflaechenwertDrucken": "ja"}
    if fmt["kind"] == "zahl" and area == "LuF":
        return {"einheit": LUF_UNITS.get(nr, LUF_AMOUNT_UNIT)}
    return {}


def line_key(line):
    """Sort key of a line on the paper form: "4" < "4a" < "5"."""
    m = re.match(r"(\d+)(.*)$", line)
    return (int(m.group(1)), m.group(2)) if m else (0, line)


def in_line_order(fields):
    """The fields of one block in the paper form's line order, as runs of
    single fields and lists ("mzi"); a list that follows a total of its
    line is marked to stay with it.

    A field without a line stays behind the field before it. Within a line:
    when the line opens with a total, each total is followed by the items
    catalogued after it (line 67's two columns, each with its own list);
    when the line opens with items (a table whose columns share one list),
    all totals come first and all items follow in one list."""
    keyed = []
    key = (0, "")
    for r in fields:
        if r[6] not in ("", "0"):
            key = line_key(r[6])
        keyed.append((key, r))
    lines = []
    for key, r in sorted(keyed, key=lambda kr: kr[0]):
        if not lines or lines[-1][0] != key:
            lines.append((key, []))
        lines[-1][1].append(r)
    runs = []
    for _key, rows in lines:
        totals = [r for r in rows if r[3] != "99"]
        items = [r for r in rows if r[3] == "99"]
        if rows[0][3] == "99" and totals:
            runs += [("feld", r, False) for r in totals]
            runs.append(("mzi", items, True))
            continue
        for r in rows:
            if r[3] != "99":
                runs.append(("feld", r, False))
            elif runs and runs[-1][0] == "mzi" and runs[-1][1][-1] in rows:
                runs[-1][1].append(r)
            else:
                after_total = bool(runs) and runs[-1][0] == "feld" and runs[-1][1] in rows
                runs.append(("mzi", [r], after_total))
    return runs


def block_title(path):
    if path in BLOCK_TITLES:
        return BLOCK_TITLES[path]
    parts = path.strip("/").split("/")[1:]
    return " – ".join(" ".join(WORDS.get(w, w) for w in p.split("_")) for p in parts)


def layout(kind, has_kennzahl):
    if kind == "zahl":
        return "spaltenformat_5_7" if has_kennzahl else "spaltenformat_3"
    # The text keyed under the Kennzahl stands in the grey column beside the
    # value: the raw date, the filed yes value, the key of a coded field.
    if kind in ("datum", "ja", "janein", "enumeration"):
        return "spaltenformat_5_7_kz_links" if has_kennzahl else "spaltenformat_3_links"
    return "spaltenformat_5_7_links" if has_kennzahl else "spaltenformat_3_links"


def feld(row, formats, indent, rendered=False):
    nr, line, kennzahl = row[2], row[6], row[9]
    fmt = formats[row[4]]
    attrs = {"nr": nr}
    if line not in ("", "0"):
        attrs["vordruckzeile"] = line
    attrs.update(field_attributes(nr, row[1].split("/")[1], fmt))
    attrs["layout"] = "ohne_zeile" if rendered else layout(fmt["kind"], kennzahl != "-")
    return indent + "<feld" + "".join(" %s=%s" % (k, quoteattr(v)) for k, v in attrs.items()) + "/>"


def laufdaten():
    formats = read_formats()
    usb_areas = {r[0].strip("/") for r in read_rows(GROUPS) if r[0].count("/") == 1 and r[2] != "-1"}
    rows = read_rows(CATALOGUE)
    known = {r[2]: r for r in rows}
    for nr in DISPLAY_TEXT_FIELDS | set(LUF_UNITS):
        if nr not in known:
            raise SystemExit("field %s is not in the catalogue" % nr)
    for nr in LUF_UNITS:
        if not known[nr][1].startswith("/LuF/") or formats[known[nr][4]]["kind"] != "zahl":
            raise SystemExit("field %s is no number of the agriculture annex" % nr)
    out = ["  <laufdaten>"]
    for area, title, short in AREAS:
        containers = []
        for r in rows:
            path = r[1]
            if path.split("/")[1] != area or path in SKIPPED_CONTAINERS:
                continue
            if not containers or containers[-1][0] != path:
                containers.append((path, []))
            containers[-1][1].append(r)
        if not containers:
            continue
        # Every area, and each partner's annex, starts a page of its own, so
        # that the running header names the form of every row below it; a
        # page that continues an area repeats its title (and partner).
        usb = ' untersachbereich="ja"' if area in usb_areas else ""
        short += " ${export.meta.veranlagungszeitraum}"
        if usb:
            short += " – Beteiligter ${untersachbereich.aktuellerUSB}"
        out.append('    <vordruck name=%s titel=%s kopftitel=%s%s neueSeite="ja">' % (quoteattr(area), quoteattr(title), quoteattr(short), usb))
        kopf = "${vordruck.titel}" + (" – Beteiligter ${untersachbereich.aktuellerUSB}" if usb else "")
        out.append('      <kopf><zeile abstand="5" zusammen="ja"><spalte x="15" breite="180" schrift="titel">%s</spalte></zeile></kopf>' % kopf)
        out.append('      <fortsetzung><zeile abstand="2"><spalte x="15" breite="180" schrift="fett">%s (Fortsetzung)</spalte></zeile></fortsetzung>' % kopf)
        for path, fields in containers:
            out.append('      <block name=%s titel=%s>' % (quoteattr(path), quoteattr(block_title(path))))
            rendition = RENDERED_CONTAINERS.get(path)
            if rendition:
                out.append('        <kopf><vorlage name=%s/></kopf>' % quoteattr(rendition))
            else:
                out.append('        <kopf><zeile abstand="3" zusammen="ja"><spalte x="15" breite="180" schrift="fett">${block.titel}</spalte></zeile></kopf>')
                out.append('        <fortsetzung><zeile abstand="2"><spalte x="15" breite="180" schrift="fett">${block.titel} (Fortsetzung)</spalte></zeile></fortsetzung>')
            for art, inhalt, bound in in_line_order(fields):
                if art == "feld":
                    out.append(feld(inhalt, formats, "        ", bool(rendition)))
                    continue
                out.append('        <mzi mitVorigem="ja">' if bound else "        <mzi>")
                out.extend(feld(r, formats, "          ", bool(rendition)) for r in inhalt)
                out.append("        </mzi>")
            out.append("      </block>")
        out.append("    </vordruck>")
    out.append("  </laufdaten>")
    return "\n".join(out) + "\n"


def main(argv):
    frame = FRAME.read_text(encoding="utf-8")
    marker = "<!-- LAUFDATEN -->\n"
    if marker not in frame:
        sys.stderr.write("the frame has no LAUFDATEN line\n")
        return 2
    text = frame.replace(marker, laufdaten())
    if "--check" in argv:
        if OUTPUT.read_text(encoding="utf-8") != text:
            sys.stderr.write("%s differs from its generator's output\n" % OUTPUT)
            return 1
        return 0
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
