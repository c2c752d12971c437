/*
 * Works out the factor by which the desktop wants Qt programs scaled on one screen.
 * FromEnvironment copies the Qt variables into an object, and FactorFor reads those copies, so
 * later changes to the environment have no effect on it. A global factor is multiplied by the
 * screen's own, which is a listed one or else one derived from the dots per inch. A number that
 * can't be used counts as not set, and ToScale turns the result into a fraction.
 */
#include "framework/qt/desktopscale.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace fw::qt {

namespace {

std::optional<double> PositiveNumber(const QByteArray& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !(v > 0) || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

int XftDpi(const std::string& resources) {
    std::istringstream lines(resources);
    std::string line;
    int dpi = 0;
    while (std::getline(lines, line)) {
        constexpr std::string_view key = "Xft.dpi:";
        // The key must start the line, so an indented setting is passed over; blanks after the
        // colon are trimmed with the number.
        if (line.rfind(key, 0) != 0) continue;
        const auto v = PositiveNumber(QByteArray::fromStdString(line.substr(key.size())));
        // The last setting counts, as in Qt.
        dpi = v ? static_cast<int>(std::lround(*v)) : 0;
    }
    return dpi;
}

DesktopScaling DesktopScaling::FromEnvironment() {
    DesktopScaling s;
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        s.global_ = PositiveNumber(qgetenv("QT_SCALE_FACTOR"));
    s.screenFactors_ = qgetenv("QT_SCREEN_SCALE_FACTORS");
    bool ok = false;
    const int enable = qEnvironmentVariableIntValue("QT_ENABLE_HIGHDPI_SCALING", &ok);
    // Unset or not a whole number leaves scaling on; a plain 0 turns it off.
    s.platformScaling_ = !ok || enable != 0;
    s.rounding_ = qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY").trimmed().toLower();
    // 0 stands for "not set", and PlatformFactor then turns to Xft.dpi.
    s.fontDpi_ = std::max(0, qEnvironmentVariableIntValue("QT_FONT_DPI"));
    return s;
}

// QT_SCREEN_SCALE_FACTORS: "2;1.5" by the screens' places, or "HDMI-1=2;DP-1=1",
// by their names; a later entry for the same screen wins.
std::optional<double> DesktopScaling::ListedFactor(const QString& screen, int index) const {
    if (screenFactors_.isEmpty()) return std::nullopt;
    std::optional<double> found;
    int place = 0;
    for (const QByteArray& entry : screenFactors_.split(';')) {
        // Split at the last '=', so a screen name may itself contain one.
        const int equals = entry.lastIndexOf('=');
        if (equals > 0) {
            if (QString::fromLocal8Bit(entry.left(equals)) == screen)
                if (const auto v = PositiveNumber(entry.mid(equals + 1))) found = v;
        } else if (place == index) {
            if (const auto v = PositiveNumber(entry)) found = v;
        }
        // Named entries take up a place too: in "HDMI-1=2;1.5" the 1.5 belongs to index 1.
        ++place;
    }
    return found;
}

double DesktopScaling::PlatformFactor(const std::string& resources) const {
    if (!platformScaling_) return 1;
    const int dpi = fontDpi_ > 0 ? fontDpi_ : XftDpi(resources);
    // 144 dpi gives 1.5, which "round" makes 2 and "roundpreferfloor" 1; with no known policy it
    // stays 1.5. 72 dpi gives 0.75 and ends as 1.
    const double raw = dpi > 0 ? dpi / 96.0 : 1.0;
    double f = raw;
    const double whole = std::floor(raw), part = raw - whole;
    if (rounding_ == "round")
        f = part >= 0.5 ? whole + 1 : whole;
    else if (rounding_ == "ceil")
        f = std::ceil(raw);
    else if (rounding_ == "floor")
        f = whole;
    else if (rounding_ == "roundpreferfloor")
        f = part >= 0.75 ? whole + 1 : whole;
    // Qt scales screens up for their density, never down.
    return std::max(f, 1.0);
}

double DesktopScaling::FactorFor(const QString& screen, int index,
                                 const std::string& resources) const {
    // A listed factor replaces the one from the dpi but is still multiplied by the global one: 1.5
    // and a listed 2 give 3.
    const double f =
        global_.value_or(1.0) * ListedFactor(screen, index).value_or(PlatformFactor(resources));
    return std::clamp(f, 0.25, 8.0);
}

fw::Scale DesktopScaling::ToScale(double factor) {
    // In 9600ths: every factor a number of dots an inch gives is exact (n/96),
    // and so is every one a user writes with two decimals.
    constexpr std::int32_t den = 9600;
    // 1.25 becomes 12000/9600. Rounding matters, as a product may fall just below the whole number
    // meant.
    return {static_cast<std::int32_t>(std::lround(factor * den)), den};
}

} // namespace fw::qt
