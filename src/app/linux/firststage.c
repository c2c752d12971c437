// The program's first stage on Linux, the file the system starts.
//
// A screen-saver host may end a saver with SIGTERM at any moment after starting
// it, and the program must then end with code 0. The toolkit's fifty-odd
// libraries keep the dynamic loader busy for 20 to 30 ms before any code of ours
// runs, and a signal in that time would end the program by the signal. So this
// stage, which needs nothing but the C library, blocks the termination signals
// first and only then loads the program from its library. A signal that comes
// meanwhile waits; the program takes it once its handler is in place
// (framework/platform/linux/signals.cpp), and ends with 0.
//
// It stays one process: the program's path (/proc/self/exe), from which the
// settings file is found, is this file's.
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

// Where the program library lies, relative to this file's folder (set by the build,
// the same in the build folder as where it is installed).
#ifndef BM_PROGRAM_LIBRARY
#error "BM_PROGRAM_LIBRARY must name the program library relative to the program"
#endif

typedef int StartFunction(int argc, char** argv);

// The library beside this file's folder; false when the path does not fit.
static int LibraryPath(char* path, size_t size) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 0;
    self[n] = '\0';
    char* slash = strrchr(self, '/');
    if (!slash) return 0;
    *slash = '\0';
    const int written = snprintf(path, size, "%s/%s", self, BM_PROGRAM_LIBRARY);
    return written > 0 && (size_t)written < size;
}

int main(int argc, char** argv) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_BLOCK, &ending, NULL);

    // A broken installation ends as the dynamic loader ends a program whose
    // library is missing: with a line that says why and the code 127.
    char path[PATH_MAX];
    if (!LibraryPath(path, sizeof path)) {
        fputs("brindlemoor: cannot tell where the program is (/proc/self/exe)\n", stderr);
        return 127;
    }
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "brindlemoor: %s\n", dlerror());
        return 127;
    }
    void* symbol = dlsym(library, "brindlemoor_start");
    if (!symbol) {
        fprintf(stderr, "brindlemoor: %s\n", dlerror());
        return 127;
    }
    StartFunction* start;
    memcpy(&start, &symbol, sizeof start); // ISO C has no cast from data to function pointers
    return start(argc, argv);
}
