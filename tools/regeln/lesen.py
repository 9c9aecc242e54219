"""Reading the rule sources: the errors of a source, the files read, the
tokens of a line and the expressions they make."""
import os
import re


# ---------------------------------------------------------------------------
# errors and inputs


class QuellFehler(Exception):
    def __init__(self, datei, zeile, text):
        Exception.__init__(self, '%s:%s: %s' % (datei, zeile, text))
        self.datei, self.zeile, self.text = datei, zeile, text


# Every file read, as an absolute path: the inputs of what is generated.
GELESEN = set()


def lies(pfad):
    """The lines of an input file, without their line ends."""
    GELESEN.add(os.path.abspath(pfad))
    with open(pfad, encoding='utf-8') as f:
        return [l.rstrip('\n') for l in f]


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


def quelldateien(quellen):
    return sorted(name for name in os.listdir(quellen)
                  if name.endswith('.regeln') and os.path.isfile(os.path.join(quellen, name)))
