#include "photo.h"

#include "figures.h"
#include "prng.h"
#include "raster.h"
#include "relief.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork {

namespace {

// The picture is painted at 4 x 4 samples per pixel; all geometry is given in output pixels.
constexpr int kSuper = 4;
constexpr double kW = kPhotoWidth;
constexpr double kH = kPhotoHeight;

// Soft key light from the upper left, a little in front of the band (the same as the figures').
const Vec3 kLight = Normalized({-0.58, -0.6, 0.55});

double Lambert(const Vec3& n) {
    return std::max(0.0, Dot(n, kLight));
}

// Normal of an ellipsoid seen face on, at normalised position (u, v).
Vec3 EllipsoidNormal(double u, double v) {
    const double r2 = u * u + v * v;
    if (r2 >= 1.0) return Normalized({u, v, 0.0});
    return {u, v, std::sqrt(1.0 - r2)};
}

QPainterPath Ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

QPainterPath Polygon(std::initializer_list<QPointF> pts) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : pts) {
        if (first)
            p.moveTo(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    p.closeSubpath();
    return p;
}

// A straight band of the given width from a to b.
QPainterPath Band(QPointF a, QPointF b, double width) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::sqrt(dx * dx + dy * dy);
    const QPointF n(-dy / len * width / 2.0, dx / len * width / 2.0);
    return Polygon({a + n, b + n, b - n, a - n});
}

// Luminance canvas at kSuper x the output size.
class Canvas {
public:
    Canvas() : lum(kPhotoWidth * kSuper, kPhotoHeight * kSuper, 0.0) {}

    GrayImage lum;

