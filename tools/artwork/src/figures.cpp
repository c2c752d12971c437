#include "figures.h"

#include "photo.h"
#include "prng.h"
#include "relief.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork {

namespace {

constexpr double kH = kPhotoHeight;

// One key light from the upper left, a little in front of the band, and a weak fill from the
// right; the pale sky all round gives the ambient light.
const Lighting kLight = {
    normalized({-0.58, -0.6, 0.55}), // key
    0.95,
    normalized({0.35, -0.2, 0.9}), // fill
    0.25,
    0.17, // ambient
    60.0, // shadow reach
    0.07, // penumbra
    0.12, // occlusion
    0.3,  // rim
};

// ---------------------------------------------------------------------------------------------
// Shape helpers.

// A smooth bump: 1 at the centre, 0 at and beyond the ellipse of radii (rx, ry).
double blob(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    const double d2 = dx * dx + dy * dy;
    if (d2 >= 1.0) return 0.0;
    const double t = 1.0 - d2;
    return t * t;
}

// A smooth ridge along the segment (x0, y0)-(x1, y1): 1 on it, 0 at distance r and beyond.
// `along` receives the position of the nearest point on the segment (0..1).
double ridge(double x, double y, double x0, double y0, double x1, double y1, double r,
             double* along = nullptr) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    if (along) *along = t;
    const double ex = x - x0 - t * dx;
    const double ey = y - y0 - t * dy;
    const double d2 = (ex * ex + ey * ey) / (r * r);
    if (d2 >= 1.0) return 0.0;
    const double k = 1.0 - d2;
    return k * k;
}

QPainterPath polygon(const std::vector<QPointF>& pts) {
    QPainterPath p;
    p.moveTo(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i)
        p.lineTo(pts[i]);
    p.closeSubpath();
    return p;
}

QPainterPath ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

QPainterPath roundedRect(double x0, double y0, double x1, double y1, double r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x0, y0, x1 - x0, y1 - y0), r, r);
    return p;
}

QPainterPath stroke(const std::vector<QPointF>& pts, double width) {
    QPainterPath line;
    line.moveTo(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i)
        line.lineTo(pts[i]);
    QPainterPathStroker st;
    st.setWidth(width);
    st.setCapStyle(Qt::RoundCap);
    st.setJoinStyle(Qt::RoundJoin);
    return st.createStroke(line);
}

// 64 points on the unit circle, turning from (1, 0) towards (0, 1), without trigonometry: the step
// angle pi/32 comes from halving a right angle four times.
const std::vector<QPointF>& unitCircle() {
    static const std::vector<QPointF> pts = [] {
        double c = 0.0;
        double s = 1.0;
        for (int i = 0; i < 4; ++i) {
            const double ch = std::sqrt((1.0 + c) / 2.0);
            s = s / (2.0 * ch);
            c = ch;
        }
        std::vector<QPointF> out;
        double x = 1.0;
        double y = 0.0;
        for (int i = 0; i < 64; ++i) {
            out.emplace_back(x, y);
            const double nx = x * c - y * s;
            const double ny = x * s + y * c;
            x = nx;
            y = ny;
        }
        return out;
    }();
    return pts;
}

// ---------------------------------------------------------------------------------------------
// The people.

enum class Hair { Long, Slick, Hat, Curly };
enum class Outfit { Leather, Suit, Coat, Denim };

struct Figure {
    double cx;    // centre line
    double headY; // centre of the head
    double s;     // scale
    double turn;  // face turned to our right (+) or left (-), in head half-widths
    double tilt;  // sine of the head's tilt, clockwise
    Hair hair;
    Outfit outfit;
    bool sunglasses;
    double skin;     // albedo of the skin
    double hairTone; // albedo of the hair
    double jaw;      // width of the jaw against the cheekbones
    double brow;     // thickness of the eyebrows
    double gaze;     // where the eyes look, across
    double stubble;  // darkening of a shaved beard
    double nose;     // size of the nose
    double mouth;    // width of the mouth
    double smile;    // how far the corners of the mouth turn up
    double bodyTurn; // the body turned to our right (+) or left (-)
    double shoulderTilt; // drop of the shoulders to our right, per pixel
    std::uint64_t seed;
};

struct Head {
    double cx, cy, rx, ry;
    double z0; // height of the head's outline; the face rises rx in front of it
    double turn, sinT, cosT, jaw;

    // Head coordinates: a across (-1..1 over the skull), b down (-1 crown .. 1 chin).
    void local(double x, double y, double& a, double& b) const {
        const double dx = x - cx;
        const double dy = y - cy;
        a = (dx * cosT + dy * sinT) / rx;
        b = (-dx * sinT + dy * cosT) / ry;
    }
    QPointF point(double a, double b) const {
        const double dx = a * rx;
        const double dy = b * ry;
        return {cx + dx * cosT - dy * sinT, cy + dx * sinT + dy * cosT};
    }
    // Half-width of the face below the eyes (b >= 0): in a little under the cheekbones, out to
    // the angles of the jaw, then along the jaw to a rounded chin.
    double faceWidth(double b) const {
        constexpr double chin = 0.3;
        constexpr double angle = 0.56; // height of the jaw's angles
        constexpr double tip = 0.95;   // where the chin starts to round off
        if (b <= 0.3) return 1.0 - 0.04 * smoothstep(0.0, 0.3, b);
        if (b <= angle) return 0.96 - (0.96 - jaw) * smoothstep(0.3, angle, b);
        if (b <= tip) {
            const double t = (b - angle) / (tip - angle);
            const double e = t < 0.3 ? t * t / 0.6 : t - 0.15;
            return jaw - (jaw - chin) * e / 0.85;
        }
        const double t = std::min(1.0, (b - tip) / (1.0 - tip));
        return chin * std::sqrt(1.0 - t * t);
    }
};

Head headOf(const Figure& f) {
    Head h;
    h.cx = f.cx;
    h.cy = f.headY;
    h.rx = 18.8 * f.s;
    h.ry = 23.2 * f.s;
    h.z0 = 23.0 * f.s;
    h.turn = f.turn;
    h.sinT = f.tilt;
    h.cosT = std::sqrt(1.0 - f.tilt * f.tilt);
    h.jaw = f.jaw;
    return h;
}

