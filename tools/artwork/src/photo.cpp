#include "photo.h"

#include "prng.h"
#include "raster.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork {

namespace {

// The picture is painted at 2 x 2 samples per pixel; all geometry is given in output pixels.
constexpr int kSuper = 2;
constexpr double kW = kPhotoWidth;
constexpr double kH = kPhotoHeight;

struct Vec3 {
    double x, y, z;
};

double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 normalized(const Vec3& v) {
    const double len = std::sqrt(dot(v, v));
    return len > 0.0 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{0.0, 0.0, 1.0};
}

// Soft key light from the upper left, a little in front of the band.
const Vec3 kLight = normalized({-0.7, -0.5, 0.5});
const Vec3 kHalf = normalized({kLight.x, kLight.y, kLight.z + 1.0});

double lambert(const Vec3& n) {
    return std::max(0.0, dot(n, kLight));
}

// Specular term with exponent 16.
double specular(const Vec3& n) {
    double s = std::max(0.0, dot(n, kHalf));
    s *= s; // 2
    s *= s; // 4
    s *= s; // 8
    return s * s;
}

// Normal of an ellipsoid seen face on, at normalised position (u, v).
Vec3 ellipsoidNormal(double u, double v) {
    const double r2 = u * u + v * v;
    if (r2 >= 1.0) return normalized({u, v, 0.0});
    return {u, v, std::sqrt(1.0 - r2)};
}

// A smooth bump: 1 at the centre, 0 at and beyond the ellipse of radii (rx, ry).
double blob(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    const double d2 = dx * dx + dy * dy;
    if (d2 >= 1.0) return 0.0;
    const double t = 1.0 - d2;
    return t * t;
}

QPainterPath ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

QPainterPath polygon(std::initializer_list<QPointF> pts) {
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
QPainterPath band(QPointF a, QPointF b, double width) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::sqrt(dx * dx + dy * dy);
    const QPointF n(-dy / len * width / 2.0, dx / len * width / 2.0);
    return polygon({a + n, b + n, b - n, a - n});
}

// A rectangle with rounded corners, built from cubic curves.
QPainterPath roundedRect(double x0, double y0, double x1, double y1, double r) {
    constexpr double k = 0.5523; // cubic approximation of a quarter circle
    QPainterPath p;
    p.moveTo(x0 + r, y0);
    p.lineTo(x1 - r, y0);
    p.cubicTo(x1 - r + r * k, y0, x1, y0 + r - r * k, x1, y0 + r);
    p.lineTo(x1, y1 - r);
    p.cubicTo(x1, y1 - r + r * k, x1 - r + r * k, y1, x1 - r, y1);
    p.lineTo(x0 + r, y1);
    p.cubicTo(x0 + r - r * k, y1, x0, y1 - r + r * k, x0, y1 - r);
    p.lineTo(x0, y0 + r);
    p.cubicTo(x0, y0 + r - r * k, x0 + r - r * k, y0, x0 + r, y0);
    p.closeSubpath();
    return p;
}

// Luminance canvas at kSuper x the output size.
class Canvas {
public:
    Canvas() : lum(kPhotoWidth * kSuper, kPhotoHeight * kSuper, 0.0) {}

    GrayImage lum;

    // Paints `path` with luminance shade(x, y); `feather` softens the edge (in samples).
    template <class Shade>
    void paint(const QPainterPath& path, Shade shade, double opacity = 1.0, int feather = 0) {
        forMask(path, feather, [&](int sx, int sy, double x, double y, double a, double) {
            double& l = lum.at(sx, sy);
            l = mix(l, shade(x, y), a * opacity);
        });
    }

    // Like paint, and brightens the edges that face the light by up to `rim` (light wrapping
    // round from the bright sky behind).
    template <class Shade> void paintLit(const QPainterPath& path, Shade shade, double rim) {
        forMask(path, 0, [&](int sx, int sy, double x, double y, double a, double edge) {
            double& l = lum.at(sx, sy);
            l = mix(l, shade(x, y) + rim * edge, a);
        });
    }

    // Multiplies the luminance inside `path` by factor(x, y).
    template <class Factor>
    void modulate(const QPainterPath& path, Factor factor, int feather = 0) {
        forMask(path, feather, [&](int sx, int sy, double x, double y, double a, double) {
            double& l = lum.at(sx, sy);
            l *= mix(1.0, factor(x, y), a);
        });
    }

