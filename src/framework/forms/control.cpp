/*
 * Keeps the tree of controls, with each rectangle relative to its parent. Size changes run through
 * SetBounds, which invalidates the old and new places, moves anchored children through their own
 * SetBounds and then tells the subclass. Parent and child links are plain pointers, kept in step
 * by SetParent and the destructor.
 */
#include "framework/forms/control.h"

#include "framework/forms/form.h"
#include "framework/graphics/scale.h"

#include <algorithm>

namespace fw {

Control::Control(Application& app, Component* owner, std::string name)
    : Component(app, owner, std::move(name)) {}

Control::~Control() {
    // Children are detached, not deleted, so none keeps a pointer to a dead parent.
    for (Control* c : children_)
        c->parent_ = nullptr;
    if (parent_) std::erase(parent_->children_, this);
}

void Control::SetParent(Control* parent) {
    if (parent == parent_) return;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

Form* Control::ParentForm() {
    Control* c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<Form*>(c);
}

Rect Control::FormRect() const {
    Rect r = bounds_;
    // Stops before the root, whose own position is not part of its client coordinates: a control
    // at 5 in a panel at 10 gives 15.
    for (const Control* p = parent_; p && p->parent_; p = p->parent_) {
        r.Left += p->bounds_.Left;
        r.Right += p->bounds_.Left;
        r.Top += p->bounds_.Top;
        r.Bottom += p->bounds_.Top;
    }
    return r;
}

bool Control::Showing() const {
    for (const Control* c = this; c; c = c->parent_) {
        if (!c->visible_) return false;
    }
    return true;
}

bool Control::HasWindowedControls() const {
    for (const Control* c : children_) {
        if (c->IsWindowed() || c->HasWindowedControls()) return true;
    }
    return false;
}

void Control::InvalidateFormRect(const Rect& formRect) {
    if (!IsGraphic() || !Showing()) return;
    if (Form* f = ParentForm()) f->InvalidateRect(formRect);
}

void Control::Invalidate() {
    InvalidateFormRect(FormRect());
}

void Control::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) {
    AdjustSize(width, height);
    const Rect next = Bounds(left, top, width, height);
    if (next == bounds_) return;
    const Rect old = bounds_;
    // FormRect reads bounds_, so the old place must be taken before the assignment.
    const Rect oldForm = FormRect();
    bounds_ = next;
    InvalidateFormRect(oldForm);
    Invalidate();
    ApplyAnchors(next.Width() - old.Width(), next.Height() - old.Height());
    BoundsChanged(old);
}

void Control::KeepDesign() {
    // The first record wins, so repeated scaling starts from the same design and rounding does not
    // build up.
    if (!design_) design_ = bounds_;
    for (Control* c : children_)
        c->KeepDesign();
}

void Control::ChangeScale(const Scale& s) {
    // Records the whole subtree first, since SetBounds below may move anchored children.
    KeepDesign();
    const Rect r = s.Of(*design_);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // The children after their parent, whose new size moved the anchored ones.
    for (Control* c : children_)
        c->ChangeScale(s);
}

void Control::SetVisible(bool visible) {
    if (visible == visible_) return;
    if (visible_) Invalidate(); // the area it leaves must be repainted
    // Invalidate does nothing while hidden, so the call before this covers hiding and the one
    // after covers showing.
    visible_ = visible;
    Invalidate();
}

void Control::ApplyAnchors(std::int32_t dw, std::int32_t dh) {
    if (dw == 0 && dh == 0) return;
    // Anchored to the far edge, a child follows it: stretched when anchored to the
    // near edge too, else moved.
    const auto follow = [](std::int32_t& nearEdge, std::int32_t& farEdge, bool nearAnchor,
                           bool farAnchor, std::int32_t d) {
        // With d = 20, a child spanning 10 to 50 becomes 30 to 70 when anchored to the far edge
        // only, and 10 to 70 when anchored to both.
        if (!farAnchor) return;
        if (!nearAnchor) nearEdge += d;
        farEdge += d;
    };
    for (Control* c : children_) {
        Rect r = c->bounds_;
        const Anchors a = c->anchors_;
        follow(r.Left, r.Right, a & akLeft, a & akRight, dw);
        follow(r.Top, r.Bottom, a & akTop, a & akBottom, dh);
        if (!(r == c->bounds_)) c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
}

} // namespace fw