// Points of the head's outline grown by (ga, gb), walking the unit circle from index k0 to k1
// (64 to a turn: 0 at our right, 16 at the bottom, 32 at our left, 48 at the top).
std::vector<QPointF> headArc(const Head& h, int k0, int k1, double ga, double gb, double db = 0.0) {
    std::vector<QPointF> out;
    const int step = k1 >= k0 ? 1 : -1;
    for (int k = k0;; k += step) {
        const QPointF& u = unitCircle()[static_cast<std::size_t>(((k % 64) + 64) % 64)];
        out.push_back(h.point(u.x() * ga, db + u.y() * gb));
        if (k == k1) break;
    }
    return out;
}

QPainterPath headOutline(const Head& h, double grow = 1.0) {
    std::vector<QPointF> pts;
    // Down the right side of the face, back up the left, then over the crown.
    for (int i = 0; i <= 40; ++i) {
        const double b = i / 40.0;
        pts.push_back(h.point(h.faceWidth(b) * grow, b * grow));
    }
    for (int i = 40; i >= 0; --i) {
        const double b = i / 40.0;
        pts.push_back(h.point(-h.faceWidth(b) * grow, b * grow));
    }
    for (const QPointF& p : headArc(h, 33, 63, grow, grow))
        pts.push_back(p);
    return polygon(pts);
}

