/*
 * Turns symbolic colours into plain colour numbers and implements the change-tracking font, brush
 * and pen objects. Their setters store a value through ChangeValue and call Changed only when it
 * reports a difference, and Changed passes the news on to OnChange. Assign compares all the values
 * first, copies them straight into the fields and notifies once, so a listener doesn't see a
 * half-copied object. The property tables publish the same values by name.
 */
#include "vcl/controls/Graphics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vcl {

// Resolves a colour without asking the system, so the result is the same on every desktop. The
// numbers hold blue in the high byte and red in the low one: 0x800000 is dark blue, not dark red.
std::uint32_t ColorToRGB(TColor AColor)
{
    // The classic default scheme, by system colour index.
    static constexpr std::array<std::uint32_t, 32> kSystem = {
        0xC0C0C0,  // scroll bar
        0xC0C0C0,  // background
        0x800000,  // active caption
        0xFFFFFF,  // inactive caption
        0xFFFFFF,  // menu
        0xFFFFFF,  // window
        0x000000,  // window frame
        0x000000,  // menu text
        0x000000,  // window text
        0xFFFFFF,  // caption text
        0xC0C0C0,  // active border
        0xC0C0C0,  // inactive border
        0xFFFFFF,  // application work space
        0x800000,  // highlight
        0xFFFFFF,  // highlight text
        0xC0C0C0,  // button face
        0x808080,  // button shadow
        0x808080,  // grey text
        0x000000,  // button text
        0x000000,  // inactive caption text
        0xFFFFFF,  // button highlight
        0x404040,  // 3D dark shadow
        0xC0C0C0,  // 3D light
        0x000000,  // tooltip text
        0xE1FFFF,  // tooltip background
        0x000000,  // (unused)
        0x800000,  // hot light
        0xF0CAA6,  // gradient of the active caption
        0xC0C0C0,  // gradient of an inactive caption
        0x800000,  // menu highlight
        0xC0C0C0,  // menu bar
        0xC0C0C0,  // form
    };
    // The two special values are answered before any bits are decoded: clDefault gives the button
    // face, clNone the window colour.
    if (AColor == clDefault)
        return kSystem[15];
    if (AColor == clNone)
        return kSystem[5];
    const auto bits = static_cast<std::uint32_t>(AColor);
    // The top bit marks a system colour and the low byte is its index: 0x80000005 gives entry 5,
    // 0xFFFFFF. An index of 32 or more gives black instead of reading past the table.
    if (bits & 0x80000000u) {
        const std::uint32_t index = bits & 0xFFu;
        return index < kSystem.size() ? kSystem[index] : 0;
    }
    // Drops the top byte, so 0x02123456 comes out as 0x123456.
    return bits & 0xFFFFFFu;
}

// Size is not storable because it is worked out from Height, which carries the value in a
// description.
VCL_BEGIN_CLASS(TFont)
    VCL_PROP_IDENT(Charset, FontCharsetInfo, DEFAULT_CHARSET)
    VCL_PROP_IDENT_ND(Color, ColorInfo)
    VCL_PROP_INT(Height)
    VCL_PROP_STR(Name)
    VCL_PROP_INT_D(Orientation, 0)
    VCL_PROP_ENUM(Pitch, FontPitchInfo, fpDefault)
    TMemberInfo{.Member = TMemberKind::Property, .Name = "Size", .Kind = TTypeKind::Integer,
                .Get = VCL_DETAIL_ORD_GET(Size), .Set = VCL_DETAIL_ORD_SET(Size), .Storable = false},
    VCL_PROP_SET(Style, FontStyleInfo)
    VCL_PROP_ENUM(Quality, FontQualityInfo, fqDefault)
VCL_END_CLASS()
VCL_REGISTER(TFont);

void TFont::SetName(const std::string& AName)
{
    // Shortened before the comparison, so a name that shortens to the present one causes no
    // notification.
    const std::string name = ShortString(AName);
    if (ChangeValue(FName, name))
        Changed();
}

void TFont::SetHeight(int AHeight)
{
    if (ChangeValue(FHeight, AHeight))
        Changed();
}

// Points at a fixed 96 pixels per inch, with the sign reversed: Height -11 gives 8.25, rounded to
// 8. A positive Height gives a negative Size.
int TFont::Size() const { return static_cast<int>(std::lround(-FHeight * 72.0 / 96.0)); }

int TFont::PixelSize() const
{
    // A negative Height is the pixel size itself; a positive one is scaled by 0.8, so 16 gives
    // 12.8, rounded to 13. Height 0 ends up as 1, the smallest result.
    const int pixels = FHeight < 0 ? -FHeight : static_cast<int>(std::lround(FHeight * 0.8));
    return std::max(1, pixels);
}

