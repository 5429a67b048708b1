#pragma once
// Dialog units to pixels, through the base units of the templates' font "MS Sans Serif" 8
// (6 x 13 pixels), and the font the widgets are drawn in.
#include "platform/ui/Window.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <string>

namespace dialog_metrics {

inline constexpr int kBaseUnitX = 6;
inline constexpr int kBaseUnitY = 13;

constexpr int ToPixelsX(int dialogUnits) { return dialogUnits * kBaseUnitX / 4; }
constexpr int ToPixelsY(int dialogUnits) { return dialogUnits * kBaseUnitY / 8; }

QRect ToPixels(const DialogUnitRect& rect);

// "Liberation Sans" 8 pt, the stand-in for the templates' font.
QFont DialogFont();

// Window texts are 8-bit characters; each byte is one character.
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

} // namespace dialog_metrics
