// Shape helpers for painting the band: soft bumps and ridges for modelling surfaces, and
// outlines built from points. The unit circle is made without trigonometry so that every
// point is the same on every machine.
#pragma once

#include <QPainterPath>
#include <QPointF>

#include <vector>

namespace artwork::figures {

// A smooth bump: 1 at the centre, 0 at and beyond the ellipse of radii (rx, ry).
double Blob(double x, double y, double cx, double cy, double rx, double ry);

// A smooth ridge along the segment (x0, y0)-(x1, y1): 1 on it, 0 at distance r and beyond.
// `along` receives the position of the nearest point on the segment (0..1).
double Ridge(double x, double y, double x0, double y0, double x1, double y1, double r,
             double* along = nullptr);

QPainterPath Polygon(const std::vector<QPointF>& pts);
QPainterPath Ellipse(double cx, double cy, double rx, double ry);
QPainterPath RoundedRect(double x0, double y0, double x1, double y1, double r);
// The polyline through `pts` drawn with a round pen `width` wide.
QPainterPath Stroke(const std::vector<QPointF>& pts, double width);

// 64 points on the unit circle, turning from (1, 0) towards (0, 1).
const std::vector<QPointF>& UnitCircle();

QPointF Lerp(QPointF a, QPointF b, double t);

} // namespace artwork::figures
