/*
 * Joins the platform, the message loop and the forms. The constructor installs the handlers
 * through which the first two reach the forms; Run then drives the loop, which calls back to paint
 * and to show exceptions. Monitor changes and termination requests from the platform are only
 * posted, so the forms handle them as loop work.
 */
#include "framework/forms/application.h"

#include "framework/core/exceptions.h"
#include "framework/core/text.h"
#include "framework/files/paths.h"
#include "framework/graphics/icon.h"

#include <cstdio>

namespace fw {

void Screen::SetCursor(fw::Cursor c) {
    backend_.SetCursorHidden(c == crNone);
}

Point Mouse::CursorPos() const {
    // With a primary screen whose Left is 1920, a pointer at 2000 is reported as 80.
    const Point at = backend_.CursorPos();
    const Rect primary = backend_.PrimaryScreen();
    return {at.X - primary.Left, at.Y - primary.Top};
}

namespace {

// The default title is the program's file name without its extension.
std::string DefaultTitle(const std::string& exe) {
    const std::string name = ExtractFileName(exe);
    // The last dot counts: "a.b.exe" gives "a.b", while ".exe" stays whole rather than becoming an
    // empty title.
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

// Members initialise in declaration order, so arguments_ must stay declared before title_, which
// reads it.
Application::Application(Parts parts)
    : backend_(parts.backend), lineBox_(stderr), errorBox_(&parts.errorBox),
      arguments_(std::move(parts.arguments)), resources_(parts.resources), loop_(parts.clock),
      screen_(backend_), mouse_(backend_), title_(DefaultTitle(arguments_.ParamStr(0))) {
    // The icon is part of the program; a damaged one leaves the platform's own.
    if (resources_.Has("MAINICON")) {
        try {
            backend_.SetApplicationIcon(ReadIcon(resources_.Find("MAINICON")));
        } catch (const Exception&) {
        }
    }
    loop_.SetPaintHandler([this] { PaintForms(); });
    loop_.SetExceptionHandler([this](std::exception_ptr e) { ShowException(e); });
    loop_.SetWaiter([this](std::optional<Micros> deadline) { backend_.Wait(loop_, deadline); });
    backend_.SetMonitorsChangedHandler([this] {
        loop_.Post([this] {
            for (auto& f : forms_)
                f->MonitorsChanged(BackendKey());
        });
    });
    backend_.SetTerminationHandler([this] {
        // The host asks the program to end: a close request to the main form.
        loop_.Post([this] {
            if (mainForm_)
                mainForm_->Perform(WM_CLOSE);
            else
                Terminate();
        });
    });
}

Application::~Application() {
    // The handlers capture this, so they are detached before anything they use goes away. The
    // forms then go last to first, while the backend reference their destructors use is still
    // valid.
    backend_.SetTerminationHandler(nullptr);
    backend_.SetMonitorsChangedHandler(nullptr);
    while (!forms_.empty())
        forms_.pop_back();
}

void Application::Run() {
    if (Terminated()) return;
    if (mainForm_ && !mainForm_->Shown()) mainForm_->Show();
    loop_.Run();
}

void Application::PaintForms() {
    for (auto& f : forms_) {
        // Painting adds to the form's dirty rectangles, so presenting afterwards shows them in the
        // same pass.
        f->PaintPending(BackendKey());
        f->PresentDirty(BackendKey());
    }
}

void Application::ShowException(const std::exception& e) {
    const auto* fe = dynamic_cast<const Exception*>(&e);
    errorBox_->ShowError(title_, ErrorBoxText(fe ? fe->Message() : e.what()));
}

void Application::ShowException(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        ShowException(ex);
    } catch (...) {
        // Something thrown that is no std::exception carries no text to show.
        errorBox_->ShowError(title_, "");
    }
}

const SaverHost& Application::HostOfSaver() {
    if (!saverHost_) {
        SaverHost host;
        if (const auto named = backend_.SaverHostWindow()) {
            host.Named = true;
            // A named window that is 0 or gone leaves Window at 0 with Named still true. The
            // answer is kept, so a window that closes later goes unnoticed here.
            if (*named != 0 && backend_.ForeignWindowRect(*named)) host.Window = *named;
        }
        saverHost_ = host;
    }
    return *saverHost_;
}

void Application::BringToFront() {
    if (mainForm_) mainForm_->Native(BackendKey()).BringToFront();
}

} // namespace fw
