#include "framework/image.h"
#include "preview/preview.h"
#include "testapp.h"

#include <gtest/gtest.h>

namespace {

using testutil::TestApp;

// The preview started with these arguments, a host window 0x2A00003 of the given
// outer rectangle existing on the virtual screen.
struct PreviewApp {
    PreviewApp(std::vector<std::string> args, fw::Rect host = {100, 50, 420, 290})
        : app("/tmp/brindlemoor", std::move(args)) {
        Prev = nullptr;
        app.backend.foreignWindows[0x2A00003] = host;
        app->SetTitle("Brindlemoor");
        app->CreateForm(Prev);
        app->Loop().ProcessPending();
    }
    fw::HeadlessWindow& Window() { return *app.backend.windows.front(); }
    TestApp app;
};

struct HandleCase {
    const char* name;
    const char* text;
    bool attached;
    bool box = false; // a conversion error was shown first
};
void PrintTo(const HandleCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewHandle : public testing::TestWithParam<HandleCase> {};

TEST_P(PreviewHandle, IsReadStrictly) {
    const auto& c = GetParam();
    PreviewApp p({"/p", c.text});
    ASSERT_NE(Prev, nullptr);
    EXPECT_EQ(Prev->ParentWindow() != 0, c.attached);
    EXPECT_EQ(p.Window().parent != 0, c.attached);
    if (c.attached) {
        EXPECT_EQ(Prev->HostWindow, 0x2A00003u);
    }
    if (c.box) {
        ASSERT_EQ(p.app.box.shown.size(), 1u);
        EXPECT_EQ(p.app.box.shown[0].Text,
                  "'" + std::string(c.text) + "' is not a valid integer value.");
    } else {
        EXPECT_TRUE(p.app.box.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PreviewHandle,
    testing::Values(HandleCase{"Decimal", "44040195", true}, HandleCase{"Dollar", "$2A00003", true},
                    HandleCase{"ZeroX", "0x2a00003", true}, HandleCase{"X", "X2A00003", true},
                    HandleCase{"LeadingBlanks", "  44040195", true},
                    HandleCase{"LeadingZeros", "$0000000002A00003", true},
                    HandleCase{"NamesNoWindow", "12345", false},
                    HandleCase{"EightHexDigitsNamingNoWindow", "$12A00003", false},
                    HandleCase{"TrailingText", "44040195abc", false, true},
                    HandleCase{"OutOfRange", "99999999999", false, true},
                    // Its last eight digits name the host: nine must not be cut to them.
                    HandleCase{"NineHexDigits", "$102A00003", false, true},
                    HandleCase{"EmptyIsNoHandleAtAll", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Preview, BecomesTheHostsChildWithItsSize) {
    PreviewApp p({"/p", "44040195"});
    EXPECT_EQ(Prev->HostRect, (fw::Rect{100, 50, 420, 290}));
    EXPECT_EQ(Prev->ClientWidth(), 320);
    EXPECT_EQ(Prev->ClientHeight(), 240);
    EXPECT_TRUE(p.Window().visible);
    EXPECT_EQ(p.Window().parent, 0x2A00003u);
    EXPECT_EQ(p.app->MainForm(), Prev);
}

// The pictures, drawn on the preview's surface: each at its place, at its size.
void ExpectPictures(const fw::Surface& s) {
    const fw::Surface& logo = Prev->Image2->Picture().GetGraphic()->Pixels();
    const fw::Surface& photo = Prev->Image1->Picture().GetGraphic()->Pixels();
    ASSERT_EQ(logo.Width(), 139);
    ASSERT_EQ(photo.Width(), 138);
    for (std::int32_t y = 0; y < s.Height(); ++y)
        for (std::int32_t x = 0; x < s.Width(); ++x) {
            std::uint32_t want = 0;
            if (x >= 7 && x < 7 + 139 && y >= 10 && y < 10 + 21) want = logo.Pixel(x - 7, y - 10);
            if (x >= 7 && x < 7 + 138 && y >= 48 && y < 48 + 34) want = photo.Pixel(x - 7, y - 48);
            ASSERT_EQ(s.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(Preview, PicturesKeepTheirPlacesInALargeHost) {
    PreviewApp p({"/p", "44040195"});
    ExpectPictures(Prev->GetSurface());
}

TEST(Preview, PicturesAreCutOffByASmallHost) {
    PreviewApp p({"/p", "44040195"}, {0, 0, 100, 60});
    ASSERT_EQ(Prev->GetSurface().Width(), 100);
    ASSERT_EQ(Prev->GetSurface().Height(), 60);
    ExpectPictures(Prev->GetSurface());
}

TEST(Preview, AnySystemCommandOrACloseRequestEndsIt) {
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

TEST(Preview, WithoutAHandleItIsAWindowOfItsDesignSize) {
    PreviewApp p({"/p"});
    EXPECT_EQ(Prev->HostWindow, 0u);
    EXPECT_EQ(Prev->ParentWindow(), 0u);
    EXPECT_EQ(Prev->ClientWidth(), 152);
    EXPECT_EQ(Prev->ClientHeight(), 112);
    EXPECT_EQ(p.Window().origin, (fw::Point{0, 0}));
    EXPECT_TRUE(p.Window().visible);
    ExpectPictures(Prev->GetSurface());
    Prev->Perform(fw::WM_CLOSE);
    EXPECT_TRUE(p.app->Terminated());
}

TEST(Preview, HandleThatIsNoNumberIsReportedAndTheWindowShowsAllTheSame) {
    PreviewApp p({"/p", "12abc", "more"});
    ASSERT_EQ(p.app.box.shown.size(), 1u);
    EXPECT_EQ(p.app.box.shown[0].Caption, "Brindlemoor");
    EXPECT_EQ(p.app.box.shown[0].Text, "'12abc' is not a valid integer value.");
    EXPECT_EQ(Prev->ClientWidth(), 152);
    EXPECT_EQ(Prev->ClientHeight(), 112);
    EXPECT_TRUE(p.Window().visible);
    EXPECT_EQ(p.Window().parent, 0u);
    // Its message hook was never installed: a system command other than close does not end it.
    Prev->Perform(fw::WM_SYSCOMMAND, 0xF020);
    EXPECT_FALSE(p.app->Terminated());
    Prev->Perform(fw::WM_SYSCOMMAND, 0xF060);
    EXPECT_TRUE(p.app->Terminated());
}

} // namespace
