/*
 * Runs a black full-screen form on which a logo bounces, a picture comes and goes and a caption
 * jumps about, each on its own timer. The positions, flags and screen size that the timers work
 * with are in the global SaverState. CaptureStartState has to fill in the screen size and the
 * pointer's start before a full-screen form uses them. The constructor sets up the handlers,
 * FormCreate loads the images and settings, and Timer1Timer then does the drawing of logo and
 * picture. Inside a host's window the size comes from that window, and the handlers that close the
 * form on input are left out.
 */
#include "saver/mainform.h"

#include "framework/forms/application.h"
#include "framework/forms/image.h"
#include "framework/forms/label.h"
#include "framework/forms/timer.h"
#include "saver/saverrandom.h"
#include "settingsfile/settingsfile.h"

#include <algorithm>

TSaverState SaverState;
TMain* Main = nullptr;

// The pointer's place now is what FormMouseMove measures against later. For a hosted form,
// FormResize replaces the screen size with that of the client area.
void CaptureStartState(fw::Application& app) {
    const fw::Point at = app.Mouse().CursorPos();
    SaverState.StartCursorX = at.X;
    SaverState.StartCursorY = at.Y;
    SaverState.ScreenHeight = app.Screen().Height();
    SaverState.ScreenWidth = app.Screen().Width();
}

namespace {

// The image stays hidden because Timer1Timer paints its pixels onto the form's canvas; the control
// serves as a store for the picture, its place and its size.
fw::Image* HiddenImage(TMain& form, const char* name, std::int32_t left, std::int32_t top,
                       std::int32_t w, std::int32_t h) {
    auto* image = form.Make<fw::Image>(name);
    image->SetParent(&form);
    image->SetVisible(false);
    image->SetBounds(left, top, w, h);
    image->SetAutoSize(true);
    return image;
}

fw::Timer* MakeTimer(TMain& form, const char* name, std::uint32_t interval,
                     void (TMain::*handler)(fw::Component*)) {
    auto* timer = form.Make<fw::Timer>(name);
    timer->SetInterval(interval);
    // The handler gets its timer as the sender. The lambda holds the form by reference, so the
    // timer must not fire once the form is gone.
    timer->SetOnTimer([&form, handler, timer] { (form.*handler)(timer); });
    return timer;
}

} // namespace

TMain::TMain(fw::Application& app) : fw::Form(app, "Main") {
    Caption = "Main";
    Border = fw::BorderStyle::bsNone;
    BorderIcons = 0;
    Style = fw::FormStyle::fsStayOnTop;
    State = fw::WindowState::wsMaximized;
    BlankOtherMonitors = true;
    SetColor(fw::clBlack);
    SetDesignClientSize(723, 473);

    Image1 = HiddenImage(*this, "Image1", 40, 0, 693, 106);
    Timer1 = MakeTimer(*this, "Timer1", 25, &TMain::Timer1Timer);
    Image2 = HiddenImage(*this, "Image2", 0, 120, 691, 173);
    Timer2 = MakeTimer(*this, "Timer2", 10000, &TMain::Timer2Timer);
    // Holds the picture from the resources; FormCreate copies it into Image2 only if the settings
    // ask for the picture.
    Image3 = HiddenImage(*this, "Image3", 10, 290, 691, 173);
    Image3->Picture().LoadFromData(app.Resources().Find("TMAIN.Image3"));

    Label1 = Make<fw::Label>("Label1");
    Label1->SetParent(this);
    Label1->SetBounds(16, 10, 670, 109);
    Label1->SetAnchors(fw::akTop | fw::akRight);
    Label1->Transparent = true;
    Label1->SetFont({.Name = "Times New Roman", .Height = -96, .Bold = true, .Color = fw::clWhite});
    Label1->SetCaption("Brindlemoor");
    Timer3 = MakeTimer(*this, "Timer3", 1000, &TMain::Timer3Timer);

    OnCreate = [this](fw::Component* s) { FormCreate(s); };
    OnShow = [this](fw::Component* s) { FormShow(s); };
    // A hosted form leaves the constructor here, before the key, mouse and activation handlers are
    // set, so none of those can close it.
    if (const std::uint64_t host = app.HostOfSaver().Window) {
        MoveIntoHost(host);
        return;
    }
    OnKeyPress = [this](fw::Component* s, char& k) { FormKeyPress(s, k); };
    WindowProc = [this](fw::Message& m) { SaverWndProc(m); };
    OnMouseMove = [this](fw::Component* s, std::uint32_t sh, std::int32_t x, std::int32_t y) {
        FormMouseMove(s, sh, x, y);
    };
}

