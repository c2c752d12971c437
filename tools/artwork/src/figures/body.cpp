/*
 * Models a clothed torso as a height field and lays the garments over it piece by piece. BodyOf
 * turns a figure's parameters into pixel measures, ShoulderTop and BodyZ turn those into an
 * outline and a depth, and Clothes stacks jacket, undergarment, lapels and trimmings on that depth
 * with small lifts. Pieces laid later cover earlier ones, so the order of the calls in Clothes is
 * part of the design. Shapes are given in figure units around the point (cx, sy), with y growing
 * downward, and are scaled by the figure's size.
 */
#include "figures/body.h"

#include "figures/head.h"
#include "figures/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork::figures {

namespace {

// Top of the outline at `dx` pixels from the centre line: neck, trapezius, the round of the
// shoulder, then straight down the arm.
double ShoulderTop(const Body& bd, double dx) {
    // The three pieces join without a step. With s = 1, sy = 100 and no tilt the outline is at 88
    // beside the neck, 103 at 0.8 of the half-width and 116 at the edge.
    const double s = bd.s;
    const double d = std::abs(dx);
    const double hw = bd.HalfWidth(dx);
    const double d1 = 0.8 * hw;
    // A positive tilt lowers the right side of the picture and raises the left.
    const double lean = bd.tilt * dx;
    if (d <= bd.nw) return bd.sy - 12.0 * s + lean;
    if (d <= d1) {
        // Eases out: steep next to the neck, level where it meets the round of the shoulder.
        const double e = (d - bd.nw) / (d1 - bd.nw);
        return bd.sy - 12.0 * s + 15.0 * s * (1.0 - (1.0 - e) * (1.0 - e)) + lean;
    }
    // Quarter of an ellipse, ending vertically at the arm. The cap at 1 keeps the root real for
    // points beyond the half-width, which BodyZ may ask for.
    const double e = std::min(1.0, (d - d1) / (hw - d1));
    return bd.sy + 3.0 * s + 13.0 * s * (1.0 - std::sqrt(1.0 - e * e)) + lean;
}

// Closed outline of the torso, clockwise from the left shoulder: 97 points along the top, then
// down the right arm, across the bottom and back up the left.
QPainterPath BodyPath(const Body& bd) {
    std::vector<QPointF> pts;
    const int n = 48;
    for (int i = 0; i <= 2 * n; ++i) {
        const double t = static_cast<double>(i - n) / n;
        // Each side is stepped by its own half-width, so t = -1 and t = 1 land on the shoulder
        // edges even when the body is turned.
        const double dx = t * (t < 0.0 ? bd.hwL : bd.hwR);
        pts.emplace_back(bd.cx + dx, ShoulderTop(bd, dx));
    }
    pts.emplace_back(bd.cx + bd.hwR * 1.04, bd.sy + 50.0 * bd.s + bd.tilt * bd.hwR);
    // Runs 8 past the bottom of the picture so that the lower edge of the shape never shows.
    pts.emplace_back(bd.cx + bd.hwR * 1.07, kH + 8.0);
    pts.emplace_back(bd.cx - bd.hwL * 1.07, kH + 8.0);
    pts.emplace_back(bd.cx - bd.hwL * 1.04, bd.sy + 50.0 * bd.s - bd.tilt * bd.hwL);
    return Polygon(pts);
}

// A fold or seam in cloth: segment ends relative to (cx, sy), in units of the figure's scale.
struct Fold {
    double x0, y0, x1, y1;
    double r;      // half-width
    double amp;    // height (negative: a crease)
    // The copy is reflected about the centre line, x0 and x1 changing sign.
    bool mirrored; // also on the other side
};

// Height that all folds together add at a pixel. The point is brought into figure units to be
// compared with the folds, and the sum is scaled back to pixels, so an amp of 1.2 at s = 1.05 adds
// up to 1.26. Overlapping folds add up; an empty list gives 0.
double FoldHeight(const Body& bd, const std::vector<Fold>& folds, double x, double y) {
    const double lx = (x - bd.cx) / bd.s;
    const double ly = (y - bd.sy) / bd.s;
    double z = 0.0;
    for (const Fold& fd : folds) {
        double t = 0.0;
        double k = Ridge(lx, ly, fd.x0, fd.y0, fd.x1, fd.y1, fd.r, &t);
        // t is the position along the segment: the fold fades in over the first quarter and out
        // from 0.6 to the end.
        k *= Smoothstep(0.0, 0.25, t) * Smoothstep(1.0, 0.6, t); // soft ends
        z += fd.amp * k;
        if (fd.mirrored) {
            k = Ridge(lx, ly, -fd.x0, fd.y0, -fd.x1, fd.y1, fd.r, &t);
            k *= Smoothstep(0.0, 0.25, t) * Smoothstep(1.0, 0.6, t);
            z += fd.amp * k;
        }
    }
    return z * bd.s;
}

// Material of a garment, copied into every surface point that LayCloth lays.
struct Cloth {
    double albedo;
    double gloss;
    double sharp;
    double wrap;
    double texture; // strength of the weave's albedo variation
};

// Lays a garment over `path`: its surface is the body plus `lift`, plus folds.
template <class Extra>
void LayCloth(Relief& r, const QPainterPath& path, const Body& bd, const Cloth& c,
              const std::vector<Fold>& folds, double lift, std::uint64_t seed, Extra extra) {
    // The folds list and the material are only read, so both must be complete before the call.
    r.Lay(path, [&](double x, double y, Surface& s) {
        s.height = BodyZ(bd, x, y) + lift + FoldHeight(bd, folds, x, y);
        const double n = FractalNoise(seed, x / 3.0, y / 3.0, 2);
        // Noise of 0.5 leaves the albedo as it is. With texture = 0.18, noise of 0 gives 0.82 of
        // it and noise of 1 gives 1.18.
        s.albedo = c.albedo * (1.0 - c.texture + 2.0 * c.texture * n);
        s.gloss = c.gloss;
        s.sharp = c.sharp;
        s.wrap = c.wrap;
        // Comes last, so a caller's detail can scale or add to the values just set.
        extra(x, y, s);
    });
}

} // namespace

