#pragma once

#include "framework/graphics/scale.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace fw::qt {

// The scale factor the desktop asks of Qt programs, worked out as Qt 6 works it
// out for a screen, though Qt itself is told not to scale: the forms are laid
// out in the screen's own pixels, and only those that ask for it are scaled,
// by the framework.
class DesktopScaling {
public:
    // Reads what the user set for Qt (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
    // QT_ENABLE_HIGHDPI_SCALING, QT_SCALE_FACTOR_ROUNDING_POLICY, QT_FONT_DPI);
    // before the program changes any of them.
    static DesktopScaling FromEnvironment();

    // The factor for the screen of that name, at that place in Qt's list of
    // screens, on a desktop whose X resources are these (Xft.dpi). 1 when nothing
    // is asked; never below 1/4 or above 8, which no desk asks and a window could
    // not be drawn at.
    double FactorFor(const QString& screen, int index, const std::string& resources) const;

    // The same as a fraction of whole numbers.
    static fw::Scale ToScale(double factor);

private:
    double PlatformFactor(const std::string& resources) const;
    std::optional<double> ListedFactor(const QString& screen, int index) const;

    std::optional<double> global_;
    QByteArray screenFactors_;
    bool platformScaling_ = true;
    QByteArray rounding_;
    int fontDpi_ = 0;
};

// The Xft.dpi of X resources, rounded to a whole number; 0 when there is none,
// or it is not a positive number.
int XftDpi(const std::string& resources);

} // namespace fw::qt
