// The body from the shoulders down, and the clothes laid over it.
#pragma once

#include "figures/figure.h"
#include "relief.h"

namespace artwork::figures {

// A torso: (cx, sy) is the foot of the neck and s the figure's scale.
struct Body {
    double cx, sy, s;
    double hwL, hwR; // half-widths over the shoulders, to our left and right
    double tilt;     // drop of the shoulder line per pixel to our right
    double nw;       // half-width of the neck
    double zc;       // depth of the chest in front of its sides
    double HalfWidth(double dx) const { return dx < 0.0 ? hwL : hwR; }
};

Body BodyOf(const Figure& f);

// Height of the bare torso at (x, y), in pixels.
double BodyZ(const Body& bd, double x, double y);

void Clothes(Relief& r, const Figure& f, const Body& bd);

} // namespace artwork::figures
