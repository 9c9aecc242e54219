// A plug-in that needs a function no library defines. It is linked to bind
// its symbols at load, as the form plug-in is, so loading it must fail and
// name the function, even when the host loads lazily.
extern "C" void tavik_fixture_nirgends_definiert();

extern "C" __attribute__((visibility("default"))) int tavik_plugin2_initialize(void*)
{
    tavik_fixture_nirgends_definiert();
    return 0;
}
