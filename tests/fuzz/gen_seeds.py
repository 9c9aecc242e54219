#!/usr/bin/env python3
"""Writes the hostile seeds of the whole-check fuzz target into a folder.

Usage, from the repository root: tests/fuzz/gen_seeds.py . tests/fuzz/seeds-check

tools/run-fuzz.sh copies tests/fuzz/seeds-check/ into the target's corpus;
the folder is committed, so run this again after changing it.

Each seed is a sample declaration of examples/ changed in one place, or a
small declaration of its own, showing one input that once cost far more than
its size or lost data on write-back: fields under partner numbers that cannot
be read, empty tax and identification numbers, a missing version, attribute defaults of a DTD,
attributes of one name in many namespaces, XML 1.1 with control characters,
long values and field numbers, a bad UTF-8 byte far into the file,
declarations of an encoding that the first bytes contradict or that stand
far from the start, byte order marks, a line feed right after the XML
declaration's name, long texts outside the data block, references to
entities in attribute values and defaults, elements of the other dialect
in the envelope and in the data block, a value that references make beyond
the parser's budget, references that bring in more than their allowance,
and a notation's literal that names an entity before the one it refers to
is declared. Every
seed stays below the targets' 64 KiB input limit."""

import os
import sys

LIMIT = 65536


def main():
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)

    def lies(name):
        with open(os.path.join(root, "examples", name), "rb") as f:
            return f.read()

    gesellschaft = lies("euer2019-gesellschaft-eds.xml")
    einzel = lies("euer2019-einzel-eds.xml")
    seeds = {}

    def ersetzt(text, alt, neu, name):
        assert alt in text, (name, alt)
        seeds[name] = text.replace(alt, neu, 1)

    # Partner numbers that cannot be read.
    for name, nr in [("buchstabe", b"2a"), ("blank", b" 2"), ("gross", b"2147483648"),
                     ("arabisch", "\u0662".encode()), ("minus", b"-2147483648"), ("leer", b"")]:
        ersetzt(gesellschaft, b'<Usb nr="2">', b'<Usb nr="' + nr + b'">', "usb-" + name + "-eds.xml")

    nds = lies("euer2019-einzel-nds.xml")
    for name, usb in [("buchstabe", b"1a"), ("gross", b"4294967297"), ("leer", b"")]:
        ersetzt(nds, b"</Jahressteuererklaerung>",
                b'<Vordruck lfdNr="1" name="SE"><Feld format="C" index="01" nr="6300001" wert="B"><Kz usb="'
                + usb + b'"/></Feld></Vordruck></Jahressteuererklaerung>', "usb-" + name + "-nds.xml")

    # Empty tax number, identification numbers.
    stnr = b"<StNr>2166040123458</StNr>"
    for name, vorsatz in [("stnr", b"<StNr/>"), ("id", stnr + b"<ID/>"),
                          ("idehefrau", stnr + b"<ID></ID><IDEhefrau/>")]:
        ersetzt(gesellschaft, stnr, vorsatz, "leer-" + name + "-eds.xml")
    ersetzt(nds, b"<StNr>9198012345670</StNr>", b"<StNr/><ID/>", "leer-stnr-id-nds.xml")
    ersetzt(gesellschaft, b'<Jahressteuererklaerung version="2">', b"<Jahressteuererklaerung>",
            "ohne-version-eds.xml")

    # A small declaration of its own around the given fields and header.
    def erklaerung(felder, vorsatz=b"<Zeitraum>2019</Zeitraum>", prolog=b'<?xml version="1.0" encoding="UTF-8"?>\n'):
        return (prolog + b'<Kavron xmlns="http://www.kavron.example/kavronxml/schema/v11"><TransferHeader/>'
                b"<DatenTeil><Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>T1</NutzdatenTicket>"
                b'<Empfaenger id="F">9198</Empfaenger></NutzdatenHeader><Nutzdaten>'
                b'<Jahressteuererklaerung version="1"><Vorsatz unterfallart="77" ordNrArt="S" vorgang="01">'
                + vorsatz + b"</Vorsatz>" + felder + b"</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>"
                b"</DatenTeil></Kavron>\n")

    feld = b'<Feld nr="6000016" lfdNr="1" index="1" wert="Muster"/>'

    # Attribute defaults from a DTD: a large default, many defaulted elements.
    dtd = (b'<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE Kavron [\n<!ATTLIST Feld wert CDATA "'
           + b"x" * 4000 + b'" index CDATA "1" lfdNr CDATA "1">\n]>\n')
    seeds["dtd-attlist-eds.xml"] = erklaerung(b'<Feld nr="6000016"/>' * 200, prolog=dtd)
    viele = b'<?xml version="1.0"?>\n<!DOCTYPE Kavron [\n' + b"".join(
        b'<!ATTLIST Feld a%d CDATA "v">\n' % i for i in range(300)) + b"]>\n"
    seeds["dtd-viele-defaults-eds.xml"] = erklaerung(feld * 100, prolog=viele)

    # One local name in many namespaces on one element.
    attribute = b"".join(b' xmlns:n%d="urn:n%d" n%d:wert="%d"' % (i, i, i, i) for i in range(1200))
    seeds["namensraeume-eds.xml"] = erklaerung(b'<Feld nr="6000016" lfdNr="1" index="1" wert="a"' + attribute + b"/>")

    # XML 1.1 with control characters in values and in the header.
    xml11 = b'<?xml version="1.1" encoding="UTF-8"?>\n'
    seeds["xml11-steuerzeichen-eds.xml"] = erklaerung(
        b'<Feld nr="6000016" lfdNr="1" index="1" wert="a&#1;b&#x1f;c"/>', prolog=xml11)
    seeds["xml11-vorsatz-eds.xml"] = erklaerung(feld, b"<Zeitraum>2019</Zeitraum><AbsName>A&#2;B</AbsName>",
                                                prolog=xml11)
    seeds["xml11-nel-eds.xml"] = erklaerung(b'<Feld nr="6000016" lfdNr="1" index="1" wert="a\xc2\x85b&#x85;"/>',
                                            prolog=xml11)

    # Long values and field numbers, many unknown fields.
    seeds["langer-wert-eds.xml"] = erklaerung(b'<Feld nr="6000016" lfdNr="1" index="1" wert="' + b"W" * 40000 + b'"/>')
    seeds["lange-nummer-eds.xml"] = erklaerung(b'<Feld nr="' + b"9" * 30000 + b'" lfdNr="1" index="1" wert="1"/>')
    seeds["unbekannte-felder-eds.xml"] = erklaerung(
        b"".join(b'<Feld nr="7%06d" lfdNr="1" index="1" wert="1"/>' % i for i in range(800)))
    seeds["steuerzeichen-name-eds.xml"] = erklaerung(b'<Feld nr="60&#9;00016" lfdNr="1" index="1" wert="1"/>')

    # A byte that is no UTF-8, far down the file.
    zeilen = einzel.split(b"\n")
    zeilen[45] = zeilen[45] + b"\xff"
    seeds["utf8-zeile46-eds.xml"] = b"\n".join(zeilen)

    # Encodings as the first bytes show them: a declaration of UTF-16 or
    # UCS-4 over bytes of one byte a character, with many attributes; byte
    # order marks; an encoding named far from the start, over Latin-1 whose
    # high bytes do and do not form UTF-8.
    viele = attribute[: attribute.find(b" xmlns:n200=")]
    for name, marke in [("UTF-16", b""), ("UCS-4", b"\xef\xbb\xbf"), ("ISO-10646-UCS-2", b""), ("UTF-32", b"")]:
        seeds["breit-genannt-" + name.lower() + "-eds.xml"] = marke + erklaerung(
            b'<Feld nr="6000016" lfdNr="1" index="1" wert="a"' + viele + b"/>",
            prolog=b'<?xml version="1.0" encoding="' + name.encode() + b'"?>\n')
    seeds["bom-utf8-eds.xml"] = b"\xef\xbb\xbf" + einzel
    seeds["bom-utf8-doctype-eds.xml"] = b"\xef\xbb\xbf" + erklaerung(
        feld, prolog=b'<?xml version="1.0"?>\n<!DOCTYPE Kavron [<!ENTITY e "x">]>\n')
    klein = erklaerung(feld + '<Feld nr="6000011" lfdNr="1" index="1" wert="\u00e4\U0001F600"/>'.encode(),
                       prolog=b'<?xml version="1.0" encoding="UTF-16"?>\n').decode()
    seeds["bom-utf16le-eds.xml"] = b"\xff\xfe" + klein.encode("utf-16-le")
    seeds["bom-utf16be-eds.xml"] = b"\xfe\xff" + klein.encode("utf-16-be")
    seeds["bom-ucs4le-eds.xml"] = b"\xff\xfe\x00\x00" + klein.replace("UTF-16", "UCS-4").encode("utf-32-le")
    weit = b'<?xml version="1.0"' + b" " * 600 + b'encoding="ISO-8859-1"?>\n'
    seeds["latin1-weit-eds.xml"] = erklaerung(feld, b"<Zeitraum>2019</Zeitraum><AbsName>M\xfcller</AbsName>",
                                               prolog=weit)
    seeds["latin1-utf8artig-eds.xml"] = erklaerung(feld, b"<Zeitraum>2019</Zeitraum><AbsName>M\xc3\xbcller</AbsName>",
                                                    prolog=weit).replace(b"<TransferHeader/>",
                                                                         b"<TransferHeader>\xc3\xa4</TransferHeader>")

    # A line feed right after "<?xml", which the parser passes as a column of
    # the first line, behind a byte order mark and before a long text of the
    # envelope: the data block's range must still begin behind a tag.
    ersetzt(b"\xef\xbb\xbf" + einzel.replace(b"<?xml version=", b"<?xml\nversion=", 1),
            b"<Vorgang>send-NoSig</Vorgang>", b"<Vorgang>" + b"send-NoSig" * 2000 + b"</Vorgang>",
            "bom-lf-deklaration-eds.xml")

    # Texts outside the data block beyond the bound of the block's texts,
    # made of references to an entity: a transport key, a data part without
    # a data block.
    entitaet = b'<?xml version="1.0"?>\n<!DOCTYPE Kavron [<!ENTITY k "' + b"K" * 10000 + b'">]>\n'
    seeds["transportschluessel-lang-eds.xml"] = erklaerung(feld, prolog=entitaet).replace(
        b"<TransferHeader/>", b"<TransferHeader><TransportSchluessel>" + b"&k;" * 7 + b"</TransportSchluessel></TransferHeader>")
    seeds["datenteil-text-eds.xml"] = entitaet + b"<Kavron><DatenTeil>" + b"&k;" * 10 + b"</DatenTeil></Kavron>\n"

    # References to an entity, nested, in the values of a start tag, in the
    # data block and in an attribute's default, which the parser holds with
    # them replaced.
    verweise = (b'<?xml version="1.0"?>\n<!DOCTYPE Kavron [<!ENTITY k "' + b"K" * 8000 + b'">'
                b'<!ENTITY z "&k;&k;&lt;">]>\n')
    seeds["verweise-im-wert-eds.xml"] = erklaerung(
        b'<Feld nr="6000016" lfdNr="1" index="1" wert="&z;"/>', prolog=verweise).replace(
        b"<TransferHeader/>", b'<TransferHeader a="' + b"&k;" * 40 + b'" b="&z;&#x26;"/>')

    # Elements of the other dialect: in the envelope and the data block
    # where no handler takes fields, before the first field, and around the
    # fields.
    ersetzt(nds, b"<NutzdatenHeader", b'<x:Usb xmlns:x="urn:other"/><NutzdatenHeader',
            "usb-vor-nutzdatenheader-nds.xml")
    ersetzt(nds, b"</TransferHeader>", b"<Usb/></TransferHeader>", "usb-im-kopf-nds.xml")
    ersetzt(einzel, b"</TransferHeader>", b"<Zusatz><Vordruck/></Zusatz></TransferHeader>", "vordruck-im-kopf-eds.xml")
    ersetzt(einzel, b"<Feld ", b'<Vordruck name="x"/><Feld ', "vordruck-vor-feld-eds.xml")
    ersetzt(einzel.replace(b"</Jahressteuererklaerung>", b"</Vordruck></Jahressteuererklaerung>", 1), b"<Feld ",
            b'<Vordruck lfdNr="1" name="EUER"><Feld ', "felder-im-vordruck-eds.xml")

    # What references bring in: a value of 60 references to 20,000
    # characters (beyond the parser's budget), 105 of them in texts (beyond
    # what references may bring in), and an entity whose length a notation's
    # literal asks for before the entity it refers to is declared.
    k20 = b'<?xml version="1.0"?>\n<!DOCTYPE Kavron [<!ENTITY k "' + b"K" * 20000 + b'">]>\n'
    seeds["budget-wert-eds.xml"] = erklaerung(feld, prolog=k20).replace(
        b"<TransferHeader/>", b'<TransferHeader a="' + b"&k;" * 60 + b'"/>')
    seeds["verweise-ueber-erlaubnis-eds.xml"] = erklaerung(feld, prolog=k20).replace(
        b"<TransferHeader/>", b"<TransferHeader>" + b"<Info>&k;</Info>" * 105 + b"</TransferHeader>")
    notation = (b'<?xml version="1.0"?>\n<!DOCTYPE Kavron [<!ENTITY a "' + b"&b;" * 99 +
                b'"><!NOTATION n SYSTEM "&a;"><!ENTITY b "' + b"x" * 30000 + b'">]>\n')
    seeds["notation-vor-deklaration-eds.xml"] = erklaerung(feld, prolog=notation).replace(
        b"<TransferHeader/>", b'<TransferHeader a="&a;"/>')

    for name, inhalt in seeds.items():
        assert len(inhalt) <= LIMIT, (name, len(inhalt))
        with open(os.path.join(out, name), "wb") as f:
            f.write(inhalt)
    print(f"{len(seeds)} seeds in {out}")


if __name__ == "__main__":
    main()
