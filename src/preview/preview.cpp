#include "preview/preview.h"

#include "framework/application.h"
#include "framework/image.h"
#include "framework/text.h"

TPrev* Prev = nullptr;

TPrev::TPrev(fw::Application& app) : fw::Form(app, "Prev") {
    Caption = "Preview";
    Border = fw::BorderStyle::bsNone;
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
    if (App().ParamCount() >= 2)
        HostWindow = static_cast<std::uint32_t>(fw::StrToInt(App().ParamStr(2)));
    Prev->SetParentWindow(HostWindow);
    WindowProc = [this](fw::Message& m) { PreviewWndProc(m); };
    // A handle that names no window (or none at all) leaves the preview a window
    // of its own, of its design size, that a close request ends: a window of no
    // size, or one inside a window that is not there, could never be closed.
    if (const auto rect = App().GetBackend().ForeignWindowRect(HostWindow)) {
        HostRect = *rect;
    } else {
        Prev->SetParentWindow(0);
        return;
    }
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
