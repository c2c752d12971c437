// The settings dialog on a desktop that asks for a scale factor: every place,
// size and font is the design's times the factor, laid out from the design
// whatever factor came before; the saver and the preview stay in the screen's
// own pixels.
#include "dialog_fixture.h"
#include "framework/forms/button.h"
#include "framework/forms/label.h"
#include "preview/preview.h"
#include "saver_fixture.h"

#include <array>
#include <functional>
#include <map>

namespace {

using dialog_test::Dialog;
using fw::Rect;

// Every control of a form, by name.
std::map<std::string, fw::Control*> ControlsOf(fw::Control& form) {
    std::map<std::string, fw::Control*> all;
    const std::function<void(fw::Control&)> visit = [&](fw::Control& parent) {
        for (fw::Control* c : parent.Controls()) {
            all[c->Name()] = c;
            visit(*c);
        }
    };
    visit(form);
    return all;
}

// What the layout of a dialog is: each control's rectangle in its parent and
// in the form, its font's height and its caption's width in that font.
struct Placed {
    Rect bounds, inForm;
    std::int32_t fontHeight = 0;
    bool label = false;
    std::int32_t textWidth = 0; // a label's
};

class ScaledDialog : public Dialog {
protected:
    void OpenAt(fw::Scale s) {
        Open();
        if (!s.IsOne()) Sets->NativeScaleChanged(fw::HeadlessBackend::Key(), s);
    }
    // The dialog as it opens on a desktop that asks for this scale from the start.
    void OpenFresh(fw::Scale s) {
        Sets = nullptr;
        app = std::make_unique<testutil::TestApp>(dir / "brindlemoor",
                                                  std::vector<std::string>{"/c"});
        testutil::WriteFile(Path(), std::string(testutil::kDefaultSettings));
        app->backend.scale = s;
        (*app)->CreateForm(Sets);
        Sets->Show();
        (*app)->Loop().ProcessPending();
    }
    std::map<std::string, Placed> Layout() {
        std::map<std::string, Placed> layout;
        for (const auto& [name, c] : ControlsOf(*Sets)) {
            Placed p{c->BoundsRect(), c->FormRect()};
            if (const auto* l = dynamic_cast<const fw::Label*>(c)) {
                p.fontHeight = l->Font().Height;
                p.label = true;
                p.textWidth = app->backend.MeasureText(l->Font(), l->Caption()).Width;
            } else if (const auto* w = dynamic_cast<const fw::WinControl*>(c)) {
                p.fontHeight = w->Font().Height;
            }
            layout[name] = p;
        }
        return layout;
    }
    fw::HeadlessWindow& Window() { return *app->backend.windows.front(); }
    fw::HeadlessControl& NativeOf(const fw::Control* c) {
        return *static_cast<fw::HeadlessControl*>(static_cast<const fw::WinControl*>(c)->Native());
    }
};

struct ScaleCase {
    const char* name;
    fw::Scale scale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogAtScale : public ScaledDialog, public testing::WithParamInterface<ScaleCase> {};

TEST_P(DialogAtScale, IsTheDesignTimesTheFactor) {
    const fw::Scale s = GetParam().scale;
    OpenFresh({1, 1});
    const auto design = Layout();
    OpenFresh(s);
    EXPECT_EQ(Sets->CurrentScale(), s);
    EXPECT_EQ(Sets->ClientWidth(), s.Of(373));
    EXPECT_EQ(Sets->ClientHeight(), s.Of(252));
    EXPECT_EQ(Window().client, (fw::Size{s.Of(373), s.Of(252)}));
    // Centred on the screen at its new size.
    EXPECT_EQ(Window().origin, (fw::Point{(1024 - s.Of(373)) / 2, (768 - s.Of(252)) / 2}));
    const auto scaled = Layout();
    ASSERT_EQ(scaled.size(), design.size());
    for (const auto& [name, d] : design) {
        SCOPED_TRACE(name);
        const Placed& p = scaled.at(name);
        const fw::Control* c = ControlsOf(*Sets).at(name);
        EXPECT_EQ(p.fontHeight, s.Of(d.fontHeight));
        if (p.label) {
            // A label takes its text's size in the scaled font, from its design
            // left (its right, when its text is aligned right): never clipped.
            EXPECT_EQ(p.bounds.Top, s.Of(d.bounds.Top));
            if (static_cast<const fw::Label*>(c)->Alignment == fw::Alignment::taRightJustify)
                EXPECT_EQ(p.bounds.Right, s.Of(d.bounds.Right));
            else
                EXPECT_EQ(p.bounds.Left, s.Of(d.bounds.Left));
            EXPECT_EQ(p.bounds.Width(), p.textWidth);
        } else {
            EXPECT_EQ(p.bounds, s.Of(d.bounds));
            // The platform's window of the control is told the same.
            EXPECT_EQ(NativeOf(c).bounds, p.bounds);
            EXPECT_EQ(NativeOf(c).fontHeight, p.fontHeight);
        }
        // Within a pixel of the design's place on the form times the factor.
        const bool fromRight = name == "VerLbl";
        EXPECT_NEAR(fromRight ? p.inForm.Right : p.inForm.Left,
                    (fromRight ? d.inForm.Right : d.inForm.Left) * s.Num / double(s.Den), 1.0);
        EXPECT_NEAR(p.inForm.Top, d.inForm.Top * s.Num / double(s.Den), 1.0);
    }
}

// Every edge of every control stands where it stood against every other's:
// left of, on, or right of it.
TEST_P(DialogAtScale, KeepsEveryControlInItsPlaceAgainstTheOthers) {
    const fw::Scale s = GetParam().scale;
    OpenFresh({1, 1});
    const auto design = Layout();
    OpenFresh(s);
    const auto scaled = Layout();
    const auto edges = [](const Rect& r) {
        return std::array<std::int32_t, 4>{r.Left, r.Right, r.Top, r.Bottom};
    };
    const auto order = [](std::int32_t a, std::int32_t b) { return (a > b) - (a < b); };
    for (const auto& [a, da] : design)
        for (const auto& [b, db] : design) {
            const auto ea = edges(da.inForm), eb = edges(db.inForm);
            const auto sa = edges(scaled.at(a).inForm), sb = edges(scaled.at(b).inForm);
            // Left and right edges against each other, top and bottom likewise. A
            // label's edges other than the one it is laid out from follow its text.
            const auto fixed = [](const Placed& p, const std::string& name, int edge) {
                if (!p.label) return true;
                if (edge == 2) return true;
                return name == "VerLbl" ? edge == 1 : edge == 0;
            };
            for (int i = 0; i < 4; ++i)
                for (int j = (i / 2) * 2; j < (i / 2) * 2 + 2; ++j) {
                    if (!fixed(da, a, i) || !fixed(db, b, j)) continue;
                    EXPECT_EQ(order(sa[i], sb[j]), order(ea[i], eb[j]))
                        << a << " edge " << i << " against " << b << " edge " << j;
                }
        }
}

TEST_P(DialogAtScale, MovedToAMonitorOfAnotherScaleIsLaidOutFromTheDesign) {
    const fw::Scale s = GetParam().scale;
    OpenFresh(s);
    const auto fresh = Layout();
    // Through two other scales and back: no rounding of one step carries into the next.
    OpenFresh({1, 1});
    for (const fw::Scale step : {fw::Scale{7, 4}, fw::Scale{5, 4}, s})
        Sets->NativeScaleChanged(fw::HeadlessBackend::Key(), step);
    const auto moved = Layout();
    for (const auto& [name, p] : fresh) {
        SCOPED_TRACE(name);
        EXPECT_EQ(moved.at(name).bounds, p.bounds);
        EXPECT_EQ(moved.at(name).fontHeight, p.fontHeight);
    }
    EXPECT_EQ(Window().client, (fw::Size{s.Of(373), s.Of(252)}));
}

TEST_P(DialogAtScale, ButtonsWorkAtTheirScaledPlaces) {
    OpenFresh(GetParam().scale);
    Sets->MouseSens->SetValue(42);
    Sets->closebutton->UserClicked();
    EXPECT_TRUE(Closed());
    EXPECT_NE(testutil::ReadFile(Path()).find("Sensitivity=42"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Factors, DialogAtScale,
                         testing::Values(ScaleCase{"P100", {96, 96}}, ScaleCase{"P125", {120, 96}},
                                         ScaleCase{"P150", {144, 96}}, ScaleCase{"P175", {7, 4}},
                                         ScaleCase{"P200", {192, 96}}, ScaleCase{"P300", {3, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaledDialog, ControlsThatTouchAtDesignSizeTouchAtEveryScale) {
    // Two buttons edge to edge, and a box right under them: at odd factors a
    // scaled size, rounded alone, would open a gap or overlap.
    testutil::TestApp testApp(dir / "brindlemoor", {"/c"});
    fw::Form form(*testApp);
    auto* a = form.Make<fw::Button>("A");
    a->SetParent(&form);
    a->SetBounds(10, 10, 75, 25);
    auto* b = form.Make<fw::Button>("B");
    b->SetParent(&form);
    b->SetBounds(85, 10, 75, 25);
    auto* c = form.Make<fw::Button>("C");
    c->SetParent(&form);
    c->SetBounds(10, 35, 151, 23);
    for (std::int32_t percent = 100; percent <= 300; ++percent) {
        SCOPED_TRACE(percent);
        form.ChangeScale({percent, 100});
        EXPECT_EQ(a->BoundsRect().Right, b->BoundsRect().Left);
        EXPECT_EQ(a->BoundsRect().Bottom, c->BoundsRect().Top);
        EXPECT_EQ(b->BoundsRect().Bottom, c->BoundsRect().Top);
    }
}

TEST_F(ScaledDialog, OpensAtTheScaleOfThePrimaryMonitorWhereItIsCentred) {
    Sets = nullptr;
    app = std::make_unique<testutil::TestApp>(dir / "brindlemoor", std::vector<std::string>{"/c"});
    app->backend.otherMonitors = {{1024, 0, 2048, 768}};
    app->backend.scales = {{{1024, 0, 2048, 768}, {1, 1}}, {{0, 0, 1024, 768}, {2, 1}}};
    (*app)->CreateForm(Sets);
    Sets->Show();
    EXPECT_EQ(Sets->CurrentScale(), (fw::Scale{2, 1}));
    EXPECT_EQ(Sets->ClientWidth(), 746);
}

TEST(UnscaledForms, SaverStaysInTheScreensOwnPixels) {
    testutil::TempDir dir;
    SaverState = TSaverState{};
    Main = nullptr;
    testutil::TestApp app(dir / "brindlemoor", {"/s"});
    testutil::WriteFile(SettingsFile(app->ExeName()), std::string(testutil::kDefaultSettings));
    app.backend.scale = {2, 1};
    saver_test::ShowSaverForm(app);
    EXPECT_EQ(Main->ClientWidth(), 1024);
    EXPECT_EQ(Main->ClientHeight(), 768);
    EXPECT_EQ(Main->Image2->Width(), 691);
    EXPECT_EQ(Main->Image2->Height(), 173);
    EXPECT_EQ(Main->Image2->Left(), 512 - 345);
    EXPECT_EQ(Main->Image1->Width(), 693);
}

TEST(UnscaledForms, PreviewKeepsItsDesignSize) {
    testutil::TempDir dir;
    Prev = nullptr;
    testutil::TestApp app(dir / "brindlemoor", {"/p"});
    app.backend.scale = {2, 1};
    app->CreateForm(Prev);
    Prev->Show();
    EXPECT_EQ(Prev->ClientWidth(), 152);
    EXPECT_EQ(Prev->ClientHeight(), 112);
}

} // namespace
