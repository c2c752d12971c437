/*
 * Runs a copied program on an X server of its own and gives tests the means to steer and watch it.
 * Building a ProgramRun brings up the server and a connection to it; settings are written next,
 * then Start launches the process that Window, Exit and Program rely on. HostWindow drives a
 * helper through lines on its stdin and stdout, and GuestRun joins the two by looking for the
 * started program's window among the children of the host's window. CountPhoto turns grabbed
 * pixels into colour counts, from which PictureShowsAt decides.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bm_e2e {

// Members are built in the order they are declared: the folder before the copy placed in it, the
// server before the connection that needs its name. They are destroyed in reverse, the process
// first and the folder last. process_ stays null until a start.
ProgramRun::ProgramRun(int width, int height)
    : program_(e2e::CopyProgram(BM_PROGRAM, BM_PROGRAM_LIBRARY, dir_.Path())),
      xvfb_(std::make_unique<e2e::Xvfb>(width, height)),
      display_(std::make_unique<e2e::Display>(xvfb_->Name())) {}

void ProgramRun::WriteSettings(const std::string& content) {
    std::ofstream(SettingsPath(), std::ios::binary) << content;
}

// A file that is missing reads as an empty string; SettingsExist tells the two cases apart.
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
    StartCommand(program_, args, extra);
}

void ProgramRun::StartCommand(const std::string& program, const std::vector<std::string>& args,
                              const e2e::Environment& extra) {
    auto env = xvfb_->ClientEnvironment();
    // Puts the program's runtime files in the run's own folder instead of the session's.
    env.emplace_back("XDG_RUNTIME_DIR", dir_.Path().string());
    // Outside a session (tests not run under dbus-run-session) Qt would start a
    // session bus through the X display, and a test that ends the display while
    // that runs would wait on it: such a run has no bus at all instead.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "no-bus"));
    env.insert(env.end(), extra.begin(), extra.end());
    // A second start replaces the first process object, and the new process is launched before the
    // old object is destroyed.
    process_ = std::make_unique<e2e::Process>(program, args, env, dir_.Path());
}

// Sends the signal without waiting for the server to go; a test sees the effect through Exit.
// display_ is null afterwards, so Display, Window and SaveScreen must not be used any more.
void ProgramRun::EndServer() {
    // Our own connection first: Xlib ends a program whose server is gone.
    display_.reset();
    kill(xvfb_->Pid(), SIGTERM);
}

// Needs a started process. On a timeout the failure is recorded but the test goes on, so the
// caller has to cope with a window of 0.
e2e::WindowId ProgramRun::Window(std::chrono::milliseconds timeout) {
    const auto w = display_->WaitForWindowOf(process_->Pid(), timeout);
    if (!w) {
        ADD_FAILURE() << "no window; the program's errors:\n" << process_->ReadStderr();
        return 0;
    }
    return *w;
}

std::optional<e2e::ExitStatus> ProgramRun::Exit(std::chrono::milliseconds timeout) {
    return process_->WaitExit(timeout);
}

void ProgramRun::SaveScreen(const std::string& name) const {
    display_->SaveScreenshot(std::filesystem::path(BM_SCREENS) / (name + ".png"));
}

void ProgramRun::RunTool(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input) {
    e2e::Process p(program, args, xvfb_->ClientEnvironment());
    if (!input.empty()) p.WriteStdin(input);
    // Gives the tool its end of input even when nothing was written; one that reads to the end
    // would otherwise wait until the timeout below.
    p.CloseStdin();
    const auto status = p.WaitExit(10s);
    EXPECT_EQ(status, e2e::ExitStatus::ExitCode(0)) << program << ": " << p.ReadStderr();
}

// For an area of 300 x 200 the points are (4, 4), (150, 3) and (296, 196). Pure black and pure
// white are refused because an area with nothing painted yet can be just as uniform.
bool DialogPainted(e2e::Display& display, const e2e::Rect& area) {
    const auto at = [&](int x, int y) { return display.Grab(area.x + x, area.y + y, 1, 1)[0]; };
    const std::uint32_t margin = at(4, 4);
    return margin != 0 && margin != 0xFFFFFF && at(area.width / 2, 3) == margin &&
           at(area.width - 4, area.height - 4) == margin;
}

// Expects px row by row, w pixels to a row. The photograph is clipped to the grab and total counts
// only what is left: with left at -10, columns 0 to 680 are counted. Wholly outside, all counts
// stay 0 and Shows is false.
PhotoCount CountPhoto(const std::vector<std::uint32_t>& px, int w, int h, int left, int top) {
    PhotoCount n;
    for (int y = std::max(top, 0); y < std::min(top + 173, h); ++y)
        for (int x = std::max(left, 0); x < std::min(left + 691, w); ++x, ++n.total) {
            const std::uint32_t c = px[static_cast<std::size_t>(y) * w + x];
            const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
            // 0x808080 counts as grey and 0xC01010 as red; 0x101010 is neither, since r > 24 keeps
            // near-black out. No pixel can count as both.
            n.grey += std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 24;
            n.red += r > 140 && g < 60 && b < 60;
        }
    return n;
}

HostWindow::HostWindow(e2e::Xvfb& server, int width, int height, int x, int y)
    : program_(
          BM_HOSTWIN,
          {std::to_string(width), std::to_string(height), std::to_string(x), std::to_string(y)},
          server.ClientEnvironment()) {
    // The first line the helper prints has to be its window's number in decimal. If none comes
    // within 10 s, id_ stays 0.
    const auto line = program_.WaitForLine([](const std::string&) { return true; }, 10s);
    if (line) id_ = std::stoul(*line);
}

// run is declared before host, so the server is there when the host connects and outlives it at
// the end.
GuestRun::GuestRun(e2e::Size screen, e2e::Rect area)
    : run(screen.width, screen.height),
      host(run.Server(), area.width, area.height, area.x, area.y) {}

void GuestRun::Start(const std::vector<std::string>& args, const e2e::Environment& env) {
    run.Start(args, env);
    e2e::Display& d = run.Display();
    found = d.WaitFor(
        [&] {
            // A window of the program counts only as a direct child of the host's and once it is
            // viewable, so a top-level window of its own is not taken for the guest.
            for (e2e::WindowId c : d.WindowsOf(run.Program().Pid()))
                if (d.Parent(c) == host.Id() && d.Viewable(c)) {
                    child = c;
                    return true;
                }
            return false;
        },
        20s);
}

bool HostWindow::Command(const std::string& command, const std::string& answer) {
    // Lines already printed are skipped: with three lines there, the search starts at index 3. An
    // earlier answer to the same command therefore cannot pass for this one.
    const std::size_t before = program_.StdoutLines().size();
    if (!program_.WriteStdin(command + "\n")) return false;
    return e2e::WaitFor(
        [&] {
            const auto lines = program_.StdoutLines();
            for (std::size_t i = before; i < lines.size(); ++i)
                if (lines[i].rfind(answer, 0) == 0) return true;
            return false;
        },
        5s);
}

bool HostWindow::Reported(const std::string& prefix, std::chrono::milliseconds timeout) {
    return program_.WaitForLine(prefix, timeout, true).has_value();
}

bool PictureShowsAt(e2e::Display& d, int left, int top, std::string& seen) {
    constexpr int w = 691 + 2, h = 173;
    return d.WaitFor(
        [&] {
            // The grab starts two columns left of the photograph, which is why CountPhoto gets 2
            // as its left edge. The sample beside it is column 0 of row 170. Of 691 x 173 = 119543
            // pixels, at least 59772 must be grey.
            const auto px = d.Grab(left - 2, top, w, h);
            const PhotoCount n = CountPhoto(px, w, h, 2, 0);
            const std::uint32_t beside = px[static_cast<std::size_t>(h - 3) * w];
            // Written anew on each try, so after a timeout it describes the last one.
            seen = std::to_string(n.grey) + " grey, " + std::to_string(n.red) + " red, beside it " +
                   std::to_string(beside);
            return n.Shows() && beside == 0;
        },
        10s);
}

} // namespace bm_e2e
