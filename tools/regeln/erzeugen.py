"""Generating the C++ of the rules: the member operation of each rule, the
rows of the rule table, its run plan and its guards, and the split of the
rules into translation units."""
import os
import re

from regeln.pruefen import (ABWESENHEITS_TESTS, NAME_TYP, RESERVIERT, TESTS, VERGLEICH, WAECHTER, WERTE,
                          WERTELISTEN_TESTS, Formdaten)
from regeln.lesen import Operand, Parser, QuellFehler, lies, quelldateien, tokens


CPP_TYP = {'N': 'ZOPRationalNumber', 'D': 'ZOPDate', 'Z': 'ZOPString'}


def cstr(s):
    out = []
    for ch in s:
        if ch in '\\"':
            out.append('\\' + ch)
        elif ch == '\n':
            out.append('\\n')
        else:
            out.append(ch)
    return '"' + ''.join(out) + '"'


# ---------------------------------------------------------------------------
# code generation of one rule


class Erzeuger:
    def __init__(self, form, regel, art, pfad):
        self.form, self.r, self.art, self.pfad = form, regel, art, pfad
        self.operanden = []  # Operand objects in build order
        self.op_namen = {}  # text -> variable
        self.listen = []  # (variable, [operand vars])
        self.literallisten = []  # (variable, C++ type, builder call)
        self.werte = 0
        self.felder_gelesen = set()
        self.spannen_gelesen = []

    # -- helpers
    def fehler(self, text, ort=None):
        ort = ort or (self.r.datei, self.r.zeile)
        raise QuellFehler(ort[0], ort[1], 'rule %s: %s' % (self.r.name, text))

    def operand(self, text, ort):
        if text in self.op_namen:
            return self.op_namen[text]
        o = Operand(text)
        if o.feld not in self.form.felder:
            self.fehler('field %s is not in the field catalogue' % o.feld, ort)
        if o.o not in (-2, -1):
            self.fehler('operand %s: the occurrence level is -2 or -1' % text, ort)
        if o.a != 1:
            self.fehler('operand %s: the running-number level is 1' % text, ort)
        if not ((o.lo == o.hi and o.lo in (1, -1)) or (o.lo == 1 and o.hi == 99)):
            self.fehler('operand %s: the line level is 1, -1 or 1..99' % text, ort)
        if o.o == -1 and self.form.bereich(o.feld) not in Formdaten.PARTNER:
            self.fehler('operand %s: level -1 of the occurrence needs a field of SE, AVSE or ER' % text, ort)
        if o.o == -2 and self.form.bereich(o.feld) in Formdaten.PARTNER:
            self.fehler('operand %s: a field of %s has an occurrence; write -1' % (text, self.form.bereich(o.feld)),
                        ort)
        v = 'o%d' % (len(self.operanden) + 1)
        self.operanden.append(o)
        self.op_namen[text] = v
        self.felder_gelesen.add(o.feld)
        return v

    def neue_liste(self, opvars):
        v = 'l%d' % (len(self.listen) + 1)
        self.listen.append((v, opvars))
        return v

    def neue_literalliste(self, typ, aufbau):
        v = 's%d' % (len(self.literallisten) + 1)
        self.literallisten.append((v, typ, aufbau))
        return v

    def neuer_wert(self):
        self.werte += 1
        return 'w%d' % self.werte

    # -- resolve aliases in a token list
    def aufloesen(self, toks, ort, tiefe=0):
        out = []
        for t in toks:
            if t.art == 'id' and t.text in self.r.lets:
                if tiefe > 8:
                    self.fehler('aliases refer to each other in a circle', ort)
                out.extend(self.aufloesen(self.r.lets[t.text][0], ort, tiefe + 1))
            else:
                out.append(t)
        return out

    def parse_ausdruck(self, text, ort):
        def f(t):
            self.fehler(t, ort)
        toks = self.aufloesen(tokens(text, f), ort)
        return toks

    # -- value expressions: returns (code lines, expression text, type)
    def wert(self, k, ort, zeilen):
        """Emits the reads of node k into named temporaries (in text order,
        nested arguments first) and returns (variable or literal, type)."""
        if k.art == 'num':
            v = self.neuer_wert()
            zeilen.append('const ZOPRationalNumber %s(%s);' % (v, cstr(k.text)))
            return v, 'N'
        if k.art == 'str':
            return cstr(k.text), 'S'
        if k.art == 'ident':
            if k.text == 'VZ':
                v = self.neuer_wert()
                zeilen.append('const ZOPRationalNumber %s = vz();' % v)
                return v, 'N'
            if k.text == 'today':
                v = self.neuer_wert()
                zeilen.append('const ZOPDate %s = c.today();' % v)
                return v, 'D'
            if k.text in self.werte_namen:
                return self.werte_namen[k.text]
            self.fehler('unknown name "%s" in a value' % k.text, ort)
        if k.art == 'opd':
            self.fehler('operand %s stands where a value is expected: write number(X), string(X) or date(X)'
                        % k.text, ort)
        if k.art == 'neg':
            a, ta = self.wert(k.kinder[0], ort, zeilen)
            if ta != 'N':
                self.fehler('"-" takes a number', ort)
            v = self.neuer_wert()
            zeilen.append('const ZOPRationalNumber %s = ZOPRationalNumber::zero().subtract(%s);' % (v, a))
            return v, 'N'
        if k.art == 'bin':
            a, ta = self.wert(k.kinder[0], ort, zeilen)
            b, tb = self.wert(k.kinder[1], ort, zeilen)
            if ta != 'N' or tb != 'N':
                self.fehler('"%s" takes two numbers' % k.text, ort)
            op = {'+': 'add', '-': 'subtract', '*': 'multiply', '/': 'divide'}[k.text]
            v = self.neuer_wert()
            zeilen.append('const ZOPRationalNumber %s = %s.%s(%s);' % (v, a, op, b))
            return v, 'N'
        if k.art == 'list':
            self.fehler('a list [..] stands where a value is expected', ort)
        if k.art == 'call':
            if k.text in TESTS:
                self.fehler('%s is a test, not a value' % k.text, ort)
            if k.text not in WERTE:
                self.fehler('unknown built-in %s' % k.text, ort)
            params, typ, cpp, statisch = WERTE[k.text]
            args = self.argumente(k, params, ort, zeilen)
            v = self.neuer_wert()
            zeilen.append('const %s %s = c.%s(%s);' % (CPP_TYP[typ], v, cpp, ', '.join(args)))
            return v, typ
        self.fehler('cannot read this value', ort)

    def operand_von(self, k, ort, was):
        if k.art != 'opd':
            self.fehler('%s takes an operand F@O@A@B here' % was, ort)
        return self.operand(k.text, ort)

    def argumente(self, k, params, ort, zeilen):
        """The C++ arguments of a built-in call (without the result slot)."""
        args = []
        kinder = list(k.kinder)
        for pi, p in enumerate(params):
            if p == 'R':
                args.append('r')
                continue
            if p == 'B':
                args.append('b')
                continue
            if p == 'L*':
                # the rest: one operand list
                if not kinder:
                    self.fehler('%s needs operands' % k.text, ort)
                if len(kinder) == 1 and kinder[0].art == 'list':
                    kinder = kinder[0].kinder
                vs = [self.operand_von(x, ort, k.text) for x in kinder]
                kinder = []
                args.append(self.neue_liste(vs))
                continue
            if p == 'S*':
                for x in kinder:
                    if x.art != 'str':
                        self.fehler('%s takes text literals "..."' % k.text, ort)
                    args.append(cstr(x.text))
                kinder = []
                continue
            if p == 'NL' or p == 'DL':
                # min/max: the values of the call in order, into a collection that keeps them
                werte = []
                for x in kinder:
                    v, t = self.wert(x, ort, zeilen)
                    if t != ('N' if p == 'NL' else 'D'):
                        self.fehler('%s takes %ss' % (k.text, 'number' if p == 'NL' else 'date'), ort)
                    werte.append(v)
                if not werte:
                    self.fehler('%s needs values' % k.text, ort)
                kinder = []
                if p == 'NL':
                    args.append('ZahlenFolge{%s}' % ', '.join(werte))
                else:
                    args.append('std::vector<ZOPDate>{%s}' % ', '.join(werte))
                continue
            if not kinder:
                if p == 'T':
                    args.append('FieldTemplate()')
                    continue
                self.fehler('%s takes %d argument(s)' % (k.text, sum(1 for q in params if q not in ('R', 'B'))),
                            ort)
            x = kinder.pop(0)
            if p == 'O':
                v = self.operand_von(x, ort, k.text)
                o = self.operanden[int(v[1:]) - 1]
                if o.bereich_ist_spanne:
                    self.fehler('%s reads one value: operand %s covers a range of lines' % (k.text, o.text), ort)
                args.append(v)
            elif p == 'T':
                if x.art == 'opd':
                    args.append(self.operand(x.text, ort))
                elif x.art == 'call' and x.text == 'empty' and not x.kinder:
                    args.append('FieldTemplate()')
                else:
                    self.fehler('%s takes an operand or empty() as its template' % k.text, ort)
            elif p == 'L':
                if x.art == 'list':
                    vs = [self.operand_von(y, ort, k.text) for y in x.kinder]
                    if not vs:
                        self.fehler('an empty operand list', ort)
                else:
                    vs = [self.operand_von(x, ort, k.text)]
                args.append(self.neue_liste(vs))
            elif p == 'S':
                if x.art != 'str':
                    self.fehler('%s takes a text literal "..." as argument %d' % (k.text, pi + 1), ort)
                args.append(cstr(x.text))
            elif p in ('I', 'C'):
                if x.art == 'num' and re.match(r'^-?[0-9]+$', x.text):
                    args.append(x.text)
                elif x.art == 'ident' and x.text == 'occ':
                    args.append('b.getIndex(0)')
                else:
                    self.fehler('%s takes a whole number as argument %d' % (k.text, pi + 1), ort)
            elif p == 'BOOL':
                if x.art == 'ident' and x.text in ('true', 'false'):
                    args.append(x.text)
                else:
                    self.fehler('%s takes true or false' % k.text, ort)
            elif p == 'ID':
                if x.art == 'opd':
                    v = self.operand(x.text, ort)
                    o = self.operanden[int(v[1:]) - 1]
                    if o.bereich_ist_spanne:
                        self.fehler('%s reads one value: operand %s covers a range of lines' % (k.text, o.text),
                                    ort)
                    args.append('c.resolveOperand(b, %s)' % v)
                elif x.art == 'call' and x.text == 'toIdentifier' and len(x.kinder) == 1:
                    v = self.operand_von(x.kinder[0], ort, 'toIdentifier')
                    args.append('%s.toIdentifier(b)' % v)
                else:
                    self.fehler('%s takes an operand or toIdentifier(X)' % k.text, ort)
            elif p in ('SV', 'SSET', 'ZL', 'NSET'):
                if x.art != 'list' or any(y.art != 'str' for y in x.kinder):
                    self.fehler('%s takes a list of text literals ["a", "b"]' % k.text, ort)
                texte = ', '.join(cstr(y.text) for y in x.kinder)
                if p == 'SV':
                    args.append('std::vector<std::string>{%s}' % texte)
                elif p == 'SSET':
                    args.append(self.neue_literalliste('StringListe', 'textListe({%s})' % texte))
                elif p == 'ZL':
                    args.append('std::vector<ZOPString>{%s}' % ', '.join('ZOPString(%s)' % cstr(y.text)
                                                                     for y in x.kinder))
                else:
                    args.append(self.neue_literalliste('ZahlenListe', 'zahlenListe({%s})' % texte))
            else:
                v, t = self.wert(x, ort, zeilen)
                if p == 'V':
                    if t == 'S':
                        self.fehler('%s takes a value, not a text literal' % k.text, ort)
                elif t != p:
                    self.fehler('%s takes a %s as argument %d, not a %s' % (k.text, NAME_TYP[p], pi + 1,
                                                                           NAME_TYP.get(t, t)), ort)
                args.append(v)
        if kinder:
            self.fehler('%s takes fewer arguments' % k.text, ort)
        return args

    # -- tests: returns code lines ending in a condition that is FALSE
    def test(self, text, ort, sprung):
        """Code lines of one test or value step; sprung is the statement that
        leaves the chain on FALSE."""
        text = text.strip()
        if not text:
            self.fehler('an empty test', ort)
        zeilen = []
        m = re.match(r'^val\s+([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)$', text)
        if m:
            name = m.group(1)
            if name in self.werte_namen or name in self.r.lets:
                self.fehler('value %s is named twice' % name, ort)
            toks = self.parse_ausdruck(m.group(2), ort)
            p = Parser(toks, lambda t: self.fehler(t, ort))
            k = p.ausdruck()
            if not p.ende():
                self.fehler('surplus text after the value: "%s"' % ' '.join(t.text for t in toks[p.i:]), ort)
            v, t = self.wert(k, ort, zeilen)
            if t == 'S':
                self.fehler('a named value is a number, date or string value', ort)
            self.werte_namen[name] = (v, t)
            return zeilen, False
        rechts_zuerst = False
        if text.startswith('rightfirst '):
            rechts_zuerst = True
            text = text[len('rightfirst '):]
        toks = self.parse_ausdruck(text, ort)
        # a comparison: VALUE OP VALUE at the top level
        tiefe = 0
        cmp_at = None
        for i, t in enumerate(toks):
            if t.text in ('(', '['):
                tiefe += 1
            elif t.text in (')', ']'):
                tiefe -= 1
            elif t.art == 'cmp' and tiefe == 0:
                if cmp_at is not None:
                    self.fehler('two comparisons in one test', ort)
                cmp_at = i
        if cmp_at is not None:
            lp = Parser(toks[:cmp_at], lambda t: self.fehler(t, ort))
            lk = lp.ausdruck()
            if not lp.ende():
                self.fehler('cannot read the left value', ort)
            rp = Parser(toks[cmp_at + 1:], lambda t: self.fehler(t, ort))
            rk = rp.ausdruck()
            if not rp.ende():
                self.fehler('cannot read the right value', ort)
            if rechts_zuerst:
                b, tb = self.wert(rk, ort, zeilen)
                a, ta = self.wert(lk, ort, zeilen)
            else:
                a, ta = self.wert(lk, ort, zeilen)
                b, tb = self.wert(rk, ort, zeilen)
            code = VERGLEICH[toks[cmp_at].text]
            if ta == 'N' and tb == 'N':
                f = 'compareNumbers'
            elif ta == 'D' and tb == 'D':
                f = 'compareDates'
            elif ta == 'Z' and tb == 'Z':
                f = 'compareStringFields'
            elif ta == 'Z' and tb == 'S':
                f = 'compareStringFieldWithLiteral'
            elif ta == 'S' and tb == 'Z':
                f = 'compareLiteralWithStringField'
            else:
                self.fehler('cannot compare a %s with a %s' % (NAME_TYP.get(ta, ta), NAME_TYP.get(tb, tb)), ort)
            zeilen.append('if (c.%s(r, %d, %s, %s) == VR_FALSE) %s' % (f, code, a, b, sprung))
            return zeilen, True
        if rechts_zuerst:
            self.fehler('"rightfirst" stands before a comparison', ort)
        p = Parser(toks, lambda t: self.fehler(t, ort))
        k = p.ausdruck()
        if not p.ende():
            self.fehler('surplus text after the test: "%s"' % ' '.join(t.text for t in toks[p.i:]), ort)
        if k.art != 'call':
            self.fehler('a test is a built-in test or a comparison', ort)
        if k.text in WERTE:
            self.fehler('%s is a value, not a test (compare it)' % k.text, ort)
        if k.text not in TESTS:
            self.fehler('unknown built-in test %s' % k.text, ort)
        params, cpp, frei = TESTS[k.text]
        args = self.argumente(k, params, ort, zeilen)
        if frei:
            # the form's value-list tests: the runtime's list test over the
            # literals, their set built once like the operands
            liste = self.neue_literalliste('StringListe', 'textListe({%s})' % ', '.join(args[3:]))
            test = 'notInList' if cpp.startswith('nicht') else 'inList'
            zeilen.append('if (c.%s(%s, %s) == VR_FALSE) %s' % (test, ', '.join(args[:3]), liste, sprung))
        else:
            zeilen.append('if (c.%s(%s) == VR_FALSE) %s' % (cpp, ', '.join(args), sprung))
        return zeilen, True

    def kette(self, teile, sprung):
        """A chain of tests joined by ";" as code lines."""
        out = []
        for text, ort in teile:
            z, ist_test = self.test(text, ort, sprung)
            out.extend(z)
        return out

    def erzeuge(self):
        r = self.r
        self.werte_namen = {}
        # operands of the let lines first, in their order
        for alias, (toks, ort) in r.lets.items():
            if alias in self.form.felder:
                self.fehler('alias %s is a field id' % alias, ort)
            if alias in RESERVIERT or alias in TESTS or alias in WERTE:
                self.fehler('alias %s is a reserved word' % alias, ort)
            for t in toks:
                if t.art == 'op':
                    self.operand(t.text, ort)
        if not r.schritte:
            self.fehler('a rule needs at least one "?" step')
        if r.report is None:
            self.fehler('the line "report FIELD" is missing')
        if r.msg is None:
            self.fehler('the line "msg TEXT" is missing')
        if not r.msg[0]:
            self.fehler('the message is empty', r.msg[1])
        körper = []
        for art, inhalt, ort in r.schritte:
            if art == 'step':
                if len(split_top(inhalt, ';')) > 1:
                    self.fehler('";" joins tests only inside an "either" alternative; write one "?" per test',
                                ort)
                z, ist_test = self.test(inhalt, ort, 'continue;')
                körper.append((z, not ist_test))
            else:
                alternativen = []
                for text, o2 in inhalt:
                    glieder = [t.strip() for t in split_top(text, ';')]
                    if not text.strip() or any(not g for g in glieder):
                        self.fehler('an alternative of "either" is empty', o2)
                    alternativen.append([(g, o2) for g in glieder])
                if len(alternativen) < 2:
                    self.fehler('"either" needs two or more alternatives ("|" lines)', ort)
                gespeichert = dict(self.werte_namen)
                z = ['bool gilt = false;']
                for k, alt in enumerate(alternativen):
                    self.werte_namen = dict(gespeichert)
                    innen = self.kette(alt, 'break;')
                    kopf = 'do {' if k == 0 else 'if (!gilt) do {'
                    z.append(kopf + ' // alternative %d' % (k + 1))
                    z.extend('    ' + x for x in innen)
                    z.append('    gilt = true;')
                    z.append('} while (false);')
                self.werte_namen = gespeichert
                z.append('if (!gilt) continue;')
                körper.append((z, False))
        # the reported field
        rtext, rort = r.report
        rtoks = self.parse_ausdruck(rtext, rort)
        if len(rtoks) != 1:
            self.fehler('"report" takes one field id or operand', rort)
        rt = rtoks[0]
        if rt.art == 'op':
            feld = Operand(rt.text).feld
        elif rt.art in ('id', 'num'):
            feld = rt.text
        else:
            self.fehler('"report" takes one field id or operand', rort)
        if feld not in self.form.felder:
            self.fehler('reported field %s is not in the field catalogue' % feld, rort)
        platzhalter = set(re.findall(r'\$([A-Za-z0-9_]+)@[^$]*\$', r.msg[0]))
        for p in platzhalter:
            if p not in self.form.felder:
                self.fehler('message placeholder field %s is not in the field catalogue' % p, r.msg[1])
        if self.felder_gelesen and feld not in self.felder_gelesen | platzhalter:
            self.fehler('reported field %s is none of the rule\'s operands' % feld, rort)
        self.feld = feld
        # binding shape
        partner = []
        zeile = False
        for o in self.operanden:
            if o.o == -1:
                a = self.form.bereich(o.feld)
                if a not in partner:
                    partner.append(a)
            if o.lo == -1:
                zeile = True
        if r.bind:
            form, bereiche, bz = r.bind
            bort = (r.datei, bz)
            if form in ('default', 'line') and partner:
                self.fehler('"bind %s" with operands at the occurrence level -1' % form, bort)
            if form in ('default', 'occ') and zeile:
                self.fehler('"bind %s" with per-line operands (line level -1)' % form, bort)
            for a in partner:
                if a not in bereiche:
                    self.fehler('"bind" leaves out the area %s of an operand' % a, bort)
            form_ = form
        else:
            bereiche = partner
            form_ = ('occline' if zeile else 'occ') if partner else ('line' if zeile else 'default')
        self.form_, self.bereiche = form_, bereiche
        self.waechter = self.erster_schritt_waechter()
        return körper

    def erster_schritt_waechter(self):
        """The guard of the rule's deciding step: (kind, field ids) where the
        first step, or the first after a run of absence tests (allAbsent,
        anyAbsent), is a presence test that a full run can know to be FALSE
        from the fields alone (RuntimeController::firstStepFalseEverywhere),
        else None. An absence test over plain operands neither raises nor
        logs, so when the step after it is FALSE under every binding the rule
        finds nothing, whatever the absence tests answer.

        Every operand here is plain (no projection, semantic spec or level by
        name) and its levels -1 are those the shape binds, so resolving it
        cannot raise. Not guarded: rules with the USB guard, which runs and
        logs before the walk; a first step that is a choice, a named value or
        a comparison; for allPresent, the operands over a range of lines,
        which are not counted as deciding (the test still walks them). The
        form's value-list tests and inList / notInList read one value and
        are guarded by its field."""
        if len(self.bereiche) >= 2:
            return None
        for art, text, ort in self.r.schritte:
            if art != 'step':
                return None
            text = text.strip()
            if re.match(r'^(val|rightfirst)\s', text):
                return None
            toks = self.parse_ausdruck(text, ort)
            if any(t.art == 'cmp' for t in toks):
                return None
            k = Parser(toks, lambda t: self.fehler(t, ort)).ausdruck()
            if k.art != 'call' or k.text not in ABWESENHEITS_TESTS:
                break
        else:
            return None
        if k.art == 'call' and k.text in WERTELISTEN_TESTS:
            # one value read as text: without a stored value it is absent or
            # inaccessible, and both list tests answer FALSE
            return ('InWerteliste', [Operand(k.kinder[0].text).feld])
        if k.art != 'call' or k.text not in WAECHTER:
            return None
        kinder = k.kinder[0].kinder if len(k.kinder) == 1 and k.kinder[0].art == 'list' else k.kinder
        operanden = [Operand(x.text) for x in kinder]
        if k.text == 'allPresent':
            operanden = [o for o in operanden if not o.bereich_ist_spanne]
        felder = []
        for o in operanden:
            if o.feld not in felder:
                felder.append(o.feld)
        return (WAECHTER[k.text], felder) if felder else None

    def cpp(self):
        r = self.r
        nummer = r.nr[0] if r.nr else nummer_im_namen(r.name)
        self.nummer = nummer
        if nummer is None:
            self.fehler('its name ends in no number; give "nr"')
        körper = self.erzeuge()
        keep = self.pfad.startswith(('/SE/', '/AVSE/', '/ER/'))
        liniert = self.form_ in ('line', 'occline')
        aus = []
        aus.append('// %s:%d%s' % (r.datei, r.zeile, (' (family %s)' % r.familie) if r.familie else ''))
        aus.append('void R_tavik_77_2019::%s(Controller& c, const std::vector<int32_t>&%s)'
                   % (r.name, ' aufruf' if liniert else ''))
        aus.append('{')
        i = '    '
        aus.append(i + 'setCurrentRule(c, %s, %d, %s);' % (cstr(self.pfad), self.art, 'true' if keep else 'false'))
        if len(self.bereiche) >= 2:
            aus.append(i + 'if (!c.checkUsbIndexFields()) return;')
        # The partner count first, then the highest line. One area is named
        # by its literal, which the rules share, rather than by a list of the
        # rule's own.
        if self.form_ in ('occ', 'occline'):
            if len(self.bereiche) == 1:
                aus.append(i + 'const int32_t m = c.getFieldStateRegistry().getMaxOccurrencesOfArea(%s);'
                           % cstr(self.bereiche[0]))
            else:
                aus.append(i + 'static const std::vector<std::string> bereiche{%s};'
                           % ', '.join(cstr(a) for a in self.bereiche))
                aus.append(i + 'const int32_t m = c.getFieldStateRegistry().getMaxOccurrences(bereiche);')
            # Without any occurrence the space is empty: nothing to build.
            aus.append(i + 'if (m == 0) return;')
        if liniert:
            aus.append(i + 'const int32_t L = zeilen(c);')
        start = '{-2, 1, 1}' if self.form_ in ('default', 'line') else '{1, 1, 1}'
        ende = {'default': '{-2, 1, 1}', 'line': '{-2, 1, L}', 'occ': '{m, 1, 1}', 'occline': '{m, 1, L}'}[self.form_]
        einzig = self.form_ == 'default'
        # A rule without lines or occurrences has one binding, the same at
        # every call: made once, like the operands, and then only read; its
        # walk is one pass (a FALSE test leaves it by "continue").
        if not einzig:
            aus.append(i + 'RuleIterationContext kontext(%s, %s);' % (start, ende))
        if liniert:
            aus.append(i + 'if (!kontext.applyCallerIndex(aufruf)) return;')
        # The binding of a rule without lines or occurrences, the operands and
        # the lists depend on nothing but the source: they are built together
        # at the rule's first call, in this order, as the members of one
        # object (thread-safe; a throw leaves it to the next call), and then
        # only read. One object asks one guard at each call, where one static
        # each asked one guard each, apart in memory.
        teile = []
        if einzig:
            teile.append(('IterationState', 'bindung', 'IterationState(IndexList%s, std::string())' % start))
        for k, o in enumerate(self.operanden):
            teile.append(('FieldTemplate', 'o%d' % (k + 1),
                          'operand(%s, %d, %d, %d, %d)' % (cstr(o.feld), o.o, o.a, o.lo, o.hi)))
        for v, ops in self.listen:
            teile.append(('Operanden', v, 'liste({%s})' % ', '.join('&' + o for o in ops)))
        for v, typ, aufbau in self.literallisten:
            teile.append((typ, v, aufbau))
        if teile:
            aus.append(i + 'struct Teile {')
            for typ, v, aufbau in teile:
                aus.append(i * 2 + '%s %s = %s;' % (typ, v, aufbau))
            aus.append(i + '};')
            aus.append(i + 'static const Teile teile;')
            for typ, v, aufbau in teile:
                aus.append(i + '[[maybe_unused]] const %s& %s = teile.%s;' % (typ, v, v))
        if not einzig:
            aus.append(i + 'TemplateIterator it = kontext.iterator();')
        aus.append(i + 'try {')
        if einzig:
            aus.append(i * 2 + 'do {')
            aus.append(i * 3 + 'const IterationState& b = bindung;')
        else:
            aus.append(i * 2 + 'while (it.hasNext()) {')
            # the iterator's slot: each binding is used up before the next
            aus.append(i * 3 + 'const IterationState& b = it.step();')
        aus.append(i * 3 + 'ValidationResult r = VR_FALSE;')
        for z, flach in körper:
            if len(z) == 1 or flach:
                aus.extend(i * 3 + x for x in z)
            else:
                aus.append(i * 3 + '{')
                aus.extend(i * 4 + x for x in z)
                aus.append(i * 3 + '}')
        aus.append(i * 3 + 'report(c, %s, b, %s, %s);' % (cstr(self.feld), cstr(nummer), cstr(r.msg[0])))
        aus.append(i * 2 + ('} while (false);' if einzig else '}'))
        aus.append(i + '} catch (const std::runtime_error& e) {')
        aus.append(i * 2 + 'reportException(c, %s, %s, %s, e);'
                   % (cstr(self.feld), 'bindung' if einzig else 'kontext.firstOrDefaultState()', cstr(nummer)))
        aus.append(i + '}')
        aus.append('}')
        # "r" is unused in a rule whose tests are all comparisons of values read
        # before: every test still writes it
        return '\n'.join(aus) + '\n'


