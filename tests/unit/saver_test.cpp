/*
 * Runs the saver's form on a headless platform and checks the settings it takes up, what its three
 * timers move and draw, the input that ends it and the random numbers behind it. Start has to come
 * first in the form's tests: it resets the global SaverState, builds the application and shows the
 * form. A test then calls a timer's handler for a single step, or advances the loop's clock so
 * that timers and painting run together. What was drawn is read from the form's surface, and where
 * it matters from the window's own copy. The generator is global too, so a test that predicts a
 * draw seeds it, draws the expected numbers and seeds it again before calling the handler.
 */
#include "framework/forms/image.h"
#include "framework/forms/label.h"
#include "framework/forms/timer.h"
#include "saver/mainform.h"
#include "saver/saverrandom.h"
#include "saver_fixture.h"
#include "settingsfile/settingsfile.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using saver_test::Saver;
using testutil::kDefaultSettings;
using testutil::SettingsWith;
using testutil::TempDir;
using testutil::TestApp;

// --- Creation ---------------------------------------------------------------------

TEST_F(Saver, WithoutASettingsFileWritesTheDefaultsAndRunsOnThem) {
    // nullopt keeps Start from writing a settings file. The cursor is put away from the fixture's
    // usual (500, 400), so the start position checked below must come from the platform.
    Start({1024, 768}, std::nullopt, {20, 30});
    EXPECT_EQ(Path(), dir / "brindlemoor.ini");
    EXPECT_EQ(testutil::ReadFile(Path()), testutil::NewFileText(kDefaultSettings));
    EXPECT_EQ(Main->Timer1->Interval(), 25u);
    EXPECT_EQ(Main->Timer2->Interval(), 10000u);
    EXPECT_EQ(Main->Timer3->Interval(), 1000u);
    EXPECT_TRUE(SaverState.TrackMouse);
    EXPECT_EQ(SaverState.MouseSensitivity, 1);
    EXPECT_TRUE(SaverState.ShowLogo);
    EXPECT_TRUE(SaverState.ShowPicture);
    EXPECT_TRUE(SaverState.ShowText);
    EXPECT_TRUE(Main->Label1->Visible());
    EXPECT_EQ(SaverState.StartCursorX, 20);
    EXPECT_EQ(SaverState.StartCursorY, 30);
    EXPECT_EQ(SaverState.ScreenWidth, 1024);
    EXPECT_EQ(SaverState.ScreenHeight, 768);
    EXPECT_TRUE(app->backend.cursorHidden);
    EXPECT_EQ(Main->Image1->Width(), 693);
    EXPECT_EQ(Main->Image1->Height(), 106);
    EXPECT_EQ(Main->ClientWidth(), 1024);
    EXPECT_EQ(Main->ClientHeight(), 768);
    EXPECT_TRUE(app->box.shown.empty());
}

// One key changed in an otherwise default file. The test compares the other settings with their
// defaults as well, so a value that ends up in the wrong field fails its row.
struct SettingCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    // What it gives; fields not named keep their defaults.
    std::optional<bool> track = {};
    std::optional<bool> showLogo = {};
    std::optional<bool> showPicture = {};
    std::optional<bool> showText = {};
    std::optional<std::int32_t> sensitivity = {};
    std::optional<std::uint32_t> interval1 = {};
    std::optional<std::uint32_t> interval2 = {};
    std::optional<std::uint32_t> interval3 = {};
};
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

class SaverSettings : public Saver, public testing::WithParamInterface<SettingCase> {};

TEST_P(SaverSettings, BecomeStateAndIntervals) {
    const auto& c = GetParam();
    Start({1024, 768}, SettingsWith({{c.section, c.key, c.value}}));
    EXPECT_EQ(SaverState.TrackMouse, c.track.value_or(true));
    EXPECT_EQ(SaverState.MouseSensitivity, c.sensitivity.value_or(1));
    EXPECT_EQ(SaverState.ShowLogo, c.showLogo.value_or(true));
    EXPECT_EQ(SaverState.ShowPicture, c.showPicture.value_or(true));
    EXPECT_EQ(SaverState.ShowText, c.showText.value_or(true));
    EXPECT_EQ(Main->Timer1->Interval(), c.interval1.value_or(25u));
    EXPECT_EQ(Main->Timer2->Interval(), c.interval2.value_or(10000u));
    EXPECT_EQ(Main->Timer3->Interval(), c.interval3.value_or(1000u));
}

// The fields left out stay empty, and value_or in the test turns them into the defaults.
SettingCase Track(const char* name, const char* v, bool on) {
    return {.name = name, .section = "MOUSE SETTINGS", .key = "Track", .value = v, .track = on};
}
SettingCase Sens(const char* name, const char* v, std::int32_t s) {
    return {.name = name,
            .section = "MOUSE SETTINGS",
            .key = "Sensitivity",
            .value = v,
            .sensitivity = s};
}
// The section picks which flag is expected to change. It is made a std::string because == on two
// const char* would compare addresses, not text.
SettingCase Show(const char* name, const char* section, const char* v, bool on) {
    SettingCase c{.name = name, .section = section, .key = "Show", .value = v};
    if (std::string(section) == "BM LOGO SETTINGS") c.showLogo = on;
    if (std::string(section) == "BM PICTURE SETTINGS") c.showPicture = on;
    if (std::string(section) == "BRINDLEMOOR TEXT") c.showText = on;
    return c;
}
// The sections map to the timers: the logo's speed is Timer1's interval, the picture's Timer2's
// and the caption's Timer3's.
SettingCase Speed(const char* name, const char* section, const char* v, std::uint32_t interval) {
    SettingCase c{.name = name, .section = section, .key = "Speed", .value = v};
    if (std::string(section) == "BM LOGO SETTINGS") c.interval1 = interval;
    if (std::string(section) == "BM PICTURE SETTINGS") c.interval2 = interval;
    if (std::string(section) == "BRINDLEMOOR TEXT") c.interval3 = interval;
    return c;
}

