#include "figures/hair.h"

#include "figures/head.h"
#include "figures/shapes.h"
#include "prng.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork::figures {

namespace {

// Height of a hair volume round the head: an ellipsoid `grow` times the skull.
double hairVolumeZ(const Head& h, double x, double y, double grow, double depth) {
    double a, b;
    h.local(x, y, a, b);
    a /= grow;
    b /= grow;
    const double q = 1.0 - a * a - b * b;
    const double r = q > 0.0 ? std::sqrt(q) : 0.0;
    return h.z0 + depth * h.rx * (0.4 * r + 0.6 * std::sqrt(r));
}

} // namespace

// Long straight hair with a parting a little to our left, falling to below the shoulders. The
// strands are gathered in locks that share a course, so the hair hangs in soft bands.
void longHair(Relief& r, const Figure& f, const Body& bd, bool front) {
    const Head h = headOf(f);
    const double s = f.s;
    SplitMix64 rng(f.seed * 7 + (front ? 1 : 2));
    const double partA = -0.2;
    auto baseZ = [&](double x, double y) {
        const double vol = hairVolumeZ(h, x, y, 1.1, 1.0);
        if (!front) return std::max(2.0, vol - 14.0 * s);
        const double body = bodyZ(bd, x, y) + 1.5 * s;
        const double curtain = h.z0 + 0.35 * h.rx;
        return std::max({vol, std::min(body, curtain + 6.0 * s), y > h.cy ? curtain : 0.0});
    };
    StrandStyle st;
    st.taper = 0.55;
    st.sharp = 0.2;

    if (!front) {
        // The hair that falls behind the shoulders.
        std::vector<QPointF> back = {h.point(0.95, 0.1), h.point(1.15, 0.4)};
        back.emplace_back(f.cx + 1.85 * h.rx, bd.sy + 26 * s);
        back.emplace_back(f.cx + 1.2 * h.rx, bd.sy + 32 * s);
        back.emplace_back(f.cx - 1.25 * h.rx, bd.sy + 32 * s);
        back.emplace_back(f.cx - 1.9 * h.rx, bd.sy + 24 * s);
        back.push_back(h.point(-1.15, 0.4));
        back.push_back(h.point(-0.95, 0.1));
        r.lay(
            polygon(back),
            [&](double x, double y, Surface& su) {
                su.height = baseZ(x, y);
                su.albedo = f.hairTone * 0.5;
                su.gloss = 0.05;
                su.sharp = 0.0;
                su.wrap = 0.2;
            },
            2);
        for (int i = 0; i < 500; ++i) {
            const double side = (i % 2 == 0) ? -1.0 : 1.0;
            const double u = rng.uniform();
            const QPointF p0 = h.point(side * (0.95 + 0.1 * u), 0.15);
            const QPointF p3(f.cx + side * h.rx * (1.2 + 0.7 * u) + 3.0 * s * rng.gaussianish(),
                             bd.sy + (18.0 + 14.0 * rng.uniform()) * s);
            const QPointF p1 = h.point(side * (1.15 + 0.12 * u), 0.3);
            const QPointF p2(p3.x() - side * 0.2 * h.rx, p3.y() - 0.6 * h.ry);
            st.width = 0.45;
            st.albedo = f.hairTone * (0.5 + 0.8 * rng.uniform());
            st.lift = 0.5;
            st.gloss = 0.15;
            st.fadeTip = 0.6;
            r.strand(bezier(p0, p1, p2, p3, 30), st, baseZ);
        }
        return;
    }

    // The front, first as a dark mass: the crown, and the curtains either side of the face.
    auto inner = [&](double side, int k) {
        // The edge of the hair round the face: from the parting down to the jaw.
        static const double left[4][2] = {
            {-0.6, -0.76}, {-0.92, -0.42}, {-1.03, 0.08}, {-0.96, 0.62}};
        static const double right[4][2] = {{0.32, -0.8}, {0.88, -0.5}, {1.03, 0.08}, {0.96, 0.62}};
        const double* p = side < 0 ? left[k] : right[k];
        return h.point(p[0], p[1]);
    };
    std::vector<QPointF> mass;
    mass.push_back(h.point(1.1, 0.1));
    mass.emplace_back(f.cx + 1.25 * h.rx, bd.sy + 6 * s);
    mass.emplace_back(f.cx + 1.5 * h.rx, bd.sy + 24 * s);
    mass.emplace_back(f.cx + 1.05 * h.rx, bd.sy + 20 * s);
    for (int k = 3; k >= 0; --k)
        mass.push_back(inner(1.0, k));
    mass.push_back(h.point(partA, -0.82));
    for (int k = 0; k <= 3; ++k)
        mass.push_back(inner(-1.0, k));
    mass.emplace_back(f.cx - 1.1 * h.rx, bd.sy + 22 * s);
    mass.emplace_back(f.cx - 1.55 * h.rx, bd.sy + 26 * s);
    mass.emplace_back(f.cx - 1.3 * h.rx, bd.sy + 6 * s);
    mass.push_back(h.point(-1.1, 0.1));
    for (const QPointF& p : headArc(h, 33, 63, 1.1, 1.06))
        mass.push_back(p);
    r.lay(
        polygon(mass),
        [&](double x, double y, Surface& su) {
            su.height = baseZ(x, y) - 0.3 * s;
            su.albedo = f.hairTone * 0.5;
            su.gloss = 0.12;
            su.sharp = 0.0;
            su.wrap = 0.2;
        },
        1);
    // ...then lock by lock from the parting over the skull and down past the shoulders, each
    // lock swinging a little on its own.
    for (int lock = 0; lock < 90; ++lock) {
        const double side = (lock % 2 == 0) ? -1.0 : 1.0;
        const double u0 = rng.uniform(); // 0: the edge round the face .. 1: outermost
        const double lockTone = 0.7 + 0.6 * rng.uniform();
        const double sway = 0.14 * rng.gaussianish();
        const double endX0 = side * (0.95 + 0.7 * u0) + 0.12 * rng.gaussianish();
        const double endY0 = (12.0 + 18.0 * rng.uniform()) + 6.0 * (1.0 - u0);
        const int strands = 18 + static_cast<int>(12.0 * rng.uniform());
        for (int k = 0; k < strands; ++k) {
            const double u = clamp01(u0 + 0.035 * rng.gaussianish());
            const bool stray = u > 0.3 && rng.uniform() < 0.03;
            const double spread = side < 0 ? 1.0 : 1.35;
            const QPointF p0 = h.point(partA + side * 0.02 + 0.015 * rng.gaussianish(), -0.99);
            const double v = u * u;
            const QPointF p1 = lerp(inner(side, 0), h.point(partA + side * 0.55 * spread, -1.1), v);
            const QPointF p2 = lerp(inner(side, 1), h.point(side * 1.1, -0.55), v);
            const QPointF p3 = lerp(inner(side, 2), h.point(side * 1.12, 0.1), u);
            std::vector<QPointF> pts = bezier(p0, p1, p2, p3, 24);
            // The fall from the temple to the shoulder, swinging out over it.
            const double endX = f.cx + h.rx * (endX0 + 0.05 * rng.gaussianish() +
                                               (stray ? 0.25 * rng.gaussianish() : 0.0));
            const double endY = bd.sy + (endY0 + 3.0 * rng.gaussianish()) * s;
            const QPointF q1(p3.x() + side * 0.05 * h.rx + sway * h.rx, p3.y() + 0.55 * h.ry);
            const QPointF q2(endX - side * 0.15 * h.rx - sway * h.rx, endY - 0.55 * h.ry);
            std::vector<QPointF> fall = bezier(p3, q1, q2, QPointF(endX, endY), 30);
            pts.insert(pts.end(), fall.begin() + 1, fall.end());
            st.width = 0.3 + 0.15 * rng.uniform();
            const double tone = rng.uniform();
            st.albedo = f.hairTone * lockTone * (0.6 + 1.1 * tone * tone);
            st.lift = 0.4;
            st.gloss = 0.5 + 0.4 * tone;
            st.sharp = 0.0;
            st.fadeTip = 0.7;
            st.opacity = stray ? 0.6 : 0.95;
            r.strand(pts, st, baseZ);
        }
    }
}

