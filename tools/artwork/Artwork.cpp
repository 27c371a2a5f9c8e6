// The program's own artwork, drawn in code by a small supersampling rasteriser: icon and About pictures.
#include "tools/artwork/Artwork.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace kestrix::artwork {
namespace {

// ---------------------------------------------------------------------------------------------
// Geometry. Everything is drawn in design units and mapped to pixels by a Frame, so one drawing
// serves every size. Only + - * / and sqrt are used, no library trigonometry whose last bits
// vary from one C library to the next.

struct Pt {
    double X = 0, Y = 0;
};

struct Frame {
    double Scale = 1, Dx = 0, Dy = 0;
    Pt operator()(Pt p) const { return {p.X * Scale + Dx, p.Y * Scale + Dy}; }
};

// Closed contours in pixel coordinates; curves are flattened as they are added.
class Path {
public:
    explicit Path(const Frame& frame) : frame_(frame) {}

    Path& Move(double x, double y) {
        contours_.emplace_back();
        return Line(x, y);
    }
    Path& Line(double x, double y) {
        last_ = {x, y};
        contours_.back().push_back(frame_(last_));
        return *this;
    }
    Path& Curve(double x1, double y1, double x2, double y2, double x, double y) {
        const Pt p0 = last_;
        constexpr int kSteps = 32;  // fixed, so the outline never depends on rounding decisions
        for (int i = 1; i <= kSteps; ++i) {
            const double t = double(i) / kSteps, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            Line(a * p0.X + b * x1 + c * x2 + d * x, a * p0.Y + b * y1 + c * y2 + d * y);
        }
        return *this;
    }
    // Four cubic quarter arcs; clockwise on screen unless reversed (for holes under non-zero fill).
    Path& Ellipse(double cx, double cy, double rx, double ry, bool reversed = false) {
        constexpr double k = 0.5522847498;
        const double kx = rx * k, ky = ry * k;
        const double s = reversed ? -1 : 1;
        Move(cx + rx, cy);
        Curve(cx + rx, cy + s * ky, cx + kx, cy + s * ry, cx, cy + s * ry);
        Curve(cx - kx, cy + s * ry, cx - rx, cy + s * ky, cx - rx, cy);
        Curve(cx - rx, cy - s * ky, cx - kx, cy - s * ry, cx, cy - s * ry);
        Curve(cx + kx, cy - s * ry, cx + rx, cy - s * ky, cx + rx, cy);
        return *this;
    }
    Path& Circle(double cx, double cy, double r, bool reversed = false) {
        return Ellipse(cx, cy, r, r, reversed);
    }
    Path& RoundRect(double x, double y, double w, double h, double r) {
        constexpr double k = 0.5522847498;
        const double q = r * (1 - k);
        Move(x + r, y);
        Line(x + w - r, y);
        Curve(x + w - q, y, x + w, y + q, x + w, y + r);
        Line(x + w, y + h - r);
        Curve(x + w, y + h - q, x + w - q, y + h, x + w - r, y + h);
        Line(x + r, y + h);
        Curve(x + q, y + h, x, y + h - q, x, y + h - r);
        Line(x, y + r);
        Curve(x, y + q, x + q, y, x + r, y);
        return *this;
    }
    // A straight stroke from a to b with round ends.
    Path& Stroke(double ax, double ay, double bx, double by, double width) {
        const double dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
        const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
        Move(ax + nx, ay + ny).Line(bx + nx, by + ny).Line(bx - nx, by - ny).Line(ax - nx, ay - ny);
        Circle(ax, ay, width / 2);
        return Circle(bx, by, width / 2);
    }

