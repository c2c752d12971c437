#pragma once

#include "framework/core/component.h"
#include "framework/core/geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

class Canvas;
class Form;
struct Scale;

enum Anchor : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using Anchors = std::uint8_t;

// Something with a place inside a parent control. Graphic controls have no
// window of their own: the form's paint cycle draws them on the form's surface.
class Control : public Component {
public:
    Control(Application& app, Component* owner, std::string name = {});
    ~Control() override;

    std::int32_t Left() const { return bounds_.Left; }
    std::int32_t Top() const { return bounds_.Top; }
    std::int32_t Width() const { return bounds_.Width(); }
    std::int32_t Height() const { return bounds_.Height(); }
    Rect BoundsRect() const { return bounds_; }
    void SetLeft(std::int32_t v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(std::int32_t v) { SetBounds(Left(), v, Width(), Height()); }
    virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                           std::int32_t height);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);

    Control* Parent() const { return parent_; }
    void SetParent(Control* parent);
    const std::vector<Control*>& Controls() const { return children_; }

    void SetAnchors(Anchors a) { anchors_ = a; }

    // The form this control lies on (itself for a form).
    Form* ParentForm();
    // The control's rectangle in its form's client coordinates.
    Rect FormRect() const;
    // Visible, and so is every parent up to the form.
    bool Showing() const;

    virtual bool IsGraphic() const { return false; }
    // Has a window of its own on the platform (a button, an edit field).
    virtual bool IsWindowed() const { return false; }
    // This control or one inside it is windowed.
    bool HasWindowedControls() const;
    // Draws the control; clip is in form coordinates and lies inside FormRect().
    virtual void Paint(Canvas& /*canvas*/, const Rect& /*clip*/) {}
    // Asks the form to repaint the control's rectangle.
    void Invalidate();
    // Puts the control, and those inside it, at this scale of their design: the
    // bounds the layout gave before the first time.
    virtual void ChangeScale(const Scale& s);
    // Takes what the control and those inside it are now as their design, unless
    // it was taken before.
    virtual void KeepDesign();

protected:
    // Keeps anchored children at their distances when this control's client area
    // grows or shrinks by dw, dh.
    void ApplyAnchors(std::int32_t dw, std::int32_t dh);
    // Lets a subclass adjust a new size (an auto-sized control, for one).
    virtual void AdjustSize(std::int32_t& /*width*/, std::int32_t& /*height*/) {}
    virtual void BoundsChanged(const Rect& /*old*/) {}

private:
    void InvalidateFormRect(const Rect& formRect);

    Rect bounds_;
    std::optional<Rect> design_;
    bool visible_ = true;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
    Anchors anchors_ = akLeft | akTop;
};

} // namespace fw
