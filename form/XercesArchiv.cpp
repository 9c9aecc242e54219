// What the XML parser's static archive needs beside itself when it is
// linked into a shared library: a network layer, which is none, and the
// default panic handler.
//
// The parser's archive, as the system packages build it, reaches URLs
// through a URL transfer library, and that library brings some twenty-five
// more (TLS, Kerberos, LDAP, SSH and others) into every process that loads
// it: about a third of what starting the plug-in costs. The plug-in never
// reads a URL. The reader resolves no external entity and loads no external
// DTD, and the form's schemas travel inside the library. So the plug-in
// links the parser's archive without the transfer library and answers the
// archive's calls into it here.
//
// Every answer refuses: no handle is made and every transfer fails at once,
// so a URL that reached the parser would read as a failed, empty input,
// never as data. Only the names matter to the linker; the parameters are
// the ones the parser passes.

#include <xercesc/util/DefaultPanicHandler.hpp>

#include <sys/select.h>

#include <cstdio>
#include <cstdlib>

namespace {

// "Protocol not supported", the transfer library's answer for a call it
// cannot serve, and "not a handle" for the calls on handles, of which none
// is ever made.
constexpr int kNichtUnterstuetzt = 1;
constexpr int kKeinHandle = 1;

} // namespace

// Hidden wherever this file is linked: a library that exports these names
// would answer a program's own calls into the real transfer library.
#pragma GCC visibility push(hidden)
extern "C" {

// Nothing to set up or to undo: the parser makes its network accessor at
// its start and would fail to start if this failed.
int curl_global_init(long) { return 0; }

void curl_global_cleanup() {}

void* curl_easy_init() { return nullptr; }

void* curl_multi_init() { return nullptr; }

int curl_easy_setopt(void*, int, ...) { return kNichtUnterstuetzt; }

int curl_easy_getinfo(void*, int, ...) { return kNichtUnterstuetzt; }

void curl_easy_cleanup(void*) {}

int curl_multi_add_handle(void*, void*) { return kKeinHandle; }

int curl_multi_remove_handle(void*, void*) { return kKeinHandle; }

int curl_multi_cleanup(void*) { return kKeinHandle; }

// Nothing runs, so the parser's read loop ends with no bytes.
int curl_multi_perform(void*, int* laufend)
{
    if (laufend != nullptr) {
        *laufend = 0;
    }
    return kKeinHandle;
}

void* curl_multi_info_read(void*, int* wartend)
{
    if (wartend != nullptr) {
        *wartend = 0;
    }
    return nullptr;
}

int curl_multi_fdset(void*, fd_set*, fd_set*, fd_set*, int* hoechstes)
{
    if (hoechstes != nullptr) {
        *hoechstes = -1;
    }
    return kKeinHandle;
}

int curl_multi_timeout(void*, long* millisekunden)
{
    if (millisekunden != nullptr) {
        *millisekunden = -1;
    }
    return kKeinHandle;
}

void* curl_slist_append(void*, const char*) { return nullptr; }

void curl_slist_free_all(void*) {}

} // extern "C"
#pragma GCC visibility pop

// The archive's own default panic handler is built for programs, and its one
// reference to the standard error stream cannot be linked into a shared
// library; this one takes its place and does what it does. A panic means the
// parser could not start or lost a lock (no transcoder, no message texts, a
// failed mutex), after which it is not safe to go on.
void xercesc::DefaultPanicHandler::panic(const PanicHandler::PanicReasons reason)
{
    std::fprintf(stderr, "%s\n", PanicHandler::getPanicReasonString(reason));
    std::exit(-1);
}
