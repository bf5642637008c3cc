// The language picker form: one radio button per language of the
// translation table, Accept and Cancel. A run creates, fills and frees it.
#pragma once

#include "language/Language.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"

namespace language {

class TFormLanguage : public vcl::TForm {
    VCL_CLASS(TFormLanguage, vcl::TForm)

    // Reads the picker's compiled-in description.
    explicit TFormLanguage(vcl::TComponent* AOwner);

    vcl::TPanel* Panel1 = nullptr;
    vcl::TBitBtn* BitBtn1 = nullptr;   // Accept
    vcl::TBitBtn* BitBtn2 = nullptr;   // Cancel
    vcl::TPanel* Panel2 = nullptr;     // the class name of what is being relabelled
    vcl::TPanel* Panel3 = nullptr;
    vcl::TPanel* Panel4 = nullptr;
    vcl::TPanel* Panel5 = nullptr;     // the makers' notice
    vcl::TPanel* Panel6 = nullptr;
    vcl::TScrollBox* ScrollBoxLanguages = nullptr;
    vcl::TPanel* Panel7 = nullptr;
    vcl::TPanel* Panel8 = nullptr;
    vcl::TPanel* Panel9 = nullptr;
    vcl::TPanel* Panel10 = nullptr;
};

}  // namespace language
