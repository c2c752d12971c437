// brindlemoor.scr on desks other than the run's single 800 x 600 screen: two monitors (an Xorg
// server with the dummy video driver and two outputs set up with xrandr, the primary on
// either side) and desktops of 96, 144 and 192 pixels an inch. A Wine server knows the
// monitors and the DPI it started with, so these tests run their Windows programs in a
// prefix of their own whose server each test starts on its display and stops at its end.
#include "program/support.h"

#include <X11/keysym.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace winprog {
namespace {

using e2e::ExitStatus;

const std::string kDeskPrefix = std::string(BM_WINE_PREFIX) + "-desks";
const std::string kTracking = SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "5"}});
const std::string kNotTracking = SettingsWith({{"MOUSE SETTINGS", "Track", "0"}});

bool RunToTheEnd(const std::string& program, const std::vector<std::string>& args,
                 const e2e::Environment& env, std::chrono::milliseconds timeout,
                 std::string* errors = nullptr) {
    e2e::Process p(program, args, env);
    const bool ok = p.WaitExit(timeout) == ExitStatus::ExitCode(0);
    if (errors) *errors = p.ReadStderr();
    return ok;
}

// The DPI the desktop asks for, written into the prefix's registry (the current user's
// "Control Panel\Desktop" key) while its server is stopped.
void SetLogPixels(int dpi) {
    const std::filesystem::path file = kDeskPrefix + "/user.reg";
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    in.close();
    char value[64];
    std::snprintf(value, sizeof value, "\"LogPixels\"=dword:%08x", dpi);
    const std::string header = "[Control Panel\\\\Desktop]";
    std::vector<std::string> out;
    bool inDesktop = false, written = false;
    for (const std::string& line : lines) {
        if (line.starts_with("[")) inDesktop = line.starts_with(header + " ");
        if (inDesktop && line.starts_with("\"LogPixels\"=")) continue;
        out.push_back(line);
        if (inDesktop && line.starts_with(header)) {
            out.push_back(value);
            written = true;
        }
    }
    if (!written) {
        out.push_back("");
        out.push_back(header + " 0");
        out.push_back(value);
    }
    std::ofstream o(file, std::ios::trunc);
    for (const std::string& line : out)
        o << line << '\n';
}

// The desk prefix, made once for every run, its server stopped before a test and after it,
// so that the next test's server starts on that test's display.
class OwnDesk : public testing::Test {
protected:
    void StartDesk(int dpi) {
        std::string errors;
        ASSERT_TRUE(RunToTheEnd(BM_WINE_PREFIX_SCRIPT, {"make", kDeskPrefix}, {}, 100s, &errors))
            << errors;
        StopServer();
        SetLogPixels(dpi);
    }
    void TearDown() override {
        run_.reset();
        StopServer();
    }
    static void StopServer() { RunToTheEnd(BM_WINE_PREFIX_SCRIPT, {"stop", kDeskPrefix}, {}, 30s); }

    std::unique_ptr<ScrRun> run_;
};

