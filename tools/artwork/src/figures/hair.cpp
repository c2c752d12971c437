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
double HairVolumeZ(const Head& h, double x, double y, double grow, double depth) {
    double a, b;
    h.Local(x, y, a, b);
    a /= grow;
    b /= grow;
    const double q = 1.0 - a * a - b * b;
    const double r = q > 0.0 ? std::sqrt(q) : 0.0;
    return h.z0 + depth * h.rx * (0.4 * r + 0.6 * std::sqrt(r));
}

} // namespace

// Long straight hair with a parting a little to our left, falling to below the shoulders. The
// strands are gathered in locks that share a course, so the hair hangs in soft bands.
void LongHair(Relief& r, const Figure& f, const Body& bd, bool front) {
    const Head h = HeadOf(f);
    const double s = f.s;
    SplitMix64 rng(f.seed * 7 + (front ? 1 : 2));
    const double partA = -0.2;
    auto baseZ = [&](double x, double y) {
        const double vol = HairVolumeZ(h, x, y, 1.1, 1.0);
        if (!front) return std::max(2.0, vol - 14.0 * s);
        const double body = BodyZ(bd, x, y) + 1.5 * s;
        const double curtain = h.z0 + 0.35 * h.rx;
        return std::max({vol, std::min(body, curtain + 6.0 * s), y > h.cy ? curtain : 0.0});
    };
    StrandStyle st;
    st.taper = 0.55;
    st.sharp = 0.2;

    if (!front) {
        // The hair that falls behind the shoulders.
        std::vector<QPointF> back = {h.Point(0.95, 0.1), h.Point(1.15, 0.4)};
        back.emplace_back(f.cx + 1.85 * h.rx, bd.sy + 26 * s);
        back.emplace_back(f.cx + 1.2 * h.rx, bd.sy + 32 * s);
        back.emplace_back(f.cx - 1.25 * h.rx, bd.sy + 32 * s);
        back.emplace_back(f.cx - 1.9 * h.rx, bd.sy + 24 * s);
        back.push_back(h.Point(-1.15, 0.4));
        back.push_back(h.Point(-0.95, 0.1));
        r.Lay(
            Polygon(back),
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
            const double u = rng.Uniform();
            const QPointF p0 = h.Point(side * (0.95 + 0.1 * u), 0.15);
            const QPointF p3(f.cx + side * h.rx * (1.2 + 0.7 * u) + 3.0 * s * rng.Gaussianish(),
                             bd.sy + (18.0 + 14.0 * rng.Uniform()) * s);
            const QPointF p1 = h.Point(side * (1.15 + 0.12 * u), 0.3);
            const QPointF p2(p3.x() - side * 0.2 * h.rx, p3.y() - 0.6 * h.ry);
            st.width = 0.45;
            st.albedo = f.hairTone * (0.5 + 0.8 * rng.Uniform());
            st.lift = 0.5;
            st.gloss = 0.15;
            st.fadeTip = 0.6;
            r.Strand(Bezier(p0, p1, p2, p3, 30), st, baseZ);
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
        return h.Point(p[0], p[1]);
    };
    std::vector<QPointF> mass;
    mass.push_back(h.Point(1.1, 0.1));
    mass.emplace_back(f.cx + 1.25 * h.rx, bd.sy + 6 * s);
    mass.emplace_back(f.cx + 1.5 * h.rx, bd.sy + 24 * s);
    mass.emplace_back(f.cx + 1.05 * h.rx, bd.sy + 20 * s);
    for (int k = 3; k >= 0; --k)
        mass.push_back(inner(1.0, k));
    mass.push_back(h.Point(partA, -0.82));
    for (int k = 0; k <= 3; ++k)
        mass.push_back(inner(-1.0, k));
    mass.emplace_back(f.cx - 1.1 * h.rx, bd.sy + 22 * s);
    mass.emplace_back(f.cx - 1.55 * h.rx, bd.sy + 26 * s);
    mass.emplace_back(f.cx - 1.3 * h.rx, bd.sy + 6 * s);
    mass.push_back(h.Point(-1.1, 0.1));
    for (const QPointF& p : HeadArc(h, 33, 63, 1.1, 1.06))
        mass.push_back(p);
    r.Lay(
        Polygon(mass),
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
        const double u0 = rng.Uniform(); // 0: the edge round the face .. 1: outermost
        const double lockTone = 0.7 + 0.6 * rng.Uniform();
        const double sway = 0.14 * rng.Gaussianish();
        const double endX0 = side * (0.95 + 0.7 * u0) + 0.12 * rng.Gaussianish();
        const double endY0 = (12.0 + 18.0 * rng.Uniform()) + 6.0 * (1.0 - u0);
        const int strands = 18 + static_cast<int>(12.0 * rng.Uniform());
        for (int k = 0; k < strands; ++k) {
            const double u = Clamp01(u0 + 0.035 * rng.Gaussianish());
            const bool stray = u > 0.3 && rng.Uniform() < 0.03;
            const double spread = side < 0 ? 1.0 : 1.35;
            const QPointF p0 = h.Point(partA + side * 0.02 + 0.015 * rng.Gaussianish(), -0.99);
            const double v = u * u;
            const QPointF p1 = Lerp(inner(side, 0), h.Point(partA + side * 0.55 * spread, -1.1), v);
            const QPointF p2 = Lerp(inner(side, 1), h.Point(side * 1.1, -0.55), v);
            const QPointF p3 = Lerp(inner(side, 2), h.Point(side * 1.12, 0.1), u);
            std::vector<QPointF> pts = Bezier(p0, p1, p2, p3, 24);
            // The fall from the temple to the shoulder, swinging out over it.
            const double endX = f.cx + h.rx * (endX0 + 0.05 * rng.Gaussianish() +
                                               (stray ? 0.25 * rng.Gaussianish() : 0.0));
            const double endY = bd.sy + (endY0 + 3.0 * rng.Gaussianish()) * s;
            const QPointF q1(p3.x() + side * 0.05 * h.rx + sway * h.rx, p3.y() + 0.55 * h.ry);
            const QPointF q2(endX - side * 0.15 * h.rx - sway * h.rx, endY - 0.55 * h.ry);
            std::vector<QPointF> fall = Bezier(p3, q1, q2, QPointF(endX, endY), 30);
            pts.insert(pts.end(), fall.begin() + 1, fall.end());
            st.width = 0.3 + 0.15 * rng.Uniform();
            const double tone = rng.Uniform();
            st.albedo = f.hairTone * lockTone * (0.6 + 1.1 * tone * tone);
            st.lift = 0.4;
            st.gloss = 0.5 + 0.4 * tone;
            st.sharp = 0.0;
            st.fadeTip = 0.7;
            st.opacity = stray ? 0.6 : 0.95;
            r.Strand(pts, st, baseZ);
        }
    }
}

// Short hair combed back from a side parting.
void SlickHair(Relief& r, const Figure& f) {
    const Head h = HeadOf(f);
    SplitMix64 rng(f.seed * 7 + 3);
    const double partA = -0.42;
    const double grow = 1.1;
    // Hairline: high across the forehead, back at the temples, down to short sideburns.
    auto hairlineB = [&](double a) {
        const double t = std::abs(a);
        return -0.74 + 0.12 * t * t - 0.06 * Blob(t, 0.0, 0.55, 0.0, 0.2, 1.0) +
               0.75 * Smoothstep(0.68, 1.0, t);
    };
    // The hair grows out of the skin at the hairline and stands a few pixels proud of it
    // further back.
    auto baseZ = [&](double x, double y) {
        double a, b;
        h.Local(x, y, a, b);
        const double ramp = Smoothstep(hairlineB(std::clamp(a, -1.0, 1.0)),
                                       hairlineB(std::clamp(a, -1.0, 1.0)) - 0.25, b);
        return Mix(SkullZ(h, a, b) + 0.2, HairVolumeZ(h, x, y, grow, 1.0), ramp);
    };
    std::vector<QPointF> cap;
    for (int i = 0; i <= 40; ++i) {
        const double a = -1.0 + 2.0 * i / 40.0;
        const double jag = 0.015 * (LatticeValue(f.seed, i, 7) - 0.5);
        cap.push_back(h.Point(a * (std::abs(a) > 0.95 ? 1.03 : 1.0), hairlineB(a) + jag));
    }
    for (int k = 64; k >= 32; --k) {
        const QPointF& u = UnitCircle()[static_cast<std::size_t>(k % 64)];
        // The top is fuller at the front, over the long side of the parting.
        const double full = 1.0 + 0.05 * Blob(u.x(), u.y(), 0.3, -1.0, 0.6, 0.6);
        cap.push_back(h.Point(u.x() * grow * (u.y() > -0.2 ? 0.98 : 1.0), u.y() * grow * full));
    }
    r.Lay(
        Polygon(cap),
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
            db = -0.35 + 0.7 * Smoothstep(-0.7, -1.0, a);
        } else {
            const double k = Smoothstep(-0.7, -1.05, b); // towards the top, comb goes sideways
            da = Mix(0.25, 0.9, k) + 0.4 * Smoothstep(0.55, 1.0, a);
            db = Mix(-1.0, -0.15, k) + 0.8 * Smoothstep(0.65, 1.0, a);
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
        double a = -1.0 + 2.0 * rng.Uniform();
        double b = Mix(hairlineB(a), -1.05, rng.Uniform()) + 0.01;
        if ((a / grow) * (a / grow) + (b / grow) * (b / grow) > 1.0) continue;
        std::vector<QPointF> pts = {h.Point(a, b)};
        const double len = 0.2 + 0.25 * rng.Uniform();
        const double wob = 0.12 * rng.Gaussianish();
        const bool stray = rng.Uniform() < 0.03;
        for (int k = 1; k <= 10; ++k) {
            double da, db;
            flow(a, b, da, db);
            a += len / 10.0 * (da - wob * db);
            b += len / 10.0 * (db + wob * da);
            const double e = (a / grow) * (a / grow) + (b / grow) * (b / grow);
            if (e > (stray ? 1.06 : 0.96)) break;
            pts.push_back(h.Point(a, b));
        }
        if (pts.size() < 3) continue;
        st.width = stray ? 0.22 : 0.32;
        const double tone = rng.Uniform();
        st.albedo = f.hairTone * (0.5 + 1.3 * tone * tone);
        st.lift = 0.3;
        st.gloss = 0.3 + 0.25 * tone;
        st.fadeTip = 0.4;
        st.opacity = stray ? 0.7 : 1.0;
        r.Strand(pts, st, baseZ);
    }
}

// Short hair under a hat: at the temples and over the ears, combed back.
void HatHair(Relief& r, const Figure& f) {
    const Head h = HeadOf(f);
    SplitMix64 rng(f.seed * 7 + 4);
    auto baseZ = [&](double x, double y) { return HairVolumeZ(h, x, y, 1.05, 0.95); };
    for (double side : {-1.0, 1.0}) {
        std::vector<QPointF> patch = {h.Point(side * 0.76, -0.6),  h.Point(side * 1.06, -0.6),
                                      h.Point(side * 1.07, -0.05), h.Point(side * 0.99, 0.08),
                                      h.Point(side * 0.93, -0.05), h.Point(side * 0.88, -0.3)};
        r.Lay(
            Polygon(patch),
            [&](double x, double y, Surface& su) {
                su.height = baseZ(x, y);
                su.albedo = f.hairTone * 0.6;
                su.gloss = 0.05;
                su.wrap = 0.2;
            },
            1);
        StrandStyle st;
        for (int i = 0; i < 220; ++i) {
            const double b0 = -0.62 + 0.6 * rng.Uniform();
            const double a0 = side * (0.86 + 0.18 * rng.Uniform() + 0.05 * b0);
            const QPointF p0 = h.Point(a0, b0);
            const QPointF p3 = h.Point(a0 + side * 0.14, b0 + 0.1);
            st.width = 0.3;
            st.albedo = f.hairTone * (0.5 + 1.2 * rng.Uniform());
            st.lift = 0.25;
            st.gloss = 0.15;
            r.Strand(Bezier(p0, Lerp(p0, p3, 0.33), Lerp(p0, p3, 0.66), p3, 4), st, baseZ);
        }
    }
}

// A mop of tight curls: clumps of curl that make the surface lumpy, each clump a tangle of
// small loops of hair.
void CurlyHair(Relief& r, const Figure& f) {
    const Head h = HeadOf(f);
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
            a = -1.0 + 2.0 * rng.Uniform();
            b = -1.0 + 2.0 * rng.Uniform();
        } while (a * a + b * b > 1.0);
        clumps.push_back({.c = h.Point(a * grow * 1.02, top + b * 1.08),
                          .r = (2.2 + 1.6 * rng.Uniform()) * f.s});
    }
    auto lumpZ = [&](double x, double y) {
        double z = 0.0;
        for (const Clump& c : clumps)
            z = std::max(z, Blob(x, y, c.c.x(), c.c.y(), c.r, c.r));
        return z;
    };
    auto baseZ = [&](double x, double y) {
        return HairVolumeZ(h, x, y, grow, 1.0) + 2.2 * f.s * lumpZ(x, y);
    };
    // The outline: the mass's ellipse with curls standing out of it all round, cut away
    // over the face below the hairline.
    QPainterPath mass;
    mass.setFillRule(Qt::WindingFill);
    {
        std::vector<QPointF> core = HeadArc(h, 0, 63, grow * 0.96, 1.03, top);
        mass.addPath(Polygon(core));
        for (int k = 0; k < 64; ++k) {
            const QPointF& u = UnitCircle()[static_cast<std::size_t>(k)];
            if (u.y() > 0.55) continue;
            const double rr = (0.12 + 0.1 * LatticeValue(f.seed, k, 3)) * h.rx;
            const QPointF c = h.Point(u.x() * grow * 0.97, top + u.y() * 1.04);
            mass.addEllipse(c, rr, rr * 0.95);
        }
    }
    // The face shows below the hairline and inside the curls that fall beside the cheeks.
    auto hairline = [&](double a, int i) {
        const double t = std::abs(a);
        return -0.5 + 0.15 * t * t + 0.4 * Smoothstep(0.7, 1.0, t) +
               0.05 * (LatticeValue(f.seed, i, 4) - 0.5);
    };
    auto edge = [&](double b) { return 0.9 * (b > 0.0 ? h.FaceWidth(b) : 1.0); };
    std::vector<QPointF> face;
    for (int i = 0; i <= 30; ++i) {
        const double a = -0.9 + 1.8 * i / 30.0;
        face.push_back(h.Point(a, hairline(a, i)));
    }
    for (int i = 1; i <= 20; ++i) {
        const double b = Mix(hairline(0.9, 30), 1.0, i / 20.0);
        face.push_back(h.Point(edge(b), b));
    }
    face.push_back(h.Point(0.0, 1.3));
    for (int i = 20; i >= 1; --i) {
        const double b = Mix(hairline(-0.9, 0), 1.0, i / 20.0);
        face.push_back(h.Point(-edge(b), b));
    }
    QPainterPath hair = mass.subtracted(Polygon(face));
    QPainterPath below;
    below.addRect(QRectF(f.cx - 3 * h.rx, h.Point(0, 0.62).y(), 6 * h.rx, 4 * h.ry));
    hair = hair.subtracted(below);
    r.Lay(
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
    const std::vector<QPointF>& circle = UnitCircle();
    const QRectF box = hair.boundingRect();
    StrandStyle st;
    st.taper = 0.3;
    st.sharp = 0.1;
    for (int i = 0; i < 2600; ++i) {
        const QPointF c(box.left() + box.width() * rng.Uniform(),
                        box.top() + box.height() * rng.Uniform());
        const double rad = (0.55 + 0.6 * rng.Uniform()) * f.s;
        const int start = static_cast<int>(rng.Uniform() * 64.0);
        const double turns = 0.8 + 1.0 * rng.Uniform();
        const int n = static_cast<int>(turns * 16.0);
        const double dir = rng.Uniform() < 0.5 ? 1.0 : -1.0;
        if (!hair.contains(c)) continue;
        std::vector<QPointF> pts;
        for (int k = 0; k <= n; ++k) {
            const int idx = start + static_cast<int>(dir) * k * 4;
            const QPointF& u = circle[static_cast<std::size_t>(((idx % 64) + 64) % 64)];
            const double drop = 0.5 * rad * k / 16.0;
            pts.emplace_back(c.x() + rad * u.x(), c.y() + rad * 0.8 * u.y() + drop);
        }
        st.width = 0.32;
        const double tone = rng.Uniform();
        st.albedo = f.hairTone * (0.7 + 1.3 * tone * tone);
        st.lift = 0.35;
        st.gloss = 0.08 + 0.1 * tone;
        st.fadeTip = 0.3;
        r.Strand(pts, st, baseZ);
    }
}

} // namespace artwork::figures
