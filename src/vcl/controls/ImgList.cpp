/*
 * Describes the image list classes to the property system and keeps the image size positive.
 * TCustomImageList lists its properties with their defaults as public; TImageList then publishes
 * the same ones without adding behaviour. The defaults repeat the field initialisers in the
 * header, so a change to one belongs in both.
 */
#include "vcl/controls/ImgList.h"

#include <algorithm>

namespace vcl {

VCL_BEGIN_CLASS(TCustomImageList)
VCL_PUBLIC()
    VCL_PROP_INT_D(AllocBy, 4)
    VCL_PROP_IDENT(BkColor, ColorInfo, clNone)
    VCL_PROP_IDENT(BlendColor, ColorInfo, clNone)
    VCL_PROP_ENUM(ColorDepth, ColorDepthInfo, cdDeviceDependent)
    VCL_PROP_ENUM(DrawingStyle, DrawingStyleInfo, dsNormal)
    VCL_PROP_INT_D(Height, 16)
    VCL_PROP_ENUM(ImageType, ImageTypeInfo, itImage)
    VCL_PROP_BOOL(Masked, true)
    VCL_PROP_BOOL(Scaled, false)
    VCL_PROP_BOOL(ShareImages, false)
    VCL_PROP_INT_D(Width, 16)
VCL_END_CLASS()
VCL_REGISTER(TCustomImageList);

VCL_BEGIN_CLASS(TImageList)
    VCL_PUBLISH(AllocBy)
    VCL_PUBLISH(BkColor)
    VCL_PUBLISH(BlendColor)
    VCL_PUBLISH(ColorDepth)
    VCL_PUBLISH(DrawingStyle)
    VCL_PUBLISH(Height)
    VCL_PUBLISH(ImageType)
    VCL_PUBLISH(Masked)
    VCL_PUBLISH(Scaled)
    VCL_PUBLISH(ShareImages)
    VCL_PUBLISH(Width)
VCL_END_CLASS()
VCL_REGISTER(TImageList);

// A size below 1 is raised, not refused: 0 and -5 both store 1.
void TCustomImageList::SetWidth(int AValue) { FWidth = std::max(AValue, 1); }

void TCustomImageList::SetHeight(int AValue) { FHeight = std::max(AValue, 1); }

void RegisterImgList() { RegisterClasses({&TCustomImageList::StaticClass(), &TImageList::StaticClass()}); }

}  // namespace vcl
