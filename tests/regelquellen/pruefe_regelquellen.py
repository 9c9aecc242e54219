#!/usr/bin/env python3
"""Checks of the rule sources, run as one CTest test.

1. Every source under validator/regeln/ passes the generator's checks, and
   the rule table it gives agrees with the dispatch lists: every rule once,
   the kind of its list, the keep-occurrence flag by its path, the USB guard
   exactly for two or more partner areas.
2. Each check of the generator refuses a small faulty source with the file,
   the line and what is wrong (one case per check).

usage: pruefe_regelquellen.py REPOSITORY
"""
import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
sys.path.insert(0, os.path.join(ROOT, 'tools'))
import gen_regeln  # noqa: E402
from regeln import erzeugen, lesen, pruefen  # noqa: E402


class AlleQuellen(unittest.TestCase):
    """The committed sources, whoever wrote them."""

    @classmethod
    def setUpClass(cls):
        cls.form, cls.quellen, cls.ergebnisse = gen_regeln.erzeuge_alle(ROOT, os.path.join(ROOT, 'validator', 'regeln'))

    def test_namen_und_nummern_einmal(self):
        namen = [r.name for r, e, c in self.ergebnisse]
        nummern = [e.nummer for r, e, c in self.ergebnisse]
        self.assertEqual(len(namen), len(set(namen)))
        self.assertEqual(len(nummern), len(set(nummern)))

    def test_art_liste_und_pfad(self):
        for r, e, code in self.ergebnisse:
            liste, gruppe = self.form.regeln[r.name]
            self.assertEqual(e.art, 1 if liste in pruefen.Formdaten.HINWEIS_LISTEN else 0, r.name)
            self.assertEqual(e.pfad, gruppe + '/' + r.name)
            keep = e.pfad.startswith(('/SE/', '/AVSE/', '/ER/'))
            self.assertIn('setCurrentRule(c, "%s", %d, %s);' % (e.pfad, e.art, 'true' if keep else 'false'), code)

    def test_felder_im_katalog_und_gemeldetes_feld(self):
        for r, e, code in self.ergebnisse:
            self.assertIn(e.feld, self.form.felder, r.name)
            for o in e.operanden:
                self.assertIn(o.feld, self.form.felder, r.name)
            if e.operanden:
                felder = {o.feld for o in e.operanden} | set(re.findall(r'\$([A-Za-z0-9_]+)@', r.msg[0]))
                self.assertIn(e.feld, felder, r.name)

    def test_form_und_usb_waechter(self):
        for r, e, code in self.ergebnisse:
            zeile = any(o.lo == -1 for o in e.operanden)
            vorkommen = any(o.o == -1 for o in e.operanden)
            if zeile:
                self.assertIn(e.form_, ('line', 'occline'), r.name)
            if vorkommen:
                self.assertIn(e.form_, ('occ', 'occline'), r.name)
            self.assertEqual('checkUsbIndexFields' in code, len(e.bereiche) >= 2, r.name)
            self.assertEqual('applyCallerIndex' in code, e.form_ in ('line', 'occline'), r.name)

    def test_waechter_wie_erster_schritt(self):
        # read back from the generated code: the first test of the walk and
        # the fields of its operand list
        # (after the absence tests that lead the walk, if any)
        vorweg = r'ValidationResult r = VR_FALSE;\n(?:\s*if \(c\.(?:allAbsent|anyAbsent)\(r, b, l[0-9]+\) == VR_FALSE\) continue;\n)*'
        erster = re.compile(vorweg + r'\s*if \(c\.(allPresent|anyPresent|presenceDiffers)'
                            r'\(r, b, (l[0-9]+)\) == VR_FALSE\) continue;')
        werteliste = re.compile(vorweg + r'\s*if \(c\.(?:inList|notInList)\(r, b, (o[0-9]+), '
                                r's[0-9]+\) == VR_FALSE\) continue;')
        bewacht = 0
        for r, e, code in self.ergebnisse:
            m = erster.search(code)
            usb = 'checkUsbIndexFields' in code
            liste = werteliste.search(code)
            if liste and not usb:
                f = re.search(r'FieldTemplate %s = operand\("([^"]+)"' % liste.group(1), code).group(1)
                self.assertEqual(e.waechter, ('InWerteliste', [f]), r.name)
                continue
            if not m or usb:
                self.assertIsNone(e.waechter, r.name)
                self.assertEqual(erzeugen.waechter_spalten(e.waechter), '')
                continue
            ops = re.search(r'Operanden %s = liste\(\{([^}]*)\}\);' % m.group(2), code).group(1)
            felder = []
            for v in re.findall(r'&(o[0-9]+)', ops):
                f, lo, hi = re.search(r'FieldTemplate %s = operand\("([^"]+)", -?[0-9]+, [0-9]+, (-?[0-9]+), (-?[0-9]+)\);'
                                      % v, code).groups()
                if (m.group(1) != 'allPresent' or lo == hi) and f not in felder:
                    felder.append(f)
            self.assertEqual(e.waechter, (pruefen.WAECHTER[m.group(1)], felder), r.name)
            self.assertEqual(erzeugen.waechter_spalten(e.waechter),
                             ', Waechter::%s, "%s"' % (e.waechter[0], ' '.join(felder)))
            bewacht += 1
        self.assertGreater(bewacht, 0)

    def test_bereichswaechter_wie_der_code(self):
        # read back from the generated code: a rule without a guard that
        # returns at m == 0, before anything but its current-rule call and
        # the USB guard, names the areas of m in its row
        vorweg = re.compile(r'\{\n    setCurrentRule\([^\n]*\);\n(    if \(!c\.checkUsbIndexFields\(\)\) return;\n)?'
                            r'(?:    static const std::vector<std::string> bereiche\{([^}]*)\};\n'
                            r'    const int32_t m = c\.getFieldStateRegistry\(\)\.getMaxOccurrences\(bereiche\);\n'
                            r'|    const int32_t m = c\.getFieldStateRegistry\(\)\.getMaxOccurrencesOfArea\(("[^"]*")\);\n)'
                            r'    if \(m == 0\) return;\n')
        bewacht = 0
        for r, e, code in self.ergebnisse:
            m = vorweg.search(code)
            if e.waechter is not None or not m:
                self.assertIsNone(erzeugen.bereichs_waechter(e), r.name)
                self.assertEqual(erzeugen.zeilen_spalten(e), erzeugen.waechter_spalten(e.waechter), r.name)
                continue
            bereiche = re.findall(r'"([^"]+)"', m.group(2) if m.group(2) is not None else m.group(3))
            self.assertEqual(m.group(1) is not None, len(bereiche) >= 2, r.name)
            self.assertEqual(erzeugen.zeilen_spalten(e), ', Waechter::Keiner, "", "%s"' % ' '.join(bereiche), r.name)
            bewacht += 1
        self.assertGreater(bewacht, 0)

    def test_anatomie(self):
        # current rule first, the operands and the iterator before the try,
        # the report in the walk, the error at the first binding
        for r, e, code in self.ergebnisse:
            zeilen = code.splitlines()
            self.assertTrue(zeilen[3].strip().startswith('setCurrentRule('), r.name)
            vor_try = code[:code.index('    try {')]
            # where nothing of the data bounds the space, its one binding is
            # made once, with the operands, and walked in one pass; elsewhere
            # the space is built at each call and walked binding by binding
            einzig = e.form_ == 'default'
            self.assertEqual('IterationState bindung = IterationState(IndexList{-2, 1, 1}, std::string());' in vor_try,
                             einzig, r.name)
            # what is made once is made as one object, behind one guard
            self.assertLessEqual(vor_try.count('static const '), 2, r.name)
            self.assertEqual('static const Teile teile;' in vor_try, einzig or bool(e.operanden), r.name)
            self.assertEqual('TemplateIterator it = kontext.iterator();' in vor_try, not einzig, r.name)
            self.assertNotIn('static const RuleIterationContext', code, r.name)
            self.assertNotIn('getNumber', vor_try)
            # what is built once per rule is built before the walk
            self.assertNotIn('static ', code[len(vor_try):], r.name)
            self.assertEqual(code.count('report(c, '), 1, r.name)
            erste = 'bindung' if einzig else 'kontext.firstOrDefaultState()'
            self.assertIn('reportException(c, "%s", %s, "%s", e);' % (e.feld, erste, e.nummer), code)

    def code_von(self, name):
        return next(code for r, e, code in self.ergebnisse if r.name == name)

    @staticmethod
    def lesefolge(code):
        # the fields in the order in which the walk reads their values
        felder = dict(re.findall(r'FieldTemplate (o[0-9]+) = operand\("([^"]+)"', code))
        return [felder[o] for o in re.findall(r'c\.get(?:Number|String|Date)\(b, (o[0-9]+)\)', code)]

    def test_lesefolge(self):
        # the 40-percent limit reads the costs before the add-back, in the SE
        # as in the main form
        for name, kosten, hinzu in (('Euer_600664', '6007306', '6007307'), ('SE_630664', '6307306', '6307307'),
                                    ('SE_630674', '6307406', '6307407'), ('SE_630684', '6307506', '6307507')):
            self.assertEqual(self.lesefolge(self.code_von(name)), [kosten, hinzu], name)
        # the corrected profit after its fifteen components, left to right
        teile = ['6305501', '6305601', '6307203', '6307204', '6307205', '6307206', '6307207', '6307208', '6307302',
                 '6307402', '6307502', '6306401', '6304804', '6306702', '6306703']
        self.assertEqual(self.lesefolge(self.code_von('SE_630648')), teile + ['6306801'])
        # a rule over partners and lines takes the partner count before the
        # highest line
        je_zeile = 0
        for r, e, code in self.ergebnisse:
            if e.form_ != 'occline':
                continue
            self.assertLess(code.index('getMaxOccurrences'), code.index('zeilen(c)'), r.name)
            je_zeile += 1
        self.assertGreater(je_zeile, 0)


