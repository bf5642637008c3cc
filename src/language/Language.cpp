/*
 * Registers the translation component's properties, event and Execute by name, and gives a new
 * instance its starting option set and source language.
 */
#include "language/Language.h"

namespace language {

using namespace vcl;

VCL_BEGIN_CLASS(TLanguageDialog)
    VCL_PROP_STR(Database)
    VCL_PROP_STR(Table)
    VCL_PROP_STR(NativeLanguage)
    VCL_PROP_STR(Language)
    VCL_PROP_BOOL(ShowDialog, false)
    VCL_PROP_SET(Options, ControlTypeOptionInfo)
    VCL_PROP_EVENT(OnTextNotFound)
    VCL_METHOD_OTHER(Execute)
VCL_END_CLASS()
VCL_REGISTER(TLanguageDialog);

TLanguageDialog::TLanguageDialog(TComponent* AOwner) : TComponent(AOwner)
{
    FOptions = AllControlTypeOptions;
    // Execute searches this column's index until a successful run has filled FCurrentLanguage.
    FNativeLanguage = "ENG";
}

void TLanguageDialog::SetOptions(TControlTypeOptions AValue) { ChangeValue(FOptions, AValue); }

}  // namespace language