def split_top(text, sep):
    teile, tiefe, cur, in_str = [], 0, [], False
    for ch in text:
        if ch == '"':
            in_str = not in_str
        if not in_str:
            if ch in '([':
                tiefe += 1
            elif ch in ')]':
                tiefe -= 1
            elif ch == sep and tiefe == 0:
                teile.append(''.join(cur))
                cur = []
                continue
        cur.append(ch)
    teile.append(''.join(cur))
    return teile


def waechter_spalten(waechter):
    """The guard columns of a table row: its kind and its field ids as one
    text, separated by blanks; nothing for a rule without a guard."""
    if waechter is None:
        return ''
    art, felder = waechter
    return ', Waechter::%s, %s' % (art, cstr(' '.join(felder)))


def bereichs_waechter(e):
    """The areas of a rule without a guard whose walk runs over the
    occurrences of its areas: where none of them has an occurrence it
    returns before its walk, after its current-rule call and, over two or
    more areas, the USB guard, so a full run can pass over it while the USB
    guard would pass (RegelSatz). None for every other rule."""
    if e.waechter is None and e.form_ in ('occ', 'occline') and e.bereiche:
        return list(e.bereiche)
    return None


def zeilen_spalten(e):
    """The guard columns of a table row, then the areas of a rule guarded
    by its areas alone; nothing for a rule without either."""
    bereiche = bereichs_waechter(e)
    if bereiche is None:
        return waechter_spalten(e.waechter)
    return ', Waechter::Keiner, "", %s' % cstr(' '.join(bereiche))


