// ImgList: lists of same-sized images that controls, menus and actions
// refer to by index.
//
//   TCustomImageList, TImageList   the list's size and drawing settings
#pragma once

#include <cstdint>

#include "vcl/controls/Graphics.h"
#include "vcl/core/Classes.h"

namespace vcl {

enum TDrawingStyle : std::uint8_t { dsFocus, dsSelected, dsNormal, dsTransparent };
VCL_ENUM_INFO(DrawingStyleInfo, "TDrawingStyle",
              {dsFocus, "dsFocus"}, {dsSelected, "dsSelected"}, {dsNormal, "dsNormal"},
              {dsTransparent, "dsTransparent"});
enum TImageType : std::uint8_t { itImage, itMask };
VCL_ENUM_INFO(ImageTypeInfo, "TImageType", {itImage, "itImage"}, {itMask, "itMask"});
enum TColorDepth : std::uint8_t { cdDefault, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
VCL_ENUM_INFO(ColorDepthInfo, "TColorDepth",
              {cdDefault, "cdDefault"}, {cdDeviceDependent, "cdDeviceDependent"}, {cd4Bit, "cd4Bit"},
              {cd8Bit, "cd8Bit"}, {cd16Bit, "cd16Bit"}, {cd24Bit, "cd24Bit"}, {cd32Bit, "cd32Bit"});

class TCustomImageList : public TComponent {
    VCL_CLASS(TCustomImageList, TComponent)

    using TComponent::TComponent;

    // The size of every image; at least 1.
    int Width() const { return FWidth; }
    void SetWidth(int AValue);
    int Height() const { return FHeight; }
    void SetHeight(int AValue);
    // How many images the list grows by at a time.
    int AllocBy() const { return FAllocBy; }
    void SetAllocBy(int AValue) { FAllocBy = AValue; }
    // Kept for the widget set: how the images are drawn.
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor AValue) { FBkColor = AValue; }
    TColor BlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor AValue) { FBlendColor = AValue; }
    TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle AValue) { FDrawingStyle = AValue; }
    TImageType ImageType() const { return FImageType; }
    void SetImageType(TImageType AValue) { FImageType = AValue; }
    TColorDepth ColorDepth() const { return FColorDepth; }
    void SetColorDepth(TColorDepth AValue) { FColorDepth = AValue; }
    bool Masked() const { return FMasked; }
    void SetMasked(bool AValue) { FMasked = AValue; }
    bool ShareImages() const { return FShareImages; }
    void SetShareImages(bool AValue) { FShareImages = AValue; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool AValue) { FScaled = AValue; }

private:
    int FWidth = 16;
    int FHeight = 16;
    int FAllocBy = 4;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    TImageType FImageType = itImage;
    TColorDepth FColorDepth = cdDeviceDependent;
    bool FMasked = true;
    bool FShareImages = false;
    bool FScaled = false;
};

class TImageList : public TCustomImageList {
    VCL_CLASS(TImageList, TCustomImageList)
    using TCustomImageList::TCustomImageList;
};

// Registers the classes of this unit (safe to call twice).
void RegisterImgList();

}  // namespace vcl
