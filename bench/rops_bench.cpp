// The four raster-operation copies of the logo, and a fill of its size, onto a
// screen-sized surface, in nanoseconds a pixel, beside memcpy of the same rows. The copies take
// turns in every round, so that whatever else the machine does weighs on all of them alike; each
// figure is the median over the rounds.
//
//   rops_bench [copies-per-turn] [rounds]

#include "app/resources.h"
#include "framework/graphics/bitmap.h"
#include "framework/graphics/picture.h"
#include "framework/graphics/surface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// v is taken by value, so sorting it leaves the caller's series in round order. The index size / 2
// is the middle of an odd count, 20 for 41 rounds, and the upper of the two middle values of an
// even one, with no averaging. v must hold at least one value.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::atoi(argv[1]) : 500;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 41;
    fw::Bitmap logo;
    logo.LoadFromResourceName(fw::Resources(EmbeddedResources()), "TEXTY");
    const fw::Surface& src = logo.GetSurface();
    fw::Surface screen(1920, 1080, 0x203040);
    const std::int32_t left = 300, top = 200;
    const double pixels = double(src.Width()) * src.Height();

    struct Entry {
        const char* name;
        std::function<void()> copy;
        // Each gains one value a counted round: the time of one copy, and that time over memcpy's
        // in the same round.
        std::vector<double> ns, ratio;
    };
    std::vector<Entry> entries;
    // memcpy has to stay the first entry, because the timing loop takes the front entry's time as
    // the divisor for the rest of the round.
    entries.push_back(Entry{"memcpy",
                            [&] {
                                for (std::int32_t y = 0; y < src.Height(); ++y)
                                    std::memcpy(screen.Row(top + y) + left, src.Row(y),
                                                sizeof(std::uint32_t) *
                                                    static_cast<std::size_t>(src.Width()));
                            },
                            {},
                            {}});
    const std::pair<const char*, fw::CopyMode> ops[] = {{"SRCCOPY", fw::SRCCOPY},
                                                        {"SRCINVERT", fw::SRCINVERT},
                                                        {"SRCAND", fw::SRCAND},
                                                        {"NOTSRCERASE", fw::NOTSRCERASE}};
    // Each closure holds its own copy of the mode, so an entry keeps the operation of its pass;
    // the surfaces and offsets are locals of main that outlive the calls, so references do for
    // them.
    for (const auto& [name, copyMode] : ops)
        entries.push_back(Entry{
            name,
            [&, mode = copyMode] { fw::CopySurface(screen, left, top, src, src.Bounds(), mode); },
            {},
            {}});
    entries.push_back(Entry{"fill",
                            [&] {
                                // The colour is one more than what the corner pixel holds, so each
                                // fill writes another colour than the one before; the mask takes
                                // 0xFFFFFF back to 0.
                                fw::FillSurface(screen,
                                                fw::Bounds(left, top, src.Width(), src.Height()),
                                                (screen.Pixel(left, top) + 1) & 0xFFFFFF);
                            },
                            {},
                            {}});

    // Adding a pixel to a volatile after each copy gives the copies a visible result, so that they
    // can't be dropped as unused work.
    volatile std::uint32_t sink = 0;
    for (int round = -2; round < rounds; ++round) { // two rounds to warm up
        double memcpyNs = 0;
        for (auto& e : entries) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < copies; ++i) {
                e.copy();
                sink = sink + screen.Pixel(left + i % 7, top);
            }
            const double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                    .count() /
                copies;
            // Rounds -2 and -1 stop here, timed but not kept: 41 rounds make 43 passes and 41
            // values in each series.
            if (round < 0) continue;
            if (&e == &entries.front()) memcpyNs = ns;
            e.ns.push_back(ns);
            e.ratio.push_back(ns / memcpyNs);
        }
    }
    std::printf("logo %dx%d onto a 1920x1080 surface; %d rounds of %d copies each\n\n", src.Width(),
                src.Height(), rounds, copies);
    std::printf("%-12s %10s %10s %10s\n", "copy", "ns/copy", "ns/pixel", "x memcpy");
    // The last column is the median of the rounds' own ratios, which need not equal one median
    // time over the other.
    for (const auto& e : entries)
        std::printf("%-12s %10.0f %10.4f %10.2f\n", e.name, Median(e.ns), Median(e.ns) / pixels,
                    Median(e.ratio));
    return 0;
}
