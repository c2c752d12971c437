// The program library's one entry, which the first stage (firststage.c) calls.
#include "app/start.h"

extern "C" [[gnu::visibility("default")]] int brindlemoor_start(int argc, char** argv) {
    return StartProgram(argc, argv);
}
