// Graphics: points, rectangles, colours and fonts.
//
//   TPoint, TRect     geometry in pixels
//   TColor            an RGB value or a system colour; ColorInfo names them
//   ColorToRGB        a colour as the classic default screen shows it
//   TFont             name, height, colour and style of a text
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vcl/core/Classes.h"

namespace vcl {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}

// ---------------------------------------------------------------------------
// Colours

// 0x00BBGGRR for a fixed colour; a system colour has the top bit set and
// the classic colour index below it.
using TColor = std::int32_t;

namespace detail {
constexpr TColor SystemColor(std::uint32_t AIndex) { return static_cast<TColor>(0x80000000u | AIndex); }
}  // namespace detail

inline constexpr TColor clScrollBar = detail::SystemColor(0);
inline constexpr TColor clBackground = detail::SystemColor(1);
inline constexpr TColor clActiveCaption = detail::SystemColor(2);
inline constexpr TColor clInactiveCaption = detail::SystemColor(3);
inline constexpr TColor clMenu = detail::SystemColor(4);
inline constexpr TColor clWindow = detail::SystemColor(5);
inline constexpr TColor clWindowFrame = detail::SystemColor(6);
inline constexpr TColor clMenuText = detail::SystemColor(7);
inline constexpr TColor clWindowText = detail::SystemColor(8);
inline constexpr TColor clCaptionText = detail::SystemColor(9);
inline constexpr TColor clActiveBorder = detail::SystemColor(10);
inline constexpr TColor clInactiveBorder = detail::SystemColor(11);
inline constexpr TColor clAppWorkSpace = detail::SystemColor(12);
inline constexpr TColor clHighlight = detail::SystemColor(13);
inline constexpr TColor clHighlightText = detail::SystemColor(14);
inline constexpr TColor clBtnFace = detail::SystemColor(15);
inline constexpr TColor clBtnShadow = detail::SystemColor(16);
inline constexpr TColor clGrayText = detail::SystemColor(17);
inline constexpr TColor clBtnText = detail::SystemColor(18);
inline constexpr TColor clInactiveCaptionText = detail::SystemColor(19);
inline constexpr TColor clBtnHighlight = detail::SystemColor(20);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

VCL_ENUM_INFO(ColorInfo, "TColor",
              {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
              {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
              {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
              {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
              {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
              {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
              {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
              {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
              {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
              {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
              {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
              {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"});

// AColor as 0x00BBGGRR; a system colour as the classic default scheme
// paints it (grey buttons, white windows, black text, navy highlight).
std::uint32_t ColorToRGB(TColor AColor);

// ---------------------------------------------------------------------------
// Fonts

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, std::uint8_t>;
VCL_ENUM_INFO(FontStyleInfo, "TFontStyle",
              {fsBold, "fsBold"}, {fsItalic, "fsItalic"}, {fsUnderline, "fsUnderline"}, {fsStrikeOut, "fsStrikeOut"});

// A font. Height is the character height in pixels, negative as the
// classic descriptions store it (-13: 13 pixels); Size is in points at
// 96 pixels per inch. The four published properties have no declared
// default, so a stored font always writes all of them.
class TFont : public TPersistent {
    VCL_CLASS(TFont, TPersistent)

    TFont() = default;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& AName);
    int Height() const { return FHeight; }
    void SetHeight(int AHeight);
    int Size() const;
    void SetSize(int ASize);
    // The characters' height in pixels, at least 1: -Height, or about four
    // fifths of a positive Height (the height of the character cell).
    int PixelSize() const;
    TColor Color() const { return FColor; }
    void SetColor(TColor AColor);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AStyle);

    // Takes name, height, colour and style from another TFont; OnChange
    // runs once, and only when something differed.
    void Assign(const TPersistent& ASource) override;
    bool SameAs(const TFont& AOther) const;

    // Runs after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    std::string FName = "System";
    int FHeight = -13;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
};

// Registers TFont (safe to call twice).
void RegisterGraphics();

}  // namespace vcl