void TMain::MoveIntoHost(std::uint64_t host) {
    // The window is made later, inside the host's; until then only its size is set.
    SetParentWindow(host);
    if (const auto r = App().GetBackend().ForeignWindowRect(host))
        SetDesignClientSize(r->Width(), r->Height());
    OnResize = [this](fw::Component* s) { FormResize(s); };
    // Called once by hand so that SaverState holds the form's own size, not the whole screen's,
    // before a first resize is reported.
    FormResize(this);
}

void TMain::FormCreate(fw::Component*) {
    SeedSaverRandom(TimeOfDaySeed());
    // Inside a host the pointer and the stacking are the host's business.
    if (!Hosted()) App().Screen().SetCursor(fw::crNone);
    Image1->Picture().Bitmap().LoadFromResourceName(App().Resources(), "TEXTY");
    // Has to come before the lines below, which test the ShowPicture and ShowText flags it sets.
    ReadSettings();
    if (SaverState.ShowPicture) Image2->Picture().Bitmap().Assign(*Image3->Picture().GetGraphic());
    Label1->SetVisible(SaverState.ShowText);
    if (!Hosted()) App().BringToFront();
}

void TMain::ReadSettings() {
    const SettingsValues v =
        Hosted() ? LoadSettingsReadOnly(App().ExeName()) : LoadSettings(App().ExeName());
    // The flags are only raised here, never cleared. Track and LogoShow count only when exactly 1,
    // PictureShow and TextShow from 1 up: a 2 shows the picture but not the logo.
    if (v.Track == 1) SaverState.TrackMouse = true;
    SaverState.MouseSensitivity = std::min(v.Sensitivity, 200);
    if (v.LogoShow == 1) SaverState.ShowLogo = true;
    logoHidden_ = !SaverState.ShowLogo;
    // A setting goes into an interval bit for bit: -1 is 4294967295 ms, not a fast timer.
    Timer1->SetInterval(static_cast<std::uint32_t>(v.LogoSpeed));
    if (v.PictureShow >= 1) SaverState.ShowPicture = true;
    Timer2->SetInterval(static_cast<std::uint32_t>(v.PictureSpeed));
    // The floor is applied to the interval after its conversion: 500 becomes 1000, while a setting
    // of -1 is already huge and stays so. Timer3 below has a floor of 200 in the same way.
    if (Timer2->Interval() < 1000) Timer2->SetInterval(1000);
    if (v.TextShow >= 1) SaverState.ShowText = true;
    Timer3->SetInterval(static_cast<std::uint32_t>(v.TextSpeed));
    if (Timer3->Interval() < 200) Timer3->SetInterval(200);
}

void TMain::FormShow(fw::Component*) {
    // Centres the place where Timer1Timer paints the picture. Each half is rounded down by itself:
    // 691 wide on a screen of 1920 gives 960 - 345 = 615.
    Image2->SetLeft(SaverState.ScreenWidth / 2 - Image2->Width() / 2);
    Image2->SetTop(SaverState.ScreenHeight / 2 - Image2->Height() / 2);
}

void TMain::FormResize(fw::Component*) {
    // The host's window is the saver's screen, at whatever size the host gives
    // it now: the bounce, the caption's jumps and the picture's centre follow.
    SaverState.ScreenWidth = ClientWidth();
    SaverState.ScreenHeight = ClientHeight();
    FormShow(this);
    KeepLogoInside();
}

void TMain::KeepLogoInside() {
    // A logo left beyond a window that shrank would take many steps to come back.
    TSaverState& s = SaverState;
    // The lower bound is applied last, so a logo larger than the window sits at 0: 693 wide in a
    // window of 152, the limit is -541 and the result 0.
    s.LogoLeft = std::max(0, std::min(s.LogoLeft, s.ScreenWidth - Image1->Width()));
    s.LogoTop = std::max(0, std::min(s.LogoTop, s.ScreenHeight - Image1->Height()));
    Image1->SetLeft(s.LogoLeft);
    Image1->SetTop(s.LogoTop);
}