// Tracking is on for the number 1, however it is written, and off for 2. The Show keys differ:
// "2", "5" and even "no" mean on, while "0", "01", "-1" and an empty value mean off. Sensitivity
// is capped at 200 but has no floor, so -5 stays. Picture speeds below 1000 are raised to 1000 and
// caption speeds below 200 to 200, yet a negative one wraps: -1 becomes 2^32 - 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SaverSettings,
    testing::Values(Track("TrackTwo", "2", false), Track("TrackZero", "0", false),
                    Track("TrackHexOne", "$1", true), Sens("Sensitivity500", "500", 200),
                    Sens("Sensitivity200", "200", 200), Sens("Sensitivity0", "0", 0),
                    Sens("SensitivityMinus5", "-5", -5), Sens("SensitivityJunk", "many", 1),
                    Show("LogoNo", "BM LOGO SETTINGS", "no", true),
                    Show("LogoZeroOne", "BM LOGO SETTINGS", "01", false),
                    Show("LogoEmpty", "BM LOGO SETTINGS", "", false),
                    Show("LogoTwo", "BM LOGO SETTINGS", "2", true),
                    Show("PictureShowMinusOne", "BM PICTURE SETTINGS", "-1", false),
                    Show("PictureFive", "BM PICTURE SETTINGS", "5", true),
                    Show("PictureZero", "BM PICTURE SETTINGS", "0", false),
                    Show("TextZero", "BRINDLEMOOR TEXT", "0", false),
                    Speed("LogoOne", "BM LOGO SETTINGS", "1", 1),
                    Speed("LogoZero", "BM LOGO SETTINGS", "0", 0),
                    Speed("LogoMinusOne", "BM LOGO SETTINGS", "-1", 4294967295u),
                    Speed("Picture500", "BM PICTURE SETTINGS", "500", 1000),
                    Speed("Picture1000", "BM PICTURE SETTINGS", "1000", 1000),
                    Speed("PictureSpeedMinusOne", "BM PICTURE SETTINGS", "-1", 4294967295u),
                    Speed("PictureHex", "BM PICTURE SETTINGS", "0x3A98", 15000),
                    Speed("Text50", "BRINDLEMOOR TEXT", "50", 200),
                    Speed("Text200", "BRINDLEMOOR TEXT", "200", 200),
                    Speed("TextMinus2", "BRINDLEMOOR TEXT", "-2", 4294967294u)),
    [](const auto& info) { return info.param.name; });

// The halves are whole numbers, 691 / 2 = 345 and 173 / 2 = 86. On 1024 by 768 that gives 512 -
// 345 = 167 and 384 - 86 = 298.
TEST_F(Saver, PictureIsCentredOnTheScreenAsCapturedAtStart) {
    const struct {
        fw::Size screen;
        fw::Point at;
    } cases[] = {{{1024, 768}, {167, 298}}, {{1280, 1024}, {295, 426}}, {{1366, 768}, {338, 298}}};
    for (const auto& c : cases) {
        Start(c.screen);
        EXPECT_EQ(PictureRect(), fw::Bounds(c.at.X, c.at.Y, 691, 173)) << c.screen.Width;
    }
}

TEST_F(Saver, WithoutThePictureItsRectangleIsEmpty) {
    Start({1024, 768}, SettingsWith({{"BM PICTURE SETTINGS", "Show", "0"}}));
    EXPECT_EQ(Main->Image2->Picture().GetGraphic(), nullptr);
    // The left still allows for half of the picture's usual 691 pixels, although the width is 0.
    // The top is the plain middle of the screen, as for a height of 0.
    EXPECT_EQ(Main->Image2->Left(), 512 - 345);
    EXPECT_EQ(Main->Image2->Top(), 384);
    EXPECT_EQ(Main->Image2->Width(), 0);
    EXPECT_EQ(Main->Image2->Height(), 0);
    // The phases still alternate, and over black the logo disappears under SRCAND.
    SeedSaverRandom(0);
    int seed = 0;
    // Looks for a seed whose first draw below 4 is 1, the number that Timer2's handler turns into
    // SRCAND.
    do {
        SeedSaverRandom(static_cast<std::uint32_t>(++seed));
    } while (RandomBelow(4) != 1);
    // The search has used up that draw, so the seed is set again for the handler to get the same
    // number.
    SeedSaverRandom(static_cast<std::uint32_t>(seed));
    // The handler flips the phase, so it has to start from off to end in the on phase, where the
    // copy mode applies.
    SaverState.PictureOn = false;
    Main->Timer2Timer(Main);
    ASSERT_TRUE(SaverState.PictureOn);
    ASSERT_EQ(SaverState.PictureCopyMode, fw::SRCAND);
    // The caption is hidden and the pending paint done first, or its text could lie in the area
    // that is expected to be black.
    Main->Label1->SetVisible(false);
    Loop().ProcessPending();
    Main->Timer1Timer(Main);
    for (std::int32_t y = SaverState.LogoTop; y < SaverState.LogoTop + 106; y += 7)
        for (std::int32_t x = SaverState.LogoLeft; x < SaverState.LogoLeft + 693; x += 7)
            ASSERT_EQ(Screen().Pixel(x, y), 0u) << x << "," << y;
}