// Measures of the torso in pixels. The base line sy hangs below the head and the neck follows the
// head's width, so changing the head moves and refits the clothes. With s = 0.98 and bodyTurn =
// 0.06 the half-widths are about 50.9 on the left and 45.1 on the right; their sum stays 98 * s.
Body BodyOf(const Figure& f) {
    const Head h = HeadOf(f);
    // A body turned a little shows more of one shoulder than of the other.
    return {
        .cx = f.cx,
        .sy = f.headY + h.ry + 9.0 * f.s,
        .s = f.s,
        .hwL = 49.0 * f.s * (1.0 + f.bodyTurn),
        .hwR = 49.0 * f.s * (1.0 - f.bodyTurn),
        .tilt = f.shoulderTilt,
        .nw = 0.56 * h.rx,
        .zc = 24.0 * f.s,
    };
}

// Depth of the bare torso at a pixel, the base to which nearly all garment pieces add their lift.
// It blends one broad curve at the shoulders into a separate chest and arms further down, then
// rounds the top edge.
double BodyZ(const Body& bd, double x, double y) {
    const double s = bd.s;
    const double dx = x - bd.cx;
    const double u = dx / bd.HalfWidth(dx);
    const double au = std::min(1.0, std::abs(u));
    // The factor 0.92 leaves some depth at the very edge, about 0.28 of zc, where a full ellipse
    // would drop to 0.
    const double broad = bd.zc * std::sqrt(std::max(0.0, 1.0 - au * au * 0.92));
    const double chest = bd.zc * std::sqrt(std::max(0.0, 1.0 - (au / 0.97) * (au / 0.97)));
    // The arm is a ridge centred at 0.86 of the half-width, rising from 0.42 to 0.72 of zc.
    const double ar = (au - 0.86) / 0.17;
    const double arm = bd.zc * (0.42 + 0.3 * std::sqrt(std::max(0.0, 1.0 - ar * ar)));
    // 0 down to 14 units below sy, 1 from 40 units on. Taking out the tilt lets the armpits follow
    // the slope of the shoulders.
    const double apart = Smoothstep(bd.sy + 14.0 * s, bd.sy + 40.0 * s, y - bd.tilt * dx);
    // The larger of the two leaves a groove where chest and arm cross, near 0.745 of the
    // half-width. That is about 36.5 of 49 units, which is why Clothes has its deep crease at x =
    // 37.
    double z = Mix(broad, std::max(chest, arm), apart);
    // Round over at the top of the shoulders.
    const double e = Clamp01((y - ShoulderTop(bd, dx)) / (18.0 * s));
    // A quarter circle from 0.45 of the depth at the outline to all of it 18 units below. Points
    // above the outline, such as collar tips, get the 0.45.
    z *= 0.45 + 0.55 * std::sqrt(e * (2.0 - e));
    return z;
}

