#pragma once

// Marks a function as one of the plug-in's entry points. The library is built
// with hidden visibility; the linker version script names the same entry
// points, so a symbol needs both to be exported.
#define TAVIK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