// Windows has no folders closed to an administrator, as Wine runs the tests.
#ifndef _WIN32
TEST_F(Saver, UnwritableFolderLeavesTheStateAsItWasBeforeTheReads) {
    testutil::MakeOwnClosedFolder(dir / "user-config");
    // Mode 0555 takes away the right to create files in the folder. Root would write there all the
    // same, hence the dropped privileges around the start.
    chmod(dir.Path().c_str(), 0555);
    // What the lambda sees is gathered in one string, and the comparison is made after it has
    // returned.
    const std::string result = testutil::WithoutPrivileges([&] {
        Start({1024, 768}, std::nullopt);
        std::string out;
        const auto& box = app->box.shown;
        out += box.size() == 1 ? box[0].Caption + "|" + box[0].Text
                               : "boxes:" + std::to_string(box.size());
        out += "|" + std::to_string(SaverState.TrackMouse) + std::to_string(SaverState.ShowLogo) +
               std::to_string(SaverState.ShowPicture) + std::to_string(SaverState.ShowText);
        out += "|" + std::to_string(SaverState.MouseSensitivity);
        out += "|" + std::to_string(Main->Timer1->Interval()) + "," +
               std::to_string(Main->Timer2->Interval()) + "," +
               std::to_string(Main->Timer3->Interval());
        out += "|label " + std::to_string(Main->Label1->Visible());
        out += "|picture " + std::to_string(Main->Image2->Picture().GetGraphic() != nullptr);
        out += "|logo " + std::to_string(Main->Image1->Width()) + "x" +
               std::to_string(Main->Image1->Height());
        out += "|cursor " + std::to_string(app->backend.cursorHidden);
        out += "|shown " + std::to_string(Main->Shown());
        // One interval of Timer1 brings the logo to (3, 2). Its corner pixel is white there
        // although ShowLogo is still false, so clearing that flag is not by itself what hides a
        // logo.
        Loop().Advance(25); // the logo, at least, still bounces
        out += "|logo drawn " + std::to_string(Screen().Pixel(3, 2) == 0xFFFFFF);
        return Path() + "|" + out;
    });
    // Neither the program's folder nor the user's own settings folder in it can be written.
    const std::string own = dir / "user-config/brindlemoor/brindlemoor.ini";
    // 0000 stands for the four flags, which the stopped creation left false, and the 1 after it
    // for the sensitivity. The intervals are those the form has without any settings; the picture
    // was not loaded, but the form is shown and its caption visible.
    EXPECT_EQ(
        result,
        own + "|Brindlemoor|Unable to write to " + own +
            ".|0000|1|25,10000,1000|label 1|picture 0|logo 693x106|cursor 1|shown 1|logo drawn 1");
    EXPECT_FALSE(testutil::Exists(dir / "brindlemoor.ini"));
}

#endif

TEST_F(Saver, LogoShowOffHidesTheLogoWhileItKeepsItsCourse) {
    Start({1024, 768}, SettingsWith({{"BM LOGO SETTINGS", "Show", "0"}}));
    Main->Label1->SetVisible(false);
    // Ten ticks of 3 right and 2 down lead to (30, 20), the same course as with the logo visible.
    Loop().Advance(10 * 25);
    EXPECT_EQ(SaverState.LogoLeft, 30);
    EXPECT_EQ(SaverState.LogoTop, 20);
    const fw::Rect picture = PictureRect();
    for (std::int32_t y = 0; y < 768; y += 3)
        for (std::int32_t x = 0; x < 1024; x += 3) {
            // The picture is still drawn, so its rectangle is left out of the search for stray
            // pixels.
            if (fw::Intersects({x, y, x + 1, y + 1}, picture)) continue;
            ASSERT_EQ(Screen().Pixel(x, y), 0u) << x << "," << y;
        }
}

TEST_F(Saver, LabelKeepsItsDistanceFromTheRightEdgeUntilFirstMoved) {
    Start({1024, 768});
    EXPECT_EQ(Main->Label1->Top(), 10);
    // Left grows with the client's width: 16 + (1024 - 723) = 317. The gap to the right edge is
    // thus the one that a Left of 16 has at a width of 723.
    EXPECT_EQ(Main->Label1->Left(), 16 + 1024 - 723);
}

// --- Timer1: the logo and the picture -----------------------------------------------

