// What the saver inside a screen-saver host's window and the preview inside a settings
// page's have in common: the host owns the input, and the program ends with code 0 as
// soon as the host tells it to or goes away.
#include "settingstext.h"
#include "support.h"
#include "xquery.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

using namespace bm_e2e;

// The saver in an 800 x 600 window of a screen-saver host, which names it in hex.
std::unique_ptr<GuestRun> HostedSaver() {
    auto g = std::make_unique<GuestRun>(e2e::Size{1280, 1024}, e2e::Rect{20, 10, 800, 600});
    g->run.WriteSettings(std::string(testutil::kDefaultSettings));
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", g->host.Id());
    g->Start({"/s"}, {{"XSCREENSAVER_WINDOW", id}});
    return g;
}

// The preview in a 200 x 150 window of a settings page, named in decimal.
std::unique_ptr<GuestRun> Preview() {
    auto g = std::make_unique<GuestRun>(e2e::Size{800, 600}, e2e::Rect{50, 40, 200, 150});
    g->Start({"/p", std::to_string(g->host.Id())});
    return g;
}

struct GuestCase {
    const char* name;
    std::unique_ptr<GuestRun> (*start)();
    void (*end)(GuestRun& g); // what the host does
};
void PrintTo(const GuestCase& c, std::ostream* os) {
    *os << c.name;
}

class GuestEnd : public testing::TestWithParam<GuestCase> {};

TEST_P(GuestEnd, WithZeroWithinASecond) {
    const auto g = GetParam().start();
    ASSERT_TRUE(g->found) << g->run.Program().ReadStderr();
    GetParam().end(*g);
    EXPECT_EQ(g->run.Exit(1s), e2e::ExitStatus::ExitCode(0)) << g->run.Program().ReadStderr();
}

void DestroyHostsWindow(GuestRun& g) {
    ASSERT_TRUE(g.host.Command("destroy", "destroyed"));
}
void KillHostProgram(GuestRun& g) {
    g.host.Program().Signal(SIGKILL);
}
void LoseTheServerConnection(GuestRun& g) {
    KillClientOf(g.run.Display(), g.child);
}
template <int Signal> void SignalIt(GuestRun& g) {
    g.run.Program().Signal(Signal);
}

INSTANTIATE_TEST_SUITE_P(
    Guests, GuestEnd,
    testing::Values(GuestCase{"SaverWhenTheHostsWindowGoes", HostedSaver, DestroyHostsWindow},
                    GuestCase{"SaverWhenTheHostProgramGoes", HostedSaver, KillHostProgram},
                    GuestCase{"SaverWhenItsServerConnectionIsLost", HostedSaver,
                              LoseTheServerConnection},
                    GuestCase{"SaverOnSIGTERM", HostedSaver, SignalIt<SIGTERM>},
                    GuestCase{"SaverOnSIGINT", HostedSaver, SignalIt<SIGINT>},
                    GuestCase{"SaverOnSIGHUP", HostedSaver, SignalIt<SIGHUP>},
                    GuestCase{"PreviewWhenTheHostsWindowGoes", Preview, DestroyHostsWindow},
                    GuestCase{"PreviewWhenTheHostProgramGoes", Preview, KillHostProgram},
                    GuestCase{"PreviewOnSIGTERM", Preview, SignalIt<SIGTERM>}),
    [](const auto& info) { return std::string(info.param.name); });

class GuestInput : public testing::TestWithParam<GuestCase> {};

// Keys that would end a saver of its own, and a click, over the program's window.
TEST_P(GuestInput, GoesToTheHostAndDoesNotEndIt) {
    const auto g = GetParam().start();
    ASSERT_TRUE(g->found) << g->run.Program().ReadStderr();
    e2e::Display& d = g->run.Display();
    ASSERT_TRUE(g->host.Command("focus", "focused"));
    const e2e::Rect area = *d.Geometry(g->child);
    d.MovePointer(area.x + 60, area.y + 60); // over the preview's small photograph
    for (e2e::KeySymbol key : {XK_a, XK_Escape, XK_space, XK_Return})
        d.KeyTap(key);
    d.Click(1);
    EXPECT_TRUE(g->host.Reported("key a"));
    EXPECT_TRUE(g->host.Reported("button 1 60 60"));
    EXPECT_FALSE(g->run.Program().WaitExit(600ms).has_value());
}

INSTANTIATE_TEST_SUITE_P(Guests, GuestInput,
                         testing::Values(GuestCase{"Saver", HostedSaver, nullptr},
                                         GuestCase{"Preview", Preview, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