    // Applies f(x, y, old) -> new over a rectangle of output pixels.
    template <class F> void field(double x0, double y0, double x1, double y1, F f) {
        const int sx0 = std::max(0, static_cast<int>(std::floor(x0 * kSuper)));
        const int sy0 = std::max(0, static_cast<int>(std::floor(y0 * kSuper)));
        const int sx1 = std::min(lum.width, static_cast<int>(std::ceil(x1 * kSuper)));
        const int sy1 = std::min(lum.height, static_cast<int>(std::ceil(y1 * kSuper)));
        for (int sy = sy0; sy < sy1; ++sy) {
            for (int sx = sx0; sx < sx1; ++sx) {
                double& l = lum.at(sx, sy);
                l = f((sx + 0.5) / kSuper, (sy + 0.5) / kSuper, l);
            }
        }
    }

private:
    template <class F> void forMask(const QPainterPath& path, int feather, F f) {
        const QRectF br = path.boundingRect();
        const int margin = 2 + 3 * feather;
        const int x0 = std::max(0, static_cast<int>(std::floor(br.left() * kSuper)) - margin);
        const int y0 = std::max(0, static_cast<int>(std::floor(br.top() * kSuper)) - margin);
        const int x1 =
            std::min(lum.width, static_cast<int>(std::ceil(br.right() * kSuper)) + margin);
        const int y1 =
            std::min(lum.height, static_cast<int>(std::ceil(br.bottom() * kSuper)) + margin);
        if (x1 <= x0 || y1 <= y0) return;
        GrayImage mask =
            coverage(path, x1 - x0, y1 - y0,
                     QTransform::fromScale(kSuper, kSuper) * QTransform::fromTranslate(-x0, -y0));
        if (feather > 0) softBlur(mask, feather);
        // How far inside the shape one is, looking back towards the light: 1 at the lit edge.
        GrayImage inner = mask;
        softBlur(inner, 2);
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                const double a = mask.at(x, y);
                if (a <= 0.0) continue;
                const int sx = x0 + x;
                const int sy = y0 + y;
                const double edge = clamp01(1.0 - inner.sample(x + 0.5 - 4.0, y + 0.5 - 3.0));
                f(sx, sy, (sx + 0.5) / kSuper, (sy + 0.5) / kSuper, a, edge);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Background: a pale, overcast sky crossed by riveted steelwork.

constexpr double kSteel = 0.34;

double skyAt(double x, double y) {
    const double n = fractalNoise(0xC10D5ULL, x / 90.0, y / 40.0, 4);
    return 0.80 + 0.09 * (1.0 - x / kW) - 0.05 * (y / kH) + 0.06 * (n - 0.5);
}

// Pulls a tone towards the sky: steel further away is paler and flatter.
double haze(double tone, double x, double y, double amount) {
    return mix(tone, skyAt(x, y), amount);
}

// A riveted I-beam seen from the side, running from a to b, `width` across its flanges.
void iBeam(Canvas& c, QPointF a, QPointF b, double width, double far, std::uint64_t seed) {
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
            tone = mix(kSteel + 0.3, kSteel + 0.05, t);
        } else if (across > 1.0 - 2.0 * flange) {
            const double t = (across - (1.0 - 2.0 * flange)) / (2.0 * flange);
            tone = mix(kSteel - 0.12, kSteel - 0.02, t);
        } else {
            // The web sits back in the shadow of the upper flange.
            const double t = (across + 1.0 - 2.0 * flange) / (2.0 - 4.0 * flange);
            tone = kSteel - 0.08 + 0.1 * t;
        }
        tone *= 0.92 + 0.16 * fractalNoise(seed, along / 25.0, across * 2.0, 3);
        return haze(tone, x, y, far);
    };
    c.paint(band(a, b, width), shade);

    // Stiffener plates and rivets along both flanges.
    const double pitch = std::max(7.0, width * 0.55);
    const double rivetR = std::max(0.9, width * 0.07);
    for (double s = pitch * 0.5; s < len; s += pitch) {
        for (double side : {-1.0 + flange, 1.0 - flange}) {
            const double off = side * width / 2.0;
            const double rx = a.x() + ux * s + nx * off;
            const double ry = a.y() + uy * s + ny * off;
            c.paint(ellipse(rx, ry, rivetR, rivetR), [=](double x, double y) {
                const Vec3 n = ellipsoidNormal((x - rx) / rivetR, (y - ry) / rivetR);
                return haze(kSteel * (0.45 + 1.1 * lambert(n)), x, y, far);
            });
        }
    }
    for (double s = pitch * 3.5; s < len; s += pitch * 6.0) {
        const QPointF p0(a.x() + ux * s + nx * (-width / 2.0 + width * flange),
                         a.y() + uy * s + ny * (-width / 2.0 + width * flange));
        const QPointF p1(a.x() + ux * s + nx * (width / 2.0 - width * flange),
                         a.y() + uy * s + ny * (width / 2.0 - width * flange));
        const double plate = width * 0.12;
        c.paint(band(p0, p1, plate), [=](double x, double y) {
            const double t = ((x - p0.x()) * ux + (y - p0.y()) * uy) / plate + 0.5;
            return haze(mix(kSteel + 0.12, kSteel - 0.1, clamp01(t)), x, y, far);
        });
    }
}

// A lattice truss: two parallel chords joined by a zigzag of diagonals.
void truss(Canvas& c, QPointF a, QPointF b, double depth, double far, std::uint64_t seed) {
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
        iBeam(c, from, to, web, far + 0.05, seed + static_cast<std::uint64_t>(i));
        iBeam(c, p0 - n, p0 + n, web * 0.8, far + 0.05,
              seed + 100U + static_cast<std::uint64_t>(i));
    }
    iBeam(c, a - n, b - n, chord, far, seed + 200U);
    iBeam(c, a + n, b + n, chord, far, seed + 300U);
}

