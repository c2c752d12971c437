/*
 * Lights a height field and paints it over a grey canvas. Composite has Shade work out a luminance
 * for each covered sample from slope, cast shadow, hollow depth and material, then mixes it in by
 * the sample's alpha. Neither changes the stored surfaces, so shapes must be laid before
 * compositing to show up.
 */
#include "relief.h"

namespace artwork {

// Sizes round up to keep a partial last sample: w = 10.3 at super 4 gives 42 columns. s_ and
// alpha_ are sized from w_ and h_, which must stay declared ahead of them.
Relief::Relief(double x0, double y0, double w, double h, int super)
    : ox_(x0), oy_(y0), w_(static_cast<int>(std::ceil(w * super))),
      h_(static_cast<int>(std::ceil(h * super))), super_(super),
      s_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_)), alpha_(w_, h_, 0.0) {}

// The clamp comes first because an even power would turn a negative cosine into a highlight.
double Lobe8(double c) {
    c = std::max(0.0, c);
    c *= c;
    c *= c;
    return c * c;
}

double Lobe32(double c) {
    c = Lobe8(c);
    c *= c;
    return c * c;
}

// Returns n + 1 points, both ends included, spaced evenly in t and not in length. n must be at
// least 1.
std::vector<QPointF> Bezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, int n) {
    std::vector<QPointF> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1.0 - t;
        const double a = u * u * u;
        const double b = 3.0 * u * u * t;
        const double c = 3.0 * u * t * t;
        const double d = t * t * t;
        out.emplace_back(a * p0.x() + b * p1.x() + c * p2.x() + d * p3.x(),
                         a * p0.y() + b * p1.y() + c * p2.y() + d * p3.y());
    }
    return out;
}

void Relief::Shade(const Lighting& light, GrayImage& lum) const {
    lum = GrayImage(w_, h_, 0.0);
    const double step = 1.0 / super_; // output pixels per sample

    GrayImage height(w_, h_, 0.0);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            height.At(x, y) = s_[Index(x, y)].height;

    // Hollows: how far a sample lies under the average of its surroundings.
    GrayImage around = height;
    SoftBlur(around, std::max(1, super_ * 3 / 2));

    // Cast shadows: walk from each sample towards the key light and see whether the height
    // field rises above the ray.
    const double lxy = std::sqrt(light.key.x * light.key.x + light.key.y * light.key.y);
    // Dividing by the horizontal length makes each step one sample long. The key light therefore
    // must not point straight along z.
    const double dirX = light.key.x / lxy;
    const double dirY = light.key.y / lxy;
    const double rise = light.key.z / lxy * step; // ray height gained per sample walked
    const int steps = static_cast<int>(light.shadowReach * super_);
    // The viewer looks along z, so key plus (0, 0, 1) points halfway between light and viewer.
    const Vec3 half = Normalized({light.key.x, light.key.y, light.key.z + 1.0});

    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (alpha_.At(x, y) <= 0.0) continue;
            const Surface& s = s_[Index(x, y)];
            // Central difference, as slope per output pixel: at super 4, a height difference of 1
            // across two samples gives 2.
            const double gx = (height.Clamped(x + 1, y) - height.Clamped(x - 1, y)) / (2.0 * step);
            const double gy = (height.Clamped(x, y + 1) - height.Clamped(x, y - 1)) / (2.0 * step);
            const Vec3 n = Normalized({-gx, -gy, 1.0});

            double shadow = 0.0;
            const double h0 = s.height;
            for (int i = 1; i <= steps; ++i) {
                const int qx = static_cast<int>(std::floor(x + 0.5 + dirX * i));
                const int qy = static_cast<int>(std::floor(y + 0.5 + dirY * i));
                // A straight ray that has left the grid cannot come back, so nothing further can
                // shade the sample.
                if (qx < 0 || qy < 0 || qx >= w_ || qy >= h_) break;
                const double above = height.At(qx, qy) - (h0 + rise * i);
                if (above <= 0.0) continue;
                // The divisor grows with distance, which softens far shadows: softness 0.5 at one
                // output pixel gives 0.85, so 0.425 above the ray is half shadow.
                const double soft = 0.35 + light.shadowSoftness * i * step;
                shadow = std::max(shadow, Clamp01(above / soft));
                if (shadow >= 1.0) break;
            }

            const double nl = Dot(n, light.key);
            // Wrap lets light past the terminator: nl = -0.1 with wrap 0.2 still gives about 0.08.
            const double diffuse = Clamp01((nl + s.wrap) / (1.0 + s.wrap));
            const double nf = std::max(0.0, Dot(n, light.fill));
            const double hollow = std::max(0.0, around.At(x, y) - height.At(x, y));
            const double ao = 1.0 / (1.0 + light.occlusion * hollow);
            const double specular =
                s.gloss * Mix(Lobe8(Dot(n, half)), Lobe32(Dot(n, half)), s.sharp);
            const double lit = light.keyLevel * diffuse * (1.0 - shadow) +
                               light.fillLevel * nf * (0.5 + 0.5 * ao) +
                               light.ambient * ao * (0.6 + 0.4 * n.z) +
                               light.rim * (1.0 - n.z) * (1.0 - n.z);
            lum.At(x, y) = s.albedo * lit + specular * (1.0 - shadow) * (nl > 0.0 ? 1.0 : 0.0);
        }
    }
}

void Relief::Composite(const Lighting& light, GrayImage& canvas) const {
    GrayImage lum;
    Shade(light, lum);
    // Rounds the origin to a whole canvas sample, so the canvas must use the same super_.
    const int cx0 = static_cast<int>(std::floor(ox_ * super_ + 0.5));
    const int cy0 = static_cast<int>(std::floor(oy_ * super_ + 0.5));
    for (int y = 0; y < h_; ++y) {
        const int cy = cy0 + y;
        if (cy < 0 || cy >= canvas.height) continue;
        for (int x = 0; x < w_; ++x) {
            const int cx = cx0 + x;
            if (cx < 0 || cx >= canvas.width) continue;
            const double a = std::min(1.0, alpha_.At(x, y));
            if (a <= 0.0) continue;
            double& c = canvas.At(cx, cy);
            c = Mix(c, lum.At(x, y), a);
        }
    }
}

} // namespace artwork