// Size 8 gives 10.67, so Height becomes -11. Sizes whose rounded heights are equal cause no
// notification, since SetHeight makes the comparison.
void TFont::SetSize(int ASize) { SetHeight(-static_cast<int>(std::lround(ASize * 96.0 / 72.0))); }

void TFont::SetColor(TColor AColor)
{
    if (ChangeValue(FColor, AColor))
        Changed();
}

void TFont::SetStyle(TFontStyles AStyle)
{
    if (ChangeValue(FStyle, AStyle))
        Changed();
}

void TFont::SetCharset(TFontCharset AValue)
{
    if (ChangeValue(FCharset, AValue))
        Changed();
}

void TFont::SetPitch(TFontPitch AValue)
{
    if (ChangeValue(FPitch, AValue))
        Changed();
}

void TFont::SetQuality(TFontQuality AValue)
{
    if (ChangeValue(FQuality, AValue))
        Changed();
}

void TFont::SetOrientation(int AValue)
{
    if (ChangeValue(FOrientation, AValue))
        Changed();
}

// Compares values only; OnChange plays no part. A new font field belongs here as well as in
// Assign, or Assign would miss a difference in it.
bool TFont::SameAs(const TFont& AOther) const
{
    return FName == AOther.FName && FHeight == AOther.FHeight && FColor == AOther.FColor && FStyle == AOther.FStyle &&
           FCharset == AOther.FCharset && FPitch == AOther.FPitch && FQuality == AOther.FQuality &&
           FOrientation == AOther.FOrientation;
}

void TFont::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TFont*>(&ASource);
    // A source that is not a font is left to the base class.
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    // Also covers assigning a font to itself.
    if (SameAs(*source))
        return;
    // Going through the setters would run OnChange once per differing field. OnChange itself is
    // not copied, so each font keeps its own listener.
    FName = source->FName;
    FHeight = source->FHeight;
    FColor = source->FColor;
    FStyle = source->FStyle;
    FCharset = source->FCharset;
    FPitch = source->FPitch;
    FQuality = source->FQuality;
    FOrientation = source->FOrientation;
    Changed();
}

void TFont::Changed()
{
    // Runs after the new value is stored, so the handler reads the new state. An empty OnChange is
    // skipped.
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------
// TBrush, TPen

VCL_BEGIN_CLASS(TBrush)
    VCL_PROP_IDENT(Color, ColorInfo, clWhite)
    VCL_PROP_ENUM(Style, BrushStyleInfo, bsSolid)
VCL_END_CLASS()
VCL_REGISTER(TBrush);

void TBrush::SetColor(TColor AValue)
{
    if (ChangeValue(FColor, AValue))
        Changed();
}

void TBrush::SetStyle(TBrushStyle AValue)
{
    if (ChangeValue(FStyle, AValue))
        Changed();
}

void TBrush::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TBrush*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    if (FColor == source->FColor && FStyle == source->FStyle)
        return;
    FColor = source->FColor;
    FStyle = source->FStyle;
    Changed();
}

void TBrush::Changed()
{
    if (OnChange)
        OnChange();
}

VCL_BEGIN_CLASS(TPen)
    VCL_PROP_IDENT(Color, ColorInfo, clBlack)
    VCL_PROP_ENUM(Mode, PenModeInfo, pmCopy)
    VCL_PROP_ENUM(Style, PenStyleInfo, psSolid)
    VCL_PROP_INT_D(Width, 1)
VCL_END_CLASS()
VCL_REGISTER(TPen);

void TPen::SetColor(TColor AValue)
{
    if (ChangeValue(FColor, AValue))
        Changed();
}

void TPen::SetMode(TPenMode AValue)
{
    if (ChangeValue(FMode, AValue))
        Changed();
}

void TPen::SetStyle(TPenStyle AValue)
{
    if (ChangeValue(FStyle, AValue))
        Changed();
}

void TPen::SetWidth(int AValue)
{
    // Negative widths become 0 before the comparison: setting -3 on a pen of width 0 changes
    // nothing and notifies no one.
    if (ChangeValue(FWidth, std::max(AValue, 0)))
        Changed();
}

void TPen::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TPen*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    if (FColor == source->FColor && FMode == source->FMode && FStyle == source->FStyle && FWidth == source->FWidth)
        return;
    FColor = source->FColor;
    FMode = source->FMode;
    FStyle = source->FStyle;
    FWidth = source->FWidth;
    Changed();
}

void TPen::Changed()
{
    if (OnChange)
        OnChange();
}

// A class added to this unit with VCL_REGISTER belongs in this list too.
void RegisterGraphics() { RegisterClasses({&TFont::StaticClass(), &TBrush::StaticClass(), &TPen::StaticClass()}); }

}  // namespace vcl