void paintBackground(Canvas& c) {
    c.field(0, 0, kW, kH, [](double x, double y, double) { return skyAt(x, y); });
    // Far steelwork first.
    truss(c, QPointF(-30, 150), QPointF(330, 8), 30, 0.45, 11);
    truss(c, QPointF(420, -10), QPointF(720, 120), 26, 0.5, 12);
    iBeam(c, QPointF(-10, 96), QPointF(700, 96), 16, 0.35, 13);
    // Near steelwork.
    iBeam(c, QPointF(-10, 17), QPointF(700, 17), 20, 0.12, 14);
    iBeam(c, QPointF(44, -10), QPointF(44, 185), 24, 0.15, 15);
    iBeam(c, QPointF(652, -10), QPointF(652, 185), 24, 0.15, 16);
    iBeam(c, QPointF(560, 185), QPointF(700, 40), 18, 0.2, 17);
}

// ---------------------------------------------------------------------------------------------
// The band.

enum class Hair { Long, Short, Hat, Curly };
enum class Outfit { Leather, Suit, Coat, Denim };

struct Figure {
    double cx;    // centre line
    double headY; // centre of the head
    double s;     // scale
    double turn;  // face turned to our right (+) or left (-), in head half-widths
    Hair hair;
    Outfit outfit;
    bool sunglasses;
    double skin;     // albedo of the skin
    double hairTone; // albedo of the hair
    std::uint64_t seed;
};

struct Head {
    double cx, cy, rx, ry;
};

Head headOf(const Figure& f) {
    return {f.cx, f.headY, 17.5 * f.s, 22.5 * f.s};
}
double shoulderYOf(const Figure& f) {
    return f.headY + headOf(f).ry + 10.0 * f.s;
}

QPainterPath headPath(const Head& h) {
    const double top = h.cy - h.ry;
    const double bottom = h.cy + h.ry;
    QPainterPath p;
    p.moveTo(h.cx, top);
    p.cubicTo(h.cx + 0.58 * h.rx, top, h.cx + h.rx, h.cy - 0.62 * h.ry, h.cx + h.rx,
              h.cy - 0.1 * h.ry);
    p.cubicTo(h.cx + h.rx, h.cy + 0.25 * h.ry, h.cx + 0.92 * h.rx, h.cy + 0.45 * h.ry,
              h.cx + 0.74 * h.rx, h.cy + 0.66 * h.ry);
    p.cubicTo(h.cx + 0.52 * h.rx, h.cy + 0.92 * h.ry, h.cx + 0.3 * h.rx, bottom, h.cx, bottom);
    p.cubicTo(h.cx - 0.3 * h.rx, bottom, h.cx - 0.52 * h.rx, h.cy + 0.92 * h.ry, h.cx - 0.74 * h.rx,
              h.cy + 0.66 * h.ry);
    p.cubicTo(h.cx - 0.92 * h.rx, h.cy + 0.45 * h.ry, h.cx - h.rx, h.cy + 0.25 * h.ry, h.cx - h.rx,
              h.cy - 0.1 * h.ry);
    p.cubicTo(h.cx - h.rx, h.cy - 0.62 * h.ry, h.cx - 0.58 * h.rx, top, h.cx, top);
    p.closeSubpath();
    return p;
}

double skinShade(const Head& h, double albedo, double x, double y) {
    const Vec3 n = ellipsoidNormal((x - h.cx) / (h.rx * 1.05), (y - h.cy) / (h.ry * 1.1));
    return albedo * (0.2 + 1.0 * lambert(n)) + 0.12 * specular(n);
}

// Eyes, brows, nose, mouth: soft shading on the face, in face coordinates.
double faceDetail(const Figure& f, const Head& h, double x, double y) {
    const double fx = h.cx + f.turn * h.rx;
    const double a = (x - fx) / h.rx;
    const double b = (y - h.cy) / h.ry;
    double k = 1.0;
    for (double side : {-1.0, 1.0}) {
        const double ex = side * 0.37;
        k *= 1.0 - 0.42 * blob(a, b, ex, -0.05, 0.28, 0.15); // eye socket
        k *= 1.0 - 0.2 * blob(a, b, ex, -0.26, 0.3, 0.08);   // brow ridge shade
        if (!f.sunglasses) {
            k *= 1.0 - 0.8 * blob(a, b, ex + 0.02, -0.04, 0.14, 0.06);  // eye
            k *= 1.0 + 0.25 * blob(a, b, ex - 0.06, -0.03, 0.06, 0.03); // white of the eye
            k *= 1.0 - 0.7 * blob(a, b, ex, -0.23, 0.27, 0.055);        // eyebrow
        }
    }
    k *= 1.0 - 0.45 * blob(a, b, 0.13, 0.16, 0.1, 0.26);  // shadow side of the nose
    k *= 1.0 + 0.2 * blob(a, b, -0.03, 0.18, 0.05, 0.18); // ridge of the nose
    k *= 1.0 - 0.55 * blob(a, b, 0.04, 0.38, 0.18, 0.06); // under the nose
    k *= 1.0 - 0.65 * blob(a, b, 0.0, 0.57, 0.26, 0.055); // mouth
    k *= 1.0 + 0.1 * blob(a, b, 0.0, 0.65, 0.16, 0.05);   // lower lip
    k *= 1.0 - 0.18 * blob(a, b, 0.0, 0.8, 0.3, 0.1);     // below the lip
    k *= 1.0 + 0.08 * blob(a, b, -0.45, 0.28, 0.3, 0.25); // lit cheek
    k *= 1.0 - 0.15 * blob(a, b, 0.55, 0.3, 0.35, 0.35);  // far cheek
    k *= 1.0 + 0.1 * blob(a, b, -0.15, -0.6, 0.5, 0.25);  // forehead
    k *= 1.0 + 0.1 * blob(a, b, 0.0, 0.86, 0.2, 0.1);     // chin
    for (double side : {-1.0, 1.0}) {
        k *= 1.0 - 0.22 * blob(a, b, side * 0.78, 0.55, 0.32, 0.45); // jaw
        k *= 1.0 - 0.15 * blob(a, b, side * 0.45, 0.42, 0.2, 0.12);  // under the cheekbone
    }
    return k;
}

