#pragma once

#include "host/lib/Fortschrittsanzeige.h"

namespace tavik::host::cli {

// The progress display of tavik-host on stderr: on a terminal one line in
// place from the first report on; into a file or a pipe nothing, or with
// --progress (gewuenscht) a line at each tenth.
void zeigeFortschritt(Fortschrittsanzeige& anzeige, bool gewuenscht);

} // namespace tavik::host::cli
