#include <algorithm>
#include "vcl/controls/Graphics.h"

#include <array>
#include <cmath>

namespace vcl {

std::uint32_t ColorToRGB(TColor AColor)
{
    // The classic default scheme, by system colour index.
    static constexpr std::array<std::uint32_t, 21> kSystem = {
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
    };
    const auto bits = static_cast<std::uint32_t>(AColor);
    if (bits & 0x80000000u) {
        const std::uint32_t index = bits & 0xFFu;
        return index < kSystem.size() ? kSystem[index] : 0;
    }
    return bits & 0xFFFFFFu;
}

VCL_BEGIN_CLASS(TFont)
    VCL_PROP_IDENT_ND(Color, ColorInfo)
    VCL_PROP_INT(Height)
    VCL_PROP_STR(Name)
    VCL_PROP_SET(Style, FontStyleInfo)
VCL_END_CLASS()
VCL_REGISTER(TFont);

void TFont::SetName(const std::string& AName)
{
    const std::string name = ShortString(AName);
    if (name == FName)
        return;
    FName = name;
    Changed();
}

void TFont::SetHeight(int AHeight)
{
    if (AHeight == FHeight)
        return;
    FHeight = AHeight;
    Changed();
}

int TFont::Size() const { return static_cast<int>(std::lround(-FHeight * 72.0 / 96.0)); }

int TFont::PixelSize() const
{
    const int pixels = FHeight < 0 ? -FHeight : static_cast<int>(std::lround(FHeight * 0.8));
    return std::max(1, pixels);
}

void TFont::SetSize(int ASize) { SetHeight(-static_cast<int>(std::lround(ASize * 96.0 / 72.0))); }

void TFont::SetColor(TColor AColor)
{
    if (AColor == FColor)
        return;
    FColor = AColor;
    Changed();
}

void TFont::SetStyle(TFontStyles AStyle)
{
    if (AStyle == FStyle)
        return;
    FStyle = AStyle;
    Changed();
}

bool TFont::SameAs(const TFont& AOther) const
{
    return FName == AOther.FName && FHeight == AOther.FHeight && FColor == AOther.FColor && FStyle == AOther.FStyle;
}

void TFont::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TFont*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    if (SameAs(*source))
        return;
    FName = source->FName;
    FHeight = source->FHeight;
    FColor = source->FColor;
    FStyle = source->FStyle;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

void RegisterGraphics() { RegisterClass(TFont::StaticClass()); }

}  // namespace vcl
