#pragma once

#include "framework/core/loop.h"
#include "framework/files/args.h"
#include "framework/files/resources.h"
#include "framework/forms/backend.h"
#include "framework/forms/errorbox.h"
#include "framework/forms/form.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

enum Cursor : std::int32_t { crDefault = 0, crNone = -1 };

class Application;

// The window a screen-saver host handed this run's saver to draw in.
struct SaverHost {
    // A host started the saver and named a window for it.
    bool Named = false;
    // That window; 0 when what was named is no window now (the host has gone,
    // or the name was no window id).
    std::uint64_t Window = 0;
};

// The primary screen and the application-wide pointer shape.
class Screen {
public:
    explicit Screen(Backend& backend) : backend_(backend) {}
    std::int32_t Width() const { return backend_.PrimaryScreen().Width(); }
    std::int32_t Height() const { return backend_.PrimaryScreen().Height(); }
    void SetCursor(fw::Cursor c);

private:
    Backend& backend_;
};

class Mouse {
public:
    explicit Mouse(Backend& backend) : backend_(backend) {}
    // The pointer's place in the program's screen coordinates, which start at the
    // primary screen's top-left corner wherever the platform puts that screen: a
    // window covering the primary screen then reports its mouse positions in the
    // same coordinates, as it would on Windows, where that corner is the origin.
    Point CursorPos() const;

private:
    Backend& backend_;
};

// Everything a run of the program shares: its arguments and resources, the
// platform, the message loop and the forms.
class Application {
public:
    struct Parts {
        Backend& backend;
        Clock& clock;
        ErrorBox& errorBox;
        Arguments arguments;
        Resources resources;
    };
    explicit Application(Parts parts);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Builds a form; the variable holds it before its creation handler runs. An
    // error in the creation handler is shown and the creation goes on. The first
    // form becomes the main form. A form whose creation ended the program is
    // never shown.
    template <class T> void CreateForm(T*& variable) {
        auto form = std::make_unique<T>(*this);
        T* raw = form.get();
        forms_.push_back(std::move(form));
        variable = raw;
        if (!mainForm_) mainForm_ = raw;
        raw->RunCreateHandler(BackendKey());
        if (raw->Visible() && !Terminated()) raw->Show();
    }

    // Shows the main form and runs the loop until the application terminates;
    // a program that ended before that shows nothing.
    void Run();
    void Terminate() { loop_.Terminate(); }
    bool Terminated() const { return loop_.Terminated(); }

    // Where the saver draws when a screen-saver host started it, asked of the
    // platform once and checked there: the named window must exist.
    const SaverHost& HostOfSaver();
    // For a run where nobody could answer a box: from here on each error is one
    // line on standard error instead, and the program goes straight on.
    void ReportErrorsOnStandardError() { errorBox_ = &lineBox_; }

    void ShowException(const std::exception& e);
    void ShowException(std::exception_ptr e);
    void BringToFront();

    std::string ExeName() const { return arguments_.ParamStr(0); }
    int ParamCount() const { return arguments_.ParamCount(); }
    std::string ParamStr(int index) const { return arguments_.ParamStr(index); }

    Form* MainForm() const { return mainForm_; }
    fw::Screen& Screen() { return screen_; }
    fw::Mouse& Mouse() { return mouse_; }
    MessageLoop& Loop() { return loop_; }
    Backend& GetBackend() { return backend_; }
    const fw::Resources& Resources() const { return resources_; }

    // Paint and present every form; the loop calls this once a pass.
    void PaintForms();

private:
    Backend& backend_;
    LineErrorBox lineBox_;
    ErrorBox* errorBox_;
    std::optional<SaverHost> saverHost_;
    Arguments arguments_;
    fw::Resources resources_;
    MessageLoop loop_;
    fw::Screen screen_;
    fw::Mouse mouse_;
    std::string title_;
    std::vector<std::unique_ptr<Form>> forms_;
    Form* mainForm_ = nullptr;
};

} // namespace fw