def nummer_im_namen(name):
    m = re.search(r'_([0-9]+)$', name)
    return m.group(1) if m else None


def plan_inc(form, ergebnisse):
    """The run plan of the rule table as constant rows: each dispatch list as
    the table rows of its rules in list order, and per kind the fields that
    have rules, ascending by catalogue number, each with its table rows in
    the order of the partial check (the field's fixed order where it has
    one, the rules outside it after it; else ascending by the number that
    ends the rule's name). Listed rules without a row are named as missing."""
    zeile = {r.name: i for i, (r, e, code) in enumerate(ergebnisse)}

    def nummer(name):
        m = re.search(r'_([0-9]{1,9})$', name)
        return int(m.group(1)) if m else -1

    aus = ['// Generated by tools/gen_regeln.py; do not edit.']
    fehlend = []
    for k, (name, regeln) in enumerate(form.listen):
        zeilen = [zeile[r] for r in regeln if r in zeile]
        fehlend.extend(r for r in regeln if r not in zeile)
        aus.append('constexpr uint16_t liste%d[] = {%s};' % (k, ', '.join(map(str, zeilen)) or '0'))
    aus.append('constexpr PlanListe listen[] = {%s};' % ', '.join(
        '{liste%d, %d}' % (k, len([r for r in regeln if r in zeile])) for k, (name, regeln) in enumerate(form.listen)))
    for art, wort in ((0, 'fehler'), (1, 'hinweis')):
        pro_feld = {}
        for i, (r, e, code) in enumerate(ergebnisse):
            if e.art == art:
                pro_feld.setdefault(form.felder[e.feld][0], []).append(i)
        regeln, felder = [], []
        for f in sorted(pro_feld):
            folge = form.folgen.get(f)

            def rang(i):
                name = ergebnisse[i][0].name
                if folge is None:
                    return nummer(name)
                return folge.index(name) if name in folge else len(folge) + nummer(name) + 1
            reihe = sorted(pro_feld[f], key=rang)
            felder.append('{%d, %d, %d}' % (f, len(regeln), len(reihe)))
            regeln.extend(reihe)
        aus.append('constexpr uint16_t %sRegeln[] = {%s};' % (wort, ', '.join(map(str, regeln)) or '0'))
        aus.append('constexpr PlanFeld %sFelder[] = {%s};' % (wort, ', '.join(felder) or '{0, 0, 0}'))
        aus.append('constexpr std::size_t %sFelderAnzahl = %d;' % (wort, len(felder)))
    aus.append('constexpr const char* fehlend[] = {%s};' % ', '.join([cstr(r) for r in fehlend] + ['nullptr']))
    aus.extend(waechter_inc(ergebnisse))
    return '\n'.join(aus) + '\n'