KATALOG_SE = '6300001'  # a field of the partner annex SE
HINWEIS = 'Euer_600272'


class FehlerhafteQuellen(unittest.TestCase):
    """Each check refuses a faulty source with its file and line."""

    def pruefe(self, text, erwartet, zeile=None, familien=None):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'fall.regeln'), 'w', encoding='utf-8') as f:
                f.write(text)
            if familien:
                os.mkdir(os.path.join(d, 'familien'))
                for name, inhalt in familien.items():
                    with open(os.path.join(d, 'familien', name), 'w', encoding='utf-8') as f:
                        f.write(inhalt)
            with self.assertRaises(lesen.QuellFehler) as fehler:
                gen_regeln.erzeuge_alle(ROOT, d)
        self.assertIn(erwartet, fehler.exception.text)
        if zeile is not None:
            self.assertEqual(fehler.exception.zeile, zeile, fehler.exception.text)
        return fehler.exception

    def test_faelle(self):
        ok = '? allAbsent(6000016@-2@1@1)\nreport 6000016\nmsg M\n'
        faelle = [
            ('rule Euer_600035\n' + ok + '\nrule Euer_600035\n' + ok, 'written twice', 6),
            ('rule Euer_600035\n' + ok + '\nrule Euer_600010\nnr 600035\n' + ok, 'rule number 600035 is also that of', 6),
            ('rule Euer_999999\n' + ok, 'stands in no dispatch list', 1),
            ('rule Vorsatzdaten_AbsName_Pflichtfeld_tavik\n' + ok, 'ends in no number; give "nr"', 1),
            ('rule Euer_600035\n? allAbsent(6999999@-2@1@1)\nreport 6000016\nmsg M\n', 'field 6999999 is not in the field catalogue', 2),
            ('rule Euer_600035\n? allAbsent(6000016@-2@1@1)\nreport 6000017\nmsg M\n', "reported field 6000017 is none of the rule's operands", 3),
            ('rule Euer_600035\n? allAbsent(6000016@-2@1@1)\nreport 6999999\nmsg M\n', 'reported field 6999999 is not in the field catalogue', 3),
            ('rule Euer_600035\n? allAbsent(6000016@-2@1@1)\nreport 6000016\nmsg Im Feld $6999999@-2@1@1$\n', 'placeholder field 6999999', 4),
            ('rule Euer_600035\nbind default\n? allAbsent(6000103@-2@1@-1)\nreport 6000103\nmsg M\n', 'per-line operands', 2),
            ('rule Euer_600035\n? allAbsent(%s@-2@1@1)\nreport %s\nmsg M\n' % (KATALOG_SE, KATALOG_SE), 'has an occurrence; write -1', 2),
            ('rule Euer_600035\n? allAbsent(6000016@-1@1@1)\nreport 6000016\nmsg M\n', 'level -1 of the occurrence needs a field of SE', 2),
            ('rule Euer_600035\n? number(6000103@-2@1@1..99) > 0\nreport 6000103\nmsg M\n', 'covers a range of lines', 2),
            ('rule Euer_600035\n? allAbsent(6000103@-2@1@1-99)\nreport 6000103\nmsg M\n', 'not lo-hi', 2),
            ('rule Euer_600035\n? allAbsent(6000103@-2@2@1)\nreport 6000103\nmsg M\n', 'running-number level is 1', 2),
            ('rule Euer_600035\n? either allPresent(6000016@-2@1@1) ;\n| allAbsent(6000016@-2@1@1)\nreport 6000016\nmsg M\n', 'alternative of "either" is empty', 2),
            ('rule Euer_600035\n? either allPresent(6000016@-2@1@1)\n|\nreport 6000016\nmsg M\n', 'alternative of "either" is empty', 3),
            ('rule Euer_600035\n? either allPresent(6000016@-2@1@1)\nreport 6000016\nmsg M\n', 'two or more alternatives', 2),
            ('rule Euer_600035\n? allAbsent(6000016@-2@1@1)\nreport 6000016\n', '"msg TEXT" is missing', 1),
            ('rule Euer_600035\n? allAbsent(6000016@-2@1@1)\nmsg M\n', '"report FIELD" is missing', 1),
            ('rule Euer_600035\n? string(6000016@-2@1@1) > 5\nreport 6000016\nmsg M\n', 'cannot compare a string value with a number', 2),
            ('rule Euer_600035\n? allPresent(6000016@-2@1@1) ; allAbsent(6000016@-2@1@1)\nreport 6000016\nmsg M\n', 'one "?" per test', 2),
            ('rule Euer_600035\n? inWerteliste7(6000602@-2@1@1, "11")\nreport 6000602\nmsg M\n', 'inWerteliste7 takes', 2),
            ('rule Euer_600035\n? frobnicate(6000016@-2@1@1)\nreport 6000016\nmsg M\n', 'unknown built-in test frobnicate', 2),
            ('rule Euer_600035 FAM 6000016@-2@1@1\nmsg M\n', 'unknown family FAM', 1),
            ('family FAM(T)\n? allAbsent(T)\nreport T\nend\n\nrule Euer_600035 FAM 6000016@-2@1@1 6000017@-2@1@1\nmsg M\n', 'takes 1 argument', 6),
            ('use familien/a.regeln\nuse familien/b.regeln\n', 'family FAM is defined twice', 2),
            ('family FAM(SE)\n? allAbsent(SE)\nreport SE\nend\n', 'is a built-in, area or reserved word', 1),
            ('rule Euer_600035\nbind occ SE\n? allAbsent(6000016@-2@1@1)\nreport 6000016\nmsg M\n', None, None),
        ]
        fam = {'a.regeln': '# a\nfamily FAM(T)\n? allAbsent(T)\nreport T\nend\n',
               'b.regeln': '# b\nfamily FAM(T)\n? allPresent(T)\nreport T\nend\n'}
        for text, erwartet, zeile in faelle:
            with self.subTest(erwartet=erwartet):
                if erwartet is None:
                    continue
                self.pruefe(text, erwartet, zeile, fam)

    def test_hinweisregel_und_art(self):
        # a hint rule is written like any other; its kind comes from its list
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'h.regeln'), 'w', encoding='utf-8') as f:
                f.write('rule %s\n? allPresent(6000601@-2@1@1)\nreport 6000601\nmsg M\n' % HINWEIS)
            _, _, erg = gen_regeln.erzeuge_alle(ROOT, d)
        self.assertEqual(erg[0][1].art, 1)

    def test_formen_und_waechter(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 's.regeln'), 'w', encoding='utf-8') as f:
                f.write('rule SE_631025\n? allPresent(6300005@-1@1@1, 6507020@-1@1@-1)\nreport 6300005\nmsg M\n')
            _, _, erg = gen_regeln.erzeuge_alle(ROOT, d)
        r, e, code = erg[0]
        self.assertEqual((e.form_, e.bereiche), ('occline', ['SE', 'AVSE']))
        # the guard right after the current rule, then m (none: nothing to
        # walk), L and the context
        koerper = [z.strip() for z in code.splitlines()[3:10]]
        self.assertEqual(koerper, ['setCurrentRule(c, "/SE/SE_Beteiligter/SE_631025", 0, true);',
                                   'if (!c.checkUsbIndexFields()) return;',
                                   'static const std::vector<std::string> bereiche{"SE", "AVSE"};',
                                   'const int32_t m = c.getFieldStateRegistry().getMaxOccurrences(bereiche);',
                                   'if (m == 0) return;',
                                   'const int32_t L = zeilen(c);',
                                   'RuleIterationContext kontext({1, 1, 1}, {m, 1, L});'])

    def test_waechter_nur_wo_der_erste_schritt_entscheidet(self):
        let = 'let X = 6000016@-2@1@1, 6000017@-2@1@1\n'
        faelle = [
            ('? allPresent(6000017@-2@1@1, 6000103@-2@1@1..99, 6000016@-2@1@1)', ('AllPresent', ['6000017', '6000016'])),
            ('? allPresent(6000103@-2@1@1..99)', None),
            ('? anyPresent(6000103@-2@1@1..99, 6000016@-2@1@1)', ('AnyPresent', ['6000103', '6000016'])),
            (let + '? presenceDiffers(X)', ('PresenceDiffers', ['6000016', '6000017'])),
            ('? allPresent([6000103@-2@1@-1])', ('AllPresent', ['6000103'])),
            # absence tests before the deciding step are looked past
            ('? allAbsent(6000016@-2@1@1)\n? allPresent(6000017@-2@1@1)', ('AllPresent', ['6000017'])),
            ('? anyAbsent(6000016@-2@1@1)\n? allAbsent(6000017@-2@1@1)\n? anyPresent(6000103@-2@1@1..99)',
             ('AnyPresent', ['6000103'])),
            ('? allAbsent(6000016@-2@1@1)\n? inList(6000017@-2@1@1, ["1", "2"])', ('InWerteliste', ['6000017'])),
            ('? allAbsent(6000016@-2@1@1)', None),
            ('? allAbsent(6000016@-2@1@1)\n? allAbsent(6000017@-2@1@1)', None),
            ('? allAbsent(6000016@-2@1@1)\n? number(6000017@-2@1@1) > 0', None),
            ('? allAbsent(6000016@-2@1@1)\n? either allPresent(6000016@-2@1@1)\n| allPresent(6000017@-2@1@1)', None),
            ('? areaPresentInRange("SZ", 1, -2)\n? allPresent(6000017@-2@1@1)', None),
            ('? either allPresent(6000016@-2@1@1)\n| allPresent(6000017@-2@1@1)', None),
            ('? val a = number(6000016@-2@1@1)\n? allPresent(6000017@-2@1@1)', None),
            ('? number(6000016@-2@1@1) > 0', None),
            ('? nichtInWerteliste1(6000016@-2@1@1, "1")', ('InWerteliste', ['6000016'])),
            ('? inList(6000017@-2@1@1, ["1", "2"])', ('InWerteliste', ['6000017'])),
            ('? numberInList(6000017@-2@1@1, ["1", "2"])', None),
        ]
        for schritte, erwartet in faelle:
            with self.subTest(schritte=schritte), tempfile.TemporaryDirectory() as d:
                with open(os.path.join(d, 'w.regeln'), 'w', encoding='utf-8') as f:
                    f.write('rule Euer_600035\n%s\nreport 6000016\nmsg M $6000016@-2@1@1$ $6000017@-2@1@1$ $6000103@-2@1@1$\n' % schritte)
                _, _, erg = gen_regeln.erzeuge_alle(ROOT, d)
                self.assertEqual(erg[0][1].waechter, erwartet)
        # the USB guard runs and logs before the walk: such a rule keeps it
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 's.regeln'), 'w', encoding='utf-8') as f:
                f.write('rule SE_631025\n? allPresent(6300005@-1@1@1, 6507020@-1@1@-1)\nreport 6300005\nmsg M\n\n'
                        'rule SE_630505\n? anyPresent(6300005@-1@1@1)\nreport 6300005\nmsg M\n')
            _, _, erg = gen_regeln.erzeuge_alle(ROOT, d)
        self.assertIsNone(erg[0][1].waechter)
        self.assertEqual(erg[1][1].waechter, ('AnyPresent', ['6300005']))

    def test_lesereihenfolge(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'r.regeln'), 'w', encoding='utf-8') as f:
                f.write('rule Euer_600271\n? rightfirst number(6001201@-2@1@1) != sum(6000101@-2@1@1, 6000301@-2@1@1)\n'
                        'report 6001201\nmsg M\n\nrule Euer_600260\n? val b = number(6000301@-2@1@1)\n'
                        '? val a = number(6000101@-2@1@1)\n? number(6001201@-2@1@1) != a - b\nreport 6001201\nmsg M\n')
            _, _, erg = gen_regeln.erzeuge_alle(ROOT, d)
        code = erg[0][2]
        self.assertLess(code.index('c.sum(b, '), code.index('c.getNumber(b, '))
        self.assertIn('compareNumbers(r, 1, w2, w1)', code)
        code = erg[1][2]
        self.assertLess(code.index('getNumber(b, o2)'), code.index('getNumber(b, o3)'))
        self.assertIn('w4 = w2.subtract(w1)', code)


if __name__ == '__main__':
    unittest.main(verbosity=1)
