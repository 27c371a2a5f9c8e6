// Pictures: a copy of the bitmap as an FLTK image; the area around it shows the form through.
#include "forms/fltk/FltkPicture.h"

#include <FL/fl_draw.H>

#include "forms/fltk/FltkForm.h"

namespace forms::fltk {

std::unique_ptr<Fl_RGB_Image> ImageOf(const Bitmap& bitmap, const Scale& scale) {
    if (bitmap.Width <= 0 || bitmap.Height <= 0) return nullptr;
    Fl_RGB_Image view(bitmap.Rgb.data(), bitmap.Width, bitmap.Height, 3);
    return std::unique_ptr<Fl_RGB_Image>(
        static_cast<Fl_RGB_Image*>(view.copy(scale(bitmap.Width), scale(bitmap.Height))));
}

void PictureWidget::Picture(std::unique_ptr<Fl_RGB_Image> picture) {
    picture_ = std::move(picture);
    redraw();
}

void PictureWidget::draw() {
    if (!picture_) return;
    fl_push_clip(x(), y(), w(), h());
    picture_->draw(x(), y());
    fl_pop_clip();
}

FltkPicture::FltkPicture(FltkForm& owner, TImage& image)
    : FltkControl(owner, image), widget_(new PictureWidget) {
    // A window sets its pictures in its construction, before it is realised.
    if (const Bitmap* picture = image.Picture()) widget_->Picture(ImageOf(*picture, owner.GetScale()));
}

}  // namespace forms::fltk