    const std::vector<std::vector<Pt>>& Contours() const { return contours_; }

private:
    Frame frame_;
    Pt last_;
    std::vector<std::vector<Pt>> contours_;
};

// ---------------------------------------------------------------------------------------------
// Coverage: the part of each pixel that a path covers, from 16 sample rows a pixel and the exact
// horizontal extent of each span on a sample row.

using Mask = std::vector<double>;

constexpr int kSampleRows = 16;

void AddSpan(double* row, int width, double x0, double x1, double weight) {
    x0 = std::max(x0, 0.0);
    x1 = std::min(x1, double(width));
    if (x1 <= x0) return;
    const int i0 = int(x0), i1 = int(x1);
    if (i0 == i1) {
        row[i0] += (x1 - x0) * weight;
        return;
    }
    row[i0] += (i0 + 1 - x0) * weight;
    for (int i = i0 + 1; i < i1; ++i) row[i] += weight;
    if (i1 < width) row[i1] += (x1 - i1) * weight;
}

Mask Cover(const Path& path, int width, int height, bool evenOdd = false) {
    struct Edge {
        Pt A, B;
        int Dir;
    };
    // Each pixel row looks only at the edges that reach into it: the same hits as testing every
    // edge, so the same coverage, at a small part of the cost.
    std::vector<std::vector<Edge>> rows(std::size_t(std::max(height, 0)));
    for (const auto& c : path.Contours()) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Pt a = c[i], b = c[(i + 1) % c.size()];
            if (a.Y == b.Y) continue;
            const Edge e = a.Y < b.Y ? Edge{a, b, 1} : Edge{b, a, -1};
            if (!(e.B.Y > 0) || !(e.A.Y < height)) continue;
            const int first = int(std::max(0.0, std::floor(e.A.Y)));
            const int last = int(std::min(double(height - 1), std::floor(e.B.Y)));
            for (int py = first; py <= last; ++py) rows[std::size_t(py)].push_back(e);
        }
    }
    Mask mask(std::size_t(width) * height, 0.0);
    std::vector<std::pair<double, int>> hits;
    for (int py = 0; py < height; ++py) {
        const std::vector<Edge>& edges = rows[std::size_t(py)];
        if (edges.empty()) continue;
        double* row = &mask[std::size_t(py) * width];
        for (int s = 0; s < kSampleRows; ++s) {
            const double y = py + (s + 0.5) / kSampleRows;
            hits.clear();
            for (const Edge& e : edges) {
                if (y < e.A.Y || y >= e.B.Y) continue;
                hits.push_back({e.A.X + (y - e.A.Y) * (e.B.X - e.A.X) / (e.B.Y - e.A.Y), e.Dir});
            }
            std::sort(hits.begin(), hits.end());
            int wind = 0;
            double start = 0;
            for (const auto& [x, dir] : hits) {
                const bool was = evenOdd ? (wind & 1) != 0 : wind != 0;
                wind += dir;
                const bool is = evenOdd ? (wind & 1) != 0 : wind != 0;
                if (!was && is) start = x;
                if (was && !is) AddSpan(row, width, start, x, 1.0 / kSampleRows);
            }
        }
    }
    for (double& m : mask) m = std::min(m, 1.0);
    return mask;
}

Mask Intersect(Mask a, const Mask& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] *= b[i];
    return a;
}

Mask Subtract(Mask a, const Mask& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] *= 1 - b[i];
    return a;
}

// ---------------------------------------------------------------------------------------------
// Paint and the canvas.

struct Rgba {
    double R = 0, G = 0, B = 0, A = 1;
};

