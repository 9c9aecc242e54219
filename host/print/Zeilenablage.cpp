#include "host/print/Zeilenablage.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace tavik::host::engine {

namespace {

// The pieces the compressed file is written and read in.
constexpr std::size_t kStueck = 64 * 1024;

// What the rows before the one being written or read left: the styles met
// so far, and the form and section of the row before.
template <class Archiv>
struct Kontext {
    typename Archiv::Stile zeilen;
    typename Archiv::Stile zellen;
    int32_t vordruck = -1;
    int32_t abschnitt = -1;
};

// A row's style: its marks and the space before it.
template <class A, class Z>
void zeilenstil(A& a, Z& z)
{
    a.wahr(z.linie);
    a.wahr(z.mitNaechster);
    a.wahr(z.neueSeite);
    a.wahr(z.feldzeile);
    a.wahr(z.teilen);
    a.zahl(z.abstandVor);
}

// A cell's style: its place, width, alignment and font.
template <class A, class C>
void zellenstil(A& a, C& c)
{
    a.zahl(c.x);
    a.zahl(c.breite);
    a.zahl(c.ausrichtung);
    a.text(c.schrift);
}

// A row as it is set aside and read back: the one description of both.
template <class A, class Z>
void beschreibe(A& a, Z& z, Kontext<A>& k)
{
    a.stil(k.zeilen, z, [](auto& s, auto& w) { zeilenstil(s, w); });
    a.folge(z.vordruck, k.vordruck);
    a.folge(z.abschnitt, k.abschnitt);
    a.liste(z.zellen, [&a, &k](auto& c) {
        a.stil(k.zellen, c, [](auto& s, auto& w) { zellenstil(s, w); });
        a.text(c.text);
    });
}

// A member that is added to a row or a cell belongs in the description.
static_assert(satz::anzahlFelder<PdfZeile>() == 9, "a member of PdfZeile is missing in beschreibe");
static_assert(satz::anzahlFelder<PdfZelle>() == 5, "a member of PdfZelle is missing in beschreibe");

} // namespace

struct Zeilenablage::Packer {
    z_stream strom{};
    Kontext<SatzSchreiber> kontext;
    std::string aus = std::string(kStueck, '\0');

    Packer()
    {
        if (deflateInit(&strom, Z_DEFAULT_COMPRESSION) != Z_OK) throw AblageFehler{ENOMEM, Ablageart::Zeilen};
    }
    ~Packer() { deflateEnd(&strom); }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    // Compresses the bytes into the file; Z_FINISH ends the stream.
    void packe(Ablage& datei, std::string_view bytes, int flush)
    {
        do {
            const std::size_t teil = std::min<std::size_t>(bytes.size(), UINT_MAX);
            strom.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
            strom.avail_in = static_cast<uInt>(teil);
            bytes.remove_prefix(teil);
            const int jetzt = bytes.empty() ? flush : Z_NO_FLUSH;
            int r = Z_OK;
            do {
                strom.next_out = reinterpret_cast<Bytef*>(aus.data());
                strom.avail_out = static_cast<uInt>(aus.size());
                r = deflate(&strom, jetzt);
                if (r == Z_STREAM_ERROR) throw AblageFehler{EIO, Ablageart::Zeilen};
                datei.schreibe(std::string_view(aus.data(), aus.size() - strom.avail_out));
            } while (strom.avail_out == 0 || (jetzt == Z_FINISH && r != Z_STREAM_END));
        } while (!bytes.empty());
    }
};

struct Zeilenablage::Entpacker {
    z_stream strom{};
    Kontext<SatzLeser> kontext;
    std::string ein = std::string(kStueck, '\0');
    // The bytes unpacked and not yet read, from pos on.
    std::string daten;
    std::size_t pos = 0;
    bool ende = false;

    Entpacker()
    {
        if (inflateInit(&strom) != Z_OK) throw AblageFehler{ENOMEM, Ablageart::Zeilen, true};
    }
    ~Entpacker() { inflateEnd(&strom); }
    Entpacker(const Entpacker&) = delete;
    Entpacker& operator=(const Entpacker&) = delete;

    // Makes n bytes from pos on ready; false where the rows end before.
    bool bereit(Ablage& datei, std::size_t n)
    {
        while (daten.size() - pos < n) {
            if (ende) return false;
            daten.erase(0, pos);
            pos = 0;
            if (strom.avail_in == 0) {
                const std::size_t gelesen = datei.lies(ein.data(), ein.size());
                if (gelesen == 0) throw SatzLeser::Kaputt{};
                strom.next_in = reinterpret_cast<Bytef*>(ein.data());
                strom.avail_in = static_cast<uInt>(gelesen);
            }
            const std::size_t alt = daten.size();
            daten.resize(alt + kStueck);
            strom.next_out = reinterpret_cast<Bytef*>(daten.data() + alt);
            strom.avail_out = static_cast<uInt>(kStueck);
            const int r = inflate(&strom, Z_NO_FLUSH);
            daten.resize(alt + kStueck - strom.avail_out);
            if (r == Z_STREAM_END)
                ende = true;
            else if (r != Z_OK)
                throw SatzLeser::Kaputt{};
        }
        return true;
    }
};

Zeilenablage::Zeilenablage(const std::string& ordner)
    : datei_(ordner, Ablageart::Zeilen), packer_(std::make_unique<Packer>())
{
}

Zeilenablage::~Zeilenablage() = default;

void Zeilenablage::lege(const PdfZeile& zeile)
{
    SatzSchreiber satz;
    beschreibe(satz, zeile, packer_->kontext);
    // Each row after the length of its bytes.
    SatzSchreiber laenge;
    laenge.zahl(satz.bytes().size());
    packer_->packe(datei_, laenge.bytes(), Z_NO_FLUSH);
    packer_->packe(datei_, satz.bytes(), Z_NO_FLUSH);
}

void Zeilenablage::schliesse()
{
    packer_->packe(datei_, {}, Z_FINISH);
    packer_.reset();
    datei_.vonVorn();
    entpacker_ = std::make_unique<Entpacker>();
}

bool Zeilenablage::naechste(PdfZeile& zeile)
{
    Entpacker& e = *entpacker_;
    // Fewer bytes than a length may take stand there only after the last
    // row, or where the file holds what was never written.
    e.bereit(datei_, kLaengsteZahl);
    const std::string_view rest = std::string_view(e.daten).substr(e.pos);
    if (rest.empty()) return false;
    SatzLeser kopf(rest);
    std::size_t laenge = 0;
    kopf.zahl(laenge);
    e.pos += kopf.gelesen();
    if (!e.bereit(datei_, laenge)) throw SatzLeser::Kaputt{};
    SatzLeser satz(std::string_view(e.daten).substr(e.pos, laenge));
    beschreibe(satz, zeile, e.kontext);
    if (!satz.amEnde()) throw SatzLeser::Kaputt{};
    e.pos += laenge;
    return true;
}

} // namespace tavik::host::engine