    // Paints `path` with luminance shade(x, y).
    template <class Shade> void Paint(const QPainterPath& path, Shade shade) {
        const QRectF br = path.boundingRect();
        const int x0 = std::max(0, static_cast<int>(std::floor(br.left() * kSuper)) - 2);
        const int y0 = std::max(0, static_cast<int>(std::floor(br.top() * kSuper)) - 2);
        const int x1 = std::min(lum.width, static_cast<int>(std::ceil(br.right() * kSuper)) + 2);
        const int y1 = std::min(lum.height, static_cast<int>(std::ceil(br.bottom() * kSuper)) + 2);
        if (x1 <= x0 || y1 <= y0) return;
        const GrayImage mask =
            Coverage(path, x1 - x0, y1 - y0,
                     QTransform::fromScale(kSuper, kSuper) * QTransform::fromTranslate(-x0, -y0));
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                const double a = mask.At(x, y);
                if (a <= 0.0) continue;
                double& l = lum.At(x0 + x, y0 + y);
                l = Mix(l, shade((x0 + x + 0.5) / kSuper, (y0 + y + 0.5) / kSuper), a);
            }
        }
    }

    // Applies f(x, y, old) -> new over the whole canvas.
    template <class F> void Field(F f) {
        for (int sy = 0; sy < lum.height; ++sy) {
            for (int sx = 0; sx < lum.width; ++sx) {
                double& l = lum.At(sx, sy);
                l = f((sx + 0.5) / kSuper, (sy + 0.5) / kSuper, l);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Background: a pale, overcast sky crossed by riveted steelwork.

constexpr double kSteel = 0.34;

double SkyAt(double x, double y) {
    const double n = FractalNoise(0xC10D5ULL, x / 90.0, y / 40.0, 4);
    return 0.84 + 0.08 * (1.0 - x / kW) - 0.05 * (y / kH) + 0.05 * (n - 0.5);
}

// Pulls a tone towards the sky: steel further away is paler and flatter.
double Haze(double tone, double x, double y, double amount) {
    return Mix(tone, SkyAt(x, y), amount);
}

// A riveted I-beam seen from the side, running from a to b, `width` across its flanges.
void IBeam(Canvas& c, QPointF a, QPointF b, double width, double far, std::uint64_t seed) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / len;
    const double uy = dy / len;
    // Across-axis unit vector, pointing "down" (positive y) where possible.
    double nx = -uy;
    double ny = ux;
    if (ny < 0.0 || (ny == 0.0 && nx < 0.0)) {
        nx = -nx;
        ny = -ny;
    }
    const double flange = 0.2; // share of the width taken by each flange
    auto shade = [=](double x, double y) {
        const double px = x - a.x();
        const double py = y - a.y();
        const double across = (px * nx + py * ny) / (width / 2.0); // -1 .. 1
        const double along = px * ux + py * uy;
        double tone;
        if (across < -1.0 + 2.0 * flange) {
            // Upper flange: its top edge catches the light.
            const double t = (across + 1.0) / (2.0 * flange);
            tone = Mix(kSteel + 0.3, kSteel + 0.05, t);
        } else if (across > 1.0 - 2.0 * flange) {
            const double t = (across - (1.0 - 2.0 * flange)) / (2.0 * flange);
            tone = Mix(kSteel - 0.12, kSteel - 0.02, t);
        } else {
            // The web sits back in the shadow of the upper flange.
            const double t = (across + 1.0 - 2.0 * flange) / (2.0 - 4.0 * flange);
            tone = kSteel - 0.08 + 0.1 * t;
        }
        tone *= 0.92 + 0.16 * FractalNoise(seed, along / 25.0, across * 2.0, 3);
        return Haze(tone, x, y, far);
    };
    c.Paint(Band(a, b, width), shade);

    // Stiffener plates and rivets along both flanges.
    const double pitch = std::max(7.0, width * 0.55);
    const double rivetR = std::max(0.9, width * 0.07);
    for (double s = pitch * 0.5; s < len; s += pitch) {
        for (double side : {-1.0 + flange, 1.0 - flange}) {
            const double off = side * width / 2.0;
            const double rx = a.x() + ux * s + nx * off;
            const double ry = a.y() + uy * s + ny * off;
            c.Paint(Ellipse(rx, ry, rivetR, rivetR), [=](double x, double y) {
                const Vec3 n = EllipsoidNormal((x - rx) / rivetR, (y - ry) / rivetR);
                return Haze(kSteel * (0.45 + 1.1 * Lambert(n)), x, y, far);
            });
        }
    }
    for (double s = pitch * 3.5; s < len; s += pitch * 6.0) {
        const QPointF p0(a.x() + ux * s + nx * (-width / 2.0 + width * flange),
                         a.y() + uy * s + ny * (-width / 2.0 + width * flange));
        const QPointF p1(a.x() + ux * s + nx * (width / 2.0 - width * flange),
                         a.y() + uy * s + ny * (width / 2.0 - width * flange));
        const double plate = width * 0.12;
        c.Paint(Band(p0, p1, plate), [=](double x, double y) {
            const double t = ((x - p0.x()) * ux + (y - p0.y()) * uy) / plate + 0.5;
            return Haze(Mix(kSteel + 0.12, kSteel - 0.1, Clamp01(t)), x, y, far);
        });
    }
}

// A lattice truss: two parallel chords joined by a zigzag of diagonals.
void Truss(Canvas& c, QPointF a, QPointF b, double depth, double far, std::uint64_t seed) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / len;
    const double uy = dy / len;
    const QPointF n(-uy * depth / 2.0, ux * depth / 2.0);
    const double chord = depth * 0.24;
    const double web = depth * 0.13;
    const int bays = static_cast<int>(len / depth);
    for (int i = 0; i < bays; ++i) {
        const double s0 = len * i / bays;
        const double s1 = len * (i + 1) / bays;
        const QPointF p0(a.x() + ux * s0, a.y() + uy * s0);
        const QPointF p1(a.x() + ux * s1, a.y() + uy * s1);
        const QPointF from = (i % 2 == 0) ? p0 + n : p0 - n;
        const QPointF to = (i % 2 == 0) ? p1 - n : p1 + n;
        IBeam(c, from, to, web, far + 0.05, seed + static_cast<std::uint64_t>(i));
        IBeam(c, p0 - n, p0 + n, web * 0.8, far + 0.05,
              seed + 100U + static_cast<std::uint64_t>(i));
    }
    IBeam(c, a - n, b - n, chord, far, seed + 200U);
    IBeam(c, a + n, b + n, chord, far, seed + 300U);
}

// Box blur with running sums, so that wide radii cost no more than narrow ones; three passes
// come close to a Gaussian of deviation `radius`.
void WideBlur(GrayImage& img, int radius) {
    const double norm = 1.0 / (2 * radius + 1);
    std::vector<double> line;
    for (int pass = 0; pass < 3; ++pass) {
        line.resize(static_cast<std::size_t>(img.width));
        for (int y = 0; y < img.height; ++y) {
            double sum = 0.0;
            for (int k = -radius; k <= radius; ++k)
                sum += img.Clamped(k, y);
            for (int x = 0; x < img.width; ++x) {
                line[static_cast<std::size_t>(x)] = sum * norm;
                sum += img.Clamped(x + radius + 1, y) - img.Clamped(x - radius, y);
            }
            for (int x = 0; x < img.width; ++x)
                img.At(x, y) = line[static_cast<std::size_t>(x)];
        }
        line.resize(static_cast<std::size_t>(img.height));
        for (int x = 0; x < img.width; ++x) {
            double sum = 0.0;
            for (int k = -radius; k <= radius; ++k)
                sum += img.Clamped(x, k);
            for (int y = 0; y < img.height; ++y) {
                line[static_cast<std::size_t>(y)] = sum * norm;
                sum += img.Clamped(x, y + radius + 1) - img.Clamped(x, y - radius);
            }
            for (int y = 0; y < img.height; ++y)
                img.At(x, y) = line[static_cast<std::size_t>(y)];
        }
    }
}

// The steelwork stands well behind the band, out of the lens's depth of field: the far trusses
// are more blurred than the near beams.
void PaintBackground(Canvas& c) {
    c.Field([](double x, double y, double) { return SkyAt(x, y); });
    Truss(c, QPointF(-30, 150), QPointF(330, 8), 30, 0.5, 11);
    Truss(c, QPointF(420, -10), QPointF(720, 120), 26, 0.55, 12);
    IBeam(c, QPointF(-10, 96), QPointF(700, 96), 16, 0.42, 13);
    WideBlur(c.lum, kSuper * 3 / 4);
    IBeam(c, QPointF(-10, 17), QPointF(700, 17), 20, 0.22, 14);
    IBeam(c, QPointF(44, -10), QPointF(44, 185), 24, 0.25, 15);
    IBeam(c, QPointF(652, -10), QPointF(652, 185), 24, 0.25, 16);
    IBeam(c, QPointF(560, 185), QPointF(700, 40), 18, 0.3, 17);
    WideBlur(c.lum, kSuper * 5 / 4);
}

// ---------------------------------------------------------------------------------------------
// Finishing: tone, vignette, grain, then the red title.

double ToneCurve(double v) {
    v = Clamp01(v);
    return v + 0.9 * v * (1.0 - v) * (v - 0.5);
}

} // namespace