def waechter_inc(ergebnisse):
    """The guards of the rule table as constant rows: the field ids of every
    guard once, in ascending byte order, whose places are their fixed keys;
    per table row the guard's kind and the place of its keys; the keys of all
    rows one after the other, in the order of each row's field ids."""
    namen = sorted({f for r, e, code in ergebnisse if e.waechter for f in e.waechter[1]},
                   key=lambda n: n.encode('utf-8'))
    platz = {n: k for k, n in enumerate(namen)}
    zeilen, schluessel = [], []
    for r, e, code in ergebnisse:
        if e.waechter is None:
            zeilen.append('{Waechter::Keiner, 0, 0}')
            continue
        art, felder = e.waechter
        zeilen.append('{Waechter::%s, %d, %d}' % (art, len(schluessel), len(felder)))
        schluessel.extend(platz[f] for f in felder)
    return ['constexpr const char* waechterNamen[] = {%s};' % (', '.join(cstr(n) for n in namen) or 'nullptr'),
            'constexpr WaechterZeile waechterZeilen[] = {%s};' % (', '.join(zeilen) or '{Waechter::Keiner, 0, 0}'),
            'constexpr uint32_t waechterSchluessel[] = {%s};' % (', '.join(map(str, schluessel)) or '0'),
            'constexpr WaechterTabellen waechter{waechterNamen, %d, std::span<const WaechterZeile>(waechterZeilen, %d), '
            'std::span<const uint32_t>(waechterSchluessel, %d)};' % (len(namen), len(zeilen), len(schluessel))]


