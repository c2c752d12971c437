// The saver under test inside the real screen-saver hosts of Debian 12, installed by its
// package: the host runs it as its own child, once per monitor, drawing in the window it
// names; the saver keeps running until the host is told to stop, and is gone within a
// second of that.
#include "support/host.h"
#include "support/proc.h"
#include "support/reaper.h"
#include "support/screen.h"
#include "support/session.h"

#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using namespace bm_hosts;
namespace fs = std::filesystem;

constexpr int kMonitorWidth = 640;
constexpr int kMonitorHeight = 480;
const std::string kSaver = "brindlemoor";
const std::string kSaverProgram = "/usr/bin/" + kSaver;

// The lines of a host's log that a saver causes: what the saver writes (each host passes
// its standard error on, in its own way) and what the host says about the saver. The saver
// under test causes none. Everything else in a log is the host's own business.
struct LogRule {
    const char* host;
    const char* saverLines; // an ECMAScript regular expression matching a whole line
};
// XScreenSaver's own lines name the program that wrote them, after a banner indented by a
// tab; anything else is a saver's output. It reports a saver's death with the saver's
// name ("pid N (brindlemoor) exited ..."); "killing pid N (brindlemoor)" at the end is its own.
const LogRule kXScreenSaverLog{
    "XScreenSaver",
    "(?!xscreensaver[-a-z]*: |\\t).+|.*brindlemoor.*(exited|terminated|crash|died|signal).*"};
// xsecurelock logs nothing of its own while all goes well; its complaints about a saver
// (a request it did not expect, a saver that failed) and the saver's output are lines.
const LogRule kXsecurelockLog{"xsecurelock", ".+"};
// mate-screensaver --debug passes each line of a saver's standard error on as "command
// output: ..."; its own lines are its functions' debugging.
const LogRule kMateLog{"mate-screensaver", ".*(command output: |[Uu]nexpected).*"};

struct HostCase {
    const char* name;
    std::unique_ptr<Host> (*make)(const HostSetup&);
    int monitors;
    const LogRule* log;
};

void PrintTo(const HostCase& c, std::ostream* out) {
    *out << c.name;
}

// mate-screensaver sees monitors through GTK, which counts a RandR monitor only by an output
// of its own; Xvfb has a single output, so it cannot show mate-screensaver two monitors.
const HostCase kHosts[] = {
    {"XScreenSaver_OneMonitor", MakeXScreenSaver, 1, &kXScreenSaverLog},
    {"XScreenSaver_TwoMonitors", MakeXScreenSaver, 2, &kXScreenSaverLog},
    {"Xsecurelock_OneMonitor", MakeXsecurelock, 1, &kXsecurelockLog},
    {"Xsecurelock_TwoMonitors", MakeXsecurelock, 2, &kXsecurelockLog},
    {"MateScreensaver_OneMonitor", MakeMateScreensaver, 1, &kMateLog},
};

// A saver process and the window its host gave it.
struct RunningSaver {
    pid_t pid = 0;
    e2e::WindowId window = 0;
    e2e::Rect area;
};

long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

// The lines of the log that the rule says a saver caused.
std::vector<std::string> LinesOfTheSaver(const std::string& log, const LogRule& rule) {
    const std::regex saverLine(rule.saverLines);
    std::vector<std::string> found;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && std::regex_match(line, saverLine)) found.push_back(line);
    return found;
}

// The end of what the host logged, to go with a failed check.
std::string LogTail(const Host& host) {
    std::vector<std::string> lines;
    std::istringstream log(host.Log());
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    std::string tail;
    for (std::size_t i = lines.size() > 25 ? lines.size() - 25 : 0; i < lines.size(); ++i)
        tail += lines[i] + "\n";
    return tail;
}

class HostTest : public ::testing::TestWithParam<HostCase> {
protected:
    void SetUp() override {
        if (fs::exists("/usr/libexec/xscreensaver/" + kSaver)) return;
        if (geteuid() != 0)
            GTEST_SKIP() << kSaver << " is not installed for the hosts, and only root can "
                         << "install its package: run the hosts tests (ctest -L hosts) as root";
        FAIL() << kSaver << " is not installed: run the tests through CTest (ctest -L hosts), "
               << "which installs the package first";
    }

    // The saver processes now running anywhere under this test.
    static std::vector<pid_t> Savers() { return RunningUnder(getpid(), kSaverProgram); }

    // Waits for one saver per monitor and reads the window each was given.
    std::vector<RunningSaver> WaitForSavers(const Host& host, std::size_t count) {
        e2e::WaitFor([&] { return Savers().size() >= count; }, 30s, 20ms);
        std::vector<RunningSaver> found;
        for (const pid_t pid : Savers()) {
            RunningSaver saver{pid, 0, {}};
            const auto id = EnvironmentVariable(pid, "XSCREENSAVER_WINDOW");
            if (id) saver.window = ParseWindowId(*id).value_or(0);
            if (saver.window != 0)
                saver.area = display_->Geometry(saver.window).value_or(e2e::Rect{});
            Report(host, saver, id.value_or("(not set)"));
            found.push_back(saver);
        }
        return found;
    }

    void Report(const Host& host, const RunningSaver& saver, const std::string& id) {
        std::string argv;
        for (const auto& word : CommandLine(saver.pid))
            argv += (argv.empty() ? "" : " ") + word;
        std::cout << "saver " << Ancestry(saver.pid, host.Pid()) << "\n  argv: " << argv
                  << "\n  XSCREENSAVER_WINDOW=" << id << ", " << saver.area << "\n";
    }

