// The saver itself, as the program runs it on the display in DISPLAY: the same
// backend, window surface, presentation and message loop, with counters on
// them. Its settings file lies beside it, as the program's does. It counts
// from 2 seconds after its start (the window shown and first painted) until it
// is ended (SIGTERM, as a host ends a saver) or the seconds given have passed.
//
//   live_bench [seconds]
//
// Prints, over the counted span:
//   ticks <logo timer ticks> seconds <wall> cpu_ms <processor time of the
//   process, every thread> draw_us <the logo timer's handler, a tick>
//   paint_us <the paint and presentation after it, a tick>
// The two parts are medians of their time on the steady clock, which is read
// without a call into the kernel; a thread's processor time is not, and reading
// it each tick would cost more than the parts themselves here.

#include "app/resources.h"
#include "framework/forms/application.h"
#include "framework/forms/platformbackend.h"
#include "framework/forms/timer.h"
#include "framework/platform/commandline.h"
#include "saver/mainform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace {

using Clock = std::chrono::steady_clock;

#ifdef _WIN32
double ProcessCpuMs() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}
#else
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
#endif

double Us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    const char* args[] = {argv[0], "/s"};
    fw::Arguments arguments = fw::platform::ProgramArguments(2, args);
    auto backend = fw::CreatePlatformBackend(argv[0]);
    auto errorBox = fw::CreatePlatformErrorBox();
    fw::SteadyClock clock;
    fw::Application app(
        {*backend, clock, *errorBox, std::move(arguments), fw::Resources(EmbeddedResources())});
    CaptureStartState(app);
    app.SetTitle("Brindlemoor");
    app.CreateForm(Main);

    bool counting = false, ticked = false;
    long ticks = 0;
    double cpuAtStart = 0;
    std::vector<double> draw, paint;
    auto start = Clock::now();
    const auto handler = Main->Timer1->OnTimer();
    Main->Timer1->SetOnTimer([&] {
        const auto before = Clock::now();
        handler();
        if (!counting) return;
        draw.push_back(Us(Clock::now() - before));
        ++ticks;
        ticked = true;
    });
    // The loop paints before and after each tick: the paint after it is the tick's.
    app.Loop().SetPaintHandler([&] {
        const auto before = Clock::now();
        app.PaintForms();
        if (ticked) paint.push_back(Us(Clock::now() - before));
        ticked = false;
    });
    auto* begin = Main->Make<fw::Timer>();
    begin->SetInterval(2000);
    begin->SetOnTimer([&] {
        begin->SetEnabled(false);
        counting = true;
        cpuAtStart = ProcessCpuMs();
        start = Clock::now();
    });
    auto* stop = Main->Make<fw::Timer>();
    stop->SetInterval(static_cast<std::uint32_t>(2 + seconds) * 1000);
    stop->SetEnabled(seconds > 0);
    stop->SetOnTimer([&] { app.Terminate(); });
    app.Run();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("ticks %ld seconds %.3f cpu_ms %.3f draw_us %.1f paint_us %.1f\n", ticks, wall,
                ProcessCpuMs() - cpuAtStart, Median(draw), Median(paint));
    return 0;
}
