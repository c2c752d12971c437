// The saver itself, as the program runs it on the display in DISPLAY, for a
// given time, counting the ticks of the logo timer it actually delivers. Its
// settings file lies beside it, as the program's does.
//
//   live_bench SECONDS
//
// Prints: ticks <count> seconds <wall> cpu_ms <user+system of this process>

#include "app/resources.h"
#include "framework/application.h"
#include "framework/platform/commandline.h"
#include "framework/platformbackend.h"
#include "framework/timer.h"
#include "saver/mainform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

#ifdef _WIN32
double CpuMs() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}
#else
double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}
#endif

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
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

    long ticks = 0;
    double cpuAtStart = 0;
    auto start = std::chrono::steady_clock::now();
    const auto handler = Main->Timer1->OnTimer();
    Main->Timer1->SetOnTimer([&] {
        ++ticks;
        handler();
    });
    // Count from the first tick on: showing the window is not part of the figure.
    auto* stop = Main->Make<fw::Timer>();
    stop->SetInterval(static_cast<std::uint32_t>(seconds) * 1000);
    stop->SetOnTimer([&] { app.Terminate(); });
    auto* begin = Main->Make<fw::Timer>();
    begin->SetInterval(1);
    begin->SetOnTimer([&] {
        begin->SetEnabled(false);
        ticks = 0;
        cpuAtStart = CpuMs();
        start = std::chrono::steady_clock::now();
    });
    app.Run();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ticks %ld seconds %.3f cpu_ms %.1f\n", ticks, wall, CpuMs() - cpuAtStart);
    return 0;
}
