#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bm_e2e {

ProgramRun::ProgramRun(int width, int height)
    : xvfb_(std::make_unique<e2e::Xvfb>(width, height)),
      display_(std::make_unique<e2e::Display>(xvfb_->display())) {
    std::filesystem::copy_file(BM_PROGRAM, dir_ / "brindlemoor");
    std::filesystem::permissions(dir_ / "brindlemoor", std::filesystem::perms::owner_all);
}

void ProgramRun::WriteSettings(const std::string& content) {
    std::ofstream(SettingsPath(), std::ios::binary) << content;
}

std::string ProgramRun::ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ProgramRun::SettingsExist() const {
    return std::filesystem::exists(SettingsPath());
}

void ProgramRun::Start(const std::vector<std::string>& args, const e2e::Environment& extra) {
    auto env = xvfb_->environment();
    env.emplace_back("XDG_RUNTIME_DIR", dir_.path().string());
    // Outside a session (tests not run under dbus-run-session) Qt would start a
    // session bus through the X display, and a test that ends the display while
    // that runs would wait on it: such a run has no bus at all instead.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "no-bus"));
    env.insert(env.end(), extra.begin(), extra.end());
    program_ = std::make_unique<e2e::Process>(dir_ / "brindlemoor", args, env, dir_.path());
}

void ProgramRun::EndServer() {
    // Our own connection first: Xlib ends a program whose server is gone.
    display_.reset();
    kill(xvfb_->pid(), SIGTERM);
}

e2e::WindowId ProgramRun::Window(std::chrono::milliseconds timeout) {
    const auto w = display_->waitForWindowOf(program_->pid(), timeout);
    if (!w) {
        ADD_FAILURE() << "no window; the program's errors:\n" << program_->readStderr();
        return 0;
    }
    return *w;
}

std::optional<e2e::ExitStatus> ProgramRun::Exit(std::chrono::milliseconds timeout) {
    return program_->waitExit(timeout);
}

void ProgramRun::SaveScreen(const std::string& name) const {
    display_->saveScreenshot(std::filesystem::path(BM_SCREENS) / (name + ".png"));
}

void ProgramRun::RunTool(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input) {
    e2e::Process p(program, args, xvfb_->environment());
    if (!input.empty()) p.writeStdin(input);
    p.closeStdin();
    const auto status = p.waitExit(10s);
    EXPECT_EQ(status, e2e::ExitStatus::exitCode(0)) << program << ": " << p.readStderr();
}

int LongestWhiteRun(const std::vector<std::uint32_t>& px, int w, int h) {
    int best = 0;
    for (int y = 0; y < h; ++y) {
        int run = 0;
        for (int x = 0; x < w; ++x) {
            run = px[static_cast<std::size_t>(y) * w + x] == 0xFFFFFF ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

bool PictureShowsAt(e2e::Display& d, int left, int top, std::string& seen) {
    constexpr int w = 691 + 2, h = 173;
    return d.waitFor(
        [&] {
            const auto px = d.grab(left - 2, top, w, h);
            int grey = 0, red = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 2; x < w; ++x) {
                    const std::uint32_t c = px[static_cast<std::size_t>(y) * w + x];
                    const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                    grey += std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 24;
                    red += r > 140 && g < 60 && b < 60;
                }
            const std::uint32_t beside = px[static_cast<std::size_t>(h - 3) * w];
            seen = std::to_string(grey) + " grey, " + std::to_string(red) + " red, beside it " +
                   std::to_string(beside);
            return grey > (w - 2) * h / 2 && red > 300 && beside == 0;
        },
        10s);
}

} // namespace bm_e2e
