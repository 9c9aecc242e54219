// The plug-in's exported entry points. Only the names listed in
// tavikeuer2019.map leave the library; everything else is hidden.
#include "comp/tavikzop2/PluginExport.h"
