// A small 2.5-D renderer for the band photograph. A Relief is a grid of surface samples: a
// height towards the viewer and a few material properties. Shapes and strands are laid onto it
// in painter's order; shading then lights it with a key and a fill light, with cast shadows
// marched over the height field and ambient occlusion taken from its hollows.
#pragma once

#include "image.h"
#include "raster.h"

#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork {

struct Vec3 {
    double x, y, z;
};

inline double Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 Normalized(const Vec3& v) {
    const double len = std::sqrt(Dot(v, v));
    return len > 0.0 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{0.0, 0.0, 1.0};
}

// One sample of a surface.
struct Surface {
    double height = 0.0; // towards the viewer, in output pixels
    double albedo = 0.0; // 0..1
    double gloss = 0.0;  // strength of the specular highlight
    double sharp = 0.0;  // 0: a broad sheen .. 1: a tight highlight
    double wrap = 0.0;   // how far diffuse light reaches past the terminator (soft materials)
};

struct Lighting {
    Vec3 key;              // unit vector towards the key light; y grows downwards
    double keyLevel;       //
    Vec3 fill;             // unit vector towards the fill light (casts no shadows)
    double fillLevel;      //
    double ambient;        // light from everywhere, scaled by occlusion
    double shadowReach;    // how far (in output pixels) cast shadows are looked for
    double shadowSoftness; // penumbra per output pixel of distance from the occluder
    double occlusion;      // darkening per output pixel of hollow depth
    double rim;            // light from the bright surroundings on surfaces turned edge-on
};

// A stroke of hair or thread: a polyline in output pixels.
struct StrandStyle {
    double width = 0.3; // in output pixels at the root
    double taper = 0.6; // share of the width lost by the tip
    double albedo = 0.2;
    double opacity = 1.0;
    double lift = 0.3; // height of the strand's round back over the surface below
    double gloss = 0.1;
    double sharp = 0.3;
    double fadeTip = 0.0; // share of opacity lost by the tip
};

class Relief {
public:
    // Covers output pixels [x0, x0 + w) x [y0, y0 + h), at `super` samples per pixel.
    Relief(double x0, double y0, double w, double h, int super);

    int Width() const { return w_; }
    int Height() const { return h_; }
    int Super() const { return super_; }
    Surface& At(int sx, int sy) { return s_[Index(sx, sy)]; }
    const Surface& At(int sx, int sy) const { return s_[Index(sx, sy)]; }
    double Alpha(int sx, int sy) const { return alpha_.At(sx, sy); }
    // Output-pixel coordinates of the centre of sample (sx, sy).
    double Px(int sx) const { return ox_ + (sx + 0.5) / super_; }
    double Py(int sy) const { return oy_ + (sy + 0.5) / super_; }

    // Lays a material over `path` (output pixels): f(x, y, Surface&) is given the surface that
    // is there now and changes it; the result is blended in by the path's coverage.
    template <class F> void Lay(const QPainterPath& path, F f, int feather = 0) {
        ForMask(path, feather, [&](int sx, int sy, double a) {
            Surface& cur = s_[Index(sx, sy)];
            Surface next = cur;
            f(Px(sx), Py(sy), next);
            Blend(cur, next, a);
            double& al = alpha_.At(sx, sy);
            al = al + a * (1.0 - al);
        });
    }

    // Changes the surface inside `path` without adding coverage where there is none.
    template <class F> void Adjust(const QPainterPath& path, F f, int feather = 0) {
        ForMask(path, feather, [&](int sx, int sy, double a) {
            if (alpha_.At(sx, sy) <= 0.0) return;
            Surface& cur = s_[Index(sx, sy)];
            Surface next = cur;
            f(Px(sx), Py(sy), next);
            Blend(cur, next, a);
        });
    }

    // Lays a strand along `pts`; base(x, y) is the height of what it lies on.
    template <class Base>
    void Strand(const std::vector<QPointF>& pts, const StrandStyle& st, Base base) {
        StrandImpl(pts, st, [&](double x, double y) { return base(x, y); });
    }

    // The lit luminance and the coverage of every sample.
    void Shade(const Lighting& light, GrayImage& lum) const;
    // Shades and paints the result over `canvas`, which has `super` samples per output pixel.
    void Composite(const Lighting& light, GrayImage& canvas) const;

private:
    std::size_t Index(int sx, int sy) const {
        return static_cast<std::size_t>(sy) * static_cast<std::size_t>(w_) +
               static_cast<std::size_t>(sx);
    }
    static void Blend(Surface& cur, const Surface& next, double a) {
        cur.height = Mix(cur.height, next.height, a);
        cur.albedo = Mix(cur.albedo, next.albedo, a);
        cur.gloss = Mix(cur.gloss, next.gloss, a);
        cur.sharp = Mix(cur.sharp, next.sharp, a);
        cur.wrap = Mix(cur.wrap, next.wrap, a);
    }