TEST_F(Saver, FirstTickErasesTheOldPlaceAndInvertsTheLogoInAtThreeTwo) {
    Start({1024, 768});
    // Something on the screen where the logo will land but the erase does not reach.
    fw::FillSurface(Main->GetSurface(), {0, 0, 1024, 200}, 0x808080);
    // Calling the handler directly leaves its dirty rectangles waiting. Through the loop, the
    // paint cycle could take them before they are looked at.
    Main->Timer1Timer(Main);
    // front() and back() on an empty list would be undefined, so this has to stop the test.
    ASSERT_FALSE(Main->PendingDirty(fw::HeadlessBackend::Key()).empty());
    EXPECT_EQ(Main->PendingDirty(fw::HeadlessBackend::Key()).front(), (fw::Rect{0, 0, 693, 106}));
    EXPECT_EQ(Main->PendingDirty(fw::HeadlessBackend::Key()).back(), (fw::Rect{3, 2, 696, 108}));
    EXPECT_EQ(SaverState.LogoLeft, 3);
    EXPECT_EQ(SaverState.LogoTop, 2);
    EXPECT_TRUE(SaverState.LogoMovingRight);
    EXPECT_TRUE(SaverState.LogoMovingDown);
    EXPECT_EQ(Main->Canvas().CopyMode, fw::SRCINVERT);
    for (std::int32_t y = 0; y < 106; ++y)
        for (std::int32_t x = 0; x < 693; ++x) {
            // The erase cleared columns 0 to 692 and rows 0 to 105. The logo lands 3 further right
            // and 2 lower, so its last 3 columns and 2 rows fall on grey: logo column 690 lands on
            // 693. SRCINVERT combines with XOR, which leaves the logo unchanged over black.
            const std::uint32_t under = (x + 3 < 693 && y + 2 < 106) ? 0 : 0x808080;
            ASSERT_EQ(Screen().Pixel(x + 3, y + 2), Logo().Pixel(x, y) ^ under) << x << "," << y;
        }
    EXPECT_EQ(Screen().Pixel(2, 1), 0u); // erased, and outside the new logo
}

// The logo moves first and turns afterwards, so a turn is recorded at the place already reached.
// Left goes up by 3 to 330 on tick 110, still short of 1024 - 693 = 331, and turns at 333 on tick
// 111. Going back by 2 it passes 1 and turns at -1. Top needs 331 ticks to reach 768 - 106 = 662.
TEST_F(Saver, BouncesOffTheEdgesOfA1024By768Screen) {
    Start({1024, 768});
    // Each change of direction, with the tick it happened on and the place it happened at.
    struct Turn {
        int tick;
        std::int32_t at;
    };
    // Named after the new direction: left is the turn at the right-hand edge, up the turn at the
    // bottom.
    std::optional<Turn> left, right, up, down;
    bool wasRight = true, wasDown = true;
    // The last of the four turns is the one at the top, after 331 ticks down and 662 up, on tick
    // 993. The limit of 1500 ends the loop should a turn fail to come.
    for (int tick = 1; tick <= 1500 && !(left && right && up && down); ++tick) {
        Loop().Advance(25);
        const TSaverState& s = SaverState;
        if (wasRight && !s.LogoMovingRight && !left) left = Turn{tick, s.LogoLeft};
        if (!wasRight && s.LogoMovingRight && !right) right = Turn{tick, s.LogoLeft};
        if (wasDown && !s.LogoMovingDown && !up) up = Turn{tick, s.LogoTop};
        if (!wasDown && s.LogoMovingDown && !down) down = Turn{tick, s.LogoTop};
        wasRight = s.LogoMovingRight;
        wasDown = s.LogoMovingDown;
    }
    ASSERT_TRUE(left && right && up && down);
    EXPECT_EQ(left->tick, 111);
    EXPECT_EQ(left->at, 333); // its right edge 2 pixels beyond the screen's
    EXPECT_EQ(right->at, -1);
    EXPECT_EQ(up->at, 662); // its last row on the screen's last row
    EXPECT_EQ(down->at, 0);
}

