#pragma once
// Twips (1/1440 inch) to a device's units and back, through the device's logical DPI, so
// that a page has the same physical size on a screen, a high-DPI screen and a printer.
#include <QPaintDevice>
#include <QWidget>
#include <cmath>

namespace twips {

constexpr double perInch = 1440.0;

inline double toDevice(double twips, double dpi) { return twips * dpi / perInch; }
inline double fromDevice(double units, double dpi) { return units * perInch / dpi; }

// Widgets are placed in whole pixels.
inline int toPixels(double twips, const QWidget* widget) {
    return int(std::lround(toDevice(twips, widget->logicalDpiX())));
}
inline double fromPixels(double pixels, const QWidget* widget) { return fromDevice(pixels, widget->logicalDpiX()); }

}  // namespace twips
