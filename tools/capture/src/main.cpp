// bm-capture: saves the screen of an X display as a PNG, or several frames of it as an
// animated PNG.
#include "bm/png.h"
#include "options.h"
#include "x11_grab.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// Fails early, before any frame is taken, when the output cannot be written. Leaves no
// empty file behind.
void CheckWritable(const std::string& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
}

template <class TimePoint> unsigned MillisecondsBetween(TimePoint from, TimePoint to) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    return static_cast<unsigned>(std::max<decltype(ms)>(ms, 1));
}

int Run(const capture::Options& o) {
    capture::Screen screen;
    const bm::png::Rect rect = o.window ? screen.WindowRect(*o.window) : screen.Bounds();
    CheckWritable(o.out);

    if (!o.animated) {
        const bm::png::Image image = bm::png::ScaleDown(screen.Grab(rect), o.scaleDown);
        if (o.progress) std::cerr << "bm-capture: frame 1/1" << std::endl;
        bm::png::WriteFile(o.out, bm::png::EncodePng(image));
        std::cout << o.out << '\n';
        return 0;
    }

    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::milliseconds(o.intervalMs);
    std::optional<bm::png::ApngEncoder> encoder;
    int late = 0;
    // Each frame shows for as long as really passed until the next was taken, so that
    // the animation plays at the speed the screen changed, also when a grab came late.
    std::optional<bm::png::Image> held;
    Clock::time_point heldAt;
    const auto start = Clock::now();
    for (int i = 0; i < o.frames; ++i) {
        const auto due = start + i * interval;
        if (Clock::now() > due + interval / 2) ++late;
        std::this_thread::sleep_until(due);
        const auto takenAt = Clock::now();
        bm::png::Image frame = bm::png::ScaleDown(screen.Grab(rect), o.scaleDown);
        if (!encoder) encoder.emplace(frame.width, frame.height, 0);
        if (held) encoder->AddFrame(*held, MillisecondsBetween(heldAt, takenAt));
        held = std::move(frame);
        heldAt = takenAt;
        if (o.progress) std::cerr << "bm-capture: frame " << i + 1 << '/' << o.frames << std::endl;
    }
    encoder->AddFrame(*held, static_cast<unsigned>(o.intervalMs));
    if (late > 0)
        std::cerr << "bm-capture: warning: " << late << " of " << o.frames
                  << " frames were taken late; the interval is too short for this screen\n";
    bm::png::WriteFile(o.out, encoder->Finish());
    std::cout << o.out << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    capture::Options options;
    try {
        options = capture::ParseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "bm-capture: " << e.what() << "\n\n" << capture::Usage();
        return 1;
    }
    if (options.help) {
        std::cout << capture::Usage();
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "bm-capture: " << e.what() << '\n';
        return 1;
    }
}