TEST_F(Saver, OnAScreenNarrowerThanTheLogoTheLeftCycles) {
    Start({640, 480});
    std::vector<std::int32_t> lefts, tops;
    for (int i = 0; i < 10; ++i) {
        Main->Timer1Timer(Main);
        lefts.push_back(SaverState.LogoLeft);
        tops.push_back(SaverState.LogoTop);
    }
    // The right edge is beyond the screen wherever the logo stands, so a step to the right turns
    // it left at once. It then goes left by 2 until it is at 0 or below: 3, 1, -1, then 2, 0, and
    // round again after five ticks.
    EXPECT_EQ(lefts, (std::vector<std::int32_t>{3, 1, -1, 2, 0, 3, 1, -1, 2, 0}));
    EXPECT_EQ(tops, (std::vector<std::int32_t>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
}

TEST_F(Saver, NothingOfTheLogoStaysAtItsOldPlace) {
    Start({1024, 768});
    Loop().Advance(40 * 25);
    // Away from the picture, the screen holds exactly one logo, where the state says.
    const fw::Rect logo = fw::Bounds(SaverState.LogoLeft, SaverState.LogoTop, 693, 106);
    const fw::Rect picture = PictureRect();
    // Taken after the clock has moved, because the 40 ticks make up 1000 ms and Timer3 has placed
    // the caption anew by then.
    const fw::Rect label = Main->Label1->FormRect();
    for (std::int32_t y = 0; y < 768; y += 3)
        for (std::int32_t x = 0; x < 1024; x += 3) {
            const fw::Rect p{x, y, x + 1, y + 1};
            if (fw::Intersects(p, logo) || fw::Intersects(p, picture) || fw::Intersects(p, label))
                continue;
            ASSERT_EQ(Screen().Pixel(x, y), 0u) << x << "," << y;
        }
}

TEST_F(Saver, LogoSpeedZeroDrawsNothingButThePhasesAndCaptionGoOn) {
    // An interval of 0 keeps Timer1 from firing. Its handler draws the picture as well as the
    // logo, so neither appears while the other two timers run on.
    Start({1024, 768}, SettingsWith({{"BM LOGO SETTINGS", "Speed", "0"}}));
    const fw::Rect before = Main->Label1->BoundsRect();
    Loop().Advance(20'000);
    EXPECT_EQ(SaverState.LogoLeft, 0);
    EXPECT_TRUE(SaverState.PictureOn); // switched twice
    EXPECT_NE(Main->Label1->BoundsRect(), before);
    // Neither logo nor picture anywhere: black but for the caption.
    const fw::Rect label = Main->Label1->FormRect();
    for (std::int32_t y = 0; y < 768; y += 4)
        for (std::int32_t x = 0; x < 1024; x += 4) {
            if (fw::Intersects({x, y, x + 1, y + 1}, label)) continue;
            ASSERT_EQ(Screen().Pixel(x, y), 0u) << x << "," << y;
        }
}

TEST_F(Saver, CaptionTextNeverOutlastsTheNextTickInsideThePicture) {
    Start({1024, 768});
    // The first tick draws the picture, which gives the caption something to lie on.
    Loop().Advance(25);
    // Put the caption across the middle of the picture and let the paint cycle draw it.
    Main->Label1->SetBounds(200, 330, 10, 10);
    // Setting the font size also fits the label to its text, so the 10 by 10 above does not last;
    // the position does.
    Main->Label1->SetFontSize(40);
    Loop().ProcessPending();
    const fw::Rect picture = PictureRect();
    int textInside = 0;
    for (std::int32_t y = picture.Top; y < picture.Bottom; ++y)
        for (std::int32_t x = picture.Left; x < picture.Right; ++x)
            textInside += Screen().Pixel(x, y) != Photo().Pixel(x - picture.Left, y - picture.Top);
    // Proves that the caption really was painted into the picture. Without it, the comparison
    // after the next tick could pass with nothing having been erased.
    ASSERT_GT(textInside, 100);
    Loop().Advance(25);
    for (std::int32_t y = picture.Top; y < picture.Bottom; ++y)
        for (std::int32_t x = picture.Left; x < picture.Right; ++x)
            ASSERT_EQ(Screen().Pixel(x, y), Photo().Pixel(x - picture.Left, y - picture.Top))
                << x << "," << y;
}

TEST_F(Saver, CostOfATickDoesNotGrowWithTheScreen) {
    std::uint64_t presented[2];
    const fw::Size screens[2] = {{1024, 768}, {3840, 2160}};
    for (int i = 0; i < 2; ++i) {
        Start(screens[i]);
        // The first tick stays out of the count; the difference taken below covers the second one
        // alone.
        Loop().Advance(25);
        auto* window = app->backend.windows.front();
        const std::uint64_t before = window->presentedPixels;
        Loop().Advance(25);
        presented[i] = window->presentedPixels - before;
    }
    EXPECT_EQ(presented[0], presented[1]);
    // The limit is 504,000 pixels, less than the 786,432 of the smaller screen, so presenting the
    // whole screen on a tick would fail here.
    EXPECT_LT(presented[0], 4u * 700 * 180);
}

// Every pixel the saver draws reaches the screen, the logo crossing the
// picture, the caption repainted over both and the picture switched off.
TEST_F(Saver, TheScreenShowsWhatWasDrawnAfterEveryTick) {
    Start({1024, 768});
    const fw::HeadlessWindow& window = *app->backend.windows.front();
    int crossings = 0;
    // 480 ticks make 12 seconds: long enough for Timer3 to move the caption several times and for
    // Timer2 to switch the picture off at 10 seconds.
    for (int tick = 0; tick < 12 * 40; ++tick) {
        Loop().Advance(25);
        crossings += fw::Intersects(fw::Bounds(SaverState.LogoLeft, SaverState.LogoTop, 693, 106),
                                    PictureRect());
        for (std::int32_t y = 0; y < 768; ++y) {
            // Comparing whole rows first keeps 480 full screens affordable. A row that differs is
            // gone through again by pixel, to name the place.
            if (std::equal(Screen().Row(y), Screen().Row(y) + 1024, window.shown.Row(y))) continue;
            for (std::int32_t x = 0; x < 1024; ++x)
                ASSERT_EQ(window.shown.Pixel(x, y), Screen().Pixel(x, y))
                    << "tick " << tick << " at " << x << "," << y;
        }
    }
    // The logo's bottom passes the picture's first row, 298, on tick 97, when its top is at 194.
    // Its top is still on the picture's last row, 470, on tick 235, which makes 139 ticks of
    // crossing.
    EXPECT_GT(crossings, 100);
    EXPECT_FALSE(SaverState.PictureOn);
}

// --- Timer2 and Timer3 -------------------------------------------------------------

TEST_F(Saver, PictureTimerFlipsThePhaseAndDrawsAMode) {
    Start({1024, 768});
    for (std::uint32_t seed = 1; seed < 60; ++seed) {
        SeedSaverRandom(seed);
        const std::int32_t draw = RandomBelow(4);
        // Puts the generator back to where it stood before the trial draw, so the handler draws
        // the same number.
        SeedSaverRandom(seed);
        const bool was = SaverState.PictureOn;
        Main->Timer2Timer(Main);
        EXPECT_EQ(SaverState.PictureOn, !was);
        // Two of the four numbers, 2 and 3, give SRCINVERT, so it comes up about half the time.
        // The mode is drawn on both kinds of flip, to on and to off.
        const fw::CopyMode want = draw == 0   ? fw::NOTSRCERASE
                                  : draw == 1 ? fw::SRCAND
                                              : fw::SRCINVERT;
        EXPECT_EQ(SaverState.PictureCopyMode, want) << seed;
    }
}

// The order of the draws is part of what is checked. The size comes first because the text's
// height and width set the ranges for the top and the left; drawing left before top would use the
// same random numbers for other coordinates.
TEST_F(Saver, CaptionTimerDrawsSizeThenTopThenLeft) {
    Start({1024, 768});
    for (std::uint32_t seed = 1; seed < 30; ++seed) {
        SeedSaverRandom(seed);
        fw::Font font = Main->Label1->Font();
        font.SetSize(RandomBelow(74));
        const fw::TextExtent e = app->backend.MeasureText(font, "Brindlemoor");
        const std::int32_t top = RandomBelow(768 - e.Height);
        const std::int32_t left = RandomBelow(1024 - e.Width);
        SeedSaverRandom(seed);
        Main->Timer3Timer(Main);
        EXPECT_EQ(Main->Label1->BoundsRect(), fw::Bounds(left, top, e.Width, e.Height)) << seed;
    }
}

TEST_F(Saver, CaptionAsHighAsTheScreenGoesToTheTopWithoutADraw) {
    // Find a size whose caption is exactly as high as a screen, and a seed that draws it.
    fw::HeadlessBackend metrics;
    // Has to measure like the label's own font, or the screen made from this height would not be
    // exactly as high as the caption.
    fw::Font font{.Name = "Times New Roman", .Height = -96, .Bold = true};
    font.SetSize(60);
    const fw::TextExtent e = metrics.MeasureText(font, "Brindlemoor");
    Start({1024, e.Height});
    std::uint32_t seed = 0;
    // Sizes are drawn from 0 to 73, so 60 turns up after some seeds; the seed that gave it is then
    // set again for the handler.
    do
        SeedSaverRandom(++seed);
    while (RandomBelow(74) != 60);
    SeedSaverRandom(seed);
    Main->Timer3Timer(Main);
    EXPECT_EQ(Main->Label1->Top(), 0);
    const auto after = SaverRandom.State;
    // Replays the draws for the size and the left. The top's range is the screen's height less the
    // caption's, here 0, and RandomBelow(0) leaves the generator alone.
    SeedSaverRandom(seed);
    RandomBelow(74);
    RandomBelow(1024 - e.Width);
    EXPECT_EQ(SaverRandom.State, after); // two numbers drawn, not three
}

TEST_F(Saver, CaptionWiderThanTheScreenStartsOnItAndRunsOffTheRight) {
    Start({200, 768});
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        SeedSaverRandom(seed);
        Main->Timer3Timer(Main);
        const std::int32_t w = Main->Label1->Width();
        // Small sizes still fit on 200 pixels. For wider captions the range 200 - w is negative
        // and RandomBelow goes by its magnitude: a width of 300 gives a left of 0 to 99.
        if (w <= 200) continue;
        EXPECT_GE(Main->Label1->Left(), 0);
        EXPECT_LE(Main->Label1->Left(), w - 200 - 1);
    }
}

TEST_F(Saver, FontSizeZeroGivesThePlatformsDefaultHeight) {
    Start({1024, 768});
    Main->Label1->SetFontSize(0);
    // The expected height is 16 plus an eighth of it, 18 in all.
    EXPECT_EQ(Main->Label1->Height(), 16 + 16 / 8);
}

TEST_F(Saver, HiddenCaptionStillMovesButIsNeverPainted) {
    Start({1024, 768}, SettingsWith({{"BRINDLEMOOR TEXT", "Show", "0"}}));
    EXPECT_FALSE(Main->Label1->Visible());
    const fw::Rect before = Main->Label1->BoundsRect();
    const auto state = SaverRandom.State;
    // One interval of Timer3. The changed state and bounds show that its handler draws and moves
    // without regard to Visible.
    Loop().Advance(1000);
    EXPECT_NE(SaverRandom.State, state);
    EXPECT_NE(Main->Label1->BoundsRect(), before);
    const fw::Rect label = Main->Label1->FormRect();
    const fw::Rect logo = fw::Bounds(SaverState.LogoLeft, SaverState.LogoTop, 693, 106);
    for (std::int32_t y = label.Top; y < label.Bottom; y += 2)
        for (std::int32_t x = label.Left; x < label.Right; x += 2)
            if (!fw::Intersects({x, y, x + 1, y + 1}, logo) &&
                !fw::Intersects({x, y, x + 1, y + 1}, PictureRect())) {
                ASSERT_EQ(Screen().Pixel(x, y), 0u);
            }
}

// --- Ending on input ---------------------------------------------------------------

struct MoveCase {
    // One move from a start at (500, 400); sensitivity is the number as written in the settings
    // file, before it is capped.
    const char* name;
    std::int32_t sensitivity, x, y;
    bool closes;
};
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MouseTolerance : public Saver, public testing::WithParamInterface<MoveCase> {};

TEST_P(MouseTolerance, ClosesOnlyOutsideTheSquare) {
    const std::string sensitivity = std::to_string(GetParam().sensitivity);
    Start({1024, 768}, SettingsWith({{"MOUSE SETTINGS", "Sensitivity", sensitivity}}), {500, 400});
    Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(GetParam().x, GetParam().y));
    EXPECT_EQ((*app)->Terminated(), GetParam().closes);
}

// The two axes are judged apart, so with 5 the corner (505, 395) is inside although it is more
// than 5 away in a straight line. 500 is capped at 200: 700 is inside and 701 outside. With a
// negative tolerance even a distance of 0 is too much. INT32_MIN has to give the same result,
// although 500 - INT32_MIN does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseTolerance,
    testing::Values(
        MoveCase{"S5Corner", 5, 505, 395, false}, MoveCase{"S5OtherCorner", 5, 495, 405, false},
        MoveCase{"S5RightOut", 5, 506, 400, true}, MoveCase{"S5UpOut", 5, 500, 394, true},
        MoveCase{"S5LeftOut", 5, 494, 400, true}, MoveCase{"S5DownOut", 5, 500, 406, true},
        MoveCase{"S0AtStart", 0, 500, 400, false}, MoveCase{"S0OneRight", 0, 501, 400, true},
        MoveCase{"S0OneUp", 0, 500, 399, true}, MoveCase{"SNegativeAtStart", -1, 500, 400, true},
        MoveCase{"SMostNegative", INT32_MIN, 500, 400, true},
        MoveCase{"S200Edge", 500, 700, 200, false}, MoveCase{"S200Beyond", 500, 701, 400, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(Saver, PrimaryScreenAwayFromThePlatformsOriginCountsFromItsOwnCorner) {
    // The right-hand monitor of two is the primary one: the window covers it, and
    // the pointer's start and the window's mouse reports are counted from its corner.
    screenOrigin = {800, 0};
    // The platform reports the pointer at 1100, which is 1100 - 800 = 300 on the saver's own
    // screen. Were the start kept as 1100, the first move to 310 would already end the saver.
    Start({800, 600}, SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "50"}}), {1100, 200});
    const fw::HeadlessWindow& window = *app->backend.windows.front();
    EXPECT_EQ(window.origin, (fw::Point{800, 0}));
    EXPECT_EQ(window.client, (fw::Size{800, 600}));
    EXPECT_EQ(SaverState.StartCursorX, 300);
    EXPECT_EQ(SaverState.StartCursorY, 200);
    EXPECT_EQ(PictureRect(), fw::Bounds(400 - 345, 300 - 86, 691, 173));
    // Offsets of 10, and of 50 on both axes, stay within the tolerance; 351 below is 51 away and
    // ends the saver.
    for (const fw::Point p : {fw::Point{310, 200}, fw::Point{250, 250}, fw::Point{350, 150}}) {
        Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(p.X, p.Y));
        ASSERT_FALSE((*app)->Terminated()) << p.X << "," << p.Y;
    }
    Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(351, 200));
    EXPECT_TRUE((*app)->Terminated());
}

