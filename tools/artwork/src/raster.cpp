/*
 * Loads fonts and checks them, turns text into outlines, and turns outlines into coverage masks. A
 * font from LoadFontFile can feed TextPath, whose path Coverage can rasterise under a transform
 * such as FitRect's. The functions keep no state of their own, but a loaded font stays registered
 * with Qt for the application.
 */
#include "raster.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <stdexcept>

namespace artwork {

QFont LoadFontFile(const QString& path, int pixelSize) {
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) throw std::runtime_error("cannot load font " + path.toStdString());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) throw std::runtime_error("no family in " + path.toStdString());
    QFont font(families.first());
    font.setPixelSize(pixelSize);
    font.setBold(path.contains(QLatin1String("Bold")));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    font.setKerning(true);
    // Make sure the face Qt picked is the file we registered and not a look-alike.
    const QRawFont raw = QRawFont::fromFont(font);
    // Read straight from the path, this is the reference: names alone could match an installed
    // copy, so the glyf tables, which hold the outlines, are compared too.
    const QRawFont fromFile(path, pixelSize, QFont::PreferNoHinting);
    if (!raw.isValid() || !fromFile.isValid() || raw.familyName() != fromFile.familyName() ||
        raw.styleName() != fromFile.styleName() ||
        raw.fontTable("glyf") != fromFile.fontTable("glyf")) {
        throw std::runtime_error("font " + path.toStdString() + " did not resolve to itself");
    }
    return font;
}

QPainterPath TextPath(const QFont& font, const QString& text) {
    QPainterPath path;
    path.addText(0.0, 0.0, font, text);
    return path;
}

GrayImage Coverage(const QPainterPath& path, int w, int h, const QTransform& transform) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read. Only alpha matters
        // afterwards.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.setTransform(transform);
        p.drawPath(path);
    }
    GrayImage out(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            out.At(x, y) = qAlpha(line[x]) / 255.0;
    }
    return out;
}

QTransform FitRect(const QRectF& from, const QRectF& to) {
    const double sx = to.width() / from.width();
    const double sy = to.height() / from.height();
    // The offsets cancel the scaled corner: x 10..30 onto 0..40 gives scale 2 and offset -20.
    // `from` needs a nonzero width and height.
    return QTransform(sx, 0, 0, sy, to.left() - from.left() * sx, to.top() - from.top() * sy);
}

} // namespace artwork
