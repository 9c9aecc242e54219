#pragma once

#include "host/print/Ablage.h"
#include "host/print/PdfDokument.h"
#include "host/print/Satz.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tavik::host::engine {

// The rows of the flow, set aside while the pages are planned and read
// back in their order to be drawn, in a file beside the PDF that has no
// name (Ablage). A row is kept as its cells' texts; the rest (its marks,
// the space before it, each cell's place, width, alignment and font) is a
// small number into a table of the styles met so far, and the form and
// section it belongs to the difference to the row before. The whole is
// compressed, so that the file stays well below the PDF the rows become:
// the PDF holds the same texts and draws each of them.
class Zeilenablage {
public:
    // Throws AblageFehler when no file can be made in the folder.
    explicit Zeilenablage(const std::string& ordner);
    ~Zeilenablage();
    Zeilenablage(const Zeilenablage&) = delete;
    Zeilenablage& operator=(const Zeilenablage&) = delete;

    // Sets the row aside after those before it; throws AblageFehler.
    void lege(const PdfZeile& zeile);
    // Ends the setting aside: from now on the rows are read, from the
    // first on.
    void schliesse();
    // Reads the next row; false after the last. Throws AblageFehler, or
    // SatzLeser::Kaputt for a file that holds what was never written.
    bool naechste(PdfZeile& zeile);

    // The bytes the file takes.
    uint64_t bytes() const { return datei_.groesse(); }

private:
    struct Packer;
    struct Entpacker;
    Ablage datei_;
    std::unique_ptr<Packer> packer_;
    std::unique_ptr<Entpacker> entpacker_;
};

} // namespace tavik::host::engine