// Dresses the torso from the jacket up. Each noise pattern takes its own offset from the figure's
// seed, so that the weaves of different pieces do not repeat each other; a new pattern needs an
// offset not yet used here.
void Clothes(Relief& r, const Figure& f, const Body& bd) {
    const double s = f.s;
    const double cx = bd.cx;
    const double sy = bd.sy;
    // From figure units to pixels. P only scales and shifts: the tilt of the shoulders reaches the
    // pieces through BodyZ, not through their outlines.
    auto P = [&](double dx, double dy) { return QPointF(cx + dx * s, sy + dy * s); };
    const QPainterPath torso = BodyPath(bd);

    // Creases every jacket has: from the armpits across the chest, where the arms part from
    // the body, and down the sleeves.
    std::vector<Fold> folds = {
        {.x0 = -38, .y0 = 24, .x1 = -20, .y1 = 44, .r = 5, .amp = 1.2, .mirrored = true},
        {.x0 = -40, .y0 = 34, .x1 = -26, .y1 = 58, .r = 4, .amp = 0.9, .mirrored = true},
        {.x0 = -37, .y0 = 22, .x1 = -37, .y1 = 90, .r = 2.2, .amp = -2.0, .mirrored = true},
        {.x0 = -44, .y0 = 40, .x1 = -45, .y1 = 80, .r = 3.5, .amp = 1.0, .mirrored = true},
        {.x0 = -47, .y0 = 60, .x1 = -42, .y1 = 90, .r = 3, .amp = 0.8, .mirrored = true},
        {.x0 = -30, .y0 = 4, .x1 = -44, .y1 = 14, .r = 2.5, .amp = 0.6, .mirrored = true},
    };
    Cloth jacket{};
    // In figure units: openW is half the width of an open front at its lower end, openDepth how
    // far below sy the V of a closed one reaches, notchY the height of the lapel notch. The albedo
    // of the garment beneath is in under. A case sets only what differs, so Leather and Suit both
    // keep notchY at 14.
    double openW = 14, openDepth = 70, under = 0.7, notchY = 14;
    // An Outfit without a case would keep the zeroed material and come out black. Extra folds must
    // be added here, because the jacket and the lapels both read the list below.
    switch (f.outfit) {
    case Outfit::Leather:
        jacket = {.albedo = 0.05, .gloss = 0.55, .sharp = 0.45, .wrap = 0.05, .texture = 0.06};
        // This fold and the next are not mirrored, so the leather hangs differently on the two
        // sides.
        folds.push_back(
            {.x0 = -20, .y0 = 10, .x1 = -8, .y1 = 40, .r = 4, .amp = 1.5, .mirrored = false});
        folds.push_back(
            {.x0 = 30, .y0 = 18, .x1 = 14, .y1 = 34, .r = 4, .amp = 1.4, .mirrored = false});
        folds.push_back(
            {.x0 = -30, .y0 = 60, .x1 = -14, .y1 = 66, .r = 3, .amp = 1.0, .mirrored = true});
        openW = 13;
        under = 0.42;
        break;
    case Outfit::Suit:
        jacket = {.albedo = 0.065, .gloss = 0.08, .sharp = 0.2, .wrap = 0.1, .texture = 0.08};
        openW = 9;
        openDepth = 52;
        under = 0.86;
        break;
    case Outfit::Coat:
        jacket = {.albedo = 0.14, .gloss = 0.03, .sharp = 0.0, .wrap = 0.15, .texture = 0.18};
        folds.push_back(
            {.x0 = -12, .y0 = 40, .x1 = -16, .y1 = 80, .r = 3, .amp = 1.2, .mirrored = true});
        openW = 12;
        openDepth = 62;
        under = 0.2;
        notchY = 20;
        break;
    case Outfit::Denim:
        jacket = {.albedo = 0.34, .gloss = 0.03, .sharp = 0.0, .wrap = 0.12, .texture = 0.2};
        openW = 15;
        openDepth = 90;
        under = 0.12;
        notchY = 8;
        break;
    }

    // Jacket over the whole torso.
    LayCloth(r, torso, bd, jacket, folds, 0.0, f.seed + 40, [&](double x, double y, Surface& su) {
        if (f.outfit == Outfit::Denim) {
            // Twill: fine diagonal ribs.
            const double tw = ValueNoise(f.seed + 41, (x + y) * 2.2, (x - y) / 3.0);
            su.albedo *= 0.9 + 0.2 * tw;
            su.height += 0.05 * tw;
        }
        if (f.outfit == Outfit::Coat) {
            const double tw = ValueNoise(f.seed + 42, x * 1.8, y * 1.8);
            su.albedo *= 0.85 + 0.3 * tw;
        }
    });

    // What is worn underneath, seen in the opening: a V down to the button of a closed jacket,
    // or the whole front of an open one.
    const bool closed = f.outfit == Outfit::Suit || f.outfit == Outfit::Coat;
    // Brought back to figure units because P scales again. The opening and the lapels both start
    // from it, so their edges meet at the neck.
    const double top = bd.nw / s + 1.5;
    const QPainterPath opening =
        closed ? Polygon({P(-top - 0.5, -13), P(top + 0.5, -13), P(1.5, openDepth + 1),
                          P(-1.5, openDepth + 1)})
               : Polygon({P(-top - 0.5, -13), P(top + 0.5, -13), P(openW, 100), P(-openW, 100)});
    // Lies 1.5 units below the jacket's surface, which makes the jacket's front edges stand out,
    // and has no folds of its own.
    LayCloth(r, opening, bd,
             Cloth{.albedo = under, .gloss = 0.05, .sharp = 0.0, .wrap = 0.2, .texture = 0.05}, {},
             -1.5 * s, f.seed + 43, [&](double x, double y, Surface& su) {
                 if (f.outfit == Outfit::Coat) {
                     // A ribbed knit.
                     const double rib = ValueNoise(f.seed + 44, x * 1.6, y / 10.0);
                     // Fine across and stretched along y, so the ribs run down the body.
                     su.height += 0.25 * s * rib;
                     su.albedo *= 0.93 + 0.14 * rib;
                 }
                 if (f.outfit == Outfit::Leather) {
                     // A soft T-shirt: a few loose wrinkles.
                     su.height += 1.2 * s * FractalNoise(f.seed + 45, x / 6.0, y / 9.0, 2);
                 }
             });

    if (f.outfit == Outfit::Leather) {
        // Crew neck of the T-shirt.
        r.Lay(Stroke({P(-9.5, -12.5), P(-5, -6.5), P(0, -4.8), P(5, -6.5), P(9.5, -12.5)}, 2.2 * s),
              [&](double x, double y, Surface& su) {
                  // Between the shirt's base at -1.5 units and the jacket's at 0, so the neckband
                  // stands up from the shirt.
                  su.height = BodyZ(bd, x, y) - 0.6 * s;
                  su.albedo = under * 0.95;
                  su.gloss = 0.02;
                  su.wrap = 0.2;
              });
    }
    if (f.outfit == Outfit::Suit) {
        // Shirt collar points, the tie and its knot.
        for (double side : {-1.0, 1.0}) {
            r.Lay(Polygon({P(side * 10.5, -14), P(side * 1.5, -4), P(side * 8.5, 8),
                           P(side * 11.5, -5)}),
                  [&](double x, double y, Surface& su) {
                      su.height = BodyZ(bd, x, y) + 0.8 * s;
                      su.albedo = 0.88;
                      su.gloss = 0.03;
                      su.wrap = 0.2;
                  });
        }
        // The tie goes over the collar points and the knot over the tie. Its tip at 50 stays above
        // the end of the V at 53.
        r.Lay(Polygon({P(-2.2, -3), P(2.2, -3), P(4.0, 44), P(0, 50), P(-3.6, 44)}),
              [&](double x, double y, Surface& su) {
                  const double u = (x - cx) / (3.5 * s);
                  // Rounded across: level with the body in the middle, 0.6 units lower at 3.5
                  // units to either side, and still above the shirt.
                  su.height = BodyZ(bd, x, y) - 0.6 * s + 0.6 * s * (1.0 - u * u);
                  su.albedo = 0.07 + 0.02 * ValueNoise(f.seed + 46, x / 1.2, y / 1.2);
                  su.gloss = 0.25;
                  su.sharp = 0.4;
                  su.wrap = 0.1;
              });
        r.Lay(Polygon({P(-3.2, -6), P(3.2, -6), P(2.0, 1), P(-2.0, 1)}),
              [&](double x, double y, Surface& su) {
                  const double u = (x - cx) / (3.2 * s);
                  su.height = BodyZ(bd, x, y) + 0.4 * s + 1.0 * s * (1.0 - u * u);
                  su.albedo = 0.08;
                  su.gloss = 0.3;
                  su.sharp = 0.4;
              });
    }

    // Lapels (or the coat's wide revers, or the denim jacket's front edges).
    for (double side : {-1.0, 1.0}) {
        // Points go down the outer edge and back up along the inner one; side = -1 mirrors them.
        std::vector<QPointF> lapel;
        const double notchX = (f.outfit == Outfit::Coat) ? 30 : 24;
        if (f.outfit == Outfit::Denim) {
            lapel = {P(side * top, -12), P(side * (top + 2), -11), P(side * (openW + 2.5), 100),
                     P(side * openW, 100)};
        } else if (closed) {
            lapel = {P(side * top, -12),
                     P(side * (top + 5), -9),
                     P(side * (notchX - 6), notchY - 3),
                     P(side * notchX, notchY),
                     P(side * 4, openDepth - 3),
                     P(side * 0.5, openDepth + 1)};
        } else {
            lapel = {P(side * top, -12),
                     P(side * (top + 5), -9),
                     P(side * (notchX - 6), notchY - 3),
                     P(side * notchX, notchY),
                     P(side * (openW + 5), 45),
                     P(side * (openW + 3), 100),
                     P(side * openW, 100)};
        }
        r.Lay(Polygon(lapel), [&](double x, double y, Surface& su) {
            // The lapel rolls over: highest along its inner edge.
            const double dx = std::abs(x - cx) / s;
            // For Leather, with openW = 13, roll is 1 at 13 units from the centre, 0.5 at 23 and 0
            // from 33 on, lifting the lapel by 2.2, 1.5 and 0.8 units.
            const double roll = Clamp01(1.0 - (dx - (closed ? 2.0 : openW)) / 20.0);
            // Only 0.3 of the jacket's folds show through, as the lapel is a second layer lying on
            // them.
            su.height =
                BodyZ(bd, x, y) + FoldHeight(bd, folds, x, y) * 0.3 + (0.8 + 1.4 * roll) * s;
            const double n = FractalNoise(f.seed + 47, x / 3.0, y / 3.0, 2);
            su.albedo = jacket.albedo * (1.0 - jacket.texture + 2.0 * jacket.texture * n);
            su.gloss = jacket.gloss * (f.outfit == Outfit::Suit ? 2.0 : 1.0);
            su.sharp = jacket.sharp;
            su.wrap = jacket.wrap;
        });
    }

    if (closed) {
        // Below the button the wearer's left front lies over the right, its edge catching the
        // light; buttons stand on it.
        const QPainterPath over = Polygon({P(0.5, openDepth + 1), P(12, openDepth + 1), P(16, 110),
                                           P(5, 110), P(1.5, openDepth + 12)});
        // Adds to the height already there, so it has to follow the jacket and the lapels.
        r.Adjust(over, [&](double x, double y, Surface& su) {
            const double t = Clamp01(((y - sy) / s - openDepth) / (110.0 - openDepth));
            // Follows the slanting left side of the shape, from 1 unit right of the centre at the
            // button to 5 units at 110. The lift is greatest there and fades to nothing 7 units
            // further right, leaving no step on the other side.
            const double edge = cx + Mix(1.0, 5.0, t) * s;
            su.height += 0.9 * s * (1.0 - Smoothstep(0.0, 7.0 * s, x - edge));
        });
        // The suit gets one button at 54.5, the coat two at 64.5 and 94.5.
        std::vector<double> buttons = {openDepth + 2.5};
        if (f.outfit == Outfit::Coat) buttons.push_back(openDepth + 30);
        for (double by : buttons) {
            const QPointF c = P(f.outfit == Outfit::Coat ? 4.5 : 2.5, by);
            const double br = (f.outfit == Outfit::Coat ? 2.0 : 1.4) * s;
            r.Lay(Ellipse(c.x(), c.y(), br, br), [&](double x, double y, Surface& su) {
                // Squared distance from the centre in button radii, 0 in the middle and 1 at the
                // rim. The height below makes a dome of it, and the max keeps the root real for
                // samples just outside the rim.
                const double d2 =
                    ((x - c.x()) * (x - c.x()) + (y - c.y()) * (y - c.y())) / (br * br);
                su.height =
                    BodyZ(bd, x, y) + 1.0 * s + 0.8 * s * std::sqrt(std::max(0.0, 1.0 - d2));
                su.albedo = jacket.albedo * 0.6;
                su.gloss = 0.3;
                su.sharp = 0.6;
            });
        }
    }

    if (f.outfit == Outfit::Coat) {
        // Turtleneck over the neck.
        r.Lay(
            RoundedRect(cx - bd.nw - 1.2 * s, sy - 22 * s, cx + bd.nw + 1.2 * s, sy - 6 * s, 3 * s),
            [&](double x, double y, Surface& su) {
                // The half-width is that of the rectangle, so u reaches -1 and 1 at its sides; the
                // clamp guards the root below.
                const double u = std::clamp((x - cx) / (bd.nw + 1.2 * s), -1.0, 1.0);
                const double rib = ValueNoise(f.seed + 48, x * 1.1, y / 8.0);
                // Both x arguments are 0, so the thickening depends on y alone and makes a fold
                // all round near the top edge.
                const double roll = Blob(0.0, y, 0.0, sy - 19 * s, 1.0, 4 * s);
                // Built on zc, not BodyZ: most of the collar lies above the shoulder outline,
                // where BodyZ gives only 0.45 of the depth.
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
            r.Lay(Polygon({P(side * (bd.nw / s), -16), P(side * 20, -11), P(side * 30, -6),
                           P(side * 24, 6), P(side * 15, 12), P(side * (bd.nw / s + 3), -4)}),
                  [&](double x, double y, Surface& su) {
                      // Lifted more than the yoke seam at 0.5 and the pocket flap at 1.0, so the
                      // collar is the highest layer of cloth here.
                      su.height = BodyZ(bd, x, y) + 1.6 * s;
                      const double tw = ValueNoise(f.seed + 49, (x + y) * 2.2, (x - y) / 3.0);
                      su.albedo = jacket.albedo * (0.9 + 0.25 * tw);
                      su.gloss = 0.02;
                      su.wrap = 0.12;
                  });
            const std::vector<QPointF> yoke = {P(side * 17, 22), P(side * 32, 19),
                                               P(side * 48, 16)};
            r.Adjust(Stroke(yoke, 1.4 * s), [&](double x, double y, Surface& su) {
                // Sets the height instead of adding to it, so the seam runs smoothly across the
                // folds.
                su.height = BodyZ(bd, x, y) + 0.5 * s;
                su.albedo = jacket.albedo * 1.35;
            });
            // Stitching 2.5 units below the seam. Only the albedo changes; the thread keeps the
            // height of the cloth under it.
            r.Adjust(Stroke({P(side * 17, 24.5), P(side * 32, 21.5), P(side * 47, 18.5)}, 0.5 * s),
                     [&](double, double, Surface& su) { su.albedo = 0.62; });
            // Pocket flap.
            const QPainterPath flap = Polygon({P(side * 13, 29), P(side * 31, 28), P(side * 31, 36),
                                               P(side * 22, 39), P(side * 13, 36)});
            r.Adjust(flap, [&](double x, double y, Surface& su) {
                // Flattens the folds under the flap but keeps the twill's albedo from the jacket.
                su.height = BodyZ(bd, x, y) + 1.0 * s;
            });
            // Runs about one unit inside the flap's edge; the first point is repeated to close the
            // line.
            r.Adjust(Stroke({P(side * 14, 30), P(side * 30, 29), P(side * 30, 35), P(side * 22, 38),
                             P(side * 14, 35), P(side * 14, 30)},
                            0.45 * s),
                     [&](double, double, Surface& su) { su.albedo = 0.6; });
            const QPointF btn = P(side * 22, 35.5);
            r.Lay(Ellipse(btn.x(), btn.y(), 1.5 * s, 1.5 * s), [&](double x, double y,
                                                                   Surface& su) {
                const double d2 = ((x - btn.x()) * (x - btn.x()) + (y - btn.y()) * (y - btn.y())) /
                                  (1.5 * s * 1.5 * s);
                // Starts from the flap's own lift of 1.0, so the dome stands on the flap.
                su.height =
                    BodyZ(bd, x, y) + 1.0 * s + 1.0 * s * std::sqrt(std::max(0.0, 1.0 - d2));
                su.albedo = 0.45;
                su.gloss = 0.7;
                su.sharp = 0.8;
                su.wrap = 0.0;
            });
        }
    }

    if (f.outfit == Outfit::Suit) {
        // A white pocket square in the breast pocket.
        r.Lay(Polygon({P(26, 26), P(29, 21.5), P(31, 24), P(34, 22), P(36, 26.5)}),
              [&](double x, double y, Surface& su) {
                  su.height = BodyZ(bd, x, y) + 1.2 * s;
                  su.albedo = 0.85;
                  su.gloss = 0.02;
                  su.wrap = 0.2;
              });
    }
}

} // namespace artwork::figures