// An Xorg server with the dummy driver: sixteen outputs, of which the first is connected.
class DummyXorg {
public:
    DummyXorg() {
        const std::filesystem::path config = dir_.Path() / "dummy.conf";
        std::ofstream(config) << R"(Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2048 2048
  EndSubSection
EndSection
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
)";
        // Far above the numbers the tests' Xvfb servers take (the lowest free ones).
        int number = 180;
        while (number < 260 &&
               (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")))
            ++number;
        display_ = ":" + std::to_string(number);
        const std::string xorg =
            std::filesystem::exists("/usr/lib/xorg/Xorg") ? "/usr/lib/xorg/Xorg" : "Xorg";
        server_ = std::make_unique<e2e::Process>(
            xorg,
            std::vector<std::string>{display_, "-config", config.string(), "-logfile",
                                     (dir_.Path() / "xorg.log").string(), "-noreset", "-nolisten",
                                     "tcp", "-novtswitch"},
            e2e::Environment{}, dir_.Path());
        up_ = e2e::WaitFor(
            [&] {
                if (!server_->Running()) return true;
                try {
                    e2e::Display probe(display_);
                    return true;
                } catch (const std::runtime_error&) {
                    return false;
                }
            },
            15s, 50ms);
        up_ = up_ && server_->Running();
    }
    ~DummyXorg() { server_->Terminate(); }
    DummyXorg(const DummyXorg&) = delete;
    DummyXorg& operator=(const DummyXorg&) = delete;

    bool Up() const { return up_; }
    std::string Log() const {
        std::ifstream in(dir_.Path() / "xorg.log");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str() + server_->ReadStderr();
    }
    const std::string& Display() const { return display_; }
    e2e::Environment Environment() const { return {{"DISPLAY", display_}}; }
    bool Run(const std::string& program, const std::vector<std::string>& args) const {
        std::string errors;
        const bool ok = RunToTheEnd(program, args, Environment(), 10s, &errors);
        if (!ok) ADD_FAILURE() << program << ": " << errors;
        return ok;
    }

private:
    e2e::TempDir dir_{"bm-xorg"};
    std::string display_;
    std::unique_ptr<e2e::Process> server_;
    bool up_ = false;
};

// Two monitors: the primary of 1024 x 768 and another of 800 x 600 beside it, tops aligned.
struct TwoMonitorDesk {
    const char* name;
    e2e::Rect primary; // X screen coordinates
    e2e::Rect other;
};
void PrintTo(const TwoMonitorDesk& d, std::ostream* os) {
    *os << d.name;
}

const TwoMonitorDesk kPrimaryLeft{"PrimaryOnTheLeft", {0, 0, 1024, 768}, {1024, 0, 800, 600}};
// Windows counts from the primary's corner: the other monitor is at -800, 0 there.
const TwoMonitorDesk kPrimaryRight{"PrimaryOnTheRight", {800, 0, 1024, 768}, {0, 0, 800, 600}};

class TwoMonitors : public OwnDesk, public testing::WithParamInterface<TwoMonitorDesk> {
protected:
    void SetUp() override {
        if (!xorg_.Up())
            GTEST_SKIP() << "Xorg with the dummy driver did not start:\n" << xorg_.Log();
        const TwoMonitorDesk& desk = GetParam();
        const auto at = [](const e2e::Rect& r) {
            return std::to_string(r.x) + "x" + std::to_string(r.y);
        };
        ASSERT_TRUE(xorg_.Run("xrandr", {"--addmode", "DUMMY1", "800x600"}));
        ASSERT_TRUE(
            xorg_.Run("xrandr", {"--fb", "1824x768", "--output", "DUMMY0", "--mode", "1024x768",
                                 "--pos", at(desk.primary), "--primary", "--output", "DUMMY1",
                                 "--mode", "800x600", "--pos", at(desk.other)}));
        // The dummy driver counts an output as connected from the next time it is asked
        // (xrandr's query asks; Wine reads what the server last found, and would see one
        // monitor).
        ASSERT_TRUE(xorg_.Run("xrandr", {"--query"}));
        // The desktop: green wherever no window covers it.
        ASSERT_TRUE(xorg_.Run("xsetroot", {"-solid", "#00FF00"}));
        StartDesk(96);
        run_ = std::make_unique<ScrRun>(Desk{kDeskPrefix, xorg_.Display()});
    }
    e2e::Display& D() { return run_->Display(); }

    // Starts the saver, and waits until its window and a cover are shown and it has the keyboard.
    void StartSaver(const std::string& settings) {
        run_->WriteSettings(settings);
        saver_ = &run_->Start({"/s"});
        const TwoMonitorDesk& desk = GetParam();
        const bool shown = D().WaitFor(
            [&] {
                show_ = cover_ = 0;
                for (const e2e::WindowId w : D().Children(D().Root())) {
                    if (!D().Viewable(w) || D().WindowName(w) != kSaverTitle) continue;
                    const auto g = D().Geometry(w);
                    if (g == desk.primary) show_ = w;
                    if (g == desk.other) cover_ = w;
                }
                return show_ && cover_;
            },
            kStart);
        if (!shown) {
            const auto status = saver_->WaitExit(0ms);
            FAIL() << "no saver's windows over both monitors ("
                   << (status ? status->Describe() : "running") << "): " << saver_->ReadStderr();
        }
        ASSERT_TRUE(run_->WaitForFocus(show_));
    }
    bool Running() { return !saver_->WaitExit(400ms).has_value(); }
    // The green desktop's pixels within r.
    int Green(const std::vector<std::uint32_t>& screen, const e2e::Rect& r) {
        const int width = 1824;
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                n += screen[static_cast<std::size_t>(y) * width + x] == 0x00FF00;
        return n;
    }

