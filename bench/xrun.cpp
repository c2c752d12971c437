/*
 * Runs one job on a virtual X server of its own and takes the processor time of the program and of
 * the server between two readings. Measure drives the run and reads both through CpuMs, which adds
 * up the threads' scheduler figures and turns to StatMs when it can read none. The small functions
 * at the end reduce series of results and pick figures out of a program's output.
 */
#include "xrun.h"

#include "e2e/harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace bench {

using namespace std::chrono_literals;

namespace {

// /proc/<pid>/stat counts in clock ticks, 10 ms here: too coarse for a process
// that takes a percent of a core.
double StatMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name in parentheses may itself hold spaces or parentheses, so fields are counted
    // from the last one. Two characters on begins field 3, the state, which is why i starts at 3.
    const auto paren = text.rfind(')');
    if (paren == std::string::npos) return 0;
    std::istringstream fields(text.substr(paren + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) stime = std::stod(f);
    }
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

double CpuMs(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    double ns = 0;
    bool any = false;
    // With the error code, a task folder that can't be opened gives an empty walk instead of an
    // exception, and the fallback below then answers.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu) {
            ns += onCpu;
            any = true;
        }
    }
    return any ? ns / 1e6 : StatMs(pid);
}

Sample Measure(const Job& job) {
    e2e::TempDir dir("bm-bench");
    std::string program = job.binary;
    if (!job.settings.empty()) {
        const std::string name = std::filesystem::path(job.binary).filename().string();
        if (job.library.empty()) {
            program = dir / name;
            std::filesystem::copy_file(job.binary, program);
        } else {
            program = e2e::CopyProgram(job.binary, job.library, dir.Path());
        }
        std::ofstream(std::filesystem::path(program).parent_path() / (name + ".ini"))
            << job.settings;
    }
    e2e::Xvfb xvfb(job.width, job.height);
    e2e::Display display(xvfb.Name());
    auto env = xvfb.ClientEnvironment();
    env.emplace_back("XDG_RUNTIME_DIR", dir.Path().string());
    // Declared last, the process is destroyed first, before the display, the server and the folder
    // it uses.
    e2e::Process process(program, job.args, env, dir.Path());
    if (!display.WaitForWindowOf(process.Pid(), 20s)) {
        std::fprintf(stderr, "%s shows no window: %s\n", program.c_str(),
                     process.ReadStderr().c_str());
        std::exit(1);
    }
    Sample s;
    std::this_thread::sleep_for(2s);
    // The program is read before the server here and again at the end, so that both spans are
    // about equally long; the differences leave out the start.
    const double program0 = CpuMs(process.Pid()), server0 = CpuMs(xvfb.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(job.seconds));
    s.programMs = CpuMs(process.Pid()) - program0;
    s.serverMs = CpuMs(xvfb.Pid()) - server0;
    process.Terminate();
    s.output = process.ReadStdout();
    return s;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // An even count averages the middle pair: 1, 2, 4, 9 gives 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Least(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double Most(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// A name that isn't in the output gives 0.
double Field(const std::string& output, const std::string& name) {
    std::istringstream in(output);
    std::string word;
    while (in >> word)
        if (word == name && in >> word) return std::atof(word.c_str());
    return 0;
}

} // namespace bench
