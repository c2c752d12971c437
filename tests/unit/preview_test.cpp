/*
 * Runs the preview against a headless backend, where a host window is just a number with a
 * rectangle, and checks what becomes of the handle text on the command line. PreviewApp does the
 * start-up: it registers the host, creates the form and lets the pending messages run, after which
 * the tests look at the global Prev, the backend's windows and the message boxes shown. Later
 * tests send messages or resize the host and check the size, the pixels and whether the
 * application has ended. Prev is shared by all tests, so it is cleared before each start.
 */
#include "app/runmode.h"
#include "framework/forms/image.h"
#include "preview/preview.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testutil::TestApp;

// The preview started with these arguments, a host window 0x2A00003 of the given
// outer rectangle existing on the virtual screen.
struct PreviewApp {
    // The order matters: the host must exist before the form is created and looks for it, and the
    // title must be set by then because an error box shown meanwhile carries it as its caption.
    PreviewApp(std::vector<std::string> args, fw::Rect host = {100, 50, 420, 290},
               bool hostVanishes = false)
        : app("/tmp/brindlemoor", std::move(args)) {
        // Otherwise a form of an earlier test could pass for the one this start was to make.
        Prev = nullptr;
        app.backend.foreignWindows[kHost] = host;
        // The host is there when the handle is looked up and gone straight after, between the
        // check and the attaching.
        if (hostVanishes) app.backend.vanishAfterLookup.insert(kHost);
        app->SetTitle("Brindlemoor");
        app->CreateForm(Prev);
        app->Loop().ProcessPending();
    }
    // Throws where front() on an empty list would be undefined; gtest turns the exception into a
    // failure of the test.
    fw::HeadlessWindow& Window() {
        if (app.backend.windows.empty()) throw std::logic_error("the preview made no window");
        return *app.backend.windows.front();
    }
    // 44040195 in decimal, the spelling most tests use.
    static constexpr std::uint64_t kHost = 0x2A00003;
    TestApp app;
};

// What a handle makes of the preview: a child of the host; a window of its own
// (no host named, or no number, which is reported first); or no preview at all
// (a number that names no window: the host has gone).
enum class Outcome { Attached, OwnWindow, Ends };

