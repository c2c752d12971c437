// The real program on virtual X displays, against the floor: the processor
// time that it and the X server take over some seconds of the saver at its
// default settings, beside the same for present_floor, which only erases and
// draws a logo-sized rectangle and puts both on the screen each tick. Each
// round runs, at each screen size, the saver, the floor and the tick
// benchmark (live_bench) on fresh servers, the order turned about every
// round, so that whatever else the machine does weighs on all alike. Then the
// same with the logo timer at 1 ms, against a floor ticking every 1 ms.
//
//   xvfb_bench [seconds] [rounds]
//
// Figures are medians over the rounds, with the least and most round beside.

#include "settingstext.h"
#include "xrun.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::Job;
using bench::Least;
using bench::Median;
using bench::Most;
using bench::Sample;

struct Series {
    std::vector<double> program, server, together;
    void Add(const Sample& s) {
        program.push_back(s.programMs);
        server.push_back(s.serverMs);
        together.push_back(s.Together());
    }
};

// Percent of one core from milliseconds over the measured seconds.
double Percent(double ms, int seconds) {
    return ms / (seconds * 10.0);
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    return r;
}

void PrintRatio(const char* what, const std::vector<double>& r) {
    std::printf("%s %.2f (rounds %.2f to %.2f)\n", what, Median(r), Least(r), Most(r));
}

// Runs the jobs of a round in order, or in the reverse order on odd rounds.
std::vector<Sample> RunRound(const std::vector<Job>& jobs, int round) {
    std::vector<Sample> out(jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const std::size_t i = round % 2 ? jobs.size() - 1 - k : k;
        out[i] = bench::Measure(jobs[i]);
    }
    return out;
}

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};

void DefaultSettingsPart(int seconds, int rounds) {
    Series saver[3], floor[3];
    std::vector<double> tickUs[3], liveUs[3];
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 3; ++i) {
            const auto [w, h] = kSizes[i];
            const std::vector<Job> jobs = {
                {BM_PROGRAM,
                 std::string(testutil::kDefaultSettings),
                 {"/s"},
                 w,
                 h,
                 seconds,
                 BM_PROGRAM_LIBRARY},
                {BM_FLOOR, "", {"25"}, w, h, seconds, ""},
                {BM_LIVE_BENCH, std::string(testutil::kDefaultSettings), {}, w, h, seconds, ""},
            };
            const auto s = RunRound(jobs, round);
            saver[i].Add(s[0]);
            floor[i].Add(s[1]);
            // The live figure: the program's time over the ticks 25 ms brings.
            liveUs[i].push_back(s[0].programMs * 1000.0 / (seconds * 40.0));
            const double ticks = bench::Field(s[2].output, "ticks");
            tickUs[i].push_back(ticks > 0 ? bench::Field(s[2].output, "cpu_ms") * 1000 / ticks : 0);
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
    std::printf("the saver at its default settings against the floor, %d s, %d rounds\n\n", seconds,
                rounds);
    std::printf("| screen | saver: program, X server (ms) | saver, %% of one core | floor: "
                "program, X server (ms) | floor, %% of one core | saver / floor |\n"
                "|---|---|---|---|---|---|\n");
    for (int i = 0; i < 3; ++i) {
        const auto r = Ratios(saver[i].together, floor[i].together);
        std::printf("| %d x %d | %.0f + %.0f | %.2f %% | %.0f + %.0f | %.2f %% | %.2f (%.2f to "
                    "%.2f) |\n",
                    kSizes[i].width, kSizes[i].height, Median(saver[i].program),
                    Median(saver[i].server), Percent(Median(saver[i].together), seconds),
                    Median(floor[i].program), Median(floor[i].server),
                    Percent(Median(floor[i].together), seconds), Median(r), Least(r), Most(r));
    }
    std::printf("\n");
    PrintRatio("saver at 3840 x 2160 against 1024 x 768:",
               Ratios(saver[2].together, saver[0].together));
    std::printf("\nprocessor time of the program a tick (us), live and in the tick benchmark\n\n"
                "| screen | live (brindlemoor) | tick benchmark (live_bench) | bench / live |\n"
                "|---|---|---|---|\n");
    for (int i = 0; i < 3; ++i) {
        const auto r = Ratios(tickUs[i], liveUs[i]);
        std::printf("| %d x %d | %.0f | %.0f | %.2f (%.2f to %.2f) |\n", kSizes[i].width,
                    kSizes[i].height, Median(liveUs[i]), Median(tickUs[i]), Median(r), Least(r),
                    Most(r));
    }
    std::fflush(stdout);
}

void FastTimerPart(int seconds, int rounds) {
    Series saver, floor;
    std::vector<double> rate, floorRate;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<Job> jobs = {
            {BM_LIVE_BENCH,
             testutil::SettingsWith({{"BM LOGO SETTINGS", "Speed", "1"}}),
             {},
             1920,
             1080,
             seconds,
             ""},
            {BM_FLOOR, "", {"1"}, 1920, 1080, seconds, ""},
        };
        const auto s = RunRound(jobs, round);
        saver.Add(s[0]);
        floor.Add(s[1]);
        rate.push_back(bench::Field(s[0].output, "ticks") / bench::Field(s[0].output, "seconds"));
        floorRate.push_back(bench::Field(s[1].output, "ticks") /
                            bench::Field(s[1].output, "seconds"));
        std::fprintf(stderr, "1 ms round %d of %d done\n", round + 1, rounds);
    }
    std::printf("\nthe logo timer at 1 ms, 1920 x 1080, against a floor ticking every 1 ms\n\n");
    std::printf(
        "| | ticks a second | program, X server (ms) | %% of one core |\n|---|---|---|---|\n");
    std::printf("| saver (live_bench) | %.0f (%.0f to %.0f) | %.0f + %.0f | %.1f %% |\n",
                Median(rate), Least(rate), Most(rate), Median(saver.program), Median(saver.server),
                Percent(Median(saver.together), seconds));
    std::printf("| floor | %.0f | %.0f + %.0f | %.1f %% |\n\n", Median(floorRate),
                Median(floor.program), Median(floor.server),
                Percent(Median(floor.together), seconds));
    PrintRatio("saver / floor at 1 ms:", Ratios(saver.together, floor.together));
    // The two need not deliver as many ticks as each other on a busy machine.
    std::vector<double> perTick;
    for (std::size_t i = 0; i < rate.size(); ++i)
        perTick.push_back(saver.together[i] / rate[i] / (floor.together[i] / floorRate[i]));
    PrintRatio("the same a tick delivered:", perTick);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 15;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    DefaultSettingsPart(seconds, rounds);
    FastTimerPart(seconds, rounds);
    return 0;
}
