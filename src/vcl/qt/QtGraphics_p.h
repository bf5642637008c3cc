// Internal to the Qt widget set; not interface.
//
// The model's fonts and colours as Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "vcl/controls/Graphics.h"

class QWidget;

namespace vcl::qt {

// The family that shows AName here: the classic Windows faces map to the
// DejaVu families, any other name stays as it is.
QString FontFamily(const std::string& AName);
// AFont as a QFont: a negative Height is the pixel size, a positive one the
// cell height (the pixel size is about four fifths of it).
QFont ToQFont(const TFont& AFont);
// AColor as the classic default scheme paints it.
QColor ToQColor(TColor AColor);
// Gives AWidget AFont and its colour as the text colour.
void ApplyFont(QWidget* AWidget, const TFont& AFont);

}  // namespace vcl::qt