TEST_F(Saver, MovesAddUpFromTheStartPosition) {
    Start({1024, 768}, SettingsWith({{"MOUSE SETTINGS", "Sensitivity", "3"}}), {100, 100});
    // The moves are one pixel apart, far less than the tolerance of 3. The saver ends at 104
    // because the distance is taken from the start at 100, not from the previous move.
    for (std::int32_t x = 101; x <= 103; ++x) {
        Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(x, 100));
        ASSERT_FALSE((*app)->Terminated()) << x;
    }
    Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(104, 100));
    EXPECT_TRUE((*app)->Terminated());
}

TEST_F(Saver, WithTrackingOffNoMoveEndsItButACharacterDoes) {
    const std::string ini = SettingsWith({{"MOUSE SETTINGS", "Track", "0"}});
    Start({1024, 768}, ini);
    Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(0, 0));
    // The two opposite corners are as far as the pointer can go on this screen, well beyond the
    // default tolerance of 1.
    Main->Perform(fw::WM_MOUSEMOVE, 0, fw::MakePointParam(1023, 767));
    EXPECT_FALSE((*app)->Terminated());
    Main->Perform(fw::WM_CHAR, 'a');
    EXPECT_TRUE((*app)->Terminated());
    EXPECT_EQ(testutil::ReadFile(Path()), ini); // nothing written on the way out
}

