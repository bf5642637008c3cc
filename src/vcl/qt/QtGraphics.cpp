/*
 * Turns the model's font names, fonts and colours into Qt's, and puts them on widgets. ToQFont
 * gets its family from FontFamily, and ApplyFont joins ToQFont and ToQColor on one widget. The
 * functions keep no state between calls.
 */
#include "vcl/qt/QtGraphics_p.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

#include "vcl/core/TypInfo.h"
#include "vcl/qt/QtWidgetSet_p.h"

namespace vcl::qt {

QString FontFamily(const std::string& AName)
{
    static constexpr std::pair<const char*, const char*> faces[] = {
        {"System", "DejaVu Sans"},         {"MS Sans Serif", "DejaVu Sans"}, {"Arial", "DejaVu Sans"},
        {"Helv", "DejaVu Sans"},           {"MS Serif", "DejaVu Serif"},     {"Times New Roman", "DejaVu Serif"},
        {"Tms Rmn", "DejaVu Serif"},       {"Courier", "DejaVu Sans Mono"},  {"Courier New", "DejaVu Sans Mono"},
        {"Fixedsys", "DejaVu Sans Mono"},
    };
    for (auto [classic, family] : faces)
        if (SameText(AName, classic))
            return QString::fromLatin1(family);
    // Reached only when no classic face matched; an empty name gets the default sans face.
    return AName.empty() ? QStringLiteral("DejaVu Sans") : ToQString(AName);
}

QFont ToQFont(const TFont& AFont)
{
    QFont font(FontFamily(AFont.Name()));
    font.setPixelSize(AFont.PixelSize());
    TFontStyles style = AFont.Style();
    font.setBold(style.Contains(fsBold));
    font.setItalic(style.Contains(fsItalic));
    font.setUnderline(style.Contains(fsUnderline));
    font.setStrikeOut(style.Contains(fsStrikeOut));
    return font;
}

QColor ToQColor(TColor AColor)
{
    std::uint32_t bgr = ColorToRGB(AColor);
    // The lowest byte is red: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

void ApplyFont(QWidget* AWidget, const TFont& AFont)
{
    AWidget->setFont(ToQFont(AFont));
    QPalette palette = AWidget->palette();
    QColor color = ToQColor(AFont.Color());
    // Widgets take their text colour from different roles: labels from WindowText, edits from
    // Text, buttons from ButtonText. Setting all three makes one function fit them.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    AWidget->setPalette(palette);
}

}  // namespace vcl::qt
