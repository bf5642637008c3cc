#include "vcl/controls/Dialogs.h"

namespace vcl {

TModalResult MessageDlg(std::string_view AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, int AHelpContext)
{
    return WidgetSet().MessageDlg(AMessage, AType, AButtons, AHelpContext);
}

void ShowMessage(std::string_view AMessage) { MessageDlg(AMessage, mtCustom, TMsgDlgButtons{mbOK}, 0); }

VCL_BEGIN_CLASS(TCommonDialog)
VCL_END_CLASS()
VCL_REGISTER(TCommonDialog);

bool TCommonDialog::Execute() { return WidgetSet().ExecuteDialog(*this); }

VCL_BEGIN_CLASS(TFontDialog)
    VCL_PROP_OBJ(Font)
    VCL_PROP_INT(MinFontSize)
    VCL_PROP_INT(MaxFontSize)
    VCL_PROP_SET_D(Options, FontDialogOptionInfo, (TFontDialogOptions{fdEffects}.Bits()))
    VCL_PROP_INT_D(HelpContext, 0)
VCL_END_CLASS()
VCL_REGISTER(TFontDialog);

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

void RegisterDialogs() { RegisterClasses({&TCommonDialog::StaticClass(), &TFontDialog::StaticClass()}); }

}  // namespace vcl