    DummyXorg xorg_;
    e2e::Process* saver_ = nullptr;
    e2e::WindowId show_ = 0;
    e2e::WindowId cover_ = 0;
};

TEST_P(TwoMonitors, TheShowIsOnThePrimaryNoMonitorShowsTheDesktopAndAKeyOverTheOtherEndsIt) {
    const TwoMonitorDesk& desk = GetParam();
    // The pointer over the other monitor, where it is hidden too.
    D().MovePointer(desk.other.x + 300, desk.other.y + 300);
    StartSaver(kNotTracking);
    EXPECT_TRUE(D().WaitFor([&] { return D().CursorIsHidden(); }, kReply));

    // The picture in the primary's middle; not a pixel of the desktop on either monitor.
    const int left = desk.primary.x + desk.primary.width / 2 - 345;
    const int top = desk.primary.y + desk.primary.height / 2 - 86;
    std::vector<std::uint32_t> screen;
    int grey = 0, green = 0;
    const bool shown = D().WaitFor(
        [&] {
            screen = D().GrabScreen();
            grey = 0;
            for (int y = top; y < top + 173; ++y)
                for (int x = left; x < left + 691; ++x) {
                    const std::uint32_t c = screen[static_cast<std::size_t>(y) * 1824 + x];
                    const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                    grey += std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 24;
                }
            green = Green(screen, desk.primary) + Green(screen, desk.other);
            return grey > 691 * 173 / 2 && green == 0;
        },
        kReply);
    EXPECT_TRUE(shown) << grey << " grey pixels in the picture, " << green << " of the desktop";
    run_->SaveScreen(std::string("windows-two-monitors-") + desk.name);
    // The cover is black.
    const std::vector<std::uint32_t> other =
        D().Grab(desk.other.x, desk.other.y, desk.other.width, desk.other.height);
    EXPECT_EQ(std::count(other.begin(), other.end(), 0u), static_cast<long>(other.size()));

    EXPECT_TRUE(Running());
    D().KeyTap(XK_a);
    EXPECT_EQ(saver_->WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(run_->ReadSettings(), kNotTracking);
}

// The tolerance counts in screen pixels from where the pointer was at the start, on
// whichever monitor.
TEST_P(TwoMonitors, APointerMoveOverTheOtherMonitorEndsItBeyondTheTolerance) {
    const TwoMonitorDesk& desk = GetParam();
    const int x = desk.other.x + 300, y = desk.other.y + 300;
    D().MovePointer(x, y);
    StartSaver(kTracking);
    D().MovePointer(x + 5, y);
    D().MovePointer(x, y - 5);
    EXPECT_TRUE(Running());
    D().MovePointer(x - 6, y);
    EXPECT_EQ(saver_->WaitExit(kReply), ExitStatus::ExitCode(0));
}

INSTANTIATE_TEST_SUITE_P(Desks, TwoMonitors, testing::Values(kPrimaryLeft, kPrimaryRight),
                         [](const auto& info) { return info.param.name; });

class ChangedMonitors : public TwoMonitors {};

// Windows tells the programs of a monitor's change (WM_DISPLAYCHANGE): the cover follows.
TEST_P(ChangedMonitors, AMonitorChangedWhileItRunsIsCoveredAsItIsNow) {
    const TwoMonitorDesk& desk = GetParam();
    D().MovePointer(desk.primary.x + 10, desk.primary.y + 10);
    StartSaver(kNotTracking);
    e2e::Process& change = run_->StartHelper(BM_DISPLAY_EXE, {"\\\\.\\DISPLAY2", "640", "480"});
    ASSERT_EQ(change.WaitExit(kStart), ExitStatus::ExitCode(0)) << change.ReadStderr();
    const e2e::Rect now{desk.other.x, desk.other.y, 640, 480};
    EXPECT_TRUE(D().WaitFor(
        [&] {
            for (const e2e::WindowId w : D().Children(D().Root()))
                if (D().Viewable(w) && D().WindowName(w) == kSaverTitle && D().Geometry(w) == now)
                    return true;
            return false;
        },
        kReply));
    EXPECT_EQ(D().Geometry(show_), desk.primary);
    EXPECT_TRUE(Running());
}

INSTANTIATE_TEST_SUITE_P(Desks, ChangedMonitors, testing::Values(kPrimaryLeft),
                         [](const auto& info) { return info.param.name; });

// The dialog at the desktop's DPI, on the run's screen size.
struct Dpi {
    const char* name;
    int dpi;
};
void PrintTo(const Dpi& d, std::ostream* os) {
    *os << d.name;
}

// A length of the design at that DPI, rounded as the framework rounds.
int At(int dpi, int v) {
    return (2 * v * dpi + 96) / (2 * 96);
}

// Where the dialog's controls stand at design size (client pixels), and in which window.
struct Placed {
    const char* cls;
    const char* text;
    const char* parent;
    e2e::Rect design;
};
const std::vector<Placed>& DesignPlaces() {
    static const std::vector<Placed> places = [] {
        std::vector<Placed> p = {{"Button", "OK", kDialogTitle, {148, 210, 75, 25}},
                                 {"Button", "Cancel", kDialogTitle, {250, 210, 75, 25}},
                                 {"Button", "Defaults", kDialogTitle, {50, 210, 75, 25}}};
        struct Group {
            const char* caption;
            int top;
            const char* box;
            int spinLeft, spinWidth;
        };
        for (const Group& g : {Group{"Mouse Settings", 10, "Track Mouse Movement", 300, 41},
                               Group{"Logo Settings", 60, "Show Band Logo", 280, 61},
                               Group{"Picture Settings", 110, "Show Band Picture", 280, 61},
                               Group{"Text Settings", 160, "Show Band Name Text", 280, 61}}) {
            p.push_back({"Button", g.caption, kDialogTitle, {10, g.top, 351, 41}});
            p.push_back({"Button", g.box, g.caption, {14, g.top + 16, 147, 17}});
            p.push_back(
                {"Edit", nullptr, g.caption, {10 + g.spinLeft, g.top + 12, g.spinWidth, 22}});
        }
        return p;
    }();
    return places;
}

class ScaledDesk : public OwnDesk, public testing::WithParamInterface<Dpi> {
protected:
    void SetUp() override {
        StartDesk(GetParam().dpi);
        run_ = std::make_unique<ScrRun>(Desk{kDeskPrefix, std::nullopt});
    }
    // Opens the dialog and waits until it has the keyboard.
    void OpenDialog() {
        run_->WriteSettings(kNotTracking);
        dialog_ = &run_->Start({"/c"});
        const auto window = run_->WindowNamed(kDialogTitle, kStart);
        ASSERT_TRUE(window) << dialog_->ReadStderr();
        ASSERT_TRUE(run_->WaitForFocus(*window));
    }
    const Control* Find(const Inspection& seen, const Placed& p) {
        for (const Control& c : seen.controls)
            if (c.cls == p.cls && c.parent == p.parent && (!p.text || c.text == p.text)) return &c;
        return nullptr;
    }
    void Click(const Inspection& seen, const Control& c) {
        run_->Display().MovePointer(seen.client.x + c.rect.x + c.rect.width / 2,
                                    seen.client.y + c.rect.y + c.rect.height / 2);
        run_->Display().Click(1);
    }

    e2e::Process* dialog_ = nullptr;
};

// Every edge of a control at most a pixel from its design edge times the factor; two edges
// of controls in one window in the same order as at design size (touching if they touched).
TEST_P(ScaledDesk, TheDialogIsItsDesignTimesTheFactorAndItsCheckBoxAndOkWorkByMouse) {
    const int dpi = GetParam().dpi;
    OpenDialog();
    const std::optional<Inspection> seen = run_->Inspect(kDialogTitle);
    ASSERT_TRUE(seen);
    const int w = At(dpi, 373), h = At(dpi, 252);
    EXPECT_NEAR(seen->client.width, w, 1);
    EXPECT_NEAR(seen->client.height, h, 1);
    EXPECT_NEAR(seen->client.x, (kScreenWidth - w) / 2, 1);
    EXPECT_NEAR(seen->client.y, (kScreenHeight - h) / 2, 1);

    struct Edges {
        int l, t, r, b;
    };
    const auto scaled = [&](const e2e::Rect& r) {
        return Edges{At(dpi, r.x), At(dpi, r.y), At(dpi, r.x + r.width), At(dpi, r.y + r.height)};
    };
    std::vector<std::pair<const Placed*, Edges>> found;
    for (const Placed& p : DesignPlaces()) {
        const Control* c = Find(*seen, p);
        ASSERT_NE(c, nullptr) << p.cls << " " << (p.text ? p.text : "") << " in " << p.parent;
        const Edges want = scaled(p.design);
        const Edges got{c->rect.x, c->rect.y, c->rect.x + c->rect.width,
                        c->rect.y + c->rect.height};
        const std::string what = std::string(p.cls) + " " + (p.text ? p.text : p.parent);
        EXPECT_NEAR(got.l, want.l, 1) << what;
        EXPECT_NEAR(got.t, want.t, 1) << what;
        EXPECT_NEAR(got.r, want.r, 1) << what;
        EXPECT_NEAR(got.b, want.b, 1) << what;
        found.push_back({&p, got});
    }
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& [a, ea] : found)
        for (const auto& [b, eb] : found) {
            if (a == b || std::string(a->parent) != b->parent) continue;
            const Edges da{a->design.x, a->design.y, a->design.x + a->design.width,
                           a->design.y + a->design.height};
            const Edges db{b->design.x, b->design.y, b->design.x + b->design.width,
                           b->design.y + b->design.height};
            const int designX[] = {da.l - db.l, da.l - db.r, da.r - db.l, da.r - db.r};
            const int seenX[] = {ea.l - eb.l, ea.l - eb.r, ea.r - eb.l, ea.r - eb.r};
            const int designY[] = {da.t - db.t, da.t - db.b, da.b - db.t, da.b - db.b};
            const int seenY[] = {ea.t - eb.t, ea.t - eb.b, ea.b - eb.t, ea.b - eb.b};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(sign(seenX[i]), sign(designX[i])) << a->text << " / " << b->text;
                EXPECT_EQ(sign(seenY[i]), sign(designY[i])) << a->text << " / " << b->text;
            }
        }

