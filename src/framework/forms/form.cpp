#include "framework/forms/form.h"

#include "framework/forms/application.h"
#include "framework/forms/monitorcovers.h"
#include "framework/forms/wincontrol.h"

#include <algorithm>
#include <functional>

namespace fw {

Form::Form(Application& app, std::string name)
    : Control(app, nullptr, std::move(name)),
      surface_(0, 0, clBlack, app.GetBackend().WindowPixelMemory()), canvas_(surface_, &dirty_) {
    WindowProc = [this](Message& m) { WndProc(m); };
    canvas_.Brush.Color = EraseColor();
    SetVisible(false); // a form shows when it is told to, or when its layout says so
}

Form::Form(Application& app, std::string name, Plain) : Form(app, std::move(name)) {
    plain_ = true;
}

namespace {

template <class F> void ForEachWinControl(Control& parent, F f) {
    for (Control* c : parent.Controls()) {
        if (auto* w = dynamic_cast<WinControl*>(c)) f(*w);
        ForEachWinControl(*c, f);
    }
}

} // namespace

Form::~Form() {
    KeepFineTimers(false);
    // The controls' windows go before the form's, which holds them.
    ForEachWinControl(*this, [](WinControl& w) { w.ReleaseNative(); });
}

void Form::FocusControl(WinControl* control) {
    if (control == active_) return;
    WinControl* left = active_;
    active_ = control;
    if (left) left->DoExit();
}

std::vector<WinControl*> Form::TabSequence() const {
    std::vector<WinControl*> order;
    const std::function<void(const Control&)> visit = [&](const Control& parent) {
        std::vector<WinControl*> children;
        for (Control* c : parent.Controls())
            if (auto* w = dynamic_cast<WinControl*>(c)) children.push_back(w);
        std::stable_sort(
            children.begin(), children.end(),
            [](const WinControl* a, const WinControl* b) { return a->TabOrder < b->TabOrder; });
        for (WinControl* w : children) {
            if (w->TabStop() && w->Visible()) order.push_back(w);
            visit(*w);
        }
    };
    visit(*this);
    return order;
}

void Form::SetColor(Color c) {
    color_ = c;
    canvas_.Brush.Color = EraseColor();
}

Color Form::EraseColor() const {
    if (color_ == clNone) return clBlack;
    if (color_ & clSystemColor) return App().GetBackend().SystemColor(color_);
    return color_;
}

NativeWindow& Form::Native() {
    if (!native_) {
        native_ = App().GetBackend().CreateNativeWindow(*this, App().Loop());
        ForEachWinControl(*this,
                          [this](WinControl& w) { w.AttachNative(native_->CreateControl(w)); });
        native_->SetTabOrder(TabSequence());
    }
    return *native_;
}

void Form::SetDesignClientSize(std::int32_t w, std::int32_t h) {
    SetBounds(Left(), Top(), w, h);
}

void Form::SetClientWidth(std::int32_t w) {
    Native();
    SetBounds(Left(), Top(), w, Height());
    Native().SetClientSize({Width(), Height()});
}

void Form::SetClientHeight(std::int32_t h) {
    Native();
    SetBounds(Left(), Top(), Width(), h);
    Native().SetClientSize({Width(), Height()});
}

void Form::SetParentWindow(std::uint64_t handle) {
    if (handle == parentWindow_) return;
    parentWindow_ = handle;
    // A window that exists already would have to move under the new parent; the
    // forms only ever set the parent before their window is made.
}

void Form::BoundsChanged(const Rect& old) {
    if (old.Width() == Width() && old.Height() == Height()) return;
    canvas_.Flush();
    if (!plain_) surface_.Resize(std::max(Width(), 0), std::max(Height(), 0), EraseColor());
    invalid_.clear();
    InvalidateAll();
    if (!OnResize) return;
    // A new size may come from the platform, outside any message: an error in
    // the handler is shown like one in a message.
    try {
        OnResize(this);
    } catch (...) {
        App().ShowException(std::current_exception());
    }
}

void Form::NativeResized(BackendKey, Size client) {
    SetBounds(Left(), Top(), client.Width, client.Height);
}

void Form::InvalidateRect(const Rect& r) {
    const Rect clipped = Intersect(r, surface_.Bounds());
    if (!clipped.Empty()) invalid_.push_back(clipped);
}

namespace {

void PaintTree(Control& parent, fw::Canvas& canvas, const Rect& clip) {
    for (Control* c : parent.Controls()) {
        if (!c->Visible()) continue;
        const Rect area = Intersect(c->FormRect(), clip);
        if (area.Empty()) continue;
        if (c->IsGraphic()) c->Paint(canvas, area);
        PaintTree(*c, canvas, clip);
    }
}

} // namespace

void Form::PaintPending(BackendKey) {
    if (invalid_.empty()) return;
    std::vector<Rect> work;
    work.swap(invalid_);
    // Painting draws with the form's own settings, whatever a handler left.
    fw::Canvas painter(surface_);
    painter.Brush.Color = EraseColor();
    for (const Rect& r : work) {
        canvas_.BeforeWrite();
        painter.FillRect(r);
        PaintTree(*this, painter, r);
        dirty_.push_back(r);
        canvas_.AfterWrite(r);
    }
}

namespace {

std::int64_t Area(const Rect& r) {
    return std::int64_t{r.Width()} * r.Height();
}

// Rectangles that mostly cover each other (the logo's old and new places, say)
// go out as one, so that no pixel is put on the screen twice.
void Coalesce(std::vector<Rect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const Rect& a = rects[i];
                const Rect& b = rects[j];
                const Rect u{std::min(a.Left, b.Left), std::min(a.Top, b.Top),
                             std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
                if (Area(u) <= Area(a) + Area(b)) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
}

} // namespace

void Form::PresentDirty(BackendKey) {
    canvas_.Flush();
    if (dirty_.empty()) return;
    Coalesce(dirty_);
    if (native_ && shown_) native_->Present(dirty_);
    dirty_.clear();
}

void Form::RunCreateHandler(BackendKey) {
    if (!OnCreate) return;
    try {
        OnCreate(this);
    } catch (...) {
        App().ShowException(std::current_exception());
    }
}

fw::Placement Form::WindowPlacement(const Rect& screen) const {
    const Size client{ClientWidth(), ClientHeight()};
    if (parentWindow_ != 0)
        return {.Child = true,
                .Client = Bounds(0, 0, client.Width, client.Height),
                .FollowsParent = true,
                .TakesInput = false};
    if (State == WindowState::wsMaximized) return {false, screen, Border == BorderStyle::bsNone};
    // An owner that has gone is no owner.
    const std::optional<Rect> owner =
        ownerWindow_ ? App().GetBackend().OwnerWindowRect(ownerWindow_) : std::nullopt;
    Point at{Left(), Top()};
    switch (WindowPosition) {
    case Position::poScreenCenter:
        at = {screen.Left + (screen.Width() - client.Width) / 2,
              screen.Top + (screen.Height() - client.Height) / 2};
        if (owner) {
            // Over the owner's middle, as far as the screen lets it.
            at = {owner->Left + (owner->Width() - client.Width) / 2,
                  owner->Top + (owner->Height() - client.Height) / 2};
            at.X = std::max(screen.Left, std::min(at.X, screen.Right - client.Width));
            at.Y = std::max(screen.Top, std::min(at.Y, screen.Bottom - client.Height));
        }
        break;
    case Position::poDefault:
        at = {screen.Left, screen.Top};
        break;
    case Position::poDesigned:
        break;
    }
    return {.Child = false,
            .Client = Bounds(at.X, at.Y, client.Width, client.Height),
            .Owner = owner ? ownerWindow_ : 0};
}

void Form::ChangeScale(const fw::Scale& s) {
    // The window stays where it is; only its size follows the scale. The
    // controls' design is taken before the new size moves the anchored ones.
    if (!designSize_) designSize_ = Size{Width(), Height()};
    for (Control* c : Controls())
        c->KeepDesign();
    SetBounds(Left(), Top(), s.Of(designSize_->Width), s.Of(designSize_->Height));
    for (Control* c : Controls())
        c->ChangeScale(s);
}

void Form::ScaleLayout(const fw::Scale& s) {
    // The scale is known to the native controls before they are told their new sizes.
    scale_ = s;
    ChangeScale(s);
}

void Form::NativeScaleChanged(BackendKey, const fw::Scale& s) {
    if (!Scaled || s == scale_) return;
    ScaleLayout(s);
    if (native_) native_->SetClientSize({Width(), Height()});
}

void Form::MonitorsChanged(BackendKey) {
    if (covers_ && shown_) covers_->Update();
}

void Form::Show() {
    ShowWithin(App().GetBackend().PrimaryScreen());
}

void Form::ShowWithin(const Rect& screen) {
    if (shown_) return;
    if (Scaled) ScaleLayout(App().GetBackend().DesktopScale(screen));
    SetVisible(true);
    if (OnShow) OnShow(this);
    shown_ = true;
    const fw::Placement placement = WindowPlacement(screen);
    KeepFineTimers(placement.FullScreen || placement.Child);
    Native().Show(placement);
    InvalidateAll();
    if (BlankOtherMonitors && placement.FullScreen && !placement.Child) {
        if (!covers_) covers_ = std::make_unique<MonitorCovers>(*this);
        covers_->Start(placement.Client);
    }
    // With no control chosen to start with, the first one in Tab order has the focus.
    if (!active_) {
        const auto order = TabSequence();
        if (!order.empty()) order.front()->SetFocus();
    }
}

void Form::Hide() {
    if (!shown_) return;
    shown_ = false;
    if (covers_) covers_->Stop();
    SetVisible(false);
    KeepFineTimers(false);
    Native().Hide();
}

void Form::KeepFineTimers(bool keep) {
    if (keep == fineTimers_) return;
    fineTimers_ = keep;
    App().GetBackend().WantFineTimers(keep);
}

void Form::Close() {
    if (App().MainForm() == this)
        App().Terminate();
    else
        Hide();
}

void Form::Perform(std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    Message m{msg, wp, lp, 0};
    Perform(m);
}

void Form::WndProc(Message& m) {
    switch (m.Msg) {
    case WM_CLOSE:
        Close();
        break;
    case WM_SYSCOMMAND:
        if ((m.WParam & 0xFFF0) == SC_CLOSE) Close();
        break;
    case WM_CHAR:
        if (OnKeyPress) {
            char key = static_cast<char>(m.WParam);
            OnKeyPress(this, key);
        }
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove(this, static_cast<std::uint32_t>(m.WParam), PointParamX(m.LParam),
                        PointParamY(m.LParam));
        break;
    case WM_DESTROY:
        // The window went away under us, its parent with it: the program cannot
        // go on without its main window.
        if (App().MainForm() == this) App().Terminate();
        break;
    default:
        break;
    }
}

} // namespace fw
