// The head: its geometry, which the hair and the body are placed by, and the painting of the
// neck, the head and face, and what is worn on the head.
#pragma once

#include "figures/figure.h"
#include "image.h"
#include "relief.h"

#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork::figures {

struct Body;

// A head seen from the front: an ellipse of radii (rx, ry) round (cx, cy), tilted by the angle
// whose sine and cosine are sinT and cosT, with the face turned `turn` half-widths aside.
struct Head {
    double cx, cy, rx, ry;
    double z0; // height of the head's outline; the face rises rx in front of it
    double turn, sinT, cosT, jaw;

    // Head coordinates: a across (-1..1 over the skull), b down (-1 crown .. 1 chin).
    void Local(double x, double y, double& a, double& b) const {
        const double dx = x - cx;
        const double dy = y - cy;
        a = (dx * cosT + dy * sinT) / rx;
        b = (-dx * sinT + dy * cosT) / ry;
    }
    QPointF Point(double a, double b) const {
        const double dx = a * rx;
        const double dy = b * ry;
        return {cx + dx * cosT - dy * sinT, cy + dx * sinT + dy * cosT};
    }
    // Half-width of the face below the eyes (b >= 0): in a little under the cheekbones, out to
    // the angles of the jaw, then along the jaw to a rounded chin.
    double FaceWidth(double b) const {
        constexpr double chin = 0.3;
        constexpr double angle = 0.56; // height of the jaw's angles
        constexpr double tip = 0.95;   // where the chin starts to round off
        if (b <= 0.3) return 1.0 - 0.04 * Smoothstep(0.0, 0.3, b);
        if (b <= angle) return 0.96 - (0.96 - jaw) * Smoothstep(0.3, angle, b);
        if (b <= tip) {
            const double t = (b - angle) / (tip - angle);
            const double e = t < 0.3 ? t * t / 0.6 : t - 0.15;
            return jaw - (jaw - chin) * e / 0.85;
        }
        const double t = std::min(1.0, (b - tip) / (1.0 - tip));
        return chin * std::sqrt(1.0 - t * t);
    }
};

Head HeadOf(const Figure& f);

// Points of the head's outline grown by (ga, gb), walking the unit circle from index k0 to k1
// (64 to a turn: 0 at our right, 16 at the bottom, 32 at our left, 48 at the top).
std::vector<QPointF> HeadArc(const Head& h, int k0, int k1, double ga, double gb, double db = 0.0);

// Height of the bare head (without the features) at head coordinates (a, b), in pixels.
double SkullZ(const Head& h, double a, double b);

// The neck goes on before the clothes, the head after them, and the hat and sunglasses last.
void Neck(Relief& r, const Figure& f, const Body& bd);
void DrawHead(Relief& r, const Figure& f);
void Hat(Relief& r, const Figure& f);
void Sunglasses(Relief& r, const Figure& f);

} // namespace artwork::figures
