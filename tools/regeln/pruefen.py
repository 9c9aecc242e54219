"""Checking the rule sources: the form's field catalogue and dispatch lists,
the table of built-ins and the model of the sources, their rules and
families."""
import os
import re

from regeln.lesen import QuellFehler, lies, quelldateien, tokens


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


RESERVIERT = ('VZ', 'today', 'occ', 'either', 'rightfirst', 'val', 'true', 'false', 'empty', 'toIdentifier', 'rule',
              'nr', 'bind', 'let', 'report', 'msg', 'end', 'default', 'line', 'occline', 'family', 'use')
VERGLEICH = {'>': 0, '!=': 1, '<': 2, '==': 3, '>=': 4, '<=': 5}
NAME_TYP = {'N': 'number', 'D': 'date', 'Z': 'string value', 'S': 'text literal'}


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