    // Where on the monitor a window other than the host's (or one the saver made in it)
    // lies on top; nothing when the host's window shows everywhere. Points of a grid finer
    // than any dialog the saver might show.
    std::optional<e2e::Point> CoveredElsewhere(const RunningSaver& saver,
                                               const e2e::Rect& monitor) {
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 8; ++column) {
                const e2e::Point at{monitor.x + monitor.width * (2 * column + 1) / 16,
                                    monitor.y + monitor.height * (2 * row + 1) / 12};
                if (!IsWithin(*display_, WindowAt(*display_, at), saver.window)) return at;
            }
        return std::nullopt;
    }

    // The host's window is on top all over the monitor, and something else than black shows
    // in it: both at once, as a window of the saver's own above the host's could show the
    // picture while the host's window stays black.
    void ExpectDrawsOn(const RunningSaver& saver, const e2e::Rect& monitor, const Host& host) {
        std::optional<e2e::Point> covered;
        bool black = true;
        e2e::WaitFor(
            [&] {
                covered = CoveredElsewhere(saver, monitor);
                black =
                    AllBlack(display_->Grab(monitor.x, monitor.y, monitor.width, monitor.height));
                return !covered && !black;
            },
            15s, 50ms);
        EXPECT_FALSE(covered) << "on " << monitor << ", another window than the host's "
                              << saver.window << " lies on top at " << *covered << "\n"
                              << LogTail(host);
        EXPECT_FALSE(black) << "on " << monitor << ", the host's window stays black\n"
                            << LogTail(host);
    }

    void ExpectChildrenOf(const Host& host, const std::vector<RunningSaver>& running) {
        const auto table = ProcessTable();
        for (const auto& saver : running)
            EXPECT_TRUE(DescendsFrom(table, saver.pid, host.Pid()))
                << "saver " << saver.pid << " is not the host's child";
    }

    // A saver that ended by itself and was started again would show as a new process.
    void ExpectStillRunning(const Host& host, const std::vector<RunningSaver>& running) {
        std::set<pid_t> before;
        for (const auto& saver : running)
            before.insert(saver.pid);
        const auto now = Savers();
        EXPECT_EQ(std::set<pid_t>(now.begin(), now.end()), before)
            << "the savers did not keep running\n"
            << LogTail(host);
    }

    void ExpectGoneSoonAfter(Host& host, const std::string& name) {
        const auto told = std::chrono::steady_clock::now();
        host.Deactivate();
        const bool gone = e2e::WaitFor([] { return Savers().empty(); }, 10s, 5ms);
        const auto took = MillisecondsSince(told);
        std::cout << name << ": savers gone " << took << " ms after the stop\n";
        EXPECT_TRUE(gone) << "the savers are still running\n" << LogTail(host);
        EXPECT_LE(took, 1000) << LogTail(host);
    }

    Reaper reaper_; // first, so that it goes last
    std::unique_ptr<e2e::Xvfb> xvfb_;
    std::unique_ptr<e2e::Display> display_;
};

TEST_P(HostTest, RunsTheSaverInItsWindowsUntilToldToStop) {
    const HostCase& param = GetParam();
    const auto started = std::chrono::steady_clock::now();
    xvfb_ = std::make_unique<e2e::Xvfb>(kMonitorWidth * param.monitors, kMonitorHeight);
    display_ = std::make_unique<e2e::Display>(xvfb_->Name());
    const auto monitors = MakeMonitors(*xvfb_, param.monitors);
    UserSession session(*xvfb_);
    // Where Qt makes a runtime folder when a host passes no XDG_RUNTIME_DIR.
    const std::string runtimeFallback = "/tmp/runtime-" + session.UserName();
    const bool hadRuntimeFallback = fs::exists(runtimeFallback);
    auto host = param.make({session, *display_, kSaver});
    host->Activate();

    const auto running = WaitForSavers(*host, monitors.size());
    ASSERT_EQ(running.size(), monitors.size()) << "one saver a monitor\n" << LogTail(*host);
    ExpectChildrenOf(*host, running);
    for (const auto& monitor : monitors) {
        const auto it = std::find_if(running.begin(), running.end(),
                                     [&](const RunningSaver& s) { return s.area == monitor; });
        ASSERT_NE(it, running.end()) << "no saver has a window covering " << monitor << "\n"
                                     << LogTail(*host);
        ExpectDrawsOn(*it, monitor, *host);
    }
    display_->SaveScreenshot(fs::path(BM_HOSTS_SCREENS) / (std::string(param.name) + ".png"));
    ExpectStillRunning(*host, running);

    ExpectGoneSoonAfter(*host, param.name);
    host->Stop();
    const std::string log = host->Log();
    std::cout << param.name << ": what " << param.log->host << " logged:\n" << log;
    EXPECT_EQ(LinesOfTheSaver(log, *param.log), std::vector<std::string>{})
        << "lines of " << param.log->host << "'s log that the saver caused";
    EXPECT_TRUE(hadRuntimeFallback || !fs::exists(runtimeFallback))
        << runtimeFallback << " left behind";
    // The bus of the host's session may take a moment to end after the session's leader.
    e2e::WaitFor([&] { return reaper_.Running(xvfb_->Pid()).empty(); }, 5s, 10ms);
    EXPECT_EQ(Describe(reaper_.Running(xvfb_->Pid())), "") << "left running after the host";
    std::cout << param.name << ": " << MillisecondsSince(started) << " ms in all\n";
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostTest, ::testing::ValuesIn(kHosts),
                         [](const ::testing::TestParamInfo<HostCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
