#pragma once

// Running a program on a fresh virtual X display and taking the processor time
// it and the server spend over some seconds: what the Xvfb benchmarks share.

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// What to run: a program, copied into a folder of its own with its settings
// file beside it when it has settings, on a fresh server of a given size.
struct Job {
    std::string binary;
    std::string settings; // none: the program is run where it is
    std::vector<std::string> args;
    int width = 1920, height = 1080;
    int seconds = 15;
    std::string library; // the program library the binary loads, if it loads one
};

struct Sample {
    double programMs = 0, serverMs = 0;
    std::string output; // what the program printed
    double Together() const { return programMs + serverMs; }
};

// The processor time (user and system, every thread) a process has had, in
// milliseconds to the nanosecond where the kernel keeps scheduler figures.
double CpuMs(pid_t pid);

// Runs the job: a 2-second start, then the seconds measured, then SIGTERM,
// after which the program may print its own figures. Exits the benchmark when
// the program shows no window.
Sample Measure(const Job& job);

double Median(std::vector<double> v);
double Least(const std::vector<double>& v);
double Most(const std::vector<double>& v);

// Reads "name value" pairs of a program's output line.
double Field(const std::string& output, const std::string& name);

} // namespace bench