constexpr Rgba Hex(std::uint32_t rgb, double alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba Mix(const Rgba& a, const Rgba& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Colour at a pixel centre, in pixel coordinates.
using Paint = std::function<Rgba(double x, double y)>;

Paint Solid(Rgba c) {
    return [c](double, double) { return c; };
}

// From colour a at design point pa to colour b at design point pb.
Paint Linear(const Frame& f, Pt pa, Pt pb, Rgba a, Rgba b) {
    const Pt p = f(pa), q = f(pb);
    const double dx = q.X - p.X, dy = q.Y - p.Y, len2 = dx * dx + dy * dy;
    return [=](double x, double y) { return Mix(a, b, ((x - p.X) * dx + (y - p.Y) * dy) / len2); };
}

// From colour a at the design centre to colour b at the design radius and beyond.
Paint Radial(const Frame& f, Pt centre, double radius, Rgba a, Rgba b) {
    const Pt c = f(centre);
    const double r = radius * f.Scale;
    return [=](double x, double y) {
        const double dx = x - c.X, dy = y - c.Y;
        return Mix(a, b, std::sqrt(dx * dx + dy * dy) / r);
    };
}

class Canvas {
public:
    Canvas(int width, int height, Rgba background)
        : width_(width), height_(height), px_(std::size_t(width) * height * 4) {
        for (std::size_t i = 0; i < px_.size(); i += 4) {
            px_[i] = background.R * background.A;
            px_[i + 1] = background.G * background.A;
            px_[i + 2] = background.B * background.A;
            px_[i + 3] = background.A;
        }
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Source over, with the mask as extra opacity.
    void Fill(const Mask& mask, const Paint& paint) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t(y) * width_ + x;
                if (mask[i] <= 0) continue;
                const Rgba c = paint(x + 0.5, y + 0.5);
                const double a = c.A * mask[i];
                double* p = &px_[i * 4];
                p[0] = c.R * a + p[0] * (1 - a);
                p[1] = c.G * a + p[1] * (1 - a);
                p[2] = c.B * a + p[2] * (1 - a);
                p[3] = a + p[3] * (1 - a);
            }
        }
    }
    void Fill(const Path& path, const Paint& paint) { Fill(Cover(path, width_, height_), paint); }
    void Fill(const Path& path, Rgba colour) { Fill(path, Solid(colour)); }
    void Fill(const Mask& mask, Rgba colour) { Fill(mask, Solid(colour)); }

    RgbaImage ToRgba() const {
        RgbaImage image;
        image.Width = width_;
        image.Height = height_;
        image.Rgba.resize(px_.size());
        for (std::size_t i = 0; i < px_.size(); i += 4) {
            const double a = px_[i + 3];
            const std::uint8_t alpha = Byte(a);
            image.Rgba[i + 3] = alpha;
            if (alpha == 0) continue;  // fully transparent pixels carry black
            for (int k = 0; k < 3; ++k) image.Rgba[i + k] = Byte(px_[i + k] / a);
        }
        return image;
    }
    // The picture as it shows on an opaque background.
    forms::Bitmap ToRgb() const {
        forms::Bitmap bitmap;
        bitmap.Width = width_;
        bitmap.Height = height_;
        bitmap.Rgb.reserve(std::size_t(width_) * height_ * 3);
        for (std::size_t i = 0; i < px_.size(); i += 4) {
            for (int k = 0; k < 3; ++k) bitmap.Rgb.push_back(Byte(px_[i + k]));
        }
        return bitmap;
    }

private:
    // Many pixels land exactly halfway between two levels (k/16 coverage of a colour n/255), where
    // the last bit of rounding, which differs between x87, SSE and fused multiply-adds, would decide.
    // The small bias settles such ties the same way everywhere, so the files are the same bytes.
    static std::uint8_t Byte(double v) { return std::uint8_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5 + 1e-7); }

    int width_, height_;
    std::vector<double> px_;  // premultiplied R, G, B, A
};

// ---------------------------------------------------------------------------------------------
// The kestrel badge: a dark round badge with a light rim and the head of a kestrel in profile,
// facing right, with the yellow eye ring, the frowning brow, the dark moustache stripe under
// the eye, the pale cheek, the hooked beak and the spotted wing.