// Short hair combed back from a side parting.
void slickHair(Relief& r, const Figure& f) {
    const Head h = headOf(f);
    SplitMix64 rng(f.seed * 7 + 3);
    const double partA = -0.42;
    const double grow = 1.1;
    // Hairline: high across the forehead, back at the temples, down to short sideburns.
    auto hairlineB = [&](double a) {
        const double t = std::abs(a);
        return -0.74 + 0.12 * t * t - 0.06 * blob(t, 0.0, 0.55, 0.0, 0.2, 1.0) +
               0.75 * smoothstep(0.68, 1.0, t);
    };
    // The hair grows out of the skin at the hairline and stands a few pixels proud of it
    // further back.
    auto baseZ = [&](double x, double y) {
        double a, b;
        h.local(x, y, a, b);
        const double ramp = smoothstep(hairlineB(std::clamp(a, -1.0, 1.0)),
                                       hairlineB(std::clamp(a, -1.0, 1.0)) - 0.25, b);
        return mix(skullZ(h, a, b) + 0.2, hairVolumeZ(h, x, y, grow, 1.0), ramp);
    };
    std::vector<QPointF> cap;
    for (int i = 0; i <= 40; ++i) {
        const double a = -1.0 + 2.0 * i / 40.0;
        const double jag = 0.015 * (latticeValue(f.seed, i, 7) - 0.5);
        cap.push_back(h.point(a * (std::abs(a) > 0.95 ? 1.03 : 1.0), hairlineB(a) + jag));
    }
    for (int k = 64; k >= 32; --k) {
        const QPointF& u = unitCircle()[static_cast<std::size_t>(k % 64)];
        // The top is fuller at the front, over the long side of the parting.
        const double full = 1.0 + 0.05 * blob(u.x(), u.y(), 0.3, -1.0, 0.6, 0.6);
        cap.push_back(h.point(u.x() * grow * (u.y() > -0.2 ? 0.98 : 1.0), u.y() * grow * full));
    }
    r.lay(
        polygon(cap),
        [&](double x, double y, Surface& su) {
            su.height = baseZ(x, y);
            su.albedo = f.hairTone * 0.6;
            su.gloss = 0.1;
            su.sharp = 0.2;
            su.wrap = 0.2;
        },
        1);
    // The way the comb went: up and back from the hairline on the long side of the parting,
    // down and out on the short side.
    auto flow = [&](double a, double b, double& da, double& db) {
        if (a < partA) {
            da = -0.8;
            db = -0.35 + 0.7 * smoothstep(-0.7, -1.0, a);
        } else {
            const double k = smoothstep(-0.7, -1.05, b); // towards the top, comb goes sideways
            da = mix(0.25, 0.9, k) + 0.4 * smoothstep(0.55, 1.0, a);
            db = mix(-1.0, -0.15, k) + 0.8 * smoothstep(0.65, 1.0, a);
        }
        const double len = std::sqrt(da * da + db * db);
        da /= len;
        db /= len;
    };
    StrandStyle st;
    st.taper = 0.6;
    st.sharp = 0.35;
    for (int i = 0; i < 2200; ++i) {
        // Start on the hairline or inside the cap.
        double a = -1.0 + 2.0 * rng.uniform();
        double b = mix(hairlineB(a), -1.05, rng.uniform()) + 0.01;
        if ((a / grow) * (a / grow) + (b / grow) * (b / grow) > 1.0) continue;
        std::vector<QPointF> pts = {h.point(a, b)};
        const double len = 0.2 + 0.25 * rng.uniform();
        const double wob = 0.12 * rng.gaussianish();
        const bool stray = rng.uniform() < 0.03;
        for (int k = 1; k <= 10; ++k) {
            double da, db;
            flow(a, b, da, db);
            a += len / 10.0 * (da - wob * db);
            b += len / 10.0 * (db + wob * da);
            const double e = (a / grow) * (a / grow) + (b / grow) * (b / grow);
            if (e > (stray ? 1.06 : 0.96)) break;
            pts.push_back(h.point(a, b));
        }
        if (pts.size() < 3) continue;
        st.width = stray ? 0.22 : 0.32;
        const double tone = rng.uniform();
        st.albedo = f.hairTone * (0.5 + 1.3 * tone * tone);
        st.lift = 0.3;
        st.gloss = 0.3 + 0.25 * tone;
        st.fadeTip = 0.4;
        st.opacity = stray ? 0.7 : 1.0;
        r.strand(pts, st, baseZ);
    }
}

