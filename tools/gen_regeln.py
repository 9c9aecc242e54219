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
import sys

from regeln.pruefen import Formdaten, Quellen
from regeln.erzeugen import (KOPF, Erzeuger, anzahl_teile, cstr, plan_inc, schreibe, teil_name,
                             teil_namen, teile, zeilen_spalten)
from regeln.lesen import GELESEN, QuellFehler
import regeln.pruefen
import regeln.erzeugen
import regeln.lesen

# The generator's own files are inputs of what it generates too.
GELESEN.update(os.path.abspath(f) for f in (__file__, regeln.__file__, regeln.lesen.__file__, regeln.pruefen.__file__,
                                            regeln.erzeugen.__file__))

HERE = os.path.dirname(os.path.abspath(__file__))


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


def depfile_text(ziel):
    def pfad(p):
        return p.replace('\\', '/').replace(' ', '\\ ')
    return '%s: %s\n' % (pfad(ziel), ' \\\n  '.join(pfad(p) for p in sorted(GELESEN)))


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
