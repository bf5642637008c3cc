// Graphics: points, rectangles, colours and fonts.
//
//   TPoint, TRect     geometry in pixels
//   TColor            an RGB value or a system colour; ColorInfo names them
//   ColorToRGB        a colour as the classic default screen shows it
//   TFont             name, height, colour and style of a text
//   TBrush, TPen      how a shape is filled and outlined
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
inline constexpr TColor cl3DDkShadow = detail::SystemColor(21);
inline constexpr TColor cl3DLight = detail::SystemColor(22);
inline constexpr TColor clInfoText = detail::SystemColor(23);
inline constexpr TColor clInfoBk = detail::SystemColor(24);
inline constexpr TColor clHotLight = detail::SystemColor(26);
inline constexpr TColor clGradientActiveCaption = detail::SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = detail::SystemColor(28);
inline constexpr TColor clMenuHighlight = detail::SystemColor(29);
inline constexpr TColor clMenuBar = detail::SystemColor(30);
inline constexpr TColor clForm = detail::SystemColor(31);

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
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
// No colour (transparent), and the colour a control has by default.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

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
              {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
              {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
              {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"}, {clGradientActiveCaption, "clGradientActiveCaption"},
              {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
              {clMenuBar, "clMenuBar"}, {clForm, "clForm"}, {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"},
              {clCream, "clCream"}, {clMedGray, "clMedGray"}, {clNone, "clNone"}, {clDefault, "clDefault"},
              // Older names of the same values: read, never written.
              {clSilver, "clLtGray"}, {clGray, "clDkGray"});

// AColor as 0x00BBGGRR; a system colour as the classic default scheme
// paints it (grey buttons, white windows, black text, navy highlight);
// clDefault as a button face and clNone as a window.
std::uint32_t ColorToRGB(TColor AColor);

// ---------------------------------------------------------------------------
// Fonts

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, std::uint8_t>;
VCL_ENUM_INFO(FontStyleInfo, "TFontStyle",
              {fsBold, "fsBold"}, {fsItalic, "fsItalic"}, {fsUnderline, "fsUnderline"}, {fsStrikeOut, "fsStrikeOut"});

// The character set a font is meant for: the classic byte values.
using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset MAC_CHARSET = 77;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset JOHAB_CHARSET = 130;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset VIETNAMESE_CHARSET = 163;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset THAI_CHARSET = 222;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;
inline constexpr TFontCharset OEM_CHARSET = 255;
VCL_ENUM_INFO(FontCharsetInfo, "TFontCharset",
              {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"}, {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
              {MAC_CHARSET, "MAC_CHARSET"}, {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
              {HANGEUL_CHARSET, "HANGEUL_CHARSET"}, {JOHAB_CHARSET, "JOHAB_CHARSET"},
              {GB2312_CHARSET, "GB2312_CHARSET"}, {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
              {GREEK_CHARSET, "GREEK_CHARSET"}, {TURKISH_CHARSET, "TURKISH_CHARSET"},
              {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"}, {HEBREW_CHARSET, "HEBREW_CHARSET"},
              {ARABIC_CHARSET, "ARABIC_CHARSET"}, {BALTIC_CHARSET, "BALTIC_CHARSET"},
              {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"}, {THAI_CHARSET, "THAI_CHARSET"},
              {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"}, {OEM_CHARSET, "OEM_CHARSET"});

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
VCL_ENUM_INFO(FontPitchInfo, "TFontPitch", {fpDefault, "fpDefault"}, {fpVariable, "fpVariable"}, {fpFixed, "fpFixed"});

enum TFontQuality : std::uint8_t {
    fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural
};
VCL_ENUM_INFO(FontQualityInfo, "TFontQuality",
              {fqDefault, "fqDefault"}, {fqDraft, "fqDraft"}, {fqProof, "fqProof"},
              {fqNonAntialiased, "fqNonAntialiased"}, {fqAntialiased, "fqAntialiased"},
              {fqClearType, "fqClearType"}, {fqClearTypeNatural, "fqClearTypeNatural"});

// A font. Height is the character height in pixels, negative as the
// classic descriptions store it (-13: 13 pixels); Size is in points at
// 96 pixels per inch (read from a description, never written: Height
// is). Color, Height, Name and Style have no declared default, so a
// stored font always writes them; Charset (DEFAULT_CHARSET), Pitch,
// Quality and Orientation are written when they differ from theirs.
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
    // Kept for the widget set, which chooses its own fonts by name.
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset AValue);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch AValue);
    TFontQuality Quality() const { return FQuality; }
    void SetQuality(TFontQuality AValue);
    // Angle of the text in tenths of a degree.
    int Orientation() const { return FOrientation; }
    void SetOrientation(int AValue);

    // Takes every property from another TFont; OnChange runs once, and
    // only when something differed.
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
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    TFontQuality FQuality = fqDefault;
    int FOrientation = 0;
};

// ---------------------------------------------------------------------------
// Brushes and pens

enum TBrushStyle : std::uint8_t {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
VCL_ENUM_INFO(BrushStyleInfo, "TBrushStyle",
              {bsSolid, "bsSolid"}, {bsClear, "bsClear"}, {bsHorizontal, "bsHorizontal"},
              {bsVertical, "bsVertical"}, {bsFDiagonal, "bsFDiagonal"}, {bsBDiagonal, "bsBDiagonal"},
              {bsCross, "bsCross"}, {bsDiagCross, "bsDiagCross"});

enum TPenStyle : std::uint8_t {
    psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate
};
VCL_ENUM_INFO(PenStyleInfo, "TPenStyle",
              {psSolid, "psSolid"}, {psDash, "psDash"}, {psDot, "psDot"}, {psDashDot, "psDashDot"},
              {psDashDotDot, "psDashDotDot"}, {psClear, "psClear"}, {psInsideFrame, "psInsideFrame"},
              {psUserStyle, "psUserStyle"}, {psAlternate, "psAlternate"});

// How a pen's colour combines with what lies beneath it.
enum TPenMode : std::uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
VCL_ENUM_INFO(PenModeInfo, "TPenMode",
              {pmBlack, "pmBlack"}, {pmWhite, "pmWhite"}, {pmNop, "pmNop"}, {pmNot, "pmNot"}, {pmCopy, "pmCopy"},
              {pmNotCopy, "pmNotCopy"}, {pmMergePenNot, "pmMergePenNot"}, {pmMaskPenNot, "pmMaskPenNot"},
              {pmMergeNotPen, "pmMergeNotPen"}, {pmMaskNotPen, "pmMaskNotPen"}, {pmMerge, "pmMerge"},
              {pmNotMerge, "pmNotMerge"}, {pmMask, "pmMask"}, {pmNotMask, "pmNotMask"}, {pmXor, "pmXor"},
              {pmNotXor, "pmNotXor"});

// What fills a shape: a colour (white by default) in a pattern (solid).
class TBrush : public TPersistent {
    VCL_CLASS(TBrush, TPersistent)

    TBrush() = default;

    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle AValue);

    void Assign(const TPersistent& ASource) override;
    // Runs after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// What outlines a shape: a colour (black), a line style (solid), a width
// in pixels (1) and a mode (copy).
class TPen : public TPersistent {
    VCL_CLASS(TPen, TPersistent)

    TPen() = default;

    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode AValue);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle AValue);
    // At least 0.
    int Width() const { return FWidth; }
    void SetWidth(int AValue);

    void Assign(const TPersistent& ASource) override;
    // Runs after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    TColor FColor = clBlack;
    TPenMode FMode = pmCopy;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
};

// Registers TFont, TBrush and TPen (safe to call twice).
void RegisterGraphics();

}  // namespace vcl