// Height of the bare head (without the features) at head coordinates (a, b), in pixels.
double skullZ(const Head& h, double a, double b) {
    double q;
    if (b <= 0.0) {
        q = 1.0 - a * a - b * b;
    } else {
        const double w = h.faceWidth(b);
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

// Height of the line between the lips at face coordinate a: straight, or turned up at the ends.
double mouthLine(const Figure& f, double a) {
    const double e = a / (0.28 * f.mouth);
    return 0.655 - 0.05 * f.smile * e * e;
}

// The modelling of the face, in units of rx, at face coordinates (a, b).
double faceRelief(const Figure& f, double a, double b) {
    double z = 0.0;
    z += 0.045 * ridge(a, b, -0.55, -0.25, 0.55, -0.25, 0.14); // brow ridge
    z += 0.03 * blob(a, b, 0.0, -0.55, 0.7, 0.35);            // forehead
    for (double side : {-1.0, 1.0}) {
        z -= 0.17 * blob(a, b, side * 0.37, -0.06, 0.28, 0.18); // eye socket
        z += 0.11 * blob(a, b, side * 0.37, -0.04, 0.17, 0.09); // eyeball under the lids
        z += 0.02 * blob(a, b, side * 0.36, -0.1, 0.17, 0.05);  // upper lid
        z += 0.06 * blob(a, b, side * 0.52, 0.18, 0.32, 0.2);   // cheekbone
        z -= 0.025 * blob(a, b, side * 0.55, 0.52, 0.26, 0.24); // hollow of the cheek
        z -= 0.02 * blob(a, b, side * 0.24 * f.mouth, mouthLine(f, side * 0.24 * f.mouth), 0.06, 0.05); // corner of the mouth
    }
    // The sides of the face turn away from its front along a line from the cheekbone down to the
    // chin, and the temples are hollow.
    for (double side : {-1.0, 1.0}) {
        const double ax = side * a;
        // Distance outside the line (0.5, 0.12)-(0.26, 0.92), positive towards the ear.
        const double out = ((ax - 0.5) * 0.8 + (b - 0.12) * 0.24) / 0.835;
        z -= 0.11 * smoothstep(-0.05, 0.45, out) * smoothstep(-0.3, 0.3, b);
        z -= 0.05 * blob(ax, b, 0.85, -0.35, 0.2, 0.3);
    }
    // The nose rises from the bridge to the tip, then drops back to the lip.
    double t = 0.0;
    const double bridge = ridge(a, b, 0.0, -0.08, 0.0, 0.33, 0.11 * f.nose, &t);
    z += (0.01 + 0.075 * t * t) * f.nose * bridge;
    z += 0.06 * f.nose * blob(a, b, 0.0, 0.36, 0.14 * f.nose, 0.1); // tip
    for (double side : {-1.0, 1.0})
        z += 0.045 * blob(a, b, side * 0.12 * f.nose, 0.4, 0.1, 0.075); // wing of the nose
    const double m = f.mouth;
    z -= 0.015 * blob(a, b, 0.0, 0.52, 0.05, 0.06);       // groove above the lip
    z += 0.018 * blob(a, b, 0.0, 0.615, 0.27 * m, 0.04); // upper lip
    z += 0.025 * blob(a, b, 0.0, 0.7, 0.22 * m, 0.045);  // lower lip
    z -= 0.025 * blob(a, b, 0.0, mouthLine(f, a), 0.28 * m, 0.02); // parting of the lips
    z -= 0.025 * blob(a, b, 0.0, 0.8, 0.15, 0.05);   // under the lip
    z += 0.05 * blob(a, b, 0.0, 0.9, 0.25, 0.11);    // chin
    return z;
}

// The skin's albedo at face coordinates, against `skin`; eyes, brows and lips.
void faceMaterial(const Figure& f, double a, double b, Surface& s) {
    double alb = f.skin;
    for (double side : {-1.0, 1.0}) {
        const double ex = side * 0.37;
        const double ey = -0.04;
        // The skin round the eyes is a little darker, and the lids darker still.
        alb *= 1.0 - 0.06 * blob(a, b, ex, ey, 0.3, 0.17);
        // Brows: an arch of short hairs over each eye, heaviest at the inner end.
        const double u = (side * a - 0.09) / 0.6; // 0 at the inner end, 1 at the tail
        if (u > 0.0 && u < 1.0) {
            const double centre = -0.225 - 0.2 * u * (1.0 - u) + 0.05 * u * u;
            const double thick = f.brow * (1.0 - 0.5 * u);
            const double d = std::abs(b - centre) / thick;
            if (d < 1.0) {
                const double hairs = 0.55 + 0.45 * valueNoise(f.seed + 21, a * 45.0 + b * 20.0, b * 10.0);
                alb = mix(alb, f.hairTone * 0.9 + 0.12,
                          (1.0 - d * d) * hairs * smoothstep(0.0, 0.1, u) * smoothstep(1.0, 0.8, u));
            }
        }
        if (!f.sunglasses) {
            // The visible eye: an almond of white with the iris and the dark line of the lashes.
            const double almond = blob(a, b, ex, ey, 0.135, 0.046);
            if (almond > 0.0) {
                alb = mix(alb, 0.4, smoothstep(0.0, 0.4, almond));
                const double iris = blob(a, b, ex + f.gaze, ey + 0.006, 0.072, 0.07);
                alb = mix(alb, 0.1, smoothstep(0.0, 0.35, iris));
                s.gloss = mix(s.gloss, 0.45, almond);
                s.sharp = mix(s.sharp, 1.0, almond);
            }
            // The upper lid's edge and lashes, heavier towards the outer corner.
            const double lid = blob(a, b, ex + side * 0.015, ey - 0.045, 0.165, 0.024);
            alb = mix(alb, 0.1, 0.65 * smoothstep(0.0, 0.3, lid));
            const double lower = blob(a, b, ex, ey + 0.062, 0.13, 0.016);
            alb *= 1.0 - 0.35 * lower;
        }
        // Nostrils.
        alb *= 1.0 - 0.5 * blob(a, b, side * 0.07 * f.nose, 0.445, 0.05, 0.028);
    }
    // Blood under the skin: cheeks, the tip of the nose and the lips come out a little darker.
    for (double side : {-1.0, 1.0})
        alb *= 1.0 - 0.06 * blob(a, b, side * 0.5, 0.35, 0.25, 0.2);
    alb *= 1.0 - 0.05 * blob(a, b, 0.0, 0.36, 0.12, 0.1);
    // The lips are a little darker than the skin, the line between them darker still.
    const double lips = std::max(blob(a, b, 0.0, 0.615, 0.25 * f.mouth, 0.04),
                                 blob(a, b, 0.0, 0.7, 0.2 * f.mouth, 0.045));
    alb *= 1.0 - 0.12 * smoothstep(0.0, 0.3, lips);
    alb *= 1.0 - 0.55 * blob(a, b, 0.0, mouthLine(f, a), 0.28 * f.mouth, 0.016);
    s.gloss = mix(s.gloss, 0.1, lips);
    // A shadow of beard along the jaw, round the mouth and on the chin.
    if (f.stubble > 0.0) {
        const double jaw = smoothstep(0.4, 0.65, b) * (1.0 - 0.8 * blob(a, b, 0.0, 0.66, 0.3, 0.1));
        const double lip = blob(a, b, 0.0, 0.54, 0.26, 0.05);
        const double grain = 0.7 + 0.6 * valueNoise(f.seed + 22, a * 60.0, b * 50.0);
        alb *= 1.0 - f.stubble * std::max(jaw, lip) * grain;
    }
    s.albedo = alb;
}

// ---------------------------------------------------------------------------------------------
// Bodies.

struct Body {
    double cx, sy, s;
    double hwL, hwR; // half-widths over the shoulders, to our left and right
    double tilt;     // drop of the shoulder line per pixel to our right
    double nw;       // half-width of the neck
    double zc;       // depth of the chest in front of its sides
    double halfWidth(double dx) const { return dx < 0.0 ? hwL : hwR; }
};

Body bodyOf(const Figure& f) {
    const Head h = headOf(f);
    Body b;
    b.cx = f.cx;
    b.sy = f.headY + h.ry + 9.0 * f.s;
    b.s = f.s;
    // A body turned a little shows more of one shoulder than of the other.
    b.hwL = 49.0 * f.s * (1.0 + f.bodyTurn);
    b.hwR = 49.0 * f.s * (1.0 - f.bodyTurn);
    b.tilt = f.shoulderTilt;
    b.nw = 0.56 * h.rx;
    b.zc = 24.0 * f.s;
    return b;
}

// Top of the outline at `dx` pixels from the centre line: neck, trapezius, the round of the
// shoulder, then straight down the arm.
double shoulderTop(const Body& bd, double dx) {
    const double s = bd.s;
    const double d = std::abs(dx);
    const double hw = bd.halfWidth(dx);
    const double d1 = 0.8 * hw;
    const double lean = bd.tilt * dx;
    if (d <= bd.nw) return bd.sy - 12.0 * s + lean;
    if (d <= d1) {
        const double e = (d - bd.nw) / (d1 - bd.nw);
        return bd.sy - 12.0 * s + 15.0 * s * (1.0 - (1.0 - e) * (1.0 - e)) + lean;
    }
    const double e = std::min(1.0, (d - d1) / (hw - d1));
    return bd.sy + 3.0 * s + 13.0 * s * (1.0 - std::sqrt(1.0 - e * e)) + lean;
}

QPainterPath bodyPath(const Body& bd) {
    std::vector<QPointF> pts;
    const int n = 48;
    for (int i = 0; i <= 2 * n; ++i) {
        const double t = static_cast<double>(i - n) / n;
        const double dx = t * (t < 0.0 ? bd.hwL : bd.hwR);
        pts.emplace_back(bd.cx + dx, shoulderTop(bd, dx));
    }
    pts.emplace_back(bd.cx + bd.hwR * 1.04, bd.sy + 50.0 * bd.s + bd.tilt * bd.hwR);
    pts.emplace_back(bd.cx + bd.hwR * 1.07, kH + 8.0);
    pts.emplace_back(bd.cx - bd.hwL * 1.07, kH + 8.0);
    pts.emplace_back(bd.cx - bd.hwL * 1.04, bd.sy + 50.0 * bd.s - bd.tilt * bd.hwL);
    return polygon(pts);
}

double bodyZ(const Body& bd, double x, double y) {
    const double s = bd.s;
    const double dx = x - bd.cx;
    const double u = dx / bd.halfWidth(dx);
    const double au = std::min(1.0, std::abs(u));
    const double broad = bd.zc * std::sqrt(std::max(0.0, 1.0 - au * au * 0.92));
    const double chest = bd.zc * std::sqrt(std::max(0.0, 1.0 - (au / 0.97) * (au / 0.97)));
    const double ar = (au - 0.86) / 0.17;
    const double arm = bd.zc * (0.42 + 0.3 * std::sqrt(std::max(0.0, 1.0 - ar * ar)));
    const double apart = smoothstep(bd.sy + 14.0 * s, bd.sy + 40.0 * s, y - bd.tilt * dx);
    double z = mix(broad, std::max(chest, arm), apart);
    // Round over at the top of the shoulders.
    const double e = clamp01((y - shoulderTop(bd, dx)) / (18.0 * s));
    z *= 0.45 + 0.55 * std::sqrt(e * (2.0 - e));
    return z;
}

// A fold or seam in cloth: segment ends relative to (cx, sy), in units of the figure's scale.
struct Fold {
    double x0, y0, x1, y1;
    double r;      // half-width
    double amp;    // height (negative: a crease)
    bool mirrored; // also on the other side
};

double foldHeight(const Body& bd, const std::vector<Fold>& folds, double x, double y) {
    const double lx = (x - bd.cx) / bd.s;
    const double ly = (y - bd.sy) / bd.s;
    double z = 0.0;
    for (const Fold& fd : folds) {
        double t = 0.0;
        double k = ridge(lx, ly, fd.x0, fd.y0, fd.x1, fd.y1, fd.r, &t);
        k *= smoothstep(0.0, 0.25, t) * smoothstep(1.0, 0.6, t); // soft ends
        z += fd.amp * k;
        if (fd.mirrored) {
            k = ridge(lx, ly, -fd.x0, fd.y0, -fd.x1, fd.y1, fd.r, &t);
            k *= smoothstep(0.0, 0.25, t) * smoothstep(1.0, 0.6, t);
            z += fd.amp * k;
        }
    }
    return z * bd.s;
}

struct Cloth {
    double albedo;
    double gloss;
    double sharp;
    double wrap;
    double texture; // strength of the weave's albedo variation
};

// Lays a garment over `path`: its surface is the body plus `lift`, plus folds.
template <class Extra>
void layCloth(Relief& r, const QPainterPath& path, const Body& bd, const Cloth& c,
              const std::vector<Fold>& folds, double lift, std::uint64_t seed, Extra extra) {
    r.lay(path, [&](double x, double y, Surface& s) {
        s.height = bodyZ(bd, x, y) + lift + foldHeight(bd, folds, x, y);
        const double n = fractalNoise(seed, x / 3.0, y / 3.0, 2);
        s.albedo = c.albedo * (1.0 - c.texture + 2.0 * c.texture * n);
        s.gloss = c.gloss;
        s.sharp = c.sharp;
        s.wrap = c.wrap;
        extra(x, y, s);
    });
}

// ---------------------------------------------------------------------------------------------
// Hair.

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

QPointF lerp(QPointF a, QPointF b, double t) {
    return {mix(a.x(), b.x(), t), mix(a.y(), b.y(), t)};
}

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
        r.lay(polygon(back), [&](double x, double y, Surface& su) {
            su.height = baseZ(x, y);
            su.albedo = f.hairTone * 0.5;
            su.gloss = 0.05;
            su.sharp = 0.0;
            su.wrap = 0.2;
        }, 2);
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
        static const double left[4][2] = {{-0.6, -0.76}, {-0.92, -0.42}, {-1.03, 0.08}, {-0.96, 0.62}};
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
    r.lay(polygon(mass), [&](double x, double y, Surface& su) {
        su.height = baseZ(x, y) - 0.3 * s;
        su.albedo = f.hairTone * 0.5;
        su.gloss = 0.12;
        su.sharp = 0.0;
        su.wrap = 0.2;
    }, 1);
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
            const double endX =
                f.cx + h.rx * (endX0 + 0.05 * rng.gaussianish() + (stray ? 0.25 * rng.gaussianish() : 0.0));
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
    r.lay(polygon(cap), [&](double x, double y, Surface& su) {
        su.height = baseZ(x, y);
        su.albedo = f.hairTone * 0.6;
        su.gloss = 0.1;
        su.sharp = 0.2;
        su.wrap = 0.2;
    }, 1);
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
        std::vector<QPointF> patch = {h.point(side * 0.76, -0.6), h.point(side * 1.06, -0.6),
                                      h.point(side * 1.07, -0.05), h.point(side * 0.99, 0.08),
                                      h.point(side * 0.93, -0.05), h.point(side * 0.88, -0.3)};
        r.lay(polygon(patch), [&](double x, double y, Surface& su) {
            su.height = baseZ(x, y);
            su.albedo = f.hairTone * 0.6;
            su.gloss = 0.05;
            su.wrap = 0.2;
        }, 1);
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
        clumps.push_back({h.point(a * grow * 1.02, top + b * 1.08), (2.2 + 1.6 * rng.uniform()) * f.s});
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
    r.lay(hair, [&](double x, double y, Surface& su) {
        su.height = baseZ(x, y);
        su.albedo = f.hairTone * 0.7;
        su.gloss = 0.06;
        su.sharp = 0.0;
        su.wrap = 0.25;
    }, 1);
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

// A felt hat: a tapered crown, creased along the top and pinched at the front, a dark band,
// and a brim turned up at the sides and snapped down at the front.
void hat(Relief& r, const Figure& f) {
    const Head h = headOf(f);
    const double felt = 0.14;
    const double brimB = -0.52;   // where the crown meets the brim
    const double crownTop = -1.3; // at the sides of the crease
    auto crownHalf = [&](double b) { return mix(0.98, 0.8, clamp01((brimB - b) / (brimB - crownTop))); };
    std::vector<QPointF> crown;
    for (int i = 0; i <= 20; ++i) {
        const double b = mix(brimB, crownTop + 0.08, i / 20.0);
        crown.push_back(h.point(-crownHalf(b), b));
    }
    for (int i = 0; i <= 32; ++i) {
        const double a = -0.8 + 1.6 * i / 32.0;
        const double e = a / 0.8;
        // Rounded shoulders at either end, and the crease dipping between them.
        const double shoulder = 0.08 * (1.0 - std::sqrt(std::max(0.0, 1.0 - e * e * e * e)));
        const double crease = 0.07 * (1.0 - e * e) * (1.0 - e * e);
        crown.push_back(h.point(a, crownTop + shoulder + crease));
    }
    for (int i = 20; i >= 0; --i) {
        const double b = mix(brimB, crownTop + 0.08, i / 20.0);
        crown.push_back(h.point(crownHalf(b), b));
    }
    r.lay(polygon(crown), [&](double x, double y, Surface& s) {
        double a, b;
        h.local(x, y, a, b);
        const double w = std::min(1.0, std::abs(a) / (crownHalf(b) + 0.02));
        double z = h.z0 + 0.95 * h.rx * std::sqrt(1.0 - w * w);
        // The pinches either side of the front, and the crease along the top.
        for (double side : {-1.0, 1.0})
            z -= 0.08 * h.rx * blob(a, b, side * 0.32, -1.05, 0.24, 0.28);
        z -= 0.12 * h.rx * blob(a, b, 0.0, crownTop + 0.05, 0.45, 0.12);
        // Rounded over at the top.
        const double top = smoothstep(-0.95, crownTop, b);
        z -= 0.3 * h.rx * top * top;
        const double band = smoothstep(brimB - 0.17, brimB - 0.14, b);
        s.height = z + 0.35 * f.s * band;
        s.albedo = felt * (0.9 + 0.2 * fractalNoise(f.seed + 30, x / 2.0, y / 2.0, 2));
        s.albedo = mix(s.albedo, 0.035, band);
        s.gloss = mix(0.04, 0.2, band);
        s.sharp = 0.3;
        s.wrap = 0.15;
    });
    // Brim: a curved band, deepest at the front where it is snapped down.
    const double bw = 1.62;
    auto centre = [&](double u) { return brimB + 0.02 + 0.07 * (1.0 - u * u) - 0.05 * u * u * u * u; };
    auto half = [&](double u) { return (0.045 + 0.07 * (1.0 - u * u)) * std::sqrt(std::max(0.0, 1.0 - u * u * u * u)) + 0.012; };
    std::vector<QPointF> brim;
    for (int i = 0; i <= 40; ++i) {
        const double u = -1.0 + 2.0 * i / 40.0;
        brim.push_back(h.point(u * bw, centre(u) - half(u)));
    }
    for (int i = 40; i >= 0; --i) {
        const double u = -1.0 + 2.0 * i / 40.0;
        brim.push_back(h.point(u * bw, centre(u) + half(u)));
    }
    r.lay(polygon(brim), [&](double x, double y, Surface& s) {
        double a, b;
        h.local(x, y, a, b);
        const double u = std::clamp(a / bw, -1.0, 1.0);
        const double v = std::clamp((b - centre(u)) / half(u), -1.0, 1.0); // -1 top .. 1 edge
        const double front = std::sqrt(std::max(0.0, 1.0 - u * u));
        // The upper surface faces up and forwards, the rolled front edge faces down.
        double z = h.z0 + 1.5 * h.rx * front;
        z += 1.4 * f.s * (1.0 - v * v) - 1.0 * f.s * v;
        s.height = z;
        s.albedo = felt * (v < 0.2 ? 1.0 : 0.75) * (0.9 + 0.2 * fractalNoise(f.seed + 31, x / 2.0, y / 2.0, 2));
        s.gloss = 0.04;
        s.sharp = 0.0;
        s.wrap = 0.1;
    });
}

void sunglasses(Relief& r, const Figure& f) {
    const Head h = headOf(f);
    const double t = f.turn;
    for (double side : {-1.0, 1.0}) {
        const double ex = t + side * 0.37;
        const double ey = -0.05;
        std::vector<QPointF> lens = {h.point(ex - 0.21, ey - 0.12), h.point(ex + 0.21, ey - 0.12),
                                     h.point(ex + 0.19, ey + 0.06), h.point(ex + 0.12, ey + 0.13),
                                     h.point(ex - 0.12, ey + 0.13), h.point(ex - 0.19, ey + 0.06)};
        const QPainterPath path = polygon(lens);
        r.lay(path, [&](double x, double y, Surface& s) {
            double a, b;
            h.local(x, y, a, b);
            const double la = (a - ex) / 0.22;
            const double lb = (b - ey) / 0.15;
            s.height = skullZ(h, ex - t, ey) + 0.14 * h.rx + 1.2 * f.s * (1.0 - la * la - lb * lb);
            s.albedo = 0.03 + 0.06 * clamp01(-lb);
            s.gloss = 0.8;
            s.sharp = 1.0;
            s.wrap = 0.0;
        });
        // Frame round the lens.
        QPainterPathStroker st;
        st.setWidth(0.9 * f.s);
        r.lay(st.createStroke(path), [&](double x, double y, Surface& s) {
            double a, b;
            h.local(x, y, a, b);
            s.height = skullZ(h, ex - t, ey) + 0.16 * h.rx + 1.0 * f.s;
            s.albedo = 0.04;
            s.gloss = 0.4;
            s.sharp = 0.8;
        });
        // Arm back to the ear.
        r.lay(stroke({h.point(ex + side * 0.2, ey - 0.1), h.point(side * 0.98, ey - 0.06)},
                     0.9 * f.s),
              [&](double x, double y, Surface& s) {
                  double a, b;
                  h.local(x, y, a, b);
                  s.height = skullZ(h, a, b) + 0.5 * f.s;
                  s.albedo = 0.04;
                  s.gloss = 0.3;
              });
    }
    r.lay(stroke({h.point(t - 0.16, -0.15), h.point(t, -0.17), h.point(t + 0.16, -0.15)},
                 1.0 * f.s),
          [&](double, double, Surface& s) {
              s.height = skullZ(h, 0.0, -0.15) + 0.2 * h.rx;
              s.albedo = 0.04;
              s.gloss = 0.4;
          });
}

// ---------------------------------------------------------------------------------------------
// Clothes.

void clothes(Relief& r, const Figure& f, const Body& bd) {
    const double s = f.s;
    const double cx = bd.cx;
    const double sy = bd.sy;
    auto P = [&](double dx, double dy) { return QPointF(cx + dx * s, sy + dy * s); };
    const QPainterPath torso = bodyPath(bd);

    // Creases every jacket has: from the armpits across the chest, where the arms part from
    // the body, and down the sleeves.
    std::vector<Fold> folds = {
        {-38, 24, -20, 44, 5, 1.2, true},  {-40, 34, -26, 58, 4, 0.9, true},
        {-37, 22, -37, 90, 2.2, -2.0, true}, {-44, 40, -45, 80, 3.5, 1.0, true},
        {-47, 60, -42, 90, 3, 0.8, true},   {-30, 4, -44, 14, 2.5, 0.6, true},
    };
    Cloth jacket{};
    double openW = 14, openDepth = 70, under = 0.7, notchY = 14;
    switch (f.outfit) {
    case Outfit::Leather:
        jacket = {0.05, 0.55, 0.45, 0.05, 0.06};
        folds.push_back({-20, 10, -8, 40, 4, 1.5, false});
        folds.push_back({30, 18, 14, 34, 4, 1.4, false});
        folds.push_back({-30, 60, -14, 66, 3, 1.0, true});
        openW = 13;
        under = 0.42;
        break;
    case Outfit::Suit:
        jacket = {0.065, 0.08, 0.2, 0.1, 0.08};
        openW = 9;
        openDepth = 52;
        under = 0.86;
        break;
    case Outfit::Coat:
        jacket = {0.14, 0.03, 0.0, 0.15, 0.18};
        folds.push_back({-12, 40, -16, 80, 3, 1.2, true});
        openW = 12;
        openDepth = 62;
        under = 0.2;
        notchY = 20;
        break;
    case Outfit::Denim:
        jacket = {0.34, 0.03, 0.0, 0.12, 0.2};
        openW = 15;
        openDepth = 90;
        under = 0.12;
        notchY = 8;
        break;
    }

    // Jacket over the whole torso.
    layCloth(r, torso, bd, jacket, folds, 0.0, f.seed + 40, [&](double x, double y, Surface& su) {
        if (f.outfit == Outfit::Denim) {
            // Twill: fine diagonal ribs.
            const double tw = valueNoise(f.seed + 41, (x + y) * 2.2, (x - y) / 3.0);
            su.albedo *= 0.9 + 0.2 * tw;
            su.height += 0.05 * tw;
        }
        if (f.outfit == Outfit::Coat) {
            const double tw = valueNoise(f.seed + 42, x * 1.8, y * 1.8);
            su.albedo *= 0.85 + 0.3 * tw;
        }
    });

    // What is worn underneath, seen in the opening: a V down to the button of a closed jacket,
    // or the whole front of an open one.
    const bool closed = f.outfit == Outfit::Suit || f.outfit == Outfit::Coat;
    const double top = bd.nw / s + 1.5;
    const QPainterPath opening =
        closed ? polygon({P(-top - 0.5, -13), P(top + 0.5, -13), P(1.5, openDepth + 1),
                          P(-1.5, openDepth + 1)})
               : polygon({P(-top - 0.5, -13), P(top + 0.5, -13), P(openW, 100), P(-openW, 100)});
    layCloth(r, opening, bd, Cloth{under, 0.05, 0.0, 0.2, 0.05}, {}, -1.5 * s, f.seed + 43,
             [&](double x, double y, Surface& su) {
                 if (f.outfit == Outfit::Coat) {
                     // A ribbed knit.
                     const double rib = valueNoise(f.seed + 44, x * 1.6, y / 10.0);
                     su.height += 0.25 * s * rib;
                     su.albedo *= 0.93 + 0.14 * rib;
                 }
                 if (f.outfit == Outfit::Leather) {
                     // A soft T-shirt: a few loose wrinkles.
                     su.height += 1.2 * s * fractalNoise(f.seed + 45, x / 6.0, y / 9.0, 2);
                 }
             });

    if (f.outfit == Outfit::Leather) {
        // Crew neck of the T-shirt.
        r.lay(stroke({P(-9.5, -12.5), P(-5, -6.5), P(0, -4.8), P(5, -6.5), P(9.5, -12.5)}, 2.2 * s),
              [&](double x, double y, Surface& su) {
                  su.height = bodyZ(bd, x, y) - 0.6 * s;
                  su.albedo = under * 0.95;
                  su.gloss = 0.02;
                  su.wrap = 0.2;
              });
    }
    if (f.outfit == Outfit::Suit) {
        // Shirt collar points, the tie and its knot.
        for (double side : {-1.0, 1.0}) {
            r.lay(polygon({P(side * 10.5, -14), P(side * 1.5, -4), P(side * 8.5, 8),
                           P(side * 11.5, -5)}),
                  [&](double x, double y, Surface& su) {
                      su.height = bodyZ(bd, x, y) + 0.8 * s;
                      su.albedo = 0.88;
                      su.gloss = 0.03;
                      su.wrap = 0.2;
                  });
        }
        r.lay(polygon({P(-2.2, -3), P(2.2, -3), P(4.0, 44), P(0, 50), P(-3.6, 44)}),
              [&](double x, double y, Surface& su) {
                  const double u = (x - cx) / (3.5 * s);
                  su.height = bodyZ(bd, x, y) - 0.6 * s + 0.6 * s * (1.0 - u * u);
                  su.albedo = 0.07 + 0.02 * valueNoise(f.seed + 46, x / 1.2, y / 1.2);
                  su.gloss = 0.25;
                  su.sharp = 0.4;
                  su.wrap = 0.1;
              });
        r.lay(polygon({P(-3.2, -6), P(3.2, -6), P(2.0, 1), P(-2.0, 1)}),
              [&](double x, double y, Surface& su) {
                  const double u = (x - cx) / (3.2 * s);
                  su.height = bodyZ(bd, x, y) + 0.4 * s + 1.0 * s * (1.0 - u * u);
                  su.albedo = 0.08;
                  su.gloss = 0.3;
                  su.sharp = 0.4;
              });
    }

    // Lapels (or the coat's wide revers, or the denim jacket's front edges).
    for (double side : {-1.0, 1.0}) {
        std::vector<QPointF> lapel;
        const double notchX = (f.outfit == Outfit::Coat) ? 30 : 24;
        if (f.outfit == Outfit::Denim) {
            lapel = {P(side * top, -12), P(side * (top + 2), -11), P(side * (openW + 2.5), 100),
                     P(side * openW, 100)};
        } else if (closed) {
            lapel = {P(side * top, -12),           P(side * (top + 5), -9),
                     P(side * (notchX - 6), notchY - 3), P(side * notchX, notchY),
                     P(side * 4, openDepth - 3),   P(side * 0.5, openDepth + 1)};
        } else {
            lapel = {P(side * top, -12),           P(side * (top + 5), -9),
                     P(side * (notchX - 6), notchY - 3), P(side * notchX, notchY),
                     P(side * (openW + 5), 45),    P(side * (openW + 3), 100),
                     P(side * openW, 100)};
        }
        r.lay(polygon(lapel), [&](double x, double y, Surface& su) {
            // The lapel rolls over: highest along its inner edge.
            const double dx = std::abs(x - cx) / s;
            const double roll = clamp01(1.0 - (dx - (closed ? 2.0 : openW)) / 20.0);
            su.height = bodyZ(bd, x, y) + foldHeight(bd, folds, x, y) * 0.3 + (0.8 + 1.4 * roll) * s;
            const double n = fractalNoise(f.seed + 47, x / 3.0, y / 3.0, 2);
            su.albedo = jacket.albedo * (1.0 - jacket.texture + 2.0 * jacket.texture * n);
            su.gloss = jacket.gloss * (f.outfit == Outfit::Suit ? 2.0 : 1.0);
            su.sharp = jacket.sharp;
            su.wrap = jacket.wrap;
        });
    }

    if (closed) {
        // Below the button the wearer's left front lies over the right, its edge catching the
        // light; buttons stand on it.
        const QPainterPath over = polygon({P(0.5, openDepth + 1), P(12, openDepth + 1),
                                           P(16, 110), P(5, 110), P(1.5, openDepth + 12)});
        r.adjust(over, [&](double x, double y, Surface& su) {
            const double t = clamp01(((y - sy) / s - openDepth) / (110.0 - openDepth));
            const double edge = cx + mix(1.0, 5.0, t) * s;
            su.height += 0.9 * s * (1.0 - smoothstep(0.0, 7.0 * s, x - edge));
        });
        std::vector<double> buttons = {openDepth + 2.5};
        if (f.outfit == Outfit::Coat) buttons.push_back(openDepth + 30);
        for (double by : buttons) {
            const QPointF c = P(f.outfit == Outfit::Coat ? 4.5 : 2.5, by);
            const double br = (f.outfit == Outfit::Coat ? 2.0 : 1.4) * s;
            r.lay(ellipse(c.x(), c.y(), br, br), [&](double x, double y, Surface& su) {
                const double d2 = ((x - c.x()) * (x - c.x()) + (y - c.y()) * (y - c.y())) / (br * br);
                su.height = bodyZ(bd, x, y) + 1.0 * s + 0.8 * s * std::sqrt(std::max(0.0, 1.0 - d2));
                su.albedo = jacket.albedo * 0.6;
                su.gloss = 0.3;
                su.sharp = 0.6;
            });
        }
    }

    if (f.outfit == Outfit::Coat) {
        // Turtleneck over the neck.
        r.lay(roundedRect(cx - bd.nw - 1.2 * s, sy - 22 * s, cx + bd.nw + 1.2 * s, sy - 6 * s, 3 * s),
              [&](double x, double y, Surface& su) {
                  const double u = std::clamp((x - cx) / (bd.nw + 1.2 * s), -1.0, 1.0);
                  const double rib = valueNoise(f.seed + 48, x * 1.1, y / 8.0);
                  const double roll = blob(0.0, y, 0.0, sy - 19 * s, 1.0, 4 * s);
                  su.height = bd.zc * 0.95 + 0.6 * bd.nw * std::sqrt(1.0 - u * u) + 0.5 * s * rib +
                              1.5 * s * roll;
                  su.albedo = under * (0.9 + 0.2 * rib);
                  su.gloss = 0.0;
                  su.wrap = 0.2;
              });
    }

    if (f.outfit == Outfit::Denim) {
        // Collar lying over the shoulders, yoke seams with their stitching, pocket flaps and
        // metal buttons.
        for (double side : {-1.0, 1.0}) {
            r.lay(polygon({P(side * (bd.nw / s), -16), P(side * 20, -11), P(side * 30, -6),
                           P(side * 24, 6), P(side * 15, 12), P(side * (bd.nw / s + 3), -4)}),
                  [&](double x, double y, Surface& su) {
                      su.height = bodyZ(bd, x, y) + 1.6 * s;
                      const double tw = valueNoise(f.seed + 49, (x + y) * 2.2, (x - y) / 3.0);
                      su.albedo = jacket.albedo * (0.9 + 0.25 * tw);
                      su.gloss = 0.02;
                      su.wrap = 0.12;
                  });
            const std::vector<QPointF> yoke = {P(side * 17, 22), P(side * 32, 19), P(side * 48, 16)};
            r.adjust(stroke(yoke, 1.4 * s), [&](double x, double y, Surface& su) {
                su.height = bodyZ(bd, x, y) + 0.5 * s;
                su.albedo = jacket.albedo * 1.35;
            });
            r.adjust(stroke({P(side * 17, 24.5), P(side * 32, 21.5), P(side * 47, 18.5)}, 0.5 * s),
                     [&](double, double, Surface& su) { su.albedo = 0.62; });
            // Pocket flap.
            const QPainterPath flap = polygon({P(side * 13, 29), P(side * 31, 28), P(side * 31, 36),
                                               P(side * 22, 39), P(side * 13, 36)});
            r.adjust(flap, [&](double x, double y, Surface& su) {
                su.height = bodyZ(bd, x, y) + 1.0 * s;
            });
            r.adjust(stroke({P(side * 14, 30), P(side * 30, 29), P(side * 30, 35), P(side * 22, 38),
                             P(side * 14, 35), P(side * 14, 30)},
                            0.45 * s),
                     [&](double, double, Surface& su) { su.albedo = 0.6; });
            const QPointF btn = P(side * 22, 35.5);
            r.lay(ellipse(btn.x(), btn.y(), 1.5 * s, 1.5 * s), [&](double x, double y, Surface& su) {
                const double d2 = ((x - btn.x()) * (x - btn.x()) + (y - btn.y()) * (y - btn.y())) /
                                  (1.5 * s * 1.5 * s);
                su.height = bodyZ(bd, x, y) + 1.0 * s + 1.0 * s * std::sqrt(std::max(0.0, 1.0 - d2));
                su.albedo = 0.45;
                su.gloss = 0.7;
                su.sharp = 0.8;
                su.wrap = 0.0;
            });
        }
    }

    if (f.outfit == Outfit::Suit) {
        // A white pocket square in the breast pocket.
        r.lay(polygon({P(26, 26), P(29, 21.5), P(31, 24), P(34, 22), P(36, 26.5)}),
              [&](double x, double y, Surface& su) {
                  su.height = bodyZ(bd, x, y) + 1.2 * s;
                  su.albedo = 0.85;
                  su.gloss = 0.02;
                  su.wrap = 0.2;
              });
    }
}

// ---------------------------------------------------------------------------------------------

void neck(Relief& r, const Figure& f, const Body& bd) {
    const Head h = headOf(f);
    const double s = f.s;
    // Neck, with the tendons running down to the collarbone.
    r.lay(roundedRect(f.cx - bd.nw, h.cy + 0.2 * h.ry, f.cx + bd.nw, bd.sy, 2 * s),
          [&](double x, double y, Surface& su) {
              const double u = std::clamp((x - f.cx) / bd.nw, -1.0, 1.0);
              double z = h.z0 - 0.08 * h.rx + 0.7 * bd.nw * std::sqrt(1.0 - u * u);
              for (double side : {-1.0, 1.0})
                  z += 0.7 * s * ridge(x, y, f.cx + side * 0.7 * bd.nw, h.cy + 0.7 * h.ry,
                                       f.cx + side * 0.15 * bd.nw, bd.sy, 2.5 * s);
              su.height = z;
              su.albedo = f.skin * 0.95;
              su.gloss = 0.05;
              su.sharp = 0.1;
              su.wrap = 0.45;
          });
}

void head(Relief& r, const Figure& f) {
    const Head h = headOf(f);
    // Ears.
    for (double side : {-1.0, 1.0}) {
        const QPointF c = h.point(side * 0.97, 0.1);
        const double erx = 0.18 * h.rx;
        const double ery = 0.28 * h.ry;
        r.lay(ellipse(c.x() + side * 0.04 * h.rx, c.y(), erx, ery), [&](double x, double y, Surface& su) {
            const double ex = (x - c.x()) / erx * side;
            const double ey = (y - c.y()) / ery;
            // The ear faces outwards and a little forwards.
            double z = h.z0 + 0.15 * h.rx - 0.12 * h.rx * ex;
            z += 0.12 * h.rx * blob(ex, ey, 0.0, 0.0, 1.2, 1.05);   // the whole ear
            z -= 0.07 * h.rx * blob(ex, ey, -0.15, 0.05, 0.55, 0.6); // the bowl
            z += 0.05 * h.rx * blob(ex, ey, 0.2, 0.75, 0.5, 0.3);   // lobe
            su.height = z;
            su.albedo = f.skin * (0.9 - 0.25 * blob(ex, ey, -0.15, 0.05, 0.5, 0.55));
            su.gloss = 0.04;
            su.wrap = 0.45;
        });
    }
    // Head and face.
    r.lay(headOutline(h), [&](double x, double y, Surface& su) {
        double a, b;
        h.local(x, y, a, b);
        const double fa = a - h.turn;
        su.height = skullZ(h, a, b) + h.rx * faceRelief(f, fa, b) * smoothstep(1.05, 0.85, std::abs(fa));
        // Skin shines a little on the forehead, the nose and the cheekbones.
        su.gloss = 0.04 + 0.1 * std::max({blob(fa, b, 0.0, -0.5, 0.5, 0.3), blob(fa, b, 0.0, 0.2, 0.12, 0.2),
                                           blob(std::abs(fa), b, 0.5, 0.15, 0.2, 0.12)});
        su.sharp = 0.3;
        su.wrap = 0.35;
        faceMaterial(f, fa, b, su);
        // Blotches and pores.
        su.albedo *= 0.93 + 0.1 * fractalNoise(f.seed + 20, x / 4.0, y / 4.0, 3) +
                     0.04 * valueNoise(f.seed + 23, x * 2.0, y * 2.0);
    });
}

void paintFigure(GrayImage& lum, int super, const Figure& f) {
    const Body bd = bodyOf(f);
    const double x0 = std::floor(f.cx - 100.0);
    Relief r(x0, 0.0, 200.0, kH, super);

    if (f.hair == Hair::Long) longHair(r, f, bd, false);
    neck(r, f, bd);
    clothes(r, f, bd);
    head(r, f);
    switch (f.hair) {
    case Hair::Long:
        longHair(r, f, bd, true);
        break;
    case Hair::Slick:
        slickHair(r, f);
        break;
    case Hair::Hat:
        hatHair(r, f);
        hat(r, f);
        break;
    case Hair::Curly:
        curlyHair(r, f);
        break;
    }
    if (f.sunglasses) sunglasses(r, f);
    r.composite(kLight, lum);
}

} // namespace

void paintBand(GrayImage& lum, int super) {
    // Back row first: the two in the middle stand a step behind.
    const Figure band[] = {
        {302, 60, 0.96, 0.08, 0.03, Hair::Slick, Outfit::Suit, true, 0.66, 0.12, 0.8, 0.055, 0.0, 0.1, 1.1, 1.0, 0.0, -0.04, 0.02, 201},
        {506, 57, 0.98, -0.12, -0.04, Hair::Curly, Outfit::Denim, false, 0.6, 0.18, 0.78, 0.06, -0.02, 0.14, 0.9, 1.1, 0.6, 0.06, -0.03, 401},
        {196, 51, 1.02, 0.12, -0.05, Hair::Long, Outfit::Leather, false, 0.7, 0.1, 0.86, 0.045, 0.02, 0.0, 0.85, 0.95, 0.3, 0.07, 0.04, 101},
        {402, 50, 1.05, -0.08, 0.02, Hair::Hat, Outfit::Coat, false, 0.64, 0.2, 0.84, 0.055, -0.01, 0.2, 1.15, 1.05, 0.0, -0.05, -0.02, 301},
    };
    for (const Figure& f : band)
        paintFigure(lum, super, f);
}

} // namespace artwork
