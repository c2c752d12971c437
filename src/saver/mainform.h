#pragma once

#include "../framework/form.h"
#include "../framework/surface.h"

#include <cstdint>

namespace fw {
class Application;
}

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
// screen.
class TMain : public fw::Form {
public:
    explicit TMain(fw::Application& app);

    void FormKeyPress(fw::Component* Sender, char& Key);
    void FormMouseMove(fw::Component* Sender, std::uint32_t Shift, std::int32_t X, std::int32_t Y);
    void FormCreate(fw::Component* Sender);
    void FormShow(fw::Component* Sender);
};

extern TMain* Main;