    if (const auto frame = run_->Display().Geometry(*run_->WindowNamed(kDialogTitle)))
        run_->SaveScreen(std::string("windows-settings-") + GetParam().name,
                         e2e::Rect{frame->x, frame->y, frame->width, frame->height});

    // The check box and OK, clicked at their scaled places.
    const Control* box = Find(*seen, DesignPlaces()[4]);
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->checked);
    Click(*seen, *box);
    EXPECT_TRUE(run_->Display().WaitFor(
        [&] {
            const auto now = run_->Inspect(kDialogTitle);
            const Control* b = now ? Find(*now, DesignPlaces()[4]) : nullptr;
            return b && b->checked;
        },
        kReply));
    Click(*seen, *Find(*seen, DesignPlaces()[0]));
    EXPECT_EQ(dialog_->WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(run_->ReadSettings(), std::string(kDefaultSettings));
}

TEST_P(ScaledDesk, CancelAtItsScaledPlaceClosesTheDialogAndStoresNothing) {
    OpenDialog();
    const std::optional<Inspection> seen = run_->Inspect(kDialogTitle);
    ASSERT_TRUE(seen);
    const Control* box = Find(*seen, DesignPlaces()[4]);
    const Control* cancel = Find(*seen, DesignPlaces()[1]);
    ASSERT_TRUE(box && cancel);
    Click(*seen, *box);
    Click(*seen, *cancel);
    EXPECT_EQ(dialog_->WaitExit(kReply), ExitStatus::ExitCode(0));
    EXPECT_EQ(run_->ReadSettings(), kNotTracking);
}