// Short hair under a hat: at the temples and over the ears, combed back.
void hatHair(Relief& r, const Figure& f) {
    const Head h = headOf(f);
    SplitMix64 rng(f.seed * 7 + 4);
    auto baseZ = [&](double x, double y) { return hairVolumeZ(h, x, y, 1.05, 0.95); };
    for (double side : {-1.0, 1.0}) {
        std::vector<QPointF> patch = {h.point(side * 0.76, -0.6),  h.point(side * 1.06, -0.6),
                                      h.point(side * 1.07, -0.05), h.point(side * 0.99, 0.08),
                                      h.point(side * 0.93, -0.05), h.point(side * 0.88, -0.3)};
        r.lay(
            polygon(patch),
            [&](double x, double y, Surface& su) {
                su.height = baseZ(x, y);
                su.albedo = f.hairTone * 0.6;
                su.gloss = 0.05;
                su.wrap = 0.2;
            },
            1);
        StrandStyle st;
        for (int i = 0; i < 220; ++i) {
            const double b0 = -0.62 + 0.6 * rng.uniform();
            const double a0 = side * (0.86 + 0.18 * rng.uniform() + 0.05 * b0);
            const QPointF p0 = h.point(a0, b0);
            const QPointF p3 = h.point(a0 + side * 0.14, b0 + 0.1);
            st.width = 0.3;
            st.albedo = f.hairTone * (0.5 + 1.2 * rng.uniform());
            st.lift = 0.25;
            st.gloss = 0.15;
            r.strand(bezier(p0, lerp(p0, p3, 0.33), lerp(p0, p3, 0.66), p3, 4), st, baseZ);
        }
    }
}

