// A host may end the program with SIGTERM at any moment after starting it (XScreenSaver
// cycling quickly through savers does), and it must then end with code 0, in every mode.
//
// The moment a delay counts from is the one at which the dynamic loader starts on the
// toolkit (the process has libQt6Core mapped): the program that installed its handler
// only once the toolkit had loaded was ended by a signal in the tens of milliseconds
// after that.
// Earlier than that lies only the first stage's own start, a fraction of a millisecond
// that no program can close (a signal that comes while the kernel is still starting a
// program ends it before its first instruction); docs/reliability.md gives its figure.
#include "support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using namespace bm_e2e;

bool ToolkitMapped(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libQt6Core") != std::string::npos) return true;
    return false;
}

struct StartCase {
    const char* name;
    std::vector<std::string> args; // "<host>": the host window's id
    bool hosted;                   // the host's window in XSCREENSAVER_WINDOW
};
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalDuringStartUp : public testing::TestWithParam<StartCase> {};

TEST_P(SignalDuringStartUp, EndsTheProgramWithExitCodeZero) {
    // Each delay this many times: the program of old was ended by the signal in every
    // run at every delay, even at 40 ms on a busy machine, so a few runs each find it.
    constexpr int kRuns = 4;
    const std::chrono::milliseconds delays[] = {0ms, 1ms, 2ms, 5ms, 10ms, 20ms, 40ms};
    ProgramRun run(640, 480);
    HostWindow host(run.Server(), 320, 240, 10, 10);
    ASSERT_NE(host.Id(), 0u);
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a == "<host>") a = std::to_string(host.Id());
    e2e::Environment env;
    if (GetParam().hosted) env.emplace_back("XSCREENSAVER_WINDOW", std::to_string(host.Id()));
    // In the sanitizer build, no leak check at these exits: LeakSanitizer stops every thread
    // to scan them, and a process ended while the toolkit is still starting its threads now
    // and then crashes that scan ("Tracer caught signal 11", exit code 1), a fault of the
    // sanitizer's runtime. The other tests check the program's leaks.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.emplace_back("ASAN_OPTIONS", std::string(asan) + ":detect_leaks=0");

    std::ostringstream endings;
    int failures = 0;
    for (const auto delay : delays) {
        for (int i = 0; i < kRuns; ++i) {
            run.Start(args, env);
            const pid_t pid = run.Program().Pid();
            ASSERT_TRUE(e2e::WaitFor([&] { return ToolkitMapped(pid); }, 20s, 0ms))
                << "the toolkit never loaded: " << run.Program().ReadStderr();
            std::this_thread::sleep_for(delay);
            run.Program().Signal(SIGTERM);
            const auto status = run.Exit(20s);
            if (status != e2e::ExitStatus::ExitCode(0)) {
                ++failures;
                endings << "  " << delay.count() << " ms, run " << i + 1 << ": "
                        << (status ? status->Describe() : "still running") << "\n";
            }
        }
    }
    EXPECT_EQ(failures, 0) << "runs that did not end with exit code 0:\n" << endings.str();
    std::cout << "[ figures  ] " << GetParam().name << ": SIGTERM " << kRuns
              << " times at each of 7 delays, " << failures << " not ended with 0\n";
}

INSTANTIATE_TEST_SUITE_P(Modes, SignalDuringStartUp,
                         testing::Values(StartCase{"Saver", {"/s"}, false},
                                         StartCase{"HostedSaver", {"/s"}, true},
                                         StartCase{"Preview", {"/p", "<host>"}, false},
                                         StartCase{"Settings", {"/c"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
