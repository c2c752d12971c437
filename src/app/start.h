#pragma once

// The program from its command line to its exit code: the framework's objects
// first, then what the saver records at start-up, then the mode. Each system's
// entry point calls it (main.cpp on Windows; on Linux the program library's, after
// the first stage).
int StartProgram(int argc, char** argv);