// Windows' convention: a saver ends when another program is made the active one,
// since the keys would go there, unseen under the saver.
TEST_F(Saver, AnotherProgramMadeActiveEndsItAsAKeyWould) {
    Start({1024, 768});
    // A wParam of 1 says that this application is being activated, 0 that it is being deactivated;
    // the saver has to ignore the first.
    Main->Perform(fw::WM_ACTIVATEAPP, 1);
    EXPECT_FALSE((*app)->Terminated());
    Main->Perform(fw::WM_ACTIVATEAPP, 0);
    EXPECT_TRUE((*app)->Terminated());
    EXPECT_EQ(testutil::ReadFile(Path()), kDefaultSettings);
}

struct KeyCase {
    const char* name;
    fw::KeyKind key;
    const char* text; // as the platform reports it
    bool character;
    char ch = 0; // the character, when there is one
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyText : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyText, YieldsACharacterAsOnWindows) {
    char ch = 0;
    EXPECT_EQ(fw::KeyCharacter(GetParam().key, GetParam().text, ch), GetParam().character);
    // Without a character the content of ch is left unchecked, so callers should go by the return
    // value.
    if (GetParam().character) {
        EXPECT_EQ(ch, GetParam().ch);
    }
}

constexpr fw::KeyKind kOther = fw::KeyKind::Other, kTab = fw::KeyKind::Tab;