struct HandleCase {
    const char* name;
    const char* text;
    Outcome outcome;
    bool reported = false; // a conversion error was shown first
};
void PrintTo(const HandleCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewHandle : public testing::TestWithParam<HandleCase> {};

// Exactly one box must have been shown for text that is no number and none otherwise, even where
// the preview ends: a handle of a vanished host is not reported.
TEST_P(PreviewHandle, IsReadStrictly) {
    const HandleCase& c = GetParam();
    PreviewApp p({"/p", c.text});
    ASSERT_NE(Prev, nullptr);
    if (c.reported) {
        ASSERT_EQ(p.app.box.shown.size(), 1u);
        EXPECT_EQ(p.app.box.shown[0].Text,
                  "'" + std::string(c.text) + "' is not a valid integer value.");
    } else {
        EXPECT_TRUE(p.app.box.shown.empty());
    }
    switch (c.outcome) {
    case Outcome::Attached:
        EXPECT_EQ(Prev->HostWindow, PreviewApp::kHost);
        EXPECT_EQ(Prev->ParentWindow(), PreviewApp::kHost);
        EXPECT_EQ(p.Window().parent, PreviewApp::kHost);
        EXPECT_TRUE(p.Window().visible);
        EXPECT_FALSE(p.app->Terminated());
        break;
    case Outcome::OwnWindow:
        EXPECT_EQ(Prev->ParentWindow(), 0u);
        EXPECT_EQ(p.Window().parent, 0u);
        EXPECT_TRUE(p.Window().visible);
        EXPECT_FALSE(p.app->Terminated());
        break;
    case Outcome::Ends:
        EXPECT_TRUE(p.app->Terminated());
        // Ending is not enough: no window may have been made at all, so nothing flashes up.
        EXPECT_TRUE(p.app.backend.windows.empty());
        EXPECT_FALSE(Prev->Shown());
        break;
    }
}

// Hexadecimal is taken after "$", "0x" or "X". Leading zeros do not count as digits, so sixteen of
// them still name the host. -1 is a valid number that names no window, while 99999999999 does not
// fit 32 bits and is reported. "$102A00003" cut to 32 bits would be 02A00003, the host itself.
INSTANTIATE_TEST_SUITE_P(
    Table, PreviewHandle,
    testing::Values(HandleCase{"Decimal", "44040195", Outcome::Attached},
                    HandleCase{"Dollar", "$2A00003", Outcome::Attached},
                    HandleCase{"ZeroX", "0x2a00003", Outcome::Attached},
                    HandleCase{"X", "X2A00003", Outcome::Attached},
                    HandleCase{"LeadingBlanks", "  44040195", Outcome::Attached},
                    HandleCase{"LeadingZeros", "$0000000002A00003", Outcome::Attached},
                    HandleCase{"Zero", "0", Outcome::OwnWindow},
                    HandleCase{"EmptyIsNoHandleAtAll", "", Outcome::OwnWindow},
                    HandleCase{"NamesNoWindow", "12345", Outcome::Ends},
                    HandleCase{"MinusOne", "-1", Outcome::Ends},
                    HandleCase{"EightHexDigitsNamingNoWindow", "$12A00003", Outcome::Ends},
                    HandleCase{"TrailingText", "44040195abc", Outcome::OwnWindow, true},
                    HandleCase{"OutOfRange", "99999999999", Outcome::OwnWindow, true},
                    // Its last eight digits name the host: nine must not be cut to them.
                    HandleCase{"NineHexDigits", "$102A00003", Outcome::OwnWindow, true}),
    [](const auto& info) { return std::string(info.param.name); });

// 420 - 100 gives the width 320 and 290 - 50 the height 240. The origin is (0, 0) because a child
// is placed relative to its parent, not at the host's place on the screen.
TEST(Preview, BecomesTheHostsChildWithItsSize) {
    PreviewApp p({"/p", "44040195"});
    EXPECT_EQ(Prev->HostRect, (fw::Rect{100, 50, 420, 290}));
    EXPECT_EQ(Prev->ClientWidth(), 320);
    EXPECT_EQ(Prev->ClientHeight(), 240);
    EXPECT_TRUE(p.Window().visible);
    EXPECT_EQ(p.Window().parent, 0x2A00003u);
    EXPECT_EQ(p.Window().origin, (fw::Point{0, 0}));
    EXPECT_EQ(p.app->MainForm(), Prev);
}

TEST(Preview, LeavesKeysAndPointerToTheHost) {
    PreviewApp p({"/p", "44040195"});
    EXPECT_FALSE(p.Window().takesInput);
    EXPECT_FALSE(p.Window().broughtToFront);
}

// The pictures, drawn on the preview's surface: each at its place, at its size.
void ExpectPictures(const fw::Surface& s) {
    const fw::Surface& logo = Prev->Image2->Picture().GetGraphic()->Pixels();
    const fw::Surface& photo = Prev->Image1->Picture().GetGraphic()->Pixels();
    // Makes sure the pictures were loaded at the sizes the loop below counts on.
    ASSERT_EQ(logo.Width(), 139);
    ASSERT_EQ(photo.Width(), 138);
    for (std::int32_t y = 0; y < s.Height(); ++y)
        for (std::int32_t x = 0; x < s.Width(); ++x) {
            // 0 is the background around the pictures. The logo covers columns 7 to 145 and rows
            // 10 to 30, the photo columns 7 to 144 and rows 48 to 81, so they never overlap.
            std::uint32_t want = 0;
            if (x >= 7 && x < 7 + 139 && y >= 10 && y < 10 + 21) want = logo.Pixel(x - 7, y - 10);
            if (x >= 7 && x < 7 + 138 && y >= 48 && y < 48 + 34) want = photo.Pixel(x - 7, y - 48);
            // Fatal, so one wrong pixel is reported instead of thousands.
            ASSERT_EQ(s.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(Preview, PicturesKeepTheirPlacesInALargeHost) {
    PreviewApp p({"/p", "44040195"});
    ExpectPictures(Prev->GetSurface());
}

// Columns end at 99 and rows at 59, so both pictures lose their right side and the photo keeps
// only its first 12 rows, 48 to 59.
TEST(Preview, PicturesAreCutOffByASmallHost) {
    PreviewApp p({"/p", "44040195"}, {0, 0, 100, 60});
    ASSERT_EQ(Prev->GetSurface().Width(), 100);
    ASSERT_EQ(Prev->GetSurface().Height(), 60);
    ExpectPictures(Prev->GetSurface());
}

TEST(Preview, AnySystemCommandOrACloseRequestEndsIt) {
    // Each command gets a preview of its own, since one that has already ended would make the next
    // check pass whatever the command did.
    for (std::uintptr_t command : {0xF060u, 0xF020u, 0xF140u}) {
        PreviewApp p({"/p", "44040195"});
        Prev->Perform(fw::WM_SYSCOMMAND, command);
        EXPECT_TRUE(p.app->Terminated()) << std::hex << command;
    }
    PreviewApp p({"/p", "44040195"});
    Prev->Perform(fw::WM_CLOSE);
    EXPECT_TRUE(p.app->Terminated());
}

TEST(Preview, EndsWhenItsWindowIsDestroyedWithTheHost) {
    PreviewApp p({"/p", "44040195"});
    Prev->Perform(fw::WM_DESTROY);
    EXPECT_TRUE(p.app->Terminated());
}

TEST(Preview, FollowsTheHostsNewSize) {
    PreviewApp p({"/p", "44040195"});
    // The window is told to follow its parent; the form then learns of the new size through the
    // messages that ProcessPending delivers.
    EXPECT_TRUE(p.Window().followsParent);
    // Larger: black where the host's own background would otherwise show; then
    // smaller than the pictures, which are cut off at the new edge.
    for (const fw::Rect host : {fw::Rect{100, 50, 600, 450}, fw::Rect{100, 50, 160, 90}}) {
        // The sizes become 500 by 400 and then 60 by 40. In the second the photo, which starts at
        // row 48, is gone entirely, and the logo is cut after column 59. The surface must be
        // resized with the window or the comparison would use the old edges.
        p.app.backend.ResizeForeignWindow(PreviewApp::kHost, host);
        p.app->Loop().ProcessPending();
        EXPECT_EQ(Prev->ClientWidth(), host.Width());
        EXPECT_EQ(Prev->ClientHeight(), host.Height());
        ASSERT_EQ(Prev->GetSurface().Width(), host.Width());
        ASSERT_EQ(Prev->GetSurface().Height(), host.Height());
        ExpectPictures(Prev->GetSurface());
    }
}

// Unlike a handle that names no window from the start, this one gets as far as making a window, as
// Window() would throw otherwise, but the window is never shown.
TEST(Preview, AHostGoneBeforeItAttachesEndsIt) {
    PreviewApp p({"/p", "44040195"}, {100, 50, 420, 290}, true);
    EXPECT_TRUE(p.app->Terminated());
    EXPECT_FALSE(p.Window().visible);
    EXPECT_TRUE(p.app.box.shown.empty());
}

TEST(Preview, AHandleThatNamesNoWindowEndsItBeforeItsLoopRuns) {
    testutil::TempDir dir;
    Prev = nullptr;
    TestApp app(dir / "brindlemoor", {"/p", "12345"});
    // Called only if the loop comes to wait for events, so it fails the test when WinMain does not
    // end by itself beforehand.
    app.backend.script.push_back([](fw::MessageLoop&) { FAIL() << "the loop waited for events"; });
    EXPECT_EQ(WinMain(*app), 0);
    ASSERT_NE(Prev, nullptr);
    EXPECT_FALSE(Prev->Shown());
    EXPECT_TRUE(app.backend.windows.empty());
    EXPECT_TRUE(app.box.shown.empty());
}

TEST(Preview, WithoutAHandleItIsAWindowOfItsDesignSize) {
    PreviewApp p({"/p"});
    EXPECT_EQ(Prev->HostWindow, 0u);
    EXPECT_EQ(Prev->ParentWindow(), 0u);
    EXPECT_EQ(Prev->ClientWidth(), 152);
    // Large enough for both pictures: the logo ends at column 145 of 152 and the photo at row 81
    // of 112.
    EXPECT_EQ(Prev->ClientHeight(), 112);
    EXPECT_EQ(p.Window().origin, (fw::Point{0, 0}));
    EXPECT_TRUE(p.Window().visible);
    EXPECT_FALSE(p.Window().fullScreen);
    EXPECT_TRUE(p.Window().takesInput);
    // An ordinary window: a title bar with a close box, and nothing else to press.
    EXPECT_EQ(Prev->Border, fw::BorderStyle::bsSingle);
    EXPECT_EQ(Prev->BorderIcons, fw::biSystemMenu);
    ExpectPictures(Prev->GetSurface());
    Prev->Perform(fw::WM_CLOSE);
    EXPECT_TRUE(p.app->Terminated());
}

TEST(Preview, HandleThatIsNoNumberIsReportedAndItIsAWindowOfItsOwn) {
    // The further argument changes nothing; only the one after /p is read as the handle.
    PreviewApp p({"/p", "12abc", "more"});
    ASSERT_EQ(p.app.box.shown.size(), 1u);
    EXPECT_EQ(p.app.box.shown[0].Caption, "Brindlemoor");
    EXPECT_EQ(p.app.box.shown[0].Text, "'12abc' is not a valid integer value.");
    EXPECT_EQ(Prev->ClientWidth(), 152);
    EXPECT_EQ(Prev->ClientHeight(), 112);
    EXPECT_TRUE(p.Window().visible);
    EXPECT_EQ(p.Window().parent, 0u);
    EXPECT_EQ(Prev->Border, fw::BorderStyle::bsSingle);
    // Its message hook was never installed: a system command other than close does not end it.
    Prev->Perform(fw::WM_SYSCOMMAND, 0xF020);
    EXPECT_FALSE(p.app->Terminated());
    // Close comes second because it ends the application, after which the other command could no
    // longer be told apart.
    Prev->Perform(fw::WM_SYSCOMMAND, 0xF060);
    EXPECT_TRUE(p.app->Terminated());
}

} // namespace