QPainterPath torsoPath(const Figure& f, double halfWidth) {
    const Head h = headOf(f);
    const double s = f.s;
    const double cx = f.cx;
    const double sy = shoulderYOf(f);
    const double nw = 0.7 * h.rx;
    const double hw = halfWidth;
    QPainterPath p;
    // Sloping shoulders rounding over into the upper arms, which widen a little downwards.
    p.moveTo(cx - nw, sy - 7 * s);
    p.cubicTo(cx - nw - 10 * s, sy - 3 * s, cx - hw * 0.58, sy, cx - hw * 0.8, sy + 5 * s);
    p.cubicTo(cx - hw * 0.97, sy + 9 * s, cx - hw * 1.01, sy + 18 * s, cx - hw, sy + 32 * s);
    p.cubicTo(cx - hw * 0.99, sy + 50 * s, cx - hw * 1.04, sy + 70 * s, cx - hw * 1.06, kH + 8);
    p.lineTo(cx + hw * 1.06, kH + 8);
    p.cubicTo(cx + hw * 1.04, sy + 70 * s, cx + hw * 0.99, sy + 50 * s, cx + hw, sy + 32 * s);
    p.cubicTo(cx + hw * 1.01, sy + 18 * s, cx + hw * 0.97, sy + 9 * s, cx + hw * 0.8, sy + 5 * s);
    p.cubicTo(cx + hw * 0.58, sy, cx + nw + 10 * s, sy - 3 * s, cx + nw, sy - 7 * s);
    p.closeSubpath();
    return p;
}

// Lighting of the chest and shoulders: a broad rounded form, tipped up at the top.
double torsoLight(const Figure& f, double halfWidth, double x, double y) {
    const double sy = shoulderYOf(f);
    const double u = std::clamp((x - f.cx) / (halfWidth * 1.05), -0.99, 0.99);
    const double t = clamp01((y - (sy - 6 * f.s)) / (28 * f.s));
    const Vec3 n = normalized({u * 0.9, -(1.0 - t) * 0.8 + 0.05, std::sqrt(1.0 - u * u * 0.81)});
    double light = 0.2 + 1.0 * lambert(n) + 0.25 * specular(n);
    // The arms part from the body a little way below the shoulders.
    if (y > sy + 26 * f.s) {
        for (double side : {-1.0, 1.0}) {
            light *= 1.0 - 0.55 * blob(u, 0.0, side * 0.74, 0.0, 0.08, 1.0) *
                               smoothstep(sy + 26 * f.s, sy + 40 * f.s, y);
        }
    }
    return light;
}