const Rgba kRim = Hex(0xE9A15A);
const Rgba kBadgeLight = Hex(0x34404F), kBadgeDark = Hex(0x141920);
const Rgba kPlumageLight = Hex(0xF39A45), kPlumageDark = Hex(0xB4501C);
const Rgba kWing = Hex(0x9A4216), kWingSpot = Hex(0x3A1C0C);
const Rgba kCheek = Hex(0xFBEEDB);
const Rgba kMoustache = Hex(0x3A2416);
const Rgba kBeakLight = Hex(0xD6DEE8), kBeakDark = Hex(0x8C9AAE);
const Rgba kCere = Hex(0xF6C945);
const Rgba kEyeRing = Hex(0xF6C945), kPupil = Hex(0x101216);
const Rgba kBrow = Hex(0xC2601F);

// On a 100 x 100 design square; fine for 45 pixels and more.
void DrawKestrelBadge(Canvas& canvas, const Frame& f, bool fine) {
    const int w = canvas.Width(), h = canvas.Height();

    // The rim is the outer disc, the badge's face the inner one.
    canvas.Fill(Path(f).Circle(50, 50, 48), kRim);
    const Mask face = Cover(Path(f).Circle(50, 50, 44), w, h);
    canvas.Fill(face, Radial(f, {38, 30}, 70, kBadgeLight, kBadgeDark));

    // Head and chest, cut off by the rim below; the beak points into the dark at the right.
    Path head(f);
    head.Move(18, 106)
        .Curve(18, 84, 20, 64, 26, 50)
        .Curve(31, 35, 42, 23, 55, 22)
        .Curve(63, 21.5, 69, 25, 71, 31)
        .Line(72, 46)
        .Curve(72.5, 52, 70, 58, 68, 64)
        .Curve(66, 76, 70, 92, 80, 106);
    const Mask headMask = Intersect(Cover(head, w, h), face);
    canvas.Fill(headMask, Linear(f, {50, 22}, {40, 96}, kPlumageLight, kPlumageDark));

    // Folded wing over the lower back, darker, with the spots of the back.
    Path wing(f);
    wing.Move(10, 70).Curve(24, 62, 40, 68, 48, 82).Curve(52, 90, 54, 98, 55, 106).Line(10, 106);
    const Mask wingMask = Intersect(Cover(wing, w, h), headMask);
    canvas.Fill(wingMask, kWing);
    Path spots(f);
    spots.Ellipse(22, 84, 2, 2.8).Ellipse(32, 80, 2, 2.8).Ellipse(28, 92, 2, 2.8).Ellipse(40, 88, 2, 2.8)
        .Ellipse(36, 99, 2, 2.8).Ellipse(20, 98, 2, 2.8);
    canvas.Fill(Intersect(Cover(spots, w, h), wingMask), kWingSpot);

    // Pale cheek and throat in front of the dark moustache stripe that hangs from the eye.
    Path cheek(f);
    cheek.Move(57, 43).Curve(63, 42, 69, 43, 72, 46).Curve(72.5, 53, 70, 59, 68, 64).Curve(62, 62, 58, 56, 57, 43);
    canvas.Fill(cheek, kCheek);
    Path stripe(f);
    stripe.Move(51, 34)
        .Curve(55, 36, 59, 39, 59.5, 45)
        .Curve(60, 52, 58, 58, 54.5, 63)
        .Curve(52, 58, 50.5, 52, 50.5, 46)
        .Curve(50.5, 41, 50.5, 37, 51, 34);
    canvas.Fill(stripe, kMoustache);

    // Short hooked beak with the yellow cere at its base.
    Path beak(f);
    beak.Move(68, 29)
        .Curve(76, 27, 84, 32, 85, 41)
        .Curve(85.5, 46, 84, 50, 81, 53)
        .Curve(81, 49, 79, 46.5, 75, 46)
        .Line(73, 47)
        .Line(69, 42);
    canvas.Fill(beak, Linear(f, {74, 28}, {82, 52}, kBeakLight, kBeakDark));
    Path cere(f);
    cere.Move(66, 29.8).Curve(68, 28.8, 70.5, 28.3, 73, 28.5).Curve(71.5, 32, 71, 36, 71.5, 40.5)
        .Curve(69.5, 40.5, 68, 41, 67, 41.5);
    canvas.Fill(cere, kCere);

    // Eye with a glint; the brow ridge over its top is the frown of a bird of prey. Near 32
    // pixels the eye is drawn larger and plainer, or it turns into a smudge.
    const double ring = fine ? 7 : 8.5, pupil = fine ? 5 : 6;
    canvas.Fill(Path(f).Circle(57, 33.5, ring), kEyeRing);
    canvas.Fill(Path(f).Circle(57, 33.5, pupil), kPupil);
    if (fine) canvas.Fill(Path(f).Circle(55.4, 32, 1.7), Hex(0xFFFFFF));
    Path brow(f);
    brow.Move(45, 24).Curve(52, 22.5, 60, 23.5, 68, 27.5).Line(67.5, 30).Curve(60, 27, 53, 26.5, 46, 28);
    canvas.Fill(brow, kBrow);
}

