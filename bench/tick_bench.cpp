// The cost of one tick of the logo timer, with the paint and present work that
// follows it, on a 1024 x 768 and a 3840 x 2160 screen. The two screens take
// turns in every round; each figure is the median over the rounds.
//
//   tick_bench [ticks-per-turn] [rounds]

#include "app/resources.h"
#include "framework/application.h"
#include "headless.h"
#include "saver/mainform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// One saver on a virtual screen, its settings file in a folder of its own.
struct Saver {
    explicit Saver(fw::Size screen, const std::filesystem::path& dir) : backend(screen) {
        std::ofstream(dir / "brindlemoor.ini") << "[MOUSE SETTINGS]\nTrack=1\nSensitivity=1\n"
                                                  "[BM LOGO SETTINGS]\nShow=1\nSpeed=25\n"
                                                  "[BM PICTURE SETTINGS]\nShow=1\nSpeed=10000\n"
                                                  "[BRINDLEMOOR TEXT]\nShow=1\nSpeed=1000\n";
        app = std::make_unique<fw::Application>(fw::Application::Parts{
            backend, clock, box, fw::Arguments((dir / "brindlemoor").string(), {"/s"}),
            fw::Resources(EmbeddedResources())});
        SaverState = TSaverState{};
        CaptureStartState(*app);
        app->CreateForm(form);
        form->Show();
        state = SaverState;
    }
    // Runs ticks of the logo timer as the loop would, each with its paint and present.
    void Ticks(int n) {
        SaverState = state; // each saver keeps its own state between turns
        for (int i = 0; i < n; ++i) {
            form->Timer1Timer(form);
            app->PaintForms();
        }
        state = SaverState;
    }
    fw::HeadlessBackend backend;
    fw::ManualClock clock;
    fw::RecordingErrorBox box;
    std::unique_ptr<fw::Application> app;
    TMain* form = nullptr;
    TSaverState state;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 400;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 31;
    const auto dir = std::filesystem::temp_directory_path() / "brindlemoor-tick-bench";
    std::filesystem::create_directories(dir / "small");
    std::filesystem::create_directories(dir / "large");
    Saver small({1024, 768}, dir / "small");
    TMain* smallForm = Main;
    Saver large({3840, 2160}, dir / "large");
    std::vector<double> smallUs, largeUs, ratio;
    for (int round = -2; round < rounds; ++round) {
        double us[2];
        Saver* savers[2] = {&small, &large};
        for (int i = 0; i < 2; ++i) {
            Main = i == 0 ? smallForm : large.form;
            const auto start = std::chrono::steady_clock::now();
            savers[i]->Ticks(ticks);
            us[i] =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count() /
                ticks;
        }
        if (round < 0) continue;
        smallUs.push_back(us[0]);
        largeUs.push_back(us[1]);
        ratio.push_back(us[1] / us[0]);
    }
    std::filesystem::remove_all(dir);
    std::printf("one tick of the logo timer with its paint, median of %d rounds of %d ticks\n\n",
                rounds, ticks);
    std::printf("%-12s %10s\n", "screen", "us/tick");
    std::printf("%-12s %10.2f\n", "1024x768", Median(smallUs));
    std::printf("%-12s %10.2f\n", "3840x2160", Median(largeUs));
    std::printf("\nratio 3840x2160 / 1024x768: %.3f\n", Median(ratio));
    return 0;
}
