#pragma once

#include "framework/forms/control.h"
#include "framework/graphics/picture.h"

namespace fw {

// A windowless control that shows a picture. With AutoSize it takes the
// picture's size whenever a picture is put in and whenever its bounds are set
// (0 x 0 while it has no picture); with Center the picture sits in the middle
// of the control, each offset rounded toward zero. Pictures are never stretched.
class Image : public Control {
public:
    Image(Application& app, Component* owner, std::string name = {});

    fw::Picture& Picture() { return picture_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);

    bool IsGraphic() const override { return true; }
    void Paint(fw::Canvas& canvas, const Rect& clip) override;
    // Where the picture lands, in form coordinates.
    Rect PictureRect() const;

protected:
    void AdjustSize(std::int32_t& width, std::int32_t& height) override;

private:
    void PictureChanged();

    fw::Picture picture_;
    bool autoSize_ = false;
    bool center_ = false;
};

} // namespace fw