void paintFigure(Canvas& c, const Figure& f) {
    const Head h = headOf(f);
    const double s = f.s;
    const double cx = f.cx;
    const double sy = shoulderYOf(f);
    const double hw = 50 * s;

    // Long hair falls behind the shoulders.
    if (f.hair == Hair::Long) {
        QPainterPath back;
        back.moveTo(cx, h.cy - 1.12 * h.ry);
        back.cubicTo(cx + 1.2 * h.rx, h.cy - 1.12 * h.ry, cx + 1.35 * h.rx, h.cy - 0.2 * h.ry,
                     cx + 1.3 * h.rx, h.cy + 0.6 * h.ry);
        back.cubicTo(cx + 1.3 * h.rx, sy, cx + 1.9 * h.rx, sy + 14 * s, cx + 1.75 * h.rx,
                     sy + 24 * s);
        back.lineTo(cx - 1.8 * h.rx, sy + 26 * s);
        back.cubicTo(cx - 1.95 * h.rx, sy + 14 * s, cx - 1.35 * h.rx, sy, cx - 1.32 * h.rx,
                     h.cy + 0.6 * h.ry);
        back.cubicTo(cx - 1.38 * h.rx, h.cy - 0.2 * h.ry, cx - 1.2 * h.rx, h.cy - 1.12 * h.ry, cx,
                     h.cy - 1.12 * h.ry);
        back.closeSubpath();
        c.paintLit(
            back,
            [&](double x, double y) {
                const Vec3 n = ellipsoidNormal((x - cx) / (2.0 * h.rx), (y - h.cy) / (2.4 * h.ry));
                const double strands = 0.6 + 0.8 * fractalNoise(f.seed + 1, x / 2.2, y / 14.0, 3);
                return f.hairTone * (0.35 + 0.9 * lambert(n)) * strands + 0.12 * specular(n);
            },
            0.12);
    }
    if (f.hair == Hair::Curly) {
        QPainterPath volume;
        volume.setFillRule(Qt::WindingFill);
        for (int i = 0; i <= 22; ++i) {
            // Curls round the head from jaw to jaw over the top, on an ellipse built without
            // trigonometry: t runs along the outline as a rational parameter.
            const double t = -1.6 + 3.2 * i / 22.0;
            const double u = (1.0 - t * t) / (1.0 + t * t); // cos of the outline angle
            const double w = 2.0 * t / (1.0 + t * t);       // sin of it
            const double px = cx + w * 1.3 * h.rx;
            const double py = h.cy - 0.1 * h.ry - u * 1.12 * h.ry;
            const double r = (0.3 + 0.2 * latticeValue(f.seed, i, 0)) * h.rx;
            volume.addEllipse(QPointF(px, py), r, r);
        }
        volume.addEllipse(QPointF(cx, h.cy - 0.1 * h.ry), 1.3 * h.rx, 1.12 * h.ry);
        c.paintLit(
            volume,
            [&](double x, double y) {
                const Vec3 n = ellipsoidNormal((x - cx) / (1.7 * h.rx),
                                               (y - (h.cy - 0.2 * h.ry)) / (1.45 * h.ry));
                const double curls = valueNoise(f.seed + 2, x / 1.8, y / 1.8);
                const double fine = valueNoise(f.seed + 3, x / 0.9, y / 0.9);
                const double ringlet = curls * curls * curls;
                return f.hairTone * (0.3 + 0.95 * lambert(n)) * (0.45 + 0.5 * curls + 0.35 * fine) +
                       0.35 * lambert(n) * ringlet;
            },
            0.14);
    }

    // Body.
    double cloth = 0.2;
    switch (f.outfit) {
    case Outfit::Leather:
        cloth = 0.19;
        break;
    case Outfit::Suit:
        cloth = 0.21;
        break;
    case Outfit::Coat:
        cloth = 0.3;
        break;
    case Outfit::Denim:
        cloth = 0.46;
        break;
    }
    const QPainterPath torso = torsoPath(f, hw);
    c.paintLit(
        torso,
        [&](double x, double y) {
            double v = cloth * torsoLight(f, hw, x, y);
            const double folds = fractalNoise(f.seed + 4, x / 9.0, y / 22.0, 3);
            const double creases = fractalNoise(f.seed + 9, x / 4.0, y / 12.0, 2);
            v *= 0.7 + 0.45 * folds + 0.25 * creases;
            if (f.outfit == Outfit::Leather) {
                const double u = std::clamp((x - cx) / (hw * 1.05), -0.99, 0.99);
                const double t = clamp01((y - (sy - 6 * s)) / (28 * s));
                const Vec3 n =
                    normalized({u * 0.9, -(1.0 - t) * 0.8, std::sqrt(1.0 - u * u * 0.81)});
                v += 0.3 * specular(n) * (0.6 + 0.8 * folds);
            }
            if (f.outfit == Outfit::Denim) {
                // Twill and worn, lighter creases.
                const double twill = valueNoise(f.seed + 5, (x + y) / 1.3, (x - y) / 5.0);
                v *= 0.9 + 0.2 * twill;
            }
            return v;
        },
        0.14);

    // What is worn under the jacket, seen in the opening at the front.
    const double openW = (f.outfit == Outfit::Suit) ? 10 * s : 15 * s;
    const double openLeft = (f.outfit == Outfit::Denim) ? openW : openW * 0.6;
    const double openDepth = (f.outfit == Outfit::Suit) ? 48 * s : 80 * s;
    QPainterPath opening =
        polygon({QPointF(cx - 0.62 * h.rx - 1 * s, sy - 7 * s),
                 QPointF(cx + 0.62 * h.rx + 1 * s, sy - 7 * s), QPointF(cx + openW, sy + openDepth),
                 QPointF(cx - openLeft, sy + openDepth)});
    double under = 0.72;
    if (f.outfit == Outfit::Denim) under = 0.22;
    if (f.outfit == Outfit::Coat) under = 0.42;
    c.paint(opening, [&](double x, double y) {
        double v = under * torsoLight(f, hw, x, y) * 1.1;
        // Soft folds, and the shade of the neckline just under the throat.
        v *= 0.85 + 0.3 * fractalNoise(f.seed + 10, x / 6.0, y / 10.0, 2);
        v *= 1.0 - 0.45 * (1.0 - smoothstep(sy - 7 * s, sy + 1 * s, y));
        if (f.outfit == Outfit::Coat) {
            // Ribbed knit.
            const double rib = 0.5 + 0.5 * valueNoise(f.seed + 6, x / 0.9, y / 40.0);
            v *= 0.8 + 0.35 * rib;
        }
        return v;
    });
    // Lapels: the jacket's edges fold back, each with a lit and a shaded side.
    for (double side : {-1.0, 1.0}) {
        const QPointF top(cx + side * (0.62 * h.rx + 1 * s), sy - 7 * s);
        const QPointF notch(cx + side * 22 * s, sy + 16 * s);
        const QPointF bottom(cx + side * (side < 0 ? openLeft : openW), sy + openDepth);
        QPainterPath lapel = polygon({top, notch, bottom});
        c.paint(lapel, [&](double x, double y) {
            const double v = cloth * torsoLight(f, hw, x, y) * (side < 0 ? 1.35 : 0.85);
            return v + (side < 0 ? 0.05 : 0.0);
        });
        // Shadow that the lapel casts onto the shirt.
        c.modulate(
            band(top, bottom, 3.0 * s), [&](double, double) { return 0.55; }, 2);
    }
    if (f.outfit == Outfit::Suit) {
        // Shirt collar and tie.
        for (double side : {-1.0, 1.0}) {
            QPainterPath collar = polygon({QPointF(cx + side * 0.7 * h.rx, sy - 9 * s),
                                           QPointF(cx + side * 1.0 * s, sy + 1 * s),
                                           QPointF(cx + side * 8 * s, sy + 8 * s)});
            c.paint(collar, [&](double x, double y) {
                return 0.92 * torsoLight(f, hw, x, y) * (side < 0 ? 1.15 : 0.9);
            });
        }
        QPainterPath tie = polygon({QPointF(cx - 2.2 * s, sy), QPointF(cx + 2.2 * s, sy),
                                    QPointF(cx + 3.5 * s, sy + 45 * s), QPointF(cx, sy + 50 * s),
                                    QPointF(cx - 3.0 * s, sy + 45 * s)});
        c.paint(tie, [&](double x, double y) {
            return 0.12 * torsoLight(f, hw, x, y) * (x < cx ? 1.3 : 0.9);
        });
    }
    if (f.outfit == Outfit::Denim) {
        // Collar, yoke seam and pocket flaps.
        for (double side : {-1.0, 1.0}) {
            QPainterPath collar = polygon({QPointF(cx + side * 0.6 * h.rx, sy - 10 * s),
                                           QPointF(cx + side * 30 * s, sy - 2 * s),
                                           QPointF(cx + side * 16 * s, sy + 18 * s),
                                           QPointF(cx + side * 8 * s, sy + 4 * s)});
            c.paint(collar, [&](double x, double y) {
                return 0.6 * torsoLight(f, hw, x, y) * (side < 0 ? 1.15 : 0.85);
            });
            c.modulate(band(QPointF(cx + side * 14 * s, sy + 22 * s),
                            QPointF(cx + side * 48 * s, sy + 20 * s), 1.2 * s),
                       [](double, double) { return 1.35; });
            c.modulate(
                roundedRect(cx + side * 20 * s - 9 * s, sy + 34 * s, cx + side * 20 * s + 9 * s,
                            sy + 42 * s, 2 * s),
                [](double, double) { return 0.82; }, 1);
        }
    }
    if (f.outfit == Outfit::Coat) {
        // A big collar, turned up.
        for (double side : {-1.0, 1.0}) {
            QPainterPath collar = polygon({QPointF(cx + side * 0.5 * h.rx, h.cy + 0.75 * h.ry),
                                           QPointF(cx + side * 1.35 * h.rx, h.cy + 0.95 * h.ry),
                                           QPointF(cx + side * 34 * s, sy + 6 * s),
                                           QPointF(cx + side * 14 * s, sy + 24 * s),
                                           QPointF(cx + side * 0.5 * h.rx, sy - 2 * s)});
            c.paint(collar, [&](double, double y) {
                const double t = smoothstep(h.cy + 0.75 * h.ry, sy + 24 * s, y);
                return cloth * (side < 0 ? mix(1.0, 1.6, t) : mix(0.35, 0.7, t));
            });
        }
    }

    // Neck, in the shadow of the chin.
    QPainterPath neck =
        roundedRect(cx - 0.55 * h.rx, h.cy + 0.2 * h.ry, cx + 0.55 * h.rx, sy + 2 * s, 2 * s);
    c.paint(neck, [&](double x, double y) {
        const double u = std::clamp((x - cx) / (0.6 * h.rx), -0.99, 0.99);
        const Vec3 n{u, 0.0, std::sqrt(1.0 - u * u)};
        const double chin =
            1.0 - 0.6 * (1.0 - smoothstep(h.cy + h.ry - 2 * s, h.cy + h.ry + 8 * s, y));
        return f.skin * 0.9 * (0.25 + 0.75 * lambert(n)) * chin;
    });
    if (f.outfit == Outfit::Coat) {
        // Turtleneck collar over the neck.
        QPainterPath roll =
            roundedRect(cx - 0.68 * h.rx, h.cy + h.ry + 1 * s, cx + 0.68 * h.rx, sy + 1 * s, 3 * s);
        c.paint(roll, [&](double x, double y) {
            const double u = std::clamp((x - cx) / (0.7 * h.rx), -0.99, 0.99);
            const Vec3 n{u, -0.2, std::sqrt(1.0 - u * u)};
            const double rib = valueNoise(f.seed + 7, x / 0.8, y / 30.0);
            return under * (0.3 + 0.8 * lambert(n)) * (0.8 + 0.3 * rib);
        });
    }

    if (f.hair == Hair::Hat) {
        // Short hair showing under the hat, behind the ears.
        c.paint(ellipse(cx + 0.03 * h.rx, h.cy - 0.2 * h.ry, 1.07 * h.rx, 0.85 * h.ry),
                [&](double x, double y) {
                    const Vec3 n = ellipsoidNormal((x - cx) / (1.1 * h.rx), (y - h.cy) / (h.ry));
                    return f.hairTone * (0.4 + 0.8 * lambert(n));
                });
    }

    // Ears, head and face.
    if (f.hair != Hair::Long) {
        for (double side : {-1.0, 1.0}) {
            const double ex = cx + side * 0.97 * h.rx;
            const double ey = h.cy + 0.04 * h.ry;
            c.paint(ellipse(ex, ey, 0.2 * h.rx, 0.34 * h.ry), [&](double x, double y) {
                const Vec3 n =
                    ellipsoidNormal((x - ex) / (0.25 * h.rx) + side * 0.4, (y - ey) / (0.4 * h.ry));
                return f.skin * (0.3 + 0.6 * lambert(n));
            });
        }
    }
    c.paintLit(
        headPath(h),
        [&](double x, double y) { return skinShade(h, f.skin, x, y) * faceDetail(f, h, x, y); },
        0.1);

    // Hair on top.
    const double top = h.cy - h.ry;
    if (f.hair == Hair::Long || f.hair == Hair::Short) {
        const double bulk = (f.hair == Hair::Long) ? 1.1 : 1.06;
        const double line = (f.hair == Hair::Long) ? 0.5 : 0.62;
        QPainterPath cap;
        cap.moveTo(cx - bulk * h.rx, h.cy + 0.05 * h.ry);
        cap.cubicTo(cx - bulk * h.rx, top - 0.35 * h.ry, cx + bulk * h.rx, top - 0.35 * h.ry,
                    cx + bulk * h.rx, h.cy + 0.05 * h.ry);
        cap.lineTo(cx + 0.9 * h.rx, h.cy + 0.05 * h.ry);
        cap.cubicTo(cx + 0.85 * h.rx, h.cy - 0.45 * h.ry, cx + 0.5 * h.rx, h.cy - line * h.ry,
                    cx + 0.15 * h.rx, h.cy - line * h.ry - 0.05 * h.ry);
        cap.cubicTo(cx - 0.3 * h.rx, h.cy - line * h.ry + 0.1 * h.ry, cx - 0.8 * h.rx,
                    h.cy - 0.45 * h.ry, cx - 0.88 * h.rx, h.cy + 0.05 * h.ry);
        cap.closeSubpath();
        c.paintLit(
            cap,
            [&](double x, double y) {
                const Vec3 n = ellipsoidNormal((x - cx) / (1.25 * h.rx), (y - h.cy) / (1.3 * h.ry));
                const double strands = 0.6 + 0.8 * fractalNoise(f.seed + 8, x / 1.6, y / 7.0, 3);
                return f.hairTone * (0.3 + 0.95 * lambert(n)) * strands + 0.15 * specular(n);
            },
            0.12);
    }
    if (f.hair == Hair::Curly) {
        QPainterPath fringe;
        fringe.setFillRule(Qt::WindingFill);
        for (int i = 0; i < 6; ++i) {
            const double px = cx + (-0.75 + 0.3 * i) * h.rx;
            const double py = h.cy - 0.72 * h.ry + 0.06 * h.ry * (i % 2);
            fringe.addEllipse(QPointF(px, py), 0.26 * h.rx, 0.2 * h.ry);
        }
        c.paint(fringe, [&](double x, double y) {
            const Vec3 n =
                ellipsoidNormal((x - cx) / (1.7 * h.rx), (y - (h.cy - 0.2 * h.ry)) / (1.45 * h.ry));
            const double curls = valueNoise(f.seed + 2, x / 1.8, y / 1.8);
            const double fine = valueNoise(f.seed + 3, x / 0.9, y / 0.9);
            return f.hairTone * (0.3 + 0.95 * lambert(n)) * (0.45 + 0.5 * curls + 0.35 * fine) *
                   0.85;
        });
    }
    if (f.hair == Hair::Hat) {
        // Short hair at the temples, the brim's shadow, then crown, band and brim.
        const double brimY = h.cy - 0.55 * h.ry;
        c.modulate(headPath(h), [&](double, double y) {
            return mix(0.45, 1.0, smoothstep(brimY + 0.1 * h.ry, brimY + 0.55 * h.ry, y));
        });
        QPainterPath crown;
        crown.moveTo(cx - 0.98 * h.rx, brimY);
        crown.cubicTo(cx - 0.95 * h.rx, brimY - 0.5 * h.ry, cx - 0.85 * h.rx, brimY - 0.85 * h.ry,
                      cx - 0.4 * h.rx, brimY - 0.88 * h.ry);
        crown.cubicTo(cx - 0.1 * h.rx, brimY - 0.8 * h.ry, cx + 0.1 * h.rx, brimY - 0.8 * h.ry,
                      cx + 0.4 * h.rx, brimY - 0.88 * h.ry);
        crown.cubicTo(cx + 0.85 * h.rx, brimY - 0.85 * h.ry, cx + 0.95 * h.rx, brimY - 0.5 * h.ry,
                      cx + 0.98 * h.rx, brimY);
        crown.closeSubpath();
        const double hat = 0.2;
        c.paintLit(
            crown,
            [&](double x, double y) {
                const Vec3 n = ellipsoidNormal((x - cx) / (1.1 * h.rx), (y - brimY) / (1.0 * h.ry));
                double v = hat * (0.3 + 1.0 * lambert(n));
                if (y > brimY - 0.22 * h.ry) v *= 0.45; // band
                return v + 0.06 * specular(n);
            },
            0.08);
        QPainterPath brim = ellipse(cx + 0.05 * h.rx, brimY, 1.7 * h.rx, 0.2 * h.ry);
        c.paint(brim, [&](double x, double y) {
            const double v = (y < brimY) ? hat * 1.25 : hat * 0.55;
            return v * (1.0 - 0.25 * clamp01((x - cx) / (1.7 * h.rx)));
        });
    }
    if (f.sunglasses) {
        const double fx = cx + f.turn * h.rx;
        for (double side : {-1.0, 1.0}) {
            const double lx = fx + side * 0.38 * h.rx;
            const double ly = h.cy - 0.08 * h.ry;
            QPainterPath lens = roundedRect(lx - 0.3 * h.rx, ly - 0.14 * h.ry, lx + 0.3 * h.rx,
                                            ly + 0.16 * h.ry, 0.12 * h.rx);
            c.paint(lens, [&](double x, double y) {
                const double d = (x - lx) / h.rx + (y - ly) / h.ry;
                return 0.05 + 0.35 * blob(d, 0.0, -0.12, 0.0, 0.07, 1.0);
            });
        }
        c.paint(band(QPointF(fx - 0.1 * h.rx, h.cy - 0.14 * h.ry),
                     QPointF(fx + 0.1 * h.rx, h.cy - 0.14 * h.ry), 1.0 * s),
                [](double, double) { return 0.08; });
    }
}