RgbImage RenderPhoto(const QFont& font) {
    Canvas c;
    PaintBackground(c);
    PaintBand(c.lum, kSuper);
    SoftBlur(c.lum, 1); // a touch of lens softness

    GrayImage lum = AreaReduce(c.lum, kPhotoWidth, kPhotoHeight);

    SplitMix64 grain(0xB41D0F11u);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            double v = ToneCurve(lum.At(x, y));
            const double dx = (x + 0.5 - kW / 2.0) / (kW / 2.0);
            const double dy = (y + 0.5 - kH / 2.0) / (kH / 2.0);
            const double r = std::sqrt(dx * dx * 0.6 + dy * dy * 0.4);
            v *= 1.0 - 0.3 * Smoothstep(0.5, 1.15, r);
            const double g = grain.Gaussianish();
            v += g * 0.028 * (0.4 + 2.4 * v * (1.0 - v));
            lum.At(x, y) = v;
        }
    }

    RgbImage out(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            const std::uint8_t v = ToByte(lum.At(x, y));
            std::uint8_t* p = out.Pixel(x, y);
            p[0] = p[1] = p[2] = v;
        }
    }

    // The title: red serif capitals across the lower middle, with a soft shadow under them.
    const QPainterPath title = TextPath(font, QStringLiteral("BRINDLEMOOR"));
    const QFontMetricsF fm(font);
    const QRectF ink = title.boundingRect();
    const double capH = 27.0;
    const double baseline = 151.0;
    const double scale = capH / fm.capHeight();
    const double left = std::floor(kW / 2.0 - ink.width() * scale / 2.0 + 0.5);
    const QTransform place(scale, 0, 0, scale, left - ink.left() * scale, baseline);
    const GrayImage text = Coverage(title, kPhotoWidth, kPhotoHeight, place);
    GrayImage shadow =
        Coverage(title, kPhotoWidth, kPhotoHeight, place * QTransform::fromTranslate(1.5, 2.0));
    SoftBlur(shadow, 1);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            std::uint8_t* p = out.Pixel(x, y);
            const double grey = p[0] / 255.0 * (1.0 - 0.55 * shadow.At(x, y));
            const double a = text.At(x, y);
            const double t = Clamp01((baseline - (y + 0.5)) / capH);
            const double red = Mix(0.66, 0.84, t);
            p[0] = ToByte(Mix(grey, red, a));
            p[1] = ToByte(Mix(grey, 0.06, a));
            p[2] = ToByte(Mix(grey, 0.07, a));
        }
    }
    return out;
}

} // namespace artwork
