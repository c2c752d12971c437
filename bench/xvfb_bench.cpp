// The real program on a virtual X display: the processor time it and the X
// server take over some seconds (20 unless told) of the saver at its default
// settings, at three screen sizes; then the logo timer at 1 ms, with the ticks
// it delivers. The kernel counts processor time in steps of 10 ms, so longer
// runs give finer figures.
//
//   xvfb_bench [seconds] [trials]
//
// Each figure is the median of the trials; a trial starts a fresh server.

#include "e2e/harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// User and system time of a process so far, in milliseconds.
double CpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) stime = std::stod(f);
    }
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr const char* kDefaults =
    "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n[BM LOGO SETTINGS]\nShow=1\nSpeed=25\n"
    "[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n";

struct Sample {
    double program = 0, server = 0;
};

// One run of a copy of the program (with its settings beside it) on a fresh server.
Sample Measure(const char* binary, const std::string& name, const std::string& settings, int w,
               int h, int seconds, const std::vector<std::string>& args, std::string* output) {
    e2e::TempDir dir("bm-bench");
    std::filesystem::copy_file(binary, dir / name);
    std::ofstream(dir / (name + ".ini")) << settings;
    e2e::Xvfb xvfb(w, h);
    e2e::Display display(xvfb.display());
    auto env = xvfb.environment();
    env.emplace_back("XDG_RUNTIME_DIR", dir.path().string());
    e2e::Process program(dir / name, args, env, dir.path());
    if (!display.waitForWindowOf(program.pid(), 20s)) {
        std::fprintf(stderr, "no window: %s\n", program.readStderr().c_str());
        std::exit(1);
    }
    std::this_thread::sleep_for(2s);
    Sample before{CpuMs(program.pid()), CpuMs(xvfb.pid())};
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Sample after{CpuMs(program.pid()), CpuMs(xvfb.pid())};
    if (output) {
        program.waitExit(60s);
        *output = program.readStdout();
    } else {
        program.terminate();
    }
    return {after.program - before.program, after.server - before.server};
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int trials = argc > 2 ? std::atoi(argv[2]) : 3;
    std::printf("the saver at its default settings, %d s, median of %d trials\n\n", seconds,
                trials);
    std::printf("| screen | program (ms) | X server (ms) | together, %% of one core "
                "|\n|---|---|---|---|\n");
    const std::pair<int, int> sizes[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
    double together[3] = {};
    for (int i = 0; i < 3; ++i) {
        std::vector<double> program, server, sum;
        for (int t = 0; t < trials; ++t) {
            const Sample s = Measure(BM_PROGRAM, "brindlemoor", kDefaults, sizes[i].first,
                                     sizes[i].second, seconds, {"/s"}, nullptr);
            program.push_back(s.program);
            server.push_back(s.server);
            sum.push_back(s.program + s.server);
        }
        together[i] = Median(sum);
        std::printf("| %d x %d | %.0f | %.0f | %.2f %% |\n", sizes[i].first, sizes[i].second,
                    Median(program), Median(server), together[i] / (seconds * 10.0));
        std::fflush(stdout);
    }
    std::printf("\n3840 x 2160 against 1024 x 768: %.2f\n\n", together[2] / together[0]);

    // The logo timer at 1 ms: the saver's own code, counting its ticks.
    std::string settings = kDefaults;
    settings.replace(settings.find("Speed=25"), 8, "Speed=1");
    std::vector<double> rate, program, server;
    for (int t = 0; t < trials; ++t) {
        std::string out;
        const Sample s = Measure(BM_LIVE_BENCH, "live_bench", settings, 1920, 1080, 0,
                                 {std::to_string(seconds)}, &out);
        long ticks = 0;
        double wall = 0, cpu = 0;
        std::sscanf(out.c_str(), "ticks %ld seconds %lf cpu_ms %lf", &ticks, &wall, &cpu);
        rate.push_back(static_cast<double>(ticks) / wall);
        program.push_back(cpu / wall * 100.0 / 1000.0);
        (void)s;
    }
    std::printf("logo speed 1 ms at 1920 x 1080: %.0f ticks a second delivered, program %.1f %% of "
                "one core\n",
                Median(rate), Median(program));
    return 0;
}
