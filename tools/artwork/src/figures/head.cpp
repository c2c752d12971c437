#include "figures/head.h"

#include "figures/body.h"
#include "figures/shapes.h"

#include <QPainterPathStroker>

namespace artwork::figures {

namespace {

QPainterPath HeadOutline(const Head& h, double grow = 1.0) {
    std::vector<QPointF> pts;
    // Down the right side of the face, back up the left, then over the crown.
    for (int i = 0; i <= 40; ++i) {
        const double b = i / 40.0;
        pts.push_back(h.Point(h.FaceWidth(b) * grow, b * grow));
    }
    for (int i = 40; i >= 0; --i) {
        const double b = i / 40.0;
        pts.push_back(h.Point(-h.FaceWidth(b) * grow, b * grow));
    }
    for (const QPointF& p : HeadArc(h, 33, 63, grow, grow))
        pts.push_back(p);
    return Polygon(pts);
}

// Height of the line between the lips at face coordinate a: straight, or turned up at the ends.
double MouthLine(const Figure& f, double a) {
    const double e = a / (0.28 * f.mouth);
    return 0.655 - 0.05 * f.smile * e * e;
}

// The modelling of the face, in units of rx, at face coordinates (a, b).
double FaceRelief(const Figure& f, double a, double b) {
    double z = 0.0;
    z += 0.045 * Ridge(a, b, -0.55, -0.25, 0.55, -0.25, 0.14); // brow ridge
    z += 0.03 * Blob(a, b, 0.0, -0.55, 0.7, 0.35);             // forehead
    for (double side : {-1.0, 1.0}) {
        z -= 0.17 * Blob(a, b, side * 0.37, -0.06, 0.28, 0.18); // eye socket
        z += 0.11 * Blob(a, b, side * 0.37, -0.04, 0.17, 0.09); // eyeball under the lids
        z += 0.02 * Blob(a, b, side * 0.36, -0.1, 0.17, 0.05);  // upper lid
        z += 0.06 * Blob(a, b, side * 0.52, 0.18, 0.32, 0.2);   // cheekbone
        z -= 0.025 * Blob(a, b, side * 0.55, 0.52, 0.26, 0.24); // hollow of the cheek
        z -= 0.02 * Blob(a, b, side * 0.24 * f.mouth, MouthLine(f, side * 0.24 * f.mouth), 0.06,
                         0.05); // corner of the mouth
    }
    // The sides of the face turn away from its front along a line from the cheekbone down to the
    // chin, and the temples are hollow.
    for (double side : {-1.0, 1.0}) {
        const double ax = side * a;
        // Distance outside the line (0.5, 0.12)-(0.26, 0.92), positive towards the ear.
        const double out = ((ax - 0.5) * 0.8 + (b - 0.12) * 0.24) / 0.835;
        z -= 0.11 * Smoothstep(-0.05, 0.45, out) * Smoothstep(-0.3, 0.3, b);
        z -= 0.05 * Blob(ax, b, 0.85, -0.35, 0.2, 0.3);
    }
    // The nose rises from the bridge to the tip, then drops back to the lip.
    double t = 0.0;
    const double bridge = Ridge(a, b, 0.0, -0.08, 0.0, 0.33, 0.11 * f.nose, &t);
    z += (0.01 + 0.075 * t * t) * f.nose * bridge;
    z += 0.06 * f.nose * Blob(a, b, 0.0, 0.36, 0.14 * f.nose, 0.1); // tip
    for (double side : {-1.0, 1.0})
        z += 0.045 * Blob(a, b, side * 0.12 * f.nose, 0.4, 0.1, 0.075); // wing of the nose
    const double m = f.mouth;
    z -= 0.015 * Blob(a, b, 0.0, 0.52, 0.05, 0.06);                // groove above the lip
    z += 0.018 * Blob(a, b, 0.0, 0.615, 0.27 * m, 0.04);           // upper lip
    z += 0.025 * Blob(a, b, 0.0, 0.7, 0.22 * m, 0.045);            // lower lip
    z -= 0.025 * Blob(a, b, 0.0, MouthLine(f, a), 0.28 * m, 0.02); // parting of the lips
    z -= 0.025 * Blob(a, b, 0.0, 0.8, 0.15, 0.05);                 // under the lip
    z += 0.05 * Blob(a, b, 0.0, 0.9, 0.25, 0.11);                  // chin
    return z;
}

// The skin's albedo at face coordinates, against `skin`; eyes, brows and lips.
void FaceMaterial(const Figure& f, double a, double b, Surface& s) {
    double alb = f.skin;
    for (double side : {-1.0, 1.0}) {
        const double ex = side * 0.37;
        const double ey = -0.04;
        // The skin round the eyes is a little darker, and the lids darker still.
        alb *= 1.0 - 0.06 * Blob(a, b, ex, ey, 0.3, 0.17);
        // Brows: an arch of short hairs over each eye, heaviest at the inner end.
        const double u = (side * a - 0.09) / 0.6; // 0 at the inner end, 1 at the tail
        if (u > 0.0 && u < 1.0) {
            const double centre = -0.225 - 0.2 * u * (1.0 - u) + 0.05 * u * u;
            const double thick = f.brow * (1.0 - 0.5 * u);
            const double d = std::abs(b - centre) / thick;
            if (d < 1.0) {
                const double hairs =
                    0.55 + 0.45 * ValueNoise(f.seed + 21, a * 45.0 + b * 20.0, b * 10.0);
                alb =
                    Mix(alb, f.hairTone * 0.9 + 0.12,
                        (1.0 - d * d) * hairs * Smoothstep(0.0, 0.1, u) * Smoothstep(1.0, 0.8, u));
            }
        }
        if (!f.sunglasses) {
            // The visible eye: an almond of white with the iris and the dark line of the lashes.
            const double almond = Blob(a, b, ex, ey, 0.135, 0.046);
            if (almond > 0.0) {
                alb = Mix(alb, 0.4, Smoothstep(0.0, 0.4, almond));
                const double iris = Blob(a, b, ex + f.gaze, ey + 0.006, 0.072, 0.07);
                alb = Mix(alb, 0.1, Smoothstep(0.0, 0.35, iris));
                s.gloss = Mix(s.gloss, 0.45, almond);
                s.sharp = Mix(s.sharp, 1.0, almond);
            }
            // The upper lid's edge and lashes, heavier towards the outer corner.
            const double lid = Blob(a, b, ex + side * 0.015, ey - 0.045, 0.165, 0.024);
            alb = Mix(alb, 0.1, 0.65 * Smoothstep(0.0, 0.3, lid));
            const double lower = Blob(a, b, ex, ey + 0.062, 0.13, 0.016);
            alb *= 1.0 - 0.35 * lower;
        }
        // Nostrils.
        alb *= 1.0 - 0.5 * Blob(a, b, side * 0.07 * f.nose, 0.445, 0.05, 0.028);
    }
    // Blood under the skin: cheeks, the tip of the nose and the lips come out a little darker.
    for (double side : {-1.0, 1.0})
        alb *= 1.0 - 0.06 * Blob(a, b, side * 0.5, 0.35, 0.25, 0.2);
    alb *= 1.0 - 0.05 * Blob(a, b, 0.0, 0.36, 0.12, 0.1);
    // The lips are a little darker than the skin, the line between them darker still.
    const double lips = std::max(Blob(a, b, 0.0, 0.615, 0.25 * f.mouth, 0.04),
                                 Blob(a, b, 0.0, 0.7, 0.2 * f.mouth, 0.045));
    alb *= 1.0 - 0.12 * Smoothstep(0.0, 0.3, lips);
    alb *= 1.0 - 0.55 * Blob(a, b, 0.0, MouthLine(f, a), 0.28 * f.mouth, 0.016);
    s.gloss = Mix(s.gloss, 0.1, lips);
    // A shadow of beard along the jaw, round the mouth and on the chin.
    if (f.stubble > 0.0) {
        const double jaw = Smoothstep(0.4, 0.65, b) * (1.0 - 0.8 * Blob(a, b, 0.0, 0.66, 0.3, 0.1));
        const double lip = Blob(a, b, 0.0, 0.54, 0.26, 0.05);
        const double grain = 0.7 + 0.6 * ValueNoise(f.seed + 22, a * 60.0, b * 50.0);
        alb *= 1.0 - f.stubble * std::max(jaw, lip) * grain;
    }
    s.albedo = alb;
}

} // namespace

Head HeadOf(const Figure& f) {
    return {
        .cx = f.cx,
        .cy = f.headY,
        .rx = 18.8 * f.s,
        .ry = 23.2 * f.s,
        .z0 = 23.0 * f.s,
        .turn = f.turn,
        .sinT = f.tilt,
        .cosT = std::sqrt(1.0 - f.tilt * f.tilt),
        .jaw = f.jaw,
    };
}

std::vector<QPointF> HeadArc(const Head& h, int k0, int k1, double ga, double gb, double db) {
    std::vector<QPointF> out;
    const int step = k1 >= k0 ? 1 : -1;
    for (int k = k0;; k += step) {
        const QPointF& u = UnitCircle()[static_cast<std::size_t>(((k % 64) + 64) % 64)];
        out.push_back(h.Point(u.x() * ga, db + u.y() * gb));
        if (k == k1) break;
    }
    return out;
}

double SkullZ(const Head& h, double a, double b) {
    double q;
    if (b <= 0.0) {
        q = 1.0 - a * a - b * b;
    } else {
        const double w = h.FaceWidth(b);
        const double aa = w > 0.0 ? a / w : 2.0;
        q = 1.0 - aa * aa;
        // The underside of the chin turns away downwards.
        const double c = std::max(0.0, (b - 0.8) / 0.22);
        q *= std::max(0.0, 1.0 - c * c);
    }
    if (q <= 0.0) return h.z0;
    const double r = std::sqrt(q);
    return h.z0 + h.rx * r;
}

void Neck(Relief& r, const Figure& f, const Body& bd) {
    const Head h = HeadOf(f);
    const double s = f.s;
    // Neck, with the tendons running down to the collarbone.
    r.Lay(RoundedRect(f.cx - bd.nw, h.cy + 0.2 * h.ry, f.cx + bd.nw, bd.sy, 2 * s),
          [&](double x, double y, Surface& su) {
              const double u = std::clamp((x - f.cx) / bd.nw, -1.0, 1.0);
              double z = h.z0 - 0.08 * h.rx + 0.7 * bd.nw * std::sqrt(1.0 - u * u);
              for (double side : {-1.0, 1.0})
                  z += 0.7 * s *
                       Ridge(x, y, f.cx + side * 0.7 * bd.nw, h.cy + 0.7 * h.ry,
                             f.cx + side * 0.15 * bd.nw, bd.sy, 2.5 * s);
              su.height = z;
              su.albedo = f.skin * 0.95;
              su.gloss = 0.05;
              su.sharp = 0.1;
              su.wrap = 0.45;
          });
}

void DrawHead(Relief& r, const Figure& f) {
    const Head h = HeadOf(f);
    // Ears.
    for (double side : {-1.0, 1.0}) {
        const QPointF c = h.Point(side * 0.97, 0.1);
        const double erx = 0.18 * h.rx;
        const double ery = 0.28 * h.ry;
        r.Lay(Ellipse(c.x() + side * 0.04 * h.rx, c.y(), erx, ery),
              [&](double x, double y, Surface& su) {
                  const double ex = (x - c.x()) / erx * side;
                  const double ey = (y - c.y()) / ery;
                  // The ear faces outwards and a little forwards.
                  double z = h.z0 + 0.15 * h.rx - 0.12 * h.rx * ex;
                  z += 0.12 * h.rx * Blob(ex, ey, 0.0, 0.0, 1.2, 1.05);    // the whole ear
                  z -= 0.07 * h.rx * Blob(ex, ey, -0.15, 0.05, 0.55, 0.6); // the bowl
                  z += 0.05 * h.rx * Blob(ex, ey, 0.2, 0.75, 0.5, 0.3);    // lobe
                  su.height = z;
                  su.albedo = f.skin * (0.9 - 0.25 * Blob(ex, ey, -0.15, 0.05, 0.5, 0.55));
                  su.gloss = 0.04;
                  su.wrap = 0.45;
              });
    }
    // Head and face.
    r.Lay(HeadOutline(h), [&](double x, double y, Surface& su) {
        double a, b;
        h.Local(x, y, a, b);
        const double fa = a - h.turn;
        su.height =
            SkullZ(h, a, b) + h.rx * FaceRelief(f, fa, b) * Smoothstep(1.05, 0.85, std::abs(fa));
        // Skin shines a little on the forehead, the nose and the cheekbones.
        su.gloss = 0.04 + 0.1 * std::max({Blob(fa, b, 0.0, -0.5, 0.5, 0.3),
                                          Blob(fa, b, 0.0, 0.2, 0.12, 0.2),
                                          Blob(std::abs(fa), b, 0.5, 0.15, 0.2, 0.12)});
        su.sharp = 0.3;
        su.wrap = 0.35;
        FaceMaterial(f, fa, b, su);
        // Blotches and pores.
        su.albedo *= 0.93 + 0.1 * FractalNoise(f.seed + 20, x / 4.0, y / 4.0, 3) +
                     0.04 * ValueNoise(f.seed + 23, x * 2.0, y * 2.0);
    });
}

// A felt hat: a tapered crown, creased along the top and pinched at the front, a dark band,
// and a brim turned up at the sides and snapped down at the front.
void Hat(Relief& r, const Figure& f) {
    const Head h = HeadOf(f);
    const double felt = 0.14;
    const double brimB = -0.52;   // where the crown meets the brim
    const double crownTop = -1.3; // at the sides of the crease
    auto crownHalf = [&](double b) {
        return Mix(0.98, 0.8, Clamp01((brimB - b) / (brimB - crownTop)));
    };
    std::vector<QPointF> crown;
    for (int i = 0; i <= 20; ++i) {
        const double b = Mix(brimB, crownTop + 0.08, i / 20.0);
        crown.push_back(h.Point(-crownHalf(b), b));
    }
    for (int i = 0; i <= 32; ++i) {
        const double a = -0.8 + 1.6 * i / 32.0;
        const double e = a / 0.8;
        // Rounded shoulders at either end, and the crease dipping between them.
        const double shoulder = 0.08 * (1.0 - std::sqrt(std::max(0.0, 1.0 - e * e * e * e)));
        const double crease = 0.07 * (1.0 - e * e) * (1.0 - e * e);
        crown.push_back(h.Point(a, crownTop + shoulder + crease));
    }
    for (int i = 20; i >= 0; --i) {
        const double b = Mix(brimB, crownTop + 0.08, i / 20.0);
        crown.push_back(h.Point(crownHalf(b), b));
    }
    r.Lay(Polygon(crown), [&](double x, double y, Surface& s) {
        double a, b;
        h.Local(x, y, a, b);
        const double w = std::min(1.0, std::abs(a) / (crownHalf(b) + 0.02));
        double z = h.z0 + 0.95 * h.rx * std::sqrt(1.0 - w * w);
        // The pinches either side of the front, and the crease along the top.
        for (double side : {-1.0, 1.0})
            z -= 0.08 * h.rx * Blob(a, b, side * 0.32, -1.05, 0.24, 0.28);
        z -= 0.12 * h.rx * Blob(a, b, 0.0, crownTop + 0.05, 0.45, 0.12);
        // Rounded over at the top.
        const double top = Smoothstep(-0.95, crownTop, b);
        z -= 0.3 * h.rx * top * top;
        const double band = Smoothstep(brimB - 0.17, brimB - 0.14, b);
        s.height = z + 0.35 * f.s * band;
        s.albedo = felt * (0.9 + 0.2 * FractalNoise(f.seed + 30, x / 2.0, y / 2.0, 2));
        s.albedo = Mix(s.albedo, 0.035, band);
        s.gloss = Mix(0.04, 0.2, band);
        s.sharp = 0.3;
        s.wrap = 0.15;
    });
    // Brim: a curved band, deepest at the front where it is snapped down.
    const double bw = 1.62;
    auto centre = [&](double u) {
        return brimB + 0.02 + 0.07 * (1.0 - u * u) - 0.05 * u * u * u * u;
    };
    auto half = [&](double u) {
        return (0.045 + 0.07 * (1.0 - u * u)) * std::sqrt(std::max(0.0, 1.0 - u * u * u * u)) +
               0.012;
    };
    std::vector<QPointF> brim;
    for (int i = 0; i <= 40; ++i) {
        const double u = -1.0 + 2.0 * i / 40.0;
        brim.push_back(h.Point(u * bw, centre(u) - half(u)));
    }
    for (int i = 40; i >= 0; --i) {
        const double u = -1.0 + 2.0 * i / 40.0;
        brim.push_back(h.Point(u * bw, centre(u) + half(u)));
    }
    r.Lay(Polygon(brim), [&](double x, double y, Surface& s) {
        double a, b;
        h.Local(x, y, a, b);
        const double u = std::clamp(a / bw, -1.0, 1.0);
        const double v = std::clamp((b - centre(u)) / half(u), -1.0, 1.0); // -1 top .. 1 edge
        const double front = std::sqrt(std::max(0.0, 1.0 - u * u));
        // The upper surface faces up and forwards, the rolled front edge faces down.
        double z = h.z0 + 1.5 * h.rx * front;
        z += 1.4 * f.s * (1.0 - v * v) - 1.0 * f.s * v;
        s.height = z;
        s.albedo = felt * (v < 0.2 ? 1.0 : 0.75) *
                   (0.9 + 0.2 * FractalNoise(f.seed + 31, x / 2.0, y / 2.0, 2));
        s.gloss = 0.04;
        s.sharp = 0.0;
        s.wrap = 0.1;
    });
}

void Sunglasses(Relief& r, const Figure& f) {
    const Head h = HeadOf(f);
    const double t = f.turn;
    for (double side : {-1.0, 1.0}) {
        const double ex = t + side * 0.37;
        const double ey = -0.05;
        std::vector<QPointF> lens = {h.Point(ex - 0.21, ey - 0.12), h.Point(ex + 0.21, ey - 0.12),
                                     h.Point(ex + 0.19, ey + 0.06), h.Point(ex + 0.12, ey + 0.13),
                                     h.Point(ex - 0.12, ey + 0.13), h.Point(ex - 0.19, ey + 0.06)};
        const QPainterPath path = Polygon(lens);
        r.Lay(path, [&](double x, double y, Surface& s) {
            double a, b;
            h.Local(x, y, a, b);
            const double la = (a - ex) / 0.22;
            const double lb = (b - ey) / 0.15;
            s.height = SkullZ(h, ex - t, ey) + 0.14 * h.rx + 1.2 * f.s * (1.0 - la * la - lb * lb);
            s.albedo = 0.03 + 0.06 * Clamp01(-lb);
            s.gloss = 0.8;
            s.sharp = 1.0;
            s.wrap = 0.0;
        });
        // Frame round the lens.
        QPainterPathStroker st;
        st.setWidth(0.9 * f.s);
        r.Lay(st.createStroke(path), [&](double x, double y, Surface& s) {
            double a, b;
            h.Local(x, y, a, b);
            s.height = SkullZ(h, ex - t, ey) + 0.16 * h.rx + 1.0 * f.s;
            s.albedo = 0.04;
            s.gloss = 0.4;
            s.sharp = 0.8;
        });
        // Arm back to the ear.
        r.Lay(Stroke({h.Point(ex + side * 0.2, ey - 0.1), h.Point(side * 0.98, ey - 0.06)},
                     0.9 * f.s),
              [&](double x, double y, Surface& s) {
                  double a, b;
                  h.Local(x, y, a, b);
                  s.height = SkullZ(h, a, b) + 0.5 * f.s;
                  s.albedo = 0.04;
                  s.gloss = 0.3;
              });
    }
    r.Lay(
        Stroke({h.Point(t - 0.16, -0.15), h.Point(t, -0.17), h.Point(t + 0.16, -0.15)}, 1.0 * f.s),
        [&](double, double, Surface& s) {
            s.height = SkullZ(h, 0.0, -0.15) + 0.2 * h.rx;
            s.albedo = 0.04;
            s.gloss = 0.4;
        });
}

} // namespace artwork::figures
