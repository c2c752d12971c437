/*
 * Puts a copy of the screen saver program under Wine on an X display, drives it, and turns what
 * the helper programs print into values for tests to check. ScrRun's constructor settles the
 * display, the Wine environment and the copy, which its other methods then build on. Windows are
 * found through the X server; their controls come from bm-inspect, whose text lines are parsed
 * into an Inspection. Helpers that take commands on standard input answer among their earlier
 * output, so the lines already there are counted before a command is written.
 */
#include "program/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace winprog {

namespace {

// The whole line must match, or nothing comes back. The quoted parts are greedy, so a text may
// itself hold quotes; if it holds the words between two quoted parts, the split falls at the last
// place that fits.
std::optional<Control> ParseControl(const std::string& line) {
    static const std::regex pattern(
        R"re(control (\S+) "(.*)" parent "(.*)" style 0x([0-9a-f]+) checked ([01]) rect (-?\d+) (-?\d+) (\d+) (\d+))re");
    std::smatch m;
    if (!std::regex_match(line, m, pattern)) return std::nullopt;
    Control c;
    c.cls = m[1];
    c.text = m[2];
    c.parent = m[3];
    c.style = std::stoul(m[4], nullptr, 16);
    c.checked = m[5] == "1";
    c.rect = {std::stoi(m[6]), std::stoi(m[7]), std::stoi(m[8]), std::stoi(m[9])};
    return c;
}

// Leaves out untouched when the line does not match. The extended style must be there but is not
// captured, so the client rectangle starts at group 3.
bool ParseWindow(const std::string& line, Inspection& out) {
    static const std::regex pattern(
        R"re(window (\d+) style 0x([0-9a-f]+) exstyle 0x[0-9a-f]+ client (-?\d+) (-?\d+) (\d+) (\d+))re");
    std::smatch m;
    if (!std::regex_match(line, m, pattern)) return false;
    out.window = m[1];
    out.style = std::stoul(m[2], nullptr, 16);
    out.client = {std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
    return true;
}

} // namespace

// The first match wins. The pointer goes into controls, so it dies with this Inspection or when
// another is assigned over it. An empty parent string asks for a parent without text, unlike a
// parent left out.
const Control* Inspection::Find(const std::string& cls, const std::string& text,
                                const std::optional<std::string>& parent) const {
    for (const Control& c : controls)
        if (c.cls == cls && c.text == text && (!parent || c.parent == *parent)) return &c;
    return nullptr;
}

std::size_t Inspection::Count(const std::string& cls) const {
    std::size_t n = 0;
    for (const Control& c : controls)
        n += c.cls == cls;
    return n;
}

// Expects an absolute path and compares it as text, without resolving links. With the prefix /w,
// /w/drive_c/windows/a.scr becomes C:\windows\a.scr, and /tmp/a.scr becomes Z:\tmp\a.scr.
std::string WindowsPathOf(const std::filesystem::path& path) {
    // The prefix's drive C: is the one Windows programs know, under its own name.
    const std::string driveC = std::string(BM_WINE_PREFIX) + "/drive_c/";
    std::string windows = path.string().starts_with(driveC)
                              ? "C:/" + path.string().substr(driveC.size())
                              : "Z:" + path.string();
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

namespace {

std::unique_ptr<e2e::Xvfb> XvfbUnless(const std::optional<std::string>& display) {
    if (display) return nullptr;
    return std::make_unique<e2e::Xvfb>(kScreenWidth, kScreenHeight);
}

// Without an Xvfb the desk must name a display, since it is dereferenced here; XvfbUnless returns
// null in just that case.
e2e::Environment EnvironmentOf(const std::unique_ptr<e2e::Xvfb>& xvfb, const Desk& desk) {
    if (xvfb) return xvfb->ClientEnvironment();
    return {{"DISPLAY", *desk.display},
            {"XAUTHORITY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
}

} // namespace

ScrRun::ScrRun() : ScrRun(Desk{}, std::nullopt) {}

ScrRun::ScrRun(const Desk& desk) : ScrRun(desk, std::nullopt) {}

ScrRun::ScrRun(std::filesystem::path program) : ScrRun(Desk{}, std::move(program)) {}

// Members are initialised in the order the class declares them: display_ reads xvfb_, and program_
// reads dir_, so those two must stay declared first.
ScrRun::ScrRun(const Desk& desk, std::optional<std::filesystem::path> program)
    : xvfb_(XvfbUnless(desk.display)), display_(xvfb_ ? xvfb_->Name() : *desk.display),
      wine_(EnvironmentOf(xvfb_, desk), desk.prefix),
      program_(program.value_or(dir_.Path() / "brindlemoor.scr")) {
    // The slash keeps a sibling folder whose name merely begins like dir_'s from counting as
    // inside it. A copy outside dir_ has to be removed by the destructor.
    ownCopy_ = !program_.string().starts_with(dir_.Path().string() + "/");
    std::filesystem::create_directories(program_.parent_path());
    // A file already at that path would otherwise make copy_file throw.
    std::filesystem::copy_file(BM_PROGRAM_SCR, program_,
                               std::filesystem::copy_options::overwrite_existing);
}

ScrRun::~ScrRun() {
    // Windows programs first: the program's own file may be in use until they end.
    inspectors_.clear();
    wine_.StopAll();
    // With an error code remove does not throw, which would end the whole test program from a
    // destructor.
    std::error_code ignored;
    if (ownCopy_) std::filesystem::remove(program_, ignored);
}

// Writes into dir_, which is beside the program only when no other path was given for it.
void ScrRun::WriteSettings(const std::string& content) const {
    std::ofstream(dir_.Path() / "brindlemoor.ini", std::ios::binary) << content;
}

// A missing file reads as an empty string, just like an empty one.
std::string ScrRun::ReadSettings() const {
    std::ifstream in(dir_.Path() / "brindlemoor.ini", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ScrRun::WindowsPath() const {
    return WindowsPathOf(program_);
}

e2e::Process& ScrRun::Start(const std::vector<std::string>& args) {
    return wine_.Start(program_.string(), args);
}

e2e::Process& ScrRun::StartHelper(const std::string& exe, const std::vector<std::string>& args) {
    return wine_.Start(exe, args);
}

std::optional<e2e::WindowId> ScrRun::WindowNamed(const std::string& name,
                                                 std::chrono::milliseconds timeout) {
    // If several windows match in one pass, the last one listed is kept; on a timeout this stays
    // empty.
    std::optional<e2e::WindowId> found;
    display_.WaitFor(
        [&] {
            for (const e2e::WindowId w : display_.Children(display_.Root()))
                if (display_.Viewable(w) && display_.WindowName(w) == name) found = w;
            return found.has_value();
        },
        timeout);
    return found;
}

bool ScrRun::WaitForFocus(e2e::WindowId window) {
    return display_.WaitFor([&] { return display_.FocusedWindow() == window; }, kReply);
}

std::optional<Inspection> ScrRun::Inspect(const std::string& title) {
    // A title not asked for before gets a null entry here, filled below through the reference.
    e2e::Process*& inspector = inspectors_[title];
    std::size_t from = 0;
    if (!inspector) {
        inspector = &wine_.Start(BM_INSPECT_EXE, {title});
    } else {
        // Counted before the request goes out, so that the new answer cannot be taken for old
        // output. After a first description of 5 lines, reading starts at index 5.
        from = inspector->StdoutLines().size();
        if (!inspector->WriteStdin("again\n")) return std::nullopt;
    }
    // A description ends with its "focus" line, or is the one line "no-window".
    std::vector<std::string> lines;
    std::size_t end = 0;
    const bool described = e2e::WaitFor(
        [&] {
            lines = inspector->StdoutLines();
            for (end = from; end < lines.size(); ++end)
                if (lines[end].starts_with("focus ") || lines[end] == "no-window") return true;
            return false;
        },
        kStart);
    if (!described) ADD_FAILURE() << "bm-inspect said nothing: " << inspector->ReadStderr();
    // A window that is not there is no test failure, so callers may poll for it. The order of the
    // checks matters: without a description, end is past the last line.
    if (!described || lines[end] == "no-window") return std::nullopt;
    Inspection out;
    for (std::size_t i = from; i <= end; ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("window ")) {
            if (!ParseWindow(line, out)) ADD_FAILURE() << "cannot read: " << line;
        } else if (line.starts_with("control ")) {
            const auto c = ParseControl(line);
            if (c)
                out.controls.push_back(*c);
            else
                ADD_FAILURE() << "cannot read: " << line;
        } else if (line.starts_with("focus ")) {
            out.focus = line.substr(6);
        }
    }
    return out;
}

void ScrRun::SaveScreen(const std::string& name, std::optional<e2e::Rect> part) const {
    const std::filesystem::path file = std::filesystem::path(BM_SCREENS) / (name + ".png");
    std::filesystem::create_directories(file.parent_path());
    if (!part) {
        display_.SaveScreenshot(file);
        return;
    }
    e2e::SavePng(file, part->width, part->height,
                 display_.Grab(part->x, part->y, part->width, part->height));
}

// On a timeout this records a failure but returns an empty string, so callers must check for that
// before using the handle.
std::string WaitForHandle(e2e::Process& helper) {
    const auto line = helper.WaitForLine(winetest::IsNumber, kStart);
    if (!line) ADD_FAILURE() << "no handle: " << helper.ReadStderr();
    return line.value_or("");
}

// The space after the command keeps "child" from matching "child-created 5". An answer of another
// form, such as "no-child", is not recognised: the wait runs out and the result is empty, as it is
// when the write fails.
std::string HostAnswer(e2e::Process& host, const std::string& command) {
    const std::size_t before = host.StdoutLines().size();
    if (!host.WriteStdin(command + "\n")) return "";
    std::string answer;
    e2e::WaitFor(
        [&] {
            const auto lines = host.StdoutLines();
            for (std::size_t i = before; i < lines.size() && answer.empty(); ++i)
                if (lines[i].starts_with(command + " ")) answer = lines[i];
            return !answer.empty();
        },
        kReply);
    return answer;
}

} // namespace winprog
