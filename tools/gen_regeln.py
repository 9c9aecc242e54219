#!/usr/bin/env python3
"""Turns the rule sources of data kind 77 (validator/regeln/*.regeln, format in
validator/regeln/README.md) into the member operations of R_tavik_77_2019 and
the rows of its rule table.

It reads every source, checks it against the field catalogue and the dispatch
lists (validator/data/), and writes into OUT:

  validator/regeln/<source>.cpp      the rules of one source file
  validator/regeln/Deklarationen.inc the member declarations of the rule class
  validator/regeln/Zeilen.inc        the rows of the rule table, with the
                                     guard of each rule's first step or,
                                     for a rule without one, its areas
  validator/regeln/Regeln.tsv        one line per rule (name, kind, number,
                                     field, shape, source, guard or "-") for
                                     the tests and tools

A file is rewritten only when its text changes, so an edit of one source
recompiles one file. A faulty source stops it with "file:line: what is wrong"
and exit status 1.

Every file it reads is written to a depfile beside what it generates, so
that the build runs it again when any of them changes. How the sources are
split into translation units is decided here alone; the build asks with
--parts.

usage: tools/gen_regeln.py [--root DIR] [--sources DIR] [--check] [OUT]
       tools/gen_regeln.py [--root DIR] [--sources DIR] --parts
  --root DIR     the repository (default: the one this script lies in)
  --sources DIR  the rule sources (default: ROOT/validator/regeln)
  --check        write nothing, only check the sources
  --parts        write nothing, print the names of the .cpp files that
                 OUT/validator/regeln will hold, one a line
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# errors and inputs


class QuellFehler(Exception):
    def __init__(self, datei, zeile, text):
        Exception.__init__(self, '%s:%s: %s' % (datei, zeile, text))
        self.datei, self.zeile, self.text = datei, zeile, text


# Every file read, as an absolute path: the inputs of what is generated.
GELESEN = {os.path.abspath(__file__)}


def lies(pfad):
    """The lines of an input file, without their line ends."""
    GELESEN.add(os.path.abspath(pfad))
    with open(pfad, encoding='utf-8') as f:
        return [l.rstrip('\n') for l in f]


# ---------------------------------------------------------------------------
# data of the form


class Formdaten:
    """The field catalogue and the dispatch lists."""

    PARTNER = ('SE', 'AVSE', 'ER')
    HINWEIS_LISTEN = ('runGlobalRulesHinweis', 'callAreaRulesEUERHinweis')

    def __init__(self, root):
        data = os.path.join(root, 'validator', 'data')
        self.felder = {}  # unique name -> (number, container path, max line)
        for n, l in self._zeilen(os.path.join(data, 'feldkatalog.txt')):
            c = l.split('\t')
            self.felder[c[2]] = (int(c[0]), c[1], int(c[3]))
        self.regeln = {}  # rule name -> (list, group path)
        self.listen = []  # (list name, [rule names in the order they run]) in file order
        liste = None
        for n, l in self._zeilen(os.path.join(data, 'regellisten.txt')):
            if l.startswith('= '):
                liste = l[2:]
                self.listen.append((liste, []))
                continue
            gruppe, namen = l.split('\t')
            for r in namen.split(' '):
                self.regeln[r] = (liste, gruppe)
                self.listen[-1][1].append(r)
        self.folgen = {}  # field number -> rules in their fixed order of the partial check
        for n, l in self._zeilen(os.path.join(data, 'feldregeln_reihenfolge.txt')):
            c = l.split('\t')
            self.folgen[int(c[0])] = c[2].split(' ')

    @staticmethod
    def _zeilen(pfad):
        for n, l in enumerate(lies(pfad), 1):
            if l.startswith('#') or not l.strip():
                continue
            yield n, l

    def bereich(self, feld):
        return self.felder[feld][1].split('/')[1]


# ---------------------------------------------------------------------------
# tokens

OPERAND_RE = r'[A-Za-z0-9_]+@-?[0-9]+@-?[0-9]+@(?:-?[0-9]+\.\.-?[0-9]+|-?[0-9]+)'
TOKEN_RE = re.compile(r'\s*(?:(?P<op>%s)|(?P<str>"[^"]*")|(?P<num>[0-9]+(?:\.[0-9]+)?)'
                      r'|(?P<cmp>==|!=|>=|<=|>|<)|(?P<id>[A-Za-z_][A-Za-z0-9_]*(?:\.\.\.)?)'
                      r'|(?P<p>[()\[\],;+\-*/=|]))' % OPERAND_RE)


class Tok:
    __slots__ = ('art', 'text')

    def __init__(self, art, text):
        self.art, self.text = art, text

    def __repr__(self):
        return self.text


def tokens(text, fehler):
    out = []
    pos = 0
    text = text.rstrip()
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m or m.end() == pos:
            rest = text[pos:].strip()
            if not rest:
                break
            if re.match(r'[A-Za-z0-9_]+@', rest):
                fehler('malformed operand "%s" (levels O@A@B, B a number or lo..hi)' % rest.split()[0])
            fehler('cannot read "%s"' % rest[:20])
        art = m.lastgroup
        if art == 'op' and re.match(r'-[0-9]', text[m.end():m.end() + 2]):
            fehler('malformed operand "%s%s": a range of lines is written lo..hi, not lo-hi'
                   % (m.group(art), re.match(r'-[0-9]+', text[m.end():]).group(0)))
        out.append(Tok(art, m.group(art)))
        pos = m.end()
    return out


# ---------------------------------------------------------------------------
# expressions


class Operand:
    def __init__(self, text):
        self.text = text
        feld, o, a, b = text.split('@')
        self.feld, self.o, self.a = feld, int(o), int(a)
        if '..' in b:
            lo, hi = b.split('..')
            self.lo, self.hi = int(lo), int(hi)
        else:
            self.lo = self.hi = int(b)

    @property
    def bereich_ist_spanne(self):
        return self.lo != self.hi


class Knoten:
    """A node of an expression: kind ('call', 'opd', 'list', 'num', 'str',
    'ident', 'bin', 'neg'), its text and its children."""

    def __init__(self, art, text, kinder=(), zeile=None):
        self.art, self.text, self.kinder = art, text, list(kinder)


class Parser:
    def __init__(self, toks, fehler):
        self.t, self.i, self.fehler = toks, 0, fehler

    def peek(self, k=0):
        return self.t[self.i + k] if self.i + k < len(self.t) else None

    def nimm(self, text=None):
        t = self.peek()
        if t is None:
            self.fehler('unexpected end of the line' + (' (expected "%s")' % text if text else ''))
        if text is not None and t.text != text:
            self.fehler('expected "%s", found "%s"' % (text, t.text))
        self.i += 1
        return t

    def ende(self):
        return self.i >= len(self.t)

    def ausdruck(self):
        k = self.term()
        while self.peek() is not None and self.peek().text in ('+', '-'):
            op = self.nimm().text
            k = Knoten('bin', op, [k, self.term()])
        return k

    def term(self):
        k = self.faktor()
        while self.peek() is not None and self.peek().text in ('*', '/'):
            op = self.nimm().text
            k = Knoten('bin', op, [k, self.faktor()])
        return k

    def faktor(self):
        t = self.peek()
        if t is None:
            self.fehler('a value is missing')
        if t.text == '(':
            self.nimm()
            k = self.ausdruck()
            self.nimm(')')
            return k
        if t.text == '-':
            self.nimm()
            n = self.peek()
            if n is not None and n.art == 'num':
                self.nimm()
                return Knoten('num', '-' + n.text)
            return Knoten('neg', '-', [self.faktor()])
        if t.text == '[':
            self.nimm()
            kinder = []
            if self.peek() is not None and self.peek().text != ']':
                kinder.append(self.ausdruck())
                while self.peek() is not None and self.peek().text == ',':
                    self.nimm()
                    kinder.append(self.ausdruck())
            self.nimm(']')
            return Knoten('list', '[]', kinder)
        self.nimm()
        if t.art == 'op':
            return Knoten('opd', t.text)
        if t.art == 'num':
            return Knoten('num', t.text)
        if t.art == 'str':
            return Knoten('str', t.text[1:-1])
        if t.art == 'id':
            if self.peek() is not None and self.peek().text == '(':
                self.nimm()
                kinder = []
                if self.peek() is not None and self.peek().text != ')':
                    kinder.append(self.ausdruck())
                    while self.peek() is not None and self.peek().text == ',':
                        self.nimm()
                        kinder.append(self.ausdruck())
                self.nimm(')')
                return Knoten('call', t.text, kinder)
            return Knoten('ident', t.text)
        self.fehler('unexpected "%s"' % t.text)


# ---------------------------------------------------------------------------
# built-ins
#
# Parameter kinds: R result slot, B binding (both supplied), O operand
# template, T optional template (empty when left out), L operand list (one
# operand, several or [..]), S text literal, I whole number, C operator code,
# N number, D date, Z string value, V any value, ID identifier (an operand
# resolved under the binding, or toIdentifier(X)), SV list of text literals,
# NL list of numbers (kept in order), ZL list of string values, DL list of
# dates, BOOL true/false, S* the remaining text literals.
# Result kinds: T test, N number, D date, Z string.

TESTS = {}
WERTE = {}


def _t(name, params, cpp=None, frei=False):
    TESTS[name] = (params, cpp or name, frei)


def _w(name, params, typ, cpp=None, statisch=False):
    WERTE[name] = (params, typ, cpp or name, statisch)


for _n in ('allPresent', 'anyPresent', 'allAbsent', 'anyAbsent', 'presenceDiffers', 'severalPresent',
           'duplicateValues', 'lineIndicesContiguous', 'notExactlyOnePresent', 'zeilenNichtAufsteigend',
           'dateRangesOverlap'):
    _t(_n, ['R', 'B', 'L*'])
_t('firstIndicesHaveGap', ['R', 'S', 'I'])
_t('usbNumbersHaveGap', ['R', 'S'])
for _n in ('anyPresentInList', 'anyPresentNotInList', 'allPresentInList'):
    _t(_n, ['R', 'B', 'L', 'SV'])
for _n in ('anyPresentInListOf', 'anyPresentNotInListOf', 'allPresentInListOf', 'dateRangeOverlapsAny'):
    _t(_n, ['R', 'B', 'L', 'L'])
_t('valuePresent', ['R', 'V'])
_t('valueAbsent', ['R', 'V'])
_t('areaPresentInRange', ['R', 'S', 'I', 'I', 'B', 'T'])
_t('areaAbsent', ['R', 'S', 'I', 'I', 'B', 'T'])
_t('compareNumbers', ['R', 'C', 'N', 'N'])
_t('compareDates', ['R', 'C', 'D', 'D'])
_t('compareStringFields', ['R', 'C', 'Z', 'Z'])
_t('compareStringFieldWithLiteral', ['R', 'C', 'Z', 'S'])
_t('compareLiteralWithStringField', ['R', 'C', 'S', 'Z'])
_t('matchesRegex', ['R', 'C', 'Z', 'S'])
_t('validForPredefinedType', ['R', 'B', 'O', 'S'])
_t('invalidForPredefinedType', ['R', 'B', 'O', 'S'])
_t('valueInCategories', ['R', 'B', 'L', 'ZL'])
_t('inList', ['R', 'B', 'O', 'SSET'])
_t('notInList', ['R', 'B', 'O', 'SSET'])
_t('numberInList', ['R', 'B', 'O', 'NSET'])
_t('numberNotInList', ['R', 'B', 'O', 'NSET'])
_t('applikationsbedingung', ['R', 'S', 'ID'])
# the value-list tests of the form: a fixed count of literals, tested with the
# runtime's inList / notInList over their set
for _n, _k in (('inWerteliste1', 1), ('inWerteliste7', 7), ('inWerteliste24', 24), ('inWerteliste34', 34),
               ('nichtInWerteliste1', 1), ('nichtInWerteliste2', 2), ('nichtInWerteliste7', 7),
               ('nichtInWerteliste24', 24)):
    _t(_n, ['R', 'B', 'O'] + ['S'] * _k, frei=True)

_w('number', ['B', 'O'], 'N', 'getNumber')
_w('string', ['B', 'O'], 'Z', 'getString')
_w('date', ['B', 'O'], 'D', 'getDate')
_w('getNumber', ['B', 'O'], 'N')
_w('getString', ['B', 'O'], 'Z')
_w('getDate', ['B', 'O'], 'D')
_w('sum', ['B', 'L*'], 'N')
_w('maxOperands', ['B', 'L*'], 'N')
_w('minOperands', ['B', 'L*'], 'N')
_w('maxDateOperands', ['B', 'L*'], 'D')
_w('minDateOperands', ['B', 'L*'], 'D')
_w('countDistinctStrings', ['B', 'L*'], 'N')
_w('countDistinctNumbers', ['B', 'L*'], 'N')
_w('countDistinctDates', ['B', 'L*'], 'N')
_w('firstString', ['B', 'L*'], 'Z')
_w('firstDate', ['B', 'L*'], 'D')
_w('firstNumber', ['B', 'L*'], 'N')
_w('countPresent', ['B', 'L*'], 'N')
_w('sumOfProducts', ['B', 'L*'], 'N')
_w('highestPresentIndex', ['B', 'L*'], 'N')
_w('countEqualText', ['S', 'B', 'L'], 'N')
_w('countEqualNumber', ['N', 'B', 'L'], 'N')
_w('countFirstIndices', ['S', 'I'], 'N')
_w('usbCount', [], 'N', 'getUsbCount')
_w('getUsbCount', [], 'N')
_w('today', [], 'D')
_w('now', [], 'D')
_w('substringAsNumber', ['ID', 'I', 'I'], 'N')
_w('substring', ['ID', 'I', 'I'], 'Z')
_w('textLength', ['ID'], 'N')
_w('getStringValue', ['ID'], 'Z')
_w('getNumberValue', ['ID'], 'N')
_w('getStoredNumber', ['ID'], 'N')
_w('getDateValue', ['ID'], 'D')
_w('getDateWithFormat', ['ID', 'BOOL', 'S'], 'D')
_w('getDateRangeStart', ['ID'], 'D')
_w('getDateRangeEnd', ['ID'], 'D')
_w('getFirstIndex', ['B', 'O'], 'N')
_w('getLastIndex', ['B', 'O'], 'N')
_w('roundOperand', ['B', 'O', 'I'], 'N')
_w('roundUpOperand', ['B', 'O', 'I'], 'N')
_w('roundDownOperand', ['B', 'O', 'I'], 'N')
_w('absOperand', ['B', 'O'], 'N')
_w('round', ['N', 'I'], 'N', statisch=True)
_w('roundUp', ['N', 'I'], 'N', statisch=True)
_w('roundDown', ['N', 'I'], 'N', statisch=True)
_w('abs', ['N'], 'N', statisch=True)
for _n, _c in (('year', 'yearOf'), ('month', 'monthOf'), ('day', 'dayOf'), ('yearOf', 'yearOf'),
               ('monthOf', 'monthOf'), ('dayOf', 'dayOf'), ('quarterOf', 'quarterOf'), ('hourOf', 'hourOf'),
               ('minuteOf', 'minuteOf'), ('secondOf', 'secondOf')):
    _w(_n, ['D'], 'N', _c, statisch=True)
for _n in ('addYears', 'addMonths', 'addDays', 'addHours', 'addMinutes', 'addSeconds'):
    _w(_n, ['D', 'N'], 'D', statisch=True)
for _n in ('yearsBetween', 'monthsBetween', 'daysBetween', 'hoursBetween', 'minutesBetween', 'secondsBetween'):
    _w(_n, ['D', 'D'], 'N', statisch=True)
_w('dateOnly', ['D'], 'D', statisch=True)
_w('timeOfDay', ['D'], 'D', statisch=True)
_w('makeDate', ['N', 'N', 'N'], 'D', statisch=True)
_w('makeDateFromCentury', ['N', 'N', 'N', 'N'], 'D', statisch=True)
_w('makeTime', ['N', 'N', 'N'], 'D', statisch=True)
_w('combineDateTime', ['D', 'D'], 'D', statisch=True)
_w('parseDate', ['S', 'S'], 'D')
_w('makeString', ['S'], 'Z', statisch=True)
_w('min', ['NL'], 'N', statisch=True)
_w('max', ['NL'], 'N', statisch=True)
_w('minDate', ['DL'], 'D', statisch=True)
_w('maxDate', ['DL'], 'D', statisch=True)

# The first steps a guard can decide, with their kind in the rule table.
WAECHTER = {'allPresent': 'AllPresent', 'anyPresent': 'AnyPresent', 'presenceDiffers': 'PresenceDiffers'}
# The tests a guard looks past to the step after them.
ABWESENHEITS_TESTS = ('allAbsent', 'anyAbsent')
WERTELISTEN_TESTS = ('inList', 'notInList') + tuple(n for n, (p, c, frei) in TESTS.items() if frei)

CPP_TYP = {'N': 'ZOPRationalNumber', 'D': 'ZOPDate', 'Z': 'ZOPString'}
RESERVIERT = ('VZ', 'today', 'occ', 'either', 'rightfirst', 'val', 'true', 'false', 'empty', 'toIdentifier', 'rule',
              'nr', 'bind', 'let', 'report', 'msg', 'end', 'default', 'line', 'occline', 'family', 'use')
VERGLEICH = {'>': 0, '!=': 1, '<': 2, '==': 3, '>=': 4, '<=': 5}
NAME_TYP = {'N': 'number', 'D': 'date', 'Z': 'string value', 'S': 'text literal'}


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
# one rule


class Regel:
    def __init__(self, name, datei, zeile):
        self.name, self.datei, self.zeile = name, datei, zeile
        self.nr = None
        self.bind = None  # (shape, [areas]) or None
        self.lets = {}  # alias -> (tokens, line)
        self.schritte = []  # [(line, tokens or ('either', [[tokens...], ...]))]
        self.report = None  # (tokens, line)
        self.msg = None  # (text, line)
        self.familie = None


class Familie:
    def __init__(self, name, params, datei, zeile):
        self.name, self.params, self.datei, self.zeile = name, params, datei, zeile
        self.zeilen = []  # (line number, text) of the body


class Quellen:
    """Reads the source files: rules and families, with their lines."""

    def __init__(self, quellordner):
        self.ordner = quellordner
        self.familien = {}  # per file: name -> Familie
        self.regeln = []  # in file order
        self.dateien = []  # top-level source files in name order

    def lies_alle(self):
        self.dateien.extend(quelldateien(self.ordner))
        self._gelesen = {}
        for d in self.dateien:
            self.lies_datei(d)
        # family files that no source uses are checked too
        fam = os.path.join(self.ordner, 'familien')
        if os.path.isdir(fam):
            for name in sorted(os.listdir(fam)):
                if name.endswith('.regeln'):
                    self._familien_von('familien/' + name, None, 0)

    def _zeilen(self, rel):
        return [l.rstrip('\r') for l in lies(os.path.join(self.ordner, rel))]

    def _familien_von(self, rel, von, zeile):
        """The families that the file rel defines (with those it uses)."""
        if rel in self._gelesen:
            if self._gelesen[rel] is None:
                raise QuellFehler(von, zeile, 'the use of %s goes round in a circle' % rel)
            return self._gelesen[rel]
        if not os.path.isfile(os.path.join(self.ordner, rel)):
            raise QuellFehler(von, zeile, 'no family file %s' % rel)
        self._gelesen[rel] = None
        sicht = {}
        regeln = self._parse(rel, sicht, nur_familien=True)
        if regeln:
            r = regeln[0]
            raise QuellFehler(rel, r.zeile, 'a family file holds families only, no rule')
        eigene = dict(sicht)
        self._gelesen[rel] = eigene
        return eigene

    def lies_datei(self, rel):
        sicht = {}
        self.regeln.extend(self._parse(rel, sicht, nur_familien=False))

    def _parse(self, rel, sicht, nur_familien):
        zeilen = self._zeilen(rel)
        regeln = []
        i = 0
        n = len(zeilen)

        def dazu(fams, dz):
            for k, f in fams.items():
                if k in sicht and sicht[k] is not f:
                    raise QuellFehler(rel, dz, 'family %s is defined twice (%s:%d and %s:%d)'
                                      % (k, sicht[k].datei, sicht[k].zeile, f.datei, f.zeile))
                sicht[k] = f

        while i < n:
            roh = zeilen[i]
            s = roh.strip()
            nr = i + 1
            if not s or s.startswith('#'):
                i += 1
                continue
            if s.startswith('use '):
                ziel = s[4:].strip()
                dazu(self._familien_von(ziel, rel, nr), nr)
                i += 1
                continue
            if s.startswith('family '):
                m = re.match(r'family\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(([^)]*)\)\s*$', s)
                if not m:
                    raise QuellFehler(rel, nr, 'a family starts "family NAME(P, Q, R...)"')
                params = [p.strip() for p in m.group(2).split(',') if p.strip()]
                for k, p in enumerate(params):
                    if not re.match(r'^[A-Za-z_][A-Za-z0-9_]*(\.\.\.)?$', p):
                        raise QuellFehler(rel, nr, 'bad parameter name "%s"' % p)
                    if p.endswith('...') and k != len(params) - 1:
                        raise QuellFehler(rel, nr, 'only the last parameter may take the rest ("%s")' % p)
                if len(set(p.rstrip('.') for p in params)) != len(params):
                    raise QuellFehler(rel, nr, 'a parameter name stands twice')
                for p in params:
                    w = p.rstrip('.')
                    if w in TESTS or w in WERTE or w in RESERVIERT or w in Formdaten.PARTNER:
                        raise QuellFehler(rel, nr, 'parameter name "%s" is a built-in, area or reserved word' % w)
                f = Familie(m.group(1), params, rel, nr)
                i += 1
                while i < n and zeilen[i].strip() != 'end':
                    t = zeilen[i].strip()
                    if t and not t.startswith('#'):
                        if t.startswith('rule ') or t.startswith('family '):
                            raise QuellFehler(rel, i + 1, 'family %s is not closed with "end"' % f.name)
                        f.zeilen.append((i + 1, zeilen[i]))
                    i += 1
                if i >= n:
                    raise QuellFehler(rel, nr, 'family %s is not closed with "end"' % f.name)
                i += 1
                dazu({f.name: f}, nr)
                continue
            if s.startswith('rule '):
                block = []
                while i < n and zeilen[i].strip():
                    if not zeilen[i].strip().startswith('#'):
                        block.append((i + 1, zeilen[i]))
                    i += 1
                regeln.append(self._regel(rel, block, sicht))
                continue
            raise QuellFehler(rel, nr, 'expected "rule", "family", "use" or a comment, found "%s"' % s[:30])
        return regeln

    def _regel(self, rel, block, sicht):
        nr, kopf = block[0]
        teile = kopf.split(None, 2)
        if len(teile) < 2 or not re.match(r'^[A-Za-z_][A-Za-z0-9_]*$', teile[1]):
            raise QuellFehler(rel, nr, 'a rule starts "rule NAME"')
        r = Regel(teile[1], rel, nr)
        body = block[1:]
        if len(teile) == 3:
            argtext = teile[2]
            fname = argtext.split()[0]
            if fname not in sicht:
                raise QuellFehler(rel, nr, 'unknown family %s (missing "use"?)' % fname)
            fam = sicht[fname]
            args = self._familien_args(rel, nr, argtext[len(fname):], fam)
            r.familie = fam.name
            eigene = body
            body = [(z, self._ersetze(t, args)) for z, t in fam.zeilen]
            self._zeilen_in_regel(r, body, rel, fam.datei)
            self._zeilen_in_regel(r, eigene, rel, rel, eigene_zeilen=True)
        else:
            self._zeilen_in_regel(r, body, rel, rel)
        return r

    def _familien_args(self, rel, nr, text, fam):
        def fehler(t):
            raise QuellFehler(rel, nr, t)
        toks = tokens(text, fehler)
        args = []
        minus = False
        for t in toks:
            if t.text == ',':
                continue
            if t.text == '-':
                minus = True
                continue
            args.append(('-' if minus else '') + t.text)
            minus = False
        p = fam.params
        rest = p and p[-1].endswith('...')
        fest = len(p) - 1 if rest else len(p)
        if len(args) < fest + (1 if rest else 0) or (not rest and len(args) != fest):
            fehler('family %s takes %s%d argument(s), got %d' % (fam.name, 'at least ' if rest else '',
                                                                 fest + (1 if rest else 0), len(args)))
        zu = {}
        for k in range(fest):
            zu[p[k]] = [args[k]]
        if rest:
            zu[p[-1][:-3]] = args[fest:]
        return zu

    @staticmethod
    def _ersetze(zeile, args):
        s = zeile.strip()
        # messages are text: never substituted
        if s.startswith('msg '):
            return zeile

        def ein(m):
            w = m.group(0)
            if w in args:
                return ', '.join(args[w])
            return w
        # replace whole identifiers outside quoted text
        teile = re.split(r'("[^"]*")', zeile)
        for k in range(0, len(teile), 2):
            teile[k] = re.sub(r'(?<![A-Za-z0-9_@.])[A-Za-z_][A-Za-z0-9_]*(?![A-Za-z0-9_@])', ein, teile[k])
        return ''.join(teile)

    def _zeilen_in_regel(self, r, body, rel, herkunft, eigene_zeilen=False):
        k = 0
        while k < len(body):
            nr, roh = body[k]
            s = roh.strip()
            ort = (rel, nr) if herkunft == rel else ('%s (family in %s:%d)' % (rel, herkunft, nr), r.zeile)

            def fehler(t, ort=ort):
                raise QuellFehler(ort[0], ort[1], t)

            wort, _, rest = s.partition(' ')
            rest = rest.strip()
            if wort == 'nr':
                if not re.match(r'^[0-9]+$', rest):
                    fehler('"nr" takes the rule number\'s digits')
                r.nr = (rest, nr)
            elif wort == 'bind':
                w = rest.split()
                if not w or w[0] not in ('default', 'line', 'occ', 'occline'):
                    fehler('"bind" takes default, line, occ AREA... or occline AREA...')
                if w[0] in ('default', 'line') and len(w) > 1:
                    fehler('"bind %s" takes no areas' % w[0])
                if w[0] in ('occ', 'occline'):
                    if len(w) < 2:
                        fehler('"bind %s" needs the partner areas' % w[0])
                    for a in w[1:]:
                        if a not in Formdaten.PARTNER:
                            fehler('"%s" is no partner area (SE, AVSE, ER)' % a)
                r.bind = (w[0], w[1:], nr)
            elif wort == 'let':
                m = re.match(r'^([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)$', rest)
                if not m:
                    fehler('"let" takes "let X = OPERAND"')
                alias = m.group(1)
                if alias in r.lets:
                    fehler('alias %s is defined twice' % alias)
                toks = tokens(m.group(2), fehler)
                r.lets[alias] = (toks, ort)
            elif s.startswith('?'):
                text = s[1:].strip()
                if text.startswith('either ') or text == 'either':
                    ketten = [(text[6:].strip(), ort)]
                    while k + 1 < len(body) and body[k + 1][1].strip().startswith('|'):
                        k += 1
                        n2, t2 = body[k]
                        o2 = (rel, n2) if herkunft == rel else ort
                        ketten.append((t2.strip()[1:].strip(), o2))
                    r.schritte.append(('either', ketten, ort))
                else:
                    r.schritte.append(('step', text, ort))
            elif s.startswith('|'):
                fehler('a "|" line continues a "? either" step')
            elif wort == 'report':
                r.report = (rest, ort)
            elif wort == 'msg':
                text = roh.strip()[4:].rstrip() if len(roh.strip()) > 3 else ''
                r.msg = (text, ort)
            elif s == 'msg':
                r.msg = ('', ort)
            else:
                fehler('unknown line "%s"' % s[:30])
            k += 1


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


# ---------------------------------------------------------------------------
# the whole rule set


def erzeuge_alle(root, quellordner):
    form = Formdaten(root)
    q = Quellen(quellordner)
    q.lies_alle()
    namen = {}
    nummern = {}
    ergebnisse = []  # (Regel, Erzeuger, code)
    for r in q.regeln:
        if r.name in namen:
            o = namen[r.name]
            raise QuellFehler(r.datei, r.zeile, 'rule %s is written twice (also %s:%d)' % (r.name, o.datei, o.zeile))
        namen[r.name] = r
        if r.name not in form.regeln:
            raise QuellFehler(r.datei, r.zeile, 'rule %s stands in no dispatch list (validator/data/regellisten.txt)'
                              % r.name)
        liste, gruppe = form.regeln[r.name]
        art = 1 if liste in Formdaten.HINWEIS_LISTEN else 0
        pfad = gruppe + '/' + r.name
        e = Erzeuger(form, r, art, pfad)
        code = e.cpp()
        if e.nummer in nummern:
            o = nummern[e.nummer]
            raise QuellFehler(r.datei, r.zeile, 'rule number %s is also that of %s (%s:%d)'
                              % (e.nummer, o.name, o.datei, o.zeile))
        nummern[e.nummer] = r
        ergebnisse.append((r, e, code))
    return form, q, ergebnisse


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


def quelldateien(quellen):
    return sorted(name for name in os.listdir(quellen)
                  if name.endswith('.regeln') and os.path.isfile(os.path.join(quellen, name)))


def teil_namen(quellen):
    """The .cpp files of every source, in the order of the sources."""
    return [teil_name(d, k) for d in quelldateien(quellen) for k in range(anzahl_teile(os.path.join(quellen, d)))]


def depfile_text(ziel):
    def pfad(p):
        return p.replace('\\', '/').replace(' ', '\\ ')
    return '%s: %s\n' % (pfad(ziel), ' \\\n  '.join(pfad(p) for p in sorted(GELESEN)))


def teile(codes, anzahl):
    return [codes[k * REGELN_JE_TEIL:(k + 1) * REGELN_JE_TEIL] if k < anzahl - 1 else codes[k * REGELN_JE_TEIL:]
            for k in range(anzahl)]


def teil_name(datei, k):
    return stamm(datei) + ('' if k == 0 else '_%d' % (k + 1)) + '.cpp'


def stamm(datei):
    return re.sub(r'[^A-Za-z0-9_]', '_', datei[:-len('.regeln')])


def main(argv):
    root = os.path.normpath(os.path.join(HERE, '..'))
    quellen = None
    check = False
    parts = False
    depfile = None
    out = None
    i = 0
    while i < len(argv):
        a = argv[i]
        if a == '--root':
            root = argv[i + 1]
            i += 2
            continue
        if a == '--sources':
            quellen = argv[i + 1]
            i += 2
            continue
        if a == '--depfile':
            depfile = argv[i + 1]
            i += 2
            continue
        if a == '--check':
            check = True
        elif a == '--parts':
            parts = True
        elif a.startswith('-'):
            sys.exit('gen_regeln: unknown option ' + a)
        else:
            out = a
        i += 1
    quellen = quellen or os.path.join(root, 'validator', 'regeln')
    if parts:
        sys.stdout.write(''.join(n + '\n' for n in teil_namen(quellen)))
        return 0
    try:
        form, q, ergebnisse = erzeuge_alle(root, quellen)
    except QuellFehler as f:
        ordner = os.path.relpath(quellen, root) if not os.path.isabs(quellen) or quellen.startswith(root) else quellen
        sys.stderr.write('%s:%s: %s\n' % (os.path.join(ordner, f.datei), f.zeile, f.text))
        return 1
    if check:
        return 0
    if out is None:
        sys.exit('gen_regeln: no output directory')
    ziel = os.path.join(out, 'validator', 'regeln')
    geschrieben = []
    pro_datei = {d: [] for d in q.dateien}
    for r, e, code in ergebnisse:
        pro_datei[r.datei].append(code)
    for d in q.dateien:
        for k, teil in enumerate(teile(pro_datei[d], anzahl_teile(os.path.join(quellen, d)))):
            text = KOPF % d + '\n'.join(teil) + ('\n' if teil else '') + '} // namespace tavik_77_2019\n'
            schreibe(os.path.join(ziel, teil_name(d, k)), text, geschrieben)
    dekl = ''.join('void %s(Controller& c, const std::vector<int32_t>& aufruf);\n' % r.name
                   for r, e, code in ergebnisse)
    schreibe(os.path.join(ziel, 'Deklarationen.inc'), '// Generated by tools/gen_regeln.py; do not edit.\n' + dekl,
             geschrieben)
    zeilen = ''.join('{%s, %d, %s, &R_tavik_77_2019::%s%s},\n' % (cstr(r.name), e.art, cstr(e.feld), r.name,
                                                                  zeilen_spalten(e))
                     for r, e, code in ergebnisse)
    schreibe(os.path.join(ziel, 'Zeilen.inc'), '// Generated by tools/gen_regeln.py; do not edit.\n' + zeilen,
             geschrieben)
    schreibe(os.path.join(ziel, 'Plan.inc'), plan_inc(form, ergebnisse), geschrieben)
    tsv = ''.join('%s\t%d\t%s\t%s\t%s\t%s\t%s\n' % (r.name, e.art, e.nummer, e.feld, e.form_, r.datei,
                                                  ('%s %s' % (e.waechter[0], ' '.join(e.waechter[1])))
                                                  if e.waechter else '-')
                  for r, e, code in ergebnisse)
    schreibe(os.path.join(ziel, 'Regeln.tsv'), tsv, geschrieben)
    if depfile is not None:
        # Named after the stamp the build touches once this has run.
        schreibe(depfile, depfile_text(os.path.join(ziel, 'erzeugt.stamp')), geschrieben)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
