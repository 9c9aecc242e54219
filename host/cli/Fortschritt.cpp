#include "host/cli/Fortschritt.h"

#include <cstdio>

namespace tavik::host::cli {

void zeigeFortschritt(Fortschrittsanzeige& anzeige, bool gewuenscht)
{
    using Form = Fortschrittsanzeige::Form;
    Form form = Fortschrittsanzeige::formFuer(stderr);
    if (form == Form::Keine && gewuenscht) {
        form = Form::Zeilen;
    }
    // A person at the terminal watches the run; the line goes before the
    // result is written, so a short run shows nothing that stays.
    anzeige.stelleEin(form, Fortschrittsanzeige::Dauer::zero());
}

} // namespace tavik::host::cli
