#pragma once

#include "framework/forms/form.h"
#include "framework/graphics/surface.h"

#include <cstdint>

namespace fw {
class Application;
class Image;
class Label;
class Timer;
} // namespace fw

// What every handler of the saver shares, for the whole run.
struct TSaverState {
    std::int32_t StartCursorX = 0;
    std::int32_t StartCursorY = 0;
    std::int32_t ScreenHeight = 0;
    std::int32_t ScreenWidth = 0;
    std::int32_t MouseSensitivity = 1;
    bool TrackMouse = false;
    bool ShowLogo = false;
    bool ShowPicture = false;
    bool ShowText = false;
    std::int32_t LogoTop = 0;
    std::int32_t LogoLeft = 0;
    bool LogoMovingRight = true;
    bool LogoMovingDown = true;
    bool PictureOn = true;
    fw::CopyMode PictureCopyMode = fw::SRCINVERT;
};

extern TSaverState SaverState;

// Records where the pointer is and how big the primary screen is, once, as the
// program starts, whatever it is started for.
void CaptureStartState(fw::Application& app);

// The full-screen saver: a black, borderless, topmost window over the primary
// screen, on which the logo bounces, the photograph blinks and the band's name
// jumps about, until a key or the mouse ends it.
//
// Started by a screen-saver host that handed it a window, it is a child of that
// window instead, of its size, and the window is its screen: the host owns the
// keys, the pointer and the end (a termination request, or the window gone),
// and the settings are only read.
class TMain : public fw::Form {
public:
    explicit TMain(fw::Application& app);

    fw::Image* Image1; // the logo; never shown itself, its bounds are the logo's place
    fw::Timer* Timer1; // moves and draws the logo, draws the photograph
    fw::Image* Image2; // the photograph as a bitmap, centred on the screen
    fw::Timer* Timer2; // switches the photograph on and off
    fw::Image* Image3; // the photograph as stored
    fw::Label* Label1; // the band's name
    fw::Timer* Timer3; // gives the name a new size and place

    void FormKeyPress(fw::Component* Sender, char& Key);
    void FormMouseMove(fw::Component* Sender, std::uint32_t Shift, std::int32_t X, std::int32_t Y);
    void FormCreate(fw::Component* Sender);
    void Timer1Timer(fw::Component* Sender);
    void Timer2Timer(fw::Component* Sender);
    void FormShow(fw::Component* Sender);
    void Timer3Timer(fw::Component* Sender);
    void FormResize(fw::Component* Sender);
    // The saver ends when the user is taken to another program, as a key ends it.
    void SaverWndProc(fw::Message& Message);

    // Inside a screen-saver host's window.
    bool Hosted() const { return ParentWindow() != 0; }

private:
    void ReadSettings();
    void MoveIntoHost(std::uint64_t host);
    void KeepLogoInside();

    bool logoHidden_ = false; // the settings were read and say: no logo
};

extern TMain* Main;