// The same mark for 16 pixels, on a 16 x 16 grid so that its parts fall on whole pixels: only
// the silhouette, the eye, the moustache and the beak, which is what still reads at that size.
void DrawKestrelBadgeSmall(Canvas& canvas, const Frame& f) {
    const int w = canvas.Width(), h = canvas.Height();
    canvas.Fill(Path(f).Circle(8, 8, 8), kRim);
    const Mask face = Cover(Path(f).Circle(8, 8, 7), w, h);
    canvas.Fill(face, Radial(f, {6, 5}, 11, kBadgeLight, kBadgeDark));

    Path head(f);
    head.Move(3, 17)
        .Curve(3, 13, 3.2, 9.5, 4.2, 7.2)
        .Curve(5, 5, 6.8, 3.3, 9, 3.1)
        .Line(11, 3.3)
        .Line(11.2, 8.5)
        .Curve(11, 10, 10.4, 11.5, 10.4, 13)
        .Curve(10.4, 15, 11.5, 16, 12.5, 17);
    canvas.Fill(Intersect(Cover(head, w, h), face), Linear(f, {8, 3}, {6, 15}, kPlumageLight, kPlumageDark));

    Path beak(f);
    beak.Move(10.6, 3.1)
        .Curve(13, 2.7, 15, 4.2, 15, 7)
        .Curve(15, 8.4, 14.6, 9.4, 14, 10.4)
        .Line(13, 8.5)
        .Line(10.8, 8.5);
    canvas.Fill(beak, Linear(f, {12, 3}, {14, 10}, Hex(0xF4F0EA), kBeakDark));

    canvas.Fill(Path(f).Circle(8.5, 5.5, 1.8), kEyeRing);
    canvas.Fill(Path(f).Circle(8.5, 5.5, 1.05), kPupil);
    canvas.Fill(Path(f).Move(6.5, 3.6).Line(11, 3.6).Line(11, 4.3).Line(6.5, 4.3), kBrow);
    canvas.Fill(Path(f).Move(7.9, 7.3).Line(9.1, 7.3).Line(8.8, 9.6).Line(8.2, 9.6), kMoustache);
}

RgbaImage DrawIcon(int size) {
    Canvas canvas(size, size, Rgba{0, 0, 0, 0});
    if (size < 24) {
        DrawKestrelBadgeSmall(canvas, Frame{size / 16.0, 0, 0});
    } else {
        DrawKestrelBadge(canvas, Frame{size / 100.0, 0, 0}, size >= 45);
    }
    return canvas.ToRgba();
}

// The kestrel badge on white, 55 pixels across, centred in the 59 x 55 picture.
forms::Bitmap DrawAbout1() {
    Canvas canvas(59, 55, Hex(0xFFFFFF));
    DrawKestrelBadge(canvas, Frame{0.55, 2, 0}, true);
    return canvas.ToRgb();
}

