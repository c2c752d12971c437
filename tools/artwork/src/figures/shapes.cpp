/*
 * Distance falloffs for modelling surfaces, and builders that turn points or bounds into Qt
 * painter paths. The functions hold no state between calls, apart from the table of circle points,
 * which is built on first use and then shared. The builders that take a point list read its first
 * element unconditionally, so the list must not be empty.
 */
#include "figures/shapes.h"

#include "image.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace artwork::figures {

// Squaring 1 - d2 brings the slope as well as the value to zero at the rim, so an added bump
// leaves no crease. Halfway out along one axis d2 is 0.25 and the result 0.75 * 0.75 = 0.5625.
double Blob(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    const double d2 = dx * dx + dy * dy;
    if (d2 >= 1.0) return 0.0;
    const double t = 1.0 - d2;
    return t * t;
}

double Ridge(double x, double y, double x0, double y0, double x1, double y1, double r,
             double* along) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    // Projects the point onto the segment. A zero-length segment takes t = 0, which avoids a
    // division by zero and leaves a round bump; the clamp below gives the ridge round ends.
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

QPainterPath Polygon(const std::vector<QPointF>& pts) {
    QPainterPath p;
    p.moveTo(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i)
        p.lineTo(pts[i]);
    p.closeSubpath();
    return p;
}

QPainterPath Ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

QPainterPath RoundedRect(double x0, double y0, double x1, double y1, double r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x0, y0, x1 - x0, y1 - y0), r, r);
    return p;
}

QPainterPath Stroke(const std::vector<QPointF>& pts, double width) {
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
const std::vector<QPointF>& UnitCircle() {
    static const std::vector<QPointF> pts = [] {
        double c = 0.0;
        double s = 1.0;
        for (int i = 0; i < 4; ++i) {
            // Half-angle formulas: s is divided by twice the new cosine, so ch must be computed
            // first. Four halvings take 90 degrees to 5.625, which is 360 / 64.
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

QPointF Lerp(QPointF a, QPointF b, double t) {
    return {Mix(a.x(), b.x(), t), Mix(a.y(), b.y(), t)};
}

} // namespace artwork::figures