// The letter é arrives as two UTF-8 bytes and yields the first, 0xC3. Delete arrives as the byte
// 0x7F but counts as no character, unlike Escape and Backspace, which are control codes too.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyText,
    testing::Values(
        KeyCase{"Letter", kOther, "a", true, 'a'}, KeyCase{"ShiftedLetter", kOther, "A", true, 'A'},
        KeyCase{"Digit", kOther, "7", true, '7'}, KeyCase{"ShiftedDigit", kOther, "&", true, '&'},
        KeyCase{"Space", kOther, " ", true, ' '}, KeyCase{"Enter", kOther, "\r", true, '\r'},
        KeyCase{"Escape", kOther, "\x1b", true, '\x1b'},
        KeyCase{"Backspace", kOther, "\b", true, '\b'}, KeyCase{"Tab", kTab, "\t", true, '\t'},
        // Shift+Tab: X11 reports no text for it, Windows a tab.
        KeyCase{"ShiftTab", kTab, "", true, '\t'}, KeyCase{"CtrlC", kOther, "\x03", true, '\x03'},
        KeyCase{"Accented", kOther, "\xC3\xA9", true, '\xC3'},
        KeyCase{"Delete", kOther, "\x7f", false}, KeyCase{"ShiftAlone", kOther, "", false}),
    [](const auto& info) { return info.param.name; });

// --- The generator ------------------------------------------------------------------

TEST(SaverRandom, EqualSeedsGiveEqualSequencesInRange) {
    std::vector<std::int32_t> a, b;
    SeedSaverRandom(12345);
    for (int i = 0; i < 100; ++i)
        a.push_back(NextSaverRandom());
    SeedSaverRandom(12345);
    for (int i = 0; i < 100; ++i)
        b.push_back(NextSaverRandom());
    EXPECT_EQ(a, b);
    SeedSaverRandom(12346);
    // Even neighbouring seeds must differ from the first number on, since a form's early draws
    // come straight after seeding.
    EXPECT_NE(NextSaverRandom(), a[0]);
    for (std::int32_t v : a)
        EXPECT_GE(v, 0);
}

TEST(SaverRandom, RandomBelowCoversItsRangeEvenly) {
    SeedSaverRandom(7);
    int counts[4] = {};
    // 10000 hits are expected for each number. The allowance of 400 is over four standard
    // deviations (about 87), and with the fixed seed the counts are the same on every run.
    for (int i = 0; i < 40000; ++i)
        ++counts[RandomBelow(4)];
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 400);
    for (int i = 0; i < 1000; ++i) {
        // A negative limit works by its magnitude, so -5 gives 0 to 4. The caption wider than the
        // screen relies on this.
        const std::int32_t v = RandomBelow(-5);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
    }
    // The magnitude of INT32_MIN, 2^31, does not fit in an int32_t, so this limit cannot simply be
    // negated. What is required here is that the result is not negative.
    const std::int32_t v = RandomBelow(INT32_MIN);
    EXPECT_GE(v, 0);
}

// The caption test for a screen of the text's own height counts on this: a range of 0 must not use
// up a number, or the draws after it would shift.
TEST(SaverRandom, RandomBelowZeroDrawsNothing) {
    SeedSaverRandom(99);
    const auto state = SaverRandom.State;
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(SaverRandom.State, state);
}

TEST(SaverRandom, TopBitsAreUniform) {
    // The high bit of 31 is set about half the time: the values fill the whole range.
    SeedSaverRandom(3);
    int high = 0;
    // 2^30 is the middle of a range that ends below 2^31, so about half of 20000 should reach it.
    // A generator with 15-bit results would count none.
    for (int i = 0; i < 20000; ++i)
        high += NextSaverRandom() >= (1 << 30);
    EXPECT_NEAR(high, 10000, 400);
}

// The two platforms' functions do the same but take their arguments in opposite order. Both write
// to the caller's tm, so two results can be held side by side.
std::tm UtcOf(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    gmtime_s(&out, &t);
#else
    gmtime_r(&t, &out);
#endif
    return out;
}

TEST(SaverRandom, TimeOfDaySeedIsMillisecondsSinceMidnightUtc) {
    // The clock is read on both sides of the seed because a second may begin in between; the seed
    // may then belong to either reading. Working with UTC hours also covers midnight, where the
    // count starts again at 0.
    const std::time_t before = std::time(nullptr);
    const std::uint32_t seed = TimeOfDaySeed();
    const std::time_t after = std::time(nullptr);
    const std::tm a = UtcOf(before), b = UtcOf(after);
    const auto secondOf = [](const std::tm& t) {
        return static_cast<std::uint32_t>((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec);
    };
    EXPECT_LT(seed, 86'400'000u);
    // Drops the milliseconds to compare whole seconds: 01:02:03.456 is the seed 3,723,456 and the
    // second 3723.
    const std::uint32_t s = seed / 1000;
    EXPECT_TRUE(s == secondOf(a) || s == secondOf(b)) << seed;
}

} // namespace
