// The picture peer: the control's bitmap drawn unscaled (at the layout's scale) at its top left corner.
#pragma once

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <memory>

#include "forms/fltk/FltkControl.h"

namespace forms::fltk {

class PictureWidget : public Fl_Widget {
public:
    PictureWidget() : Fl_Widget(0, 0, 1, 1) {}
    void draw() override;
    void Picture(std::unique_ptr<Fl_RGB_Image> picture);
    const Fl_RGB_Image* Picture() const { return picture_.get(); }

private:
    std::unique_ptr<Fl_RGB_Image> picture_;
};

class FltkPicture : public FltkControl {
public:
    FltkPicture(FltkForm& owner, TImage& image);
    Fl_Widget& Widget() const override { return *widget_; }

private:
    PictureWidget* widget_;
};

// An FLTK image holding a copy of the bitmap, scaled by the factor.
std::unique_ptr<Fl_RGB_Image> ImageOf(const Bitmap& bitmap, const Scale& scale);

}  // namespace forms::fltk