// The saver stays in the screen's own pixels: its picture is 691 x 173 in the middle.
TEST_P(ScaledDesk, TheSaversPictureIsItsOwnSizeInTheMiddle) {
    run_->WriteSettings(kNotTracking);
    e2e::Process& saver = run_->Start({"/s"});
    const auto window = run_->WindowNamed(kSaverTitle, kStart);
    ASSERT_TRUE(window) << saver.ReadStderr();
    e2e::Display& d = run_->Display();
    EXPECT_EQ(d.Geometry(*window), (e2e::Rect{0, 0, kScreenWidth, kScreenHeight}));
    const int w = kScreenWidth;
    const int left = w / 2 - 345, top = kScreenHeight / 2 - 86;
    int grey = 0, beside = 0;
    // The picture's grey fills its rectangle, and the columns just beside it and the row
    // below it are black (the moving logo may pass over them: wait until it does not).
    const bool shown = d.WaitFor(
        [&] {
            const std::vector<std::uint32_t> screen = d.GrabScreen();
            const auto at = [&](int x, int y) {
                return screen[static_cast<std::size_t>(y) * w + x];
            };
            grey = beside = 0;
            for (int y = top; y < top + 173; ++y)
                for (int x = left; x < left + 691; ++x) {
                    const std::uint32_t c = at(x, y);
                    const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                    grey += std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 24;
                }
            for (int y = top; y < top + 173; ++y)
                beside += (at(left - 1, y) != 0) + (at(left + 691, y) != 0);
            for (int x = left; x < left + 691; ++x)
                beside += at(x, top + 173) != 0;
            return grey > 691 * 173 / 2 && beside == 0;
        },
        kReply);
    EXPECT_TRUE(shown) << grey << " grey in the picture, " << beside << " lit beside it";
    d.KeyTap(XK_a);
    EXPECT_EQ(saver.WaitExit(kReply), ExitStatus::ExitCode(0));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledDesk,
                         testing::Values(Dpi{"Dpi96", 96}, Dpi{"Dpi144", 144}, Dpi{"Dpi192", 192}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace winprog