    template <class F> void ForMask(const QPainterPath& path, int feather, F f) {
        const QRectF br = path.boundingRect();
        const int margin = 2 + 3 * feather;
        const int x0 =
            std::max(0, static_cast<int>(std::floor((br.left() - ox_) * super_)) - margin);
        const int y0 =
            std::max(0, static_cast<int>(std::floor((br.top() - oy_) * super_)) - margin);
        const int x1 =
            std::min(w_, static_cast<int>(std::ceil((br.right() - ox_) * super_)) + margin);
        const int y1 =
            std::min(h_, static_cast<int>(std::ceil((br.bottom() - oy_) * super_)) + margin);
        if (x1 <= x0 || y1 <= y0) return;
        GrayImage mask =
            Coverage(path, x1 - x0, y1 - y0,
                     QTransform::fromTranslate(-ox_, -oy_) * QTransform::fromScale(super_, super_) *
                         QTransform::fromTranslate(-x0, -y0));
        if (feather > 0) SoftBlur(mask, feather);
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                const double a = mask.At(x, y);
                if (a > 0.0) f(x0 + x, y0 + y, a);
            }
        }
    }

    template <class Base>
    void StrandImpl(const std::vector<QPointF>& pts, const StrandStyle& st, Base base);

    double ox_, oy_;
    int w_, h_, super_;
    std::vector<Surface> s_;
    GrayImage alpha_;
};

template <class Base>
void Relief::StrandImpl(const std::vector<QPointF>& pts, const StrandStyle& st, Base base) {
    if (pts.size() < 2) return;
    // Length along the polyline, for the taper.
    std::vector<double> along(pts.size(), 0.0);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const double dx = pts[i].x() - pts[i - 1].x();
        const double dy = pts[i].y() - pts[i - 1].y();
        along[i] = along[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
    const double total = along.back();
    if (total <= 0.0) return;
    double minX = pts[0].x(), maxX = minX, minY = pts[0].y(), maxY = minY;
    for (const QPointF& p : pts) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double reach = st.width / 2.0 + 1.0;
    const int bx0 = std::max(0, static_cast<int>(std::floor((minX - reach - ox_) * super_)));
    const int by0 = std::max(0, static_cast<int>(std::floor((minY - reach - oy_) * super_)));
    const int bx1 = std::min(w_, static_cast<int>(std::ceil((maxX + reach - ox_) * super_)));
    const int by1 = std::min(h_, static_cast<int>(std::ceil((maxY + reach - oy_) * super_)));
    if (bx1 <= bx0 || by1 <= by0) return;
    const int bw = bx1 - bx0;
    const int bh = by1 - by0;
    // Per sample: the strongest coverage any segment gives, its profile and its position.
    std::vector<double> cov(static_cast<std::size_t>(bw) * bh, 0.0);
    std::vector<double> prof(cov.size(), 0.0);
    std::vector<double> pos(cov.size(), 0.0);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const double ax = (pts[i - 1].x() - ox_) * super_;
        const double ay = (pts[i - 1].y() - oy_) * super_;
        const double bxs = (pts[i].x() - ox_) * super_;
        const double bys = (pts[i].y() - oy_) * super_;
        const double dx = bxs - ax;
        const double dy = bys - ay;
        const double len2 = dx * dx + dy * dy;
        const double halfMax = st.width * super_ / 2.0;
        const int sx0 =
            std::max(bx0, static_cast<int>(std::floor(std::min(ax, bxs) - halfMax - 1)));
        const int sy0 =
            std::max(by0, static_cast<int>(std::floor(std::min(ay, bys) - halfMax - 1)));
        const int sx1 = std::min(bx1, static_cast<int>(std::ceil(std::max(ax, bxs) + halfMax + 1)));
        const int sy1 = std::min(by1, static_cast<int>(std::ceil(std::max(ay, bys) + halfMax + 1)));
        for (int sy = sy0; sy < sy1; ++sy) {
            for (int sx = sx0; sx < sx1; ++sx) {
                const double qx = sx + 0.5 - ax;
                const double qy = sy + 0.5 - ay;
                double t = len2 > 0.0 ? (qx * dx + qy * dy) / len2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double ex = qx - t * dx;
                const double ey = qy - t * dy;
                const double d = std::sqrt(ex * ex + ey * ey);
                const double u = Mix(along[i - 1], along[i], t) / total;
                const double half = st.width * super_ / 2.0 * (1.0 - st.taper * u);
                // Thin strands cover a share of a sample rather than all of a narrow one.
                double c;
                double p;
                if (half >= 0.5) {
                    c = Clamp01(half + 0.5 - d);
                    const double r = d / (half + 0.5);
                    p = r < 1.0 ? std::sqrt(1.0 - r * r) : 0.0;
                } else {
                    c = 2.0 * half * Clamp01(1.0 - d);
                    p = Clamp01(1.0 - d);
                }
                c *= st.opacity * (1.0 - st.fadeTip * u);
                const std::size_t k =
                    static_cast<std::size_t>(sy - by0) * bw + static_cast<std::size_t>(sx - bx0);
                if (c > cov[k]) {
                    cov[k] = c;
                    prof[k] = p;
                    pos[k] = u;
                }
            }
        }
    }
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * bw + static_cast<std::size_t>(x);
            const double c = cov[k];
            if (c <= 0.0) continue;
            const int sx = bx0 + x;
            const int sy = by0 + y;
            Surface& cur = s_[Index(sx, sy)];
            Surface next = cur;
            next.height = base(Px(sx), Py(sy)) + st.lift * prof[k];
            next.albedo = st.albedo;
            next.gloss = st.gloss;
            next.sharp = st.sharp;
            next.wrap = 0.2;
            Blend(cur, next, c);
            double& al = alpha_.At(sx, sy);
            al = al + c * (1.0 - al);
        }
    }
}

// Points along a cubic Bezier curve, `n` segments.
std::vector<QPointF> Bezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, int n);

// Specular lobes without pow: c^8 and c^32 by squaring.
double Lobe8(double c);
double Lobe32(double c);

} // namespace artwork
