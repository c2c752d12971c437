#include "preview/preview.h"

#include "framework/core/text.h"
#include "framework/forms/application.h"
#include "framework/forms/image.h"

TPrev* Prev = nullptr;

TPrev::TPrev(fw::Application& app) : fw::Form(app, "Prev") {
    Caption = "Preview";
    // Without a host it is an ordinary window that the user can close; inside
    // one, a frameless child.
    Border = fw::BorderStyle::bsSingle;
    BorderIcons = fw::biSystemMenu;
    WindowPosition = fw::Position::poDefault;
    SetColor(fw::clNone); // what shows around the pictures: black
    SetDesignClientSize(152, 112);

    Image1 = Make<fw::Image>("Image1");
    Image1->SetParent(this);
    Image1->SetBounds(7, 48, 138, 34);
    Image1->SetCenter(true);
    Image1->SetAutoSize(true);
    Image1->Picture().LoadFromData(app.Resources().Find("TPREV.Image1"));

    Image2 = Make<fw::Image>("Image2");
    Image2->SetParent(this);
    Image2->SetBounds(2, 10, 149, 21);
    Image2->SetCenter(true);
    Image2->Picture().LoadFromData(app.Resources().Find("TPREV.Image2"));

    SetVisible(true);
    OnCreate = [this](fw::Component* s) { FormCreate(s); };
}

void TPrev::FormCreate(fw::Component*) {
    // A handle that is no number is reported here, and the preview goes on
    // without a host, as with none given.
    if (App().ParamCount() >= 2)
        HostWindow = static_cast<std::uint32_t>(fw::StrToInt(App().ParamStr(2)));
    WindowProc = [this](fw::Message& m) { PreviewWndProc(m); };
    if (HostWindow == 0) return; // no host: a window of its own, of its design size
    const auto rect = App().GetBackend().ForeignWindowRect(HostWindow);
    if (!rect) {
        // The host has gone (or never was): nobody is left to show the preview to.
        Close();
        return;
    }
    HostRect = *rect;
    Border = fw::BorderStyle::bsNone;
    Prev->SetParentWindow(HostWindow);
    SetClientWidth(HostRect.Right - HostRect.Left);
    SetClientHeight(HostRect.Bottom - HostRect.Top);
}

void TPrev::PreviewWndProc(fw::Message& Message) {
    if (Message.Msg == fw::WM_SYSCOMMAND) {
        Close();
        return;
    }
    WndProc(Message);
}
