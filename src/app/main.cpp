// Windows starts the program here; Linux through a first stage that takes the
// termination signals before the toolkit loads (linux/firststage.c).
#include "app/start.h"

int main(int argc, char** argv) {
    return StartProgram(argc, argv);
}
