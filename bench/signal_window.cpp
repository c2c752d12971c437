// How long after it is started a SIGTERM still ends the program by the signal
// (status 143) instead of through its handler (exit code 0): the program is
// started as hosts start a saver (posix_spawn, which returns once the new program
// is being executed), left alone for a delay, sent SIGTERM, and its ending counted.
// It runs as the saver (/s) on Qt's offscreen platform, so no X server is needed,
// from a copy in a folder of its own with the default settings beside it.
//
//   signal_window [program [library]] [runs] [delay in microseconds...]
//
// Without a program it measures this build's; a program without a library is a
// program of one file (an older build, say).

#include "e2e/harness.h"
#include "settingstext.h"
#include "xrun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// True when the program ended by the signal, sent `delay` after it was started.
bool EndedBySignal(const std::string& program, std::chrono::microseconds delay) {
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("/s"), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::perror(program.c_str());
        std::exit(1);
    }
    // A busy wait: a sleep this short would last as long as the scheduler likes.
    const auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until) {
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    std::string program = BM_PROGRAM, library = BM_PROGRAM_LIBRARY;
    if (arg < argc && argv[arg][0] == '/') {
        program = argv[arg++];
        library = arg < argc && argv[arg][0] == '/' ? argv[arg++] : "";
    }
    const int runs = arg < argc ? std::atoi(argv[arg++]) : 200;
    std::vector<long> delays;
    while (arg < argc)
        delays.push_back(std::atol(argv[arg++]));
    if (delays.empty()) delays = {0, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000};

    e2e::TempDir dir("bm-signal-window");
    std::string copy;
    if (library.empty()) {
        copy = dir / "brindlemoor";
        std::filesystem::copy_file(program, copy);
    } else {
        copy = e2e::CopyProgram(program, library, dir.Path());
    }
    std::ofstream(copy + ".ini") << testutil::kDefaultSettings;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);

    std::printf("| delay after the start | ended by SIGTERM itself |\n|---|---|\n");
    for (const long us : delays) {
        int killed = 0;
        for (int i = 0; i < runs; ++i)
            killed += EndedBySignal(copy, std::chrono::microseconds(us));
        std::printf("| %.1f ms | %d of %d |\n", static_cast<double>(us) / 1000, killed, runs);
        std::fflush(stdout);
    }
}
