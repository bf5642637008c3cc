// Controls made by code in tests, as a description would make them.
#pragma once

#include <string>

#include "vcl/controls/Controls.h"

namespace testing_support {

// A new T owned by AOwner, named AName (unless empty) and placed in AParent
// (unless null).
template <class T>
T* Make(vcl::TComponent* AOwner, vcl::TWinControl* AParent, const std::string& AName = {})
{
    auto* control = new T(AOwner);
    if (!AName.empty())
        control->SetName(AName);
    if (AParent)
        control->SetParent(AParent);
    return control;
}

}  // namespace testing_support