// A mop of tight curls: clumps of curl that make the surface lumpy, each clump a tangle of
// small loops of hair.
void curlyHair(Relief& r, const Figure& f) {
    const Head h = headOf(f);
    SplitMix64 rng(f.seed * 7 + 5);
    const double grow = 1.3;
    const double top = -0.1; // the mass sits a little above the head's centre
    struct Clump {
        QPointF c;
        double r;
    };
    std::vector<Clump> clumps;
    for (int i = 0; i < 260; ++i) {
        double a, b;
        do {
            a = -1.0 + 2.0 * rng.uniform();
            b = -1.0 + 2.0 * rng.uniform();
        } while (a * a + b * b > 1.0);
        clumps.push_back({.c = h.point(a * grow * 1.02, top + b * 1.08),
                          .r = (2.2 + 1.6 * rng.uniform()) * f.s});
    }
    auto lumpZ = [&](double x, double y) {
        double z = 0.0;
        for (const Clump& c : clumps)
            z = std::max(z, blob(x, y, c.c.x(), c.c.y(), c.r, c.r));
        return z;
    };
    auto baseZ = [&](double x, double y) {
        return hairVolumeZ(h, x, y, grow, 1.0) + 2.2 * f.s * lumpZ(x, y);
    };
    // The outline: the mass's ellipse with curls standing out of it all round, cut away
    // over the face below the hairline.
    QPainterPath mass;
    mass.setFillRule(Qt::WindingFill);
    {
        std::vector<QPointF> core = headArc(h, 0, 63, grow * 0.96, 1.03, top);
        mass.addPath(polygon(core));
        for (int k = 0; k < 64; ++k) {
            const QPointF& u = unitCircle()[static_cast<std::size_t>(k)];
            if (u.y() > 0.55) continue;
            const double rr = (0.12 + 0.1 * latticeValue(f.seed, k, 3)) * h.rx;
            const QPointF c = h.point(u.x() * grow * 0.97, top + u.y() * 1.04);
            mass.addEllipse(c, rr, rr * 0.95);
        }
    }
    // The face shows below the hairline and inside the curls that fall beside the cheeks.
    auto hairline = [&](double a, int i) {
        const double t = std::abs(a);
        return -0.5 + 0.15 * t * t + 0.4 * smoothstep(0.7, 1.0, t) +
               0.05 * (latticeValue(f.seed, i, 4) - 0.5);
    };
    auto edge = [&](double b) { return 0.9 * (b > 0.0 ? h.faceWidth(b) : 1.0); };
    std::vector<QPointF> face;
    for (int i = 0; i <= 30; ++i) {
        const double a = -0.9 + 1.8 * i / 30.0;
        face.push_back(h.point(a, hairline(a, i)));
    }
    for (int i = 1; i <= 20; ++i) {
        const double b = mix(hairline(0.9, 30), 1.0, i / 20.0);
        face.push_back(h.point(edge(b), b));
    }
    face.push_back(h.point(0.0, 1.3));
    for (int i = 20; i >= 1; --i) {
        const double b = mix(hairline(-0.9, 0), 1.0, i / 20.0);
        face.push_back(h.point(-edge(b), b));
    }
    QPainterPath hair = mass.subtracted(polygon(face));
    QPainterPath below;
    below.addRect(QRectF(f.cx - 3 * h.rx, h.point(0, 0.62).y(), 6 * h.rx, 4 * h.ry));
    hair = hair.subtracted(below);
    r.lay(
        hair,
        [&](double x, double y, Surface& su) {
            su.height = baseZ(x, y);
            su.albedo = f.hairTone * 0.7;
            su.gloss = 0.06;
            su.sharp = 0.0;
            su.wrap = 0.25;
        },
        1);
    // Loops of hair, each a little spiral dropping as it turns.
    const std::vector<QPointF>& circle = unitCircle();
    const QRectF box = hair.boundingRect();
    StrandStyle st;
    st.taper = 0.3;
    st.sharp = 0.1;
    for (int i = 0; i < 2600; ++i) {
        const QPointF c(box.left() + box.width() * rng.uniform(),
                        box.top() + box.height() * rng.uniform());
        const double rad = (0.55 + 0.6 * rng.uniform()) * f.s;
        const int start = static_cast<int>(rng.uniform() * 64.0);
        const double turns = 0.8 + 1.0 * rng.uniform();
        const int n = static_cast<int>(turns * 16.0);
        const double dir = rng.uniform() < 0.5 ? 1.0 : -1.0;
        if (!hair.contains(c)) continue;
        std::vector<QPointF> pts;
        for (int k = 0; k <= n; ++k) {
            const int idx = start + static_cast<int>(dir) * k * 4;
            const QPointF& u = circle[static_cast<std::size_t>(((idx % 64) + 64) % 64)];
            const double drop = 0.5 * rad * k / 16.0;
            pts.emplace_back(c.x() + rad * u.x(), c.y() + rad * 0.8 * u.y() + drop);
        }
        st.width = 0.32;
        const double tone = rng.uniform();
        st.albedo = f.hairTone * (0.7 + 1.3 * tone * tone);
        st.lift = 0.35;
        st.gloss = 0.08 + 0.1 * tone;
        st.fadeTip = 0.3;
        r.strand(pts, st, baseZ);
    }
}

} // namespace artwork::figures
