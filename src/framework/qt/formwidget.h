#pragma once

#include "framework/forms/backend.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace fw {
class Form;
class MessageLoop;
} // namespace fw

namespace fw::qt {

namespace x11 {
class X11Presenter;
}

// The Qt window of a form: shows the form's surface and turns the platform's
// input into the form's messages, which wait in the loop's queue.
class FormWidget final : public QWidget {
public:
    // A direct widget puts the form's surface on its X window itself; otherwise
    // it paints through Qt, under any native controls the form has.
    FormWidget(Form& form, MessageLoop& loop, bool direct, BackendKey key);
    ~FormWidget() override;

    void Present(const std::vector<Rect>& dirty);
    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override;

private:
    void PostMessage(std::uint32_t msg, std::uintptr_t wp = 0, std::intptr_t lp = 0);

    x11::X11Presenter* Presenter();

    Form& form_;
    MessageLoop& loop_;
    bool direct_;
    BackendKey key_;
    std::unique_ptr<x11::X11Presenter> presenter_;
};

class ParentWatch;
class ChildWindow;

class QtWindow final : public NativeWindow {
public:
    QtWindow(Form& form, MessageLoop& loop);
    ~QtWindow() override;

    void Show(const Placement& placement) override;
    void Hide() override;
    void SetCaption(const std::string& caption) override;
    void SetClientSize(Size size) override;
    void Present(const std::vector<Rect>& dirty) override;
    void BringToFront() override;
    std::uint64_t Handle() const override;
    std::unique_ptr<NativeControl> CreateControl(WinControl& control) override;
    void SetTabOrder(const std::vector<WinControl*>& order) override;

private:
    void ApplyStyle();
    void Embed(const Placement& placement);

    Form& form_;
    MessageLoop& loop_;
    FormWidget* widget_;
    std::unique_ptr<ParentWatch> parentWatch_;
    std::unique_ptr<ChildWindow> child_; // in place of the widget, inside another program's
                                         // window
    bool activateOnShow_ = false;
};

} // namespace fw::qt