// One step of the animation: clear the logo's old place, move it, repaint the picture, draw the
// logo on top, then choose the directions for the next step. The clearing has to come before the
// move, while SaverState still holds the old place.
void TMain::Timer1Timer(fw::Component*) {
    TSaverState& s = SaverState;
    fw::Canvas& canvas = Canvas();
    const std::int32_t w = Image1->Width(), h = Image1->Height();
    // Set again at each step, since the last one may have left another mode behind; the picture
    // itself is copied plainly.
    canvas.CopyMode = fw::SRCCOPY;
    // With the logo's Show setting off the logo keeps its course unseen. (Without
    // the settings, as when the file could not be written, it shows.)
    if (!logoHidden_) canvas.FillRect({s.LogoLeft, s.LogoTop, s.LogoLeft + w, s.LogoTop + h});

    // The speeds differ by direction: from left 100, top 50, a step down and right leads to 103,
    // 52 and one up and left to 98, 49.
    Image1->SetTop(s.LogoMovingDown ? s.LogoTop + 2 : s.LogoTop - 1);
    s.LogoTop = Image1->Top();
    Image1->SetLeft(s.LogoMovingRight ? s.LogoLeft + 3 : s.LogoLeft - 2);
    s.LogoLeft = Image1->Left();

    const fw::Rect picture{Image2->Left(), Image2->Top(), Image2->Left() + Image2->Width(),
                           Image2->Top() + Image2->Height()};
    // The picture is repainted at every step, which also mends what clearing the logo's old place
    // took out of it.
    if (s.PictureOn) {
        canvas.CopyRect(picture, Image2->Picture().Bitmap().Canvas(),
                        {0, 0, Image2->Width(), Image2->Height()});
        // Set after the picture is copied, so the random mode affects only how the logo is
        // combined with what lies under it. While the picture is off, the logo is copied plainly.
        canvas.CopyMode = s.PictureCopyMode;
    } else {
        canvas.FillRect(picture);
    }
    if (!logoHidden_) {
        canvas.CopyRect(
            {s.LogoLeft, s.LogoTop, s.LogoLeft + Image1->Width(), s.LogoTop + Image1->Height()},
            Image1->Picture().Bitmap().Canvas(), {0, 0, Image1->Width(), Image1->Height()});
    }

    // The edge is noticed only after the step, so the logo can go slightly past it: a right edge
    // at 1919 of 1920 moves to 1922 and then turns back. The tests for top and left come last and
    // win when a logo fills the whole screen.
    if (Image1->Top() + Image1->Height() >= s.ScreenHeight) s.LogoMovingDown = false;
    if (Image1->Left() + Image1->Width() >= s.ScreenWidth) s.LogoMovingRight = false;
    if (Image1->Top() <= 0) s.LogoMovingDown = true;
    if (Image1->Left() <= 0) s.LogoMovingRight = true;
}

void TMain::Timer2Timer(fw::Component*) {
    // Nothing is painted here: the change shows at the next Timer1Timer step. The mode is drawn at
    // each switch, but used only while the picture is on.
    SaverState.PictureOn = !SaverState.PictureOn;
    switch (RandomBelow(4)) {
    case 0:
        SaverState.PictureCopyMode = fw::NOTSRCERASE;
        break;
    case 1:
        SaverState.PictureCopyMode = fw::SRCAND;
        break;
    // Takes both remaining draws, 2 and 3, so this mode has two chances in four.
    default:
        SaverState.PictureCopyMode = fw::SRCINVERT;
        break;
    }
}

void TMain::Timer3Timer(fw::Component*) {
    // The size is changed first, so that the ranges below use the label's extent as it is
    // afterwards: 80 high on a screen of 1080, the top is drawn below 1000.
    Label1->SetFontSize(RandomBelow(74));
    Label1->SetTop(RandomBelow(SaverState.ScreenHeight - Label1->Height()));
    Label1->SetLeft(RandomBelow(SaverState.ScreenWidth - Label1->Width()));
}

void TMain::FormKeyPress(fw::Component*, char&) {
    Close();
}

// Another program made active is in front, covered by this topmost window: the
// keys typed "into the saver" would go to it unseen.
void TMain::SaverWndProc(fw::Message& Message) {
    if (Message.Msg == fw::WM_ACTIVATEAPP && Message.WParam == 0) {
        Close();
        return;
    }
    WndProc(Message);
}

void TMain::FormMouseMove(fw::Component*, std::uint32_t, std::int32_t X, std::int32_t Y) {
    const TSaverState& s = SaverState;
    if (!s.TrackMouse) return;
    // Wide arithmetic: a huge negative tolerance must not wrap around.
    const std::int64_t x = X, y = Y, S = s.MouseSensitivity;
    // Each axis is measured from the start point, not from the last move, so slow drifting adds
    // up. With a start of 500 and a tolerance of 10, 490 to 510 is let pass and 511 closes the
    // form. With a negative tolerance every reported move closes it.
    if (x + S < s.StartCursorX || x - S > s.StartCursorX || y + S < s.StartCursorY ||
        y - S > s.StartCursorY)
        Close();
}