// A bot's head for the bot mod's credit, on white, in pixel units of the 84 x 64 picture.
forms::Bitmap DrawAbout2() {
    Canvas canvas(84, 64, Hex(0xFFFFFF));
    const Frame f{1, 0, 0};
    const int w = canvas.Width(), h = canvas.Height();
    const Rgba outline = Hex(0x2C3440);
    const Rgba steelLight = Hex(0xDDE3EA), steelDark = Hex(0x8593A5);
    const Rgba glowCore = Hex(0xFFE2A0), glowEdge = Hex(0xEE7423);

    // Soft shadow under the head.
    canvas.Fill(Path(f).Ellipse(42, 60, 26, 2.6), Hex(0x000000, 0.12));

    // Antenna.
    canvas.Fill(Path(f).Stroke(42, 7, 42, 15, 2.6), outline);
    canvas.Fill(Path(f).Circle(42, 6.5, 4.4), outline);
    canvas.Fill(Path(f).Circle(42, 6.5, 3), Radial(f, {41, 5.5}, 3.4, glowCore, glowEdge));

    // Ears, then the head over them.
    for (const double x : {10.0, 66.0}) {
        canvas.Fill(Path(f).RoundRect(x, 27, 8, 18, 3), outline);
        canvas.Fill(Path(f).RoundRect(x + 1.6, 28.6, 4.8, 14.8, 1.8),
                    Linear(f, {0, 28}, {0, 44}, steelLight, steelDark));
    }
    canvas.Fill(Path(f).RoundRect(16, 14, 52, 43, 10), outline);
    canvas.Fill(Path(f).RoundRect(18, 16, 48, 39, 8.2), Linear(f, {0, 16}, {0, 55}, steelLight, steelDark));

    // Visor with two glowing eyes.
    canvas.Fill(Path(f).RoundRect(23, 21, 38, 19, 6), Hex(0x1C222C));
    for (const double x : {33.0, 51.0}) {
        canvas.Fill(Path(f).Circle(x, 30.5, 6.2), Hex(0xEE7423, 0.28));
        canvas.Fill(Path(f).Circle(x, 30.5, 4.3), Radial(f, {x - 1, 29.5}, 4.6, glowCore, glowEdge));
    }

    // Grille mouth.
    const Mask mouth = Cover(Path(f).RoundRect(29, 44, 26, 7, 2.5), w, h);
    canvas.Fill(mouth, Solid(Hex(0x1C222C)));
    Path slots(f);
    for (int i = 0; i < 5; ++i) slots.RoundRect(31.5 + i * 4.6, 45.5, 2.2, 4, 1);
    canvas.Fill(Intersect(Cover(slots, w, h), mouth), Hex(0x6F7D90));

    // Bolts at the temples.
    for (const double x : {22.0, 62.0}) canvas.Fill(Path(f).Circle(x, 48, 1.6), Hex(0x5B687A));

    // Highlight along the top of the head.
    Path sheen(f);
    sheen.RoundRect(24, 17.5, 36, 2.2, 1.1);
    canvas.Fill(Subtract(Cover(sheen, w, h), Cover(Path(f).Circle(42, 6.5, 4.4), w, h)),
                Hex(0xFFFFFF, 0.7));
    return canvas.ToRgb();
}

}  // namespace

const RgbaImage& AppIcon(int size) {
    static std::mutex lock;
    static std::map<int, RgbaImage> cache;  // map nodes stay put, so references remain valid
    const std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(size);
    if (it == cache.end()) it = cache.emplace(size, DrawIcon(std::max(size, 1))).first;
    return it->second;
}

const forms::Bitmap& AboutPicture1() {
    static const forms::Bitmap picture = DrawAbout1();
    return picture;
}

const forms::Bitmap& AboutPicture2() {
    static const forms::Bitmap picture = DrawAbout2();
    return picture;
}

}  // namespace kestrix::artwork
