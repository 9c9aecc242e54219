// speicherspitze PROGRAM ARG...: runs PROGRAM with its output to /dev/null
// and prints its peak resident memory in KiB and its exit status.
//
// A child that a large process starts with posix_spawn (vfork) inherits
// that process's peak: the kernel counts the parent's memory high-water mark
// into the child's at exec. Started from this small program by fork, the
// child's peak is its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: speicherspitze PROGRAM ARG...\n");
        return 2;
    }
    const pid_t kind = ::fork();
    if (kind < 0) return 2;
    if (kind == 0) {
        const int leer = ::open("/dev/null", O_WRONLY);
        if (leer >= 0) {
            ::dup2(leer, 1);
            ::dup2(leer, 2);
        }
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    struct rusage verbrauch {};
    if (::wait4(kind, &status, 0, &verbrauch) != kind) return 2;
    std::printf("%ld %d\n", static_cast<long>(verbrauch.ru_maxrss), WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}