KOPF = '''// Generated by tools/gen_regeln.py from validator/regeln/%s; do not edit.
#include "validator/RegelCode_tavik_77_2019.h"

namespace tavik_77_2019 {

using namespace regelcode;

'''


def schreibe(pfad, text, geschrieben):
    os.makedirs(os.path.dirname(pfad), exist_ok=True)
    if os.path.exists(pfad):
        with open(pfad, encoding='utf-8') as f:
            if f.read() == text:
                return
    with open(pfad, 'w', encoding='utf-8') as f:
        f.write(text)
    geschrieben.append(pfad)


# Rules per generated translation unit; the count of "rule" lines of a
# source decides its number of units.
REGELN_JE_TEIL = 50


def anzahl_teile(pfad):
    n = sum(1 for l in lies(pfad) if re.match(r'^[ \t]*rule[ \t]', l))
    return max(1, (n + REGELN_JE_TEIL - 1) // REGELN_JE_TEIL)


def teil_namen(quellen):
    """The .cpp files of every source, in the order of the sources."""
    return [teil_name(d, k) for d in quelldateien(quellen) for k in range(anzahl_teile(os.path.join(quellen, d)))]


def teile(codes, anzahl):
    return [codes[k * REGELN_JE_TEIL:(k + 1) * REGELN_JE_TEIL] if k < anzahl - 1 else codes[k * REGELN_JE_TEIL:]
            for k in range(anzahl)]


def teil_name(datei, k):
    return stamm(datei) + ('' if k == 0 else '_%d' % (k + 1)) + '.cpp'


def stamm(datei):
    return re.sub(r'[^A-Za-z0-9_]', '_', datei[:-len('.regeln')])
