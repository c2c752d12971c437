// The cost of one tick of the logo timer as the program runs it: the saver's
// own code with the real backend, window surface, presentation and loop
// (live_bench), on a fresh virtual X display of 1024 x 768 and of
// 3840 x 2160, the two taking turns over the rounds. Each figure is a median
// over the rounds: the processor time of the program a tick, and the time of
// two of its parts, the logo timer's drawing and the paint and presentation
// after it; the rest is the loop, the waiting for the next tick in the toolkit
// and the kernel, and the caption once a second.
//
//   tick_bench [seconds] [rounds]

#include "settingstext.h"
#include "xrun.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct Parts {
    std::vector<double> total, draw, paint;
};

void Add(Parts& p, const std::string& out) {
    const double ticks = bench::Field(out, "ticks");
    if (ticks <= 0) return;
    p.total.push_back(bench::Field(out, "cpu_ms") * 1000 / ticks);
    p.draw.push_back(bench::Field(out, "draw_us"));
    p.paint.push_back(bench::Field(out, "paint_us"));
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::pair<int, int> sizes[] = {{1024, 768}, {3840, 2160}};
    Parts parts[2];
    std::vector<double> ratio;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int i = round % 2 ? 1 - k : k;
            const bench::Sample s = bench::Measure({BM_LIVE_BENCH,
                                                    std::string(testutil::kDefaultSettings),
                                                    {},
                                                    sizes[i].first,
                                                    sizes[i].second,
                                                    seconds,
                                                    ""});
            Add(parts[i], s.output);
        }
        if (parts[0].total.size() == parts[1].total.size() && !parts[0].total.empty())
            ratio.push_back(parts[1].total.back() / parts[0].total.back());
    }
    std::printf("one tick of the logo timer as the program runs it, %d s, median of %d rounds\n\n",
                seconds, rounds);
    std::printf("| screen | processor time a tick (us) | drawing (us) | paint and present (us) |\n"
                "|---|---|---|---|\n");
    for (int i = 0; i < 2; ++i) {
        const Parts& p = parts[i];
        std::printf("| %d x %d | %.0f (%.0f to %.0f) | %.0f | %.0f |\n", sizes[i].first,
                    sizes[i].second, bench::Median(p.total), bench::Least(p.total),
                    bench::Most(p.total), bench::Median(p.draw), bench::Median(p.paint));
    }
    std::printf("\n3840 x 2160 against 1024 x 768: %.2f (rounds %.2f to %.2f)\n",
                bench::Median(ratio), bench::Least(ratio), bench::Most(ratio));
    return 0;
}
