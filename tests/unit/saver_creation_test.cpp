// The saver's creation handler and the logo's drawing, beyond what
// saver_test.cpp covers: the generator's seed, the window brought to the front,
// a failure that stops the creation, the logo's steps and its off-phase copy.
#include "framework/forms/label.h"
#include "framework/forms/timer.h"
#include "saver/saverrandom.h"
#include "saver_fixture.h"

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace {

using saver_test::Saver;

TEST_F(Saver, CreationSeedsTheGeneratorWithTheTimeOfDayAndBringsTheWindowToTheFront) {
    SaverRandom.State = 12345; // wherever the generator stood
    const std::uint32_t before = TimeOfDaySeed();
    Start({1024, 768});
    const std::uint32_t after = TimeOfDaySeed();
    const auto state = SaverRandom.State;
    bool seeded = false;
    for (std::uint32_t s = before; !seeded; s = (s + 1) % 86'400'000) {
        SeedSaverRandom(s);
        seeded = SaverRandom.State == state;
        if (s == after) break;
    }
    EXPECT_TRUE(seeded) << "no seed between " << before << " and " << after;
    EXPECT_TRUE(app->backend.windows.front()->broughtToFront);
}

// The program's resources with one of them taken out or replaced.
struct ResourceSet {
    ResourceSet(const char* name, std::vector<std::uint8_t> replacement) : data(replacement) {
        for (const fw::ResourceEntry& e : EmbeddedResources()) {
            if (std::string_view(e.Name) != name)
                entries.push_back(e);
            else if (!data.empty())
                entries.push_back({e.Name, data});
        }
    }
    std::vector<std::uint8_t> data;
    std::vector<fw::ResourceEntry> entries;
};

// The photograph's layout data with its JPEG cut short halfway through the
// picture's data: its header reads, its pixels do not.
std::vector<std::uint8_t> PhotographCutShort() {
    const auto whole = fw::Resources(EmbeddedResources()).Find("TMAIN.Image3");
    std::vector<std::uint8_t> data(whole.begin(), whole.end());
    const std::size_t body = 1u + data[0] + 4u;
    std::size_t scan = body;
    while (!(data[scan] == 0xFF && data[scan + 1] == 0xDA))
        ++scan;
    data.resize(scan + (data.size() - scan) / 2);
    const auto count = static_cast<std::uint32_t>(data.size() - body);
    for (int i = 0; i < 4; ++i)
        data[body - 4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
    return data;
}

struct FailureCase {
    const char* name;
    const char* resource;                   // taken out, or replaced by what comes next
    std::vector<std::uint8_t> (*replace)(); // nullptr: taken out
    std::string message;
    bool settingsRead; // the failure comes after the settings were read
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SaverCreationFailure : public Saver, public testing::WithParamInterface<FailureCase> {};

TEST_P(SaverCreationFailure, IsShownAndStopsTheStepsAfterIt) {
    const auto& c = GetParam();
    const ResourceSet set(c.resource, c.replace ? c.replace() : std::vector<std::uint8_t>{});
    resources = fw::Resources(set.entries);
    // No caption, were the settings read.
    Start({1024, 768}, testutil::SettingsWith({{"BRINDLEMOOR TEXT", "Show", "0"}}));
    ASSERT_EQ(app->box.shown.size(), 1u);
    EXPECT_EQ(app->box.shown[0].Caption, "Brindlemoor");
    EXPECT_EQ(app->box.shown[0].Text, c.message);
    EXPECT_TRUE(app->backend.cursorHidden); // the step before the failure
    EXPECT_EQ(SaverState.TrackMouse, c.settingsRead);
    EXPECT_EQ(SaverState.ShowPicture, c.settingsRead);
    EXPECT_TRUE(Main->Label1->Visible()); // the caption's step never came
    EXPECT_FALSE(app->backend.windows.front()->broughtToFront);
    EXPECT_TRUE(Main->Shown()); // the creation goes on without the handler
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaverCreationFailure,
    testing::Values(FailureCase{"LogoMissing", "TEXTY", nullptr, "Resource TEXTY not found.",
                                false},
                    FailureCase{"PhotographCutShort", "TMAIN.Image3", PhotographCutShort,
                                "JPEG error #" + std::to_string(JERR_INPUT_EOF) + ".", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The logo's steps ---------------------------------------------------------------

struct StepCase {
    const char* name;
    bool right, down;
    std::int32_t left, top; // after one step from (100, 100)
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class LogoStep : public Saver, public testing::WithParamInterface<StepCase> {};

TEST_P(LogoStep, IsThreeRightOrTwoLeftAndTwoDownOrOneUp) {
    Start({1024, 768});
    SaverState.LogoLeft = SaverState.LogoTop = 100;
    SaverState.LogoMovingRight = GetParam().right;
    SaverState.LogoMovingDown = GetParam().down;
    Main->Timer1Timer(Main);
    EXPECT_EQ(SaverState.LogoLeft, GetParam().left);
    EXPECT_EQ(SaverState.LogoTop, GetParam().top);
    EXPECT_EQ(Main->Image1->Left(), GetParam().left);
    EXPECT_EQ(Main->Image1->Top(), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Table, LogoStep,
                         testing::Values(StepCase{"RightDown", true, true, 103, 102},
                                         StepCase{"RightUp", true, false, 103, 99},
                                         StepCase{"LeftDown", false, true, 98, 102},
                                         StepCase{"LeftUp", false, false, 98, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the picture is off the logo is copied as it is, whichever operation the
// last phase change drew for the next on phase.
class LogoInTheOffPhase : public Saver, public testing::WithParamInterface<fw::CopyMode> {};

TEST_P(LogoInTheOffPhase, IsCopiedAsItIs) {
    Start({1024, 768});
    Main->Label1->SetVisible(false);
    Loop().ProcessPending();
    SaverState.PictureOn = false;
    SaverState.PictureCopyMode = GetParam();
    Main->Timer1Timer(Main);
    EXPECT_EQ(Main->Canvas().CopyMode, fw::SRCCOPY);
    for (std::int32_t y = 0; y < 106; ++y)
        for (std::int32_t x = 0; x < 693; ++x)
            ASSERT_EQ(Screen().Pixel(x + 3, y + 2), Logo().Pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Modes, LogoInTheOffPhase,
                         testing::Values(fw::SRCINVERT, fw::SRCAND, fw::NOTSRCERASE),
                         [](const auto& info) {
                             return std::string(info.param == fw::SRCINVERT ? "SRCINVERT"
                                                : info.param == fw::SRCAND  ? "SRCAND"
                                                                            : "NOTSRCERASE");
                         });

} // namespace
