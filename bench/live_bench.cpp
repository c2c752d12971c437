// The saver itself, as the program runs it on the display in DISPLAY: the same
// backend, window surface, presentation and message loop, with counters on
// them. Its settings file lies beside it, as the program's does. It counts
// from 2 seconds after its start (the window shown and first painted) until it
// is ended (SIGTERM, as a host ends a saver) or the seconds given have passed.
//
//   live_bench [seconds]
//
// Prints, in milliseconds of processor time over the counted span (the parts
// estimated from one tick in 16):
//   ticks <logo timer ticks> seconds <wall> cpu_ms <the process, every thread>
//   draw_ms <in the logo timer's handler> paint_ms <painting and presenting>
//   wait_ms <waiting for the next event, in the toolkit and the kernel>

#include "app/resources.h"
#include "app/runmode.h"
#include "framework/application.h"
#include "framework/platform/commandline.h"
#include "framework/platformbackend.h"
#include "framework/timer.h"
#include "saver/mainform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Reading a thread's processor time is a call into the kernel, which costs
// about what a tenth of a tick does: only one tick in kEvery is timed in its
// parts (its drawing, the paint after it, the wait for the next one), and the
// parts are scaled up to all ticks.
constexpr long kEvery = 16;

// What reading the clock adds to a part timed with it.
double ClockCostMs() {
    constexpr int kReads = 1000;
    const double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < kReads; ++i)
        CpuMs(CLOCK_THREAD_CPUTIME_ID);
    return (CpuMs(CLOCK_THREAD_CPUTIME_ID) - start) / kReads;
}

// Adds the calling thread's processor time over f to total, when timing.
template <class F> void Timed(bool timing, double& total, F&& f) {
    if (!timing) return f();
    static const double clockCost = ClockCostMs();
    const double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    f();
    total += CpuMs(CLOCK_THREAD_CPUTIME_ID) - start - clockCost;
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

    bool counting = false, timing = false;
    long ticks = 0, timed = 0;
    double draw = 0, paint = 0, wait = 0, cpuAtStart = 0;
    auto start = std::chrono::steady_clock::now();
    const auto handler = Main->Timer1->OnTimer();
    Main->Timer1->SetOnTimer([&] {
        ticks += counting;
        timing = counting && ticks % kEvery == 0;
        timed += timing;
        Timed(timing, draw, handler);
    });
    fw::MessageLoop& loop = app.Loop();
    loop.SetPaintHandler([&] { Timed(timing, paint, [&] { app.PaintForms(); }); });
    loop.SetWaiter([&](std::optional<fw::Micros> deadline) {
        Timed(timing, wait, [&] { backend->Wait(loop, deadline); });
    });
    auto* begin = Main->Make<fw::Timer>();
    begin->SetInterval(2000);
    begin->SetOnTimer([&] {
        begin->SetEnabled(false);
        counting = true;
        cpuAtStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        start = std::chrono::steady_clock::now();
    });
    auto* stop = Main->Make<fw::Timer>();
    stop->SetInterval(static_cast<std::uint32_t>(2 + seconds) * 1000);
    stop->SetEnabled(seconds > 0);
    stop->SetOnTimer([&] { app.Terminate(); });
    app.Run();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double scale = timed > 0 ? static_cast<double>(ticks) / static_cast<double>(timed) : 0;
    std::printf("ticks %ld seconds %.3f cpu_ms %.3f draw_ms %.3f paint_ms %.3f wait_ms %.3f\n",
                ticks, wall, CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuAtStart, draw * scale,
                paint * scale, wait * scale);
    return 0;
}