// ---------------------------------------------------------------------------------------------
// Finishing: tone, vignette, grain, then the red title.

double toneCurve(double v) {
    v = clamp01(v);
    return v + 0.9 * v * (1.0 - v) * (v - 0.5);
}

} // namespace

RgbImage renderPhoto(const QFont& font) {
    Canvas c;
    paintBackground(c);
    softBlur(c.lum, 1); // the steelwork is behind the focal plane

    const Figure band[] = {
        {302, 60, 0.96, 0.06, Hair::Short, Outfit::Suit, true, 0.7, 0.3, 201},
        {506, 57, 0.98, -0.1, Hair::Curly, Outfit::Denim, false, 0.6, 0.2, 401},
        {196, 51, 1.02, 0.12, Hair::Long, Outfit::Leather, false, 0.74, 0.13, 101},
        {402, 47, 1.05, -0.06, Hair::Hat, Outfit::Coat, false, 0.66, 0.15, 301},
    };
    for (const Figure& f : band)
        paintFigure(c, f);
    boxBlur(c.lum, 1); // a touch of lens softness

    GrayImage lum = areaReduce(c.lum, kPhotoWidth, kPhotoHeight);

    SplitMix64 grain(0xB41D0F11u);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            double v = toneCurve(lum.at(x, y));
            const double dx = (x + 0.5 - kW / 2.0) / (kW / 2.0);
            const double dy = (y + 0.5 - kH / 2.0) / (kH / 2.0);
            const double r = std::sqrt(dx * dx * 0.6 + dy * dy * 0.4);
            v *= 1.0 - 0.3 * smoothstep(0.5, 1.15, r);
            const double g = grain.gaussianish();
            v += g * 0.028 * (0.4 + 2.4 * v * (1.0 - v));
            lum.at(x, y) = v;
        }
    }

    RgbImage out(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            const std::uint8_t v = toByte(lum.at(x, y));
            std::uint8_t* p = out.pixel(x, y);
            p[0] = p[1] = p[2] = v;
        }
    }

    // The title: red serif capitals across the lower middle, with a soft shadow under them.
    const QPainterPath title = textPath(font, QStringLiteral("BRINDLEMOOR"));
    const QFontMetricsF fm(font);
    const QRectF ink = title.boundingRect();
    const double capH = 27.0;
    const double baseline = 151.0;
    const double scale = capH / fm.capHeight();
    const double left = std::floor(kW / 2.0 - ink.width() * scale / 2.0 + 0.5);
    const QTransform place(scale, 0, 0, scale, left - ink.left() * scale, baseline);
    const GrayImage text = coverage(title, kPhotoWidth, kPhotoHeight, place);
    GrayImage shadow =
        coverage(title, kPhotoWidth, kPhotoHeight, place * QTransform::fromTranslate(1.5, 2.0));
    softBlur(shadow, 1);
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            std::uint8_t* p = out.pixel(x, y);
            const double grey = p[0] / 255.0 * (1.0 - 0.55 * shadow.at(x, y));
            const double a = text.at(x, y);
            const double t = clamp01((baseline - (y + 0.5)) / capH);
            const double red = mix(0.66, 0.84, t);
            p[0] = toByte(mix(grey, red, a));
            p[1] = toByte(mix(grey, 0.06, a));
            p[2] = toByte(mix(grey, 0.07, a));
        }
    }
    return out;
}

} // namespace artwork
