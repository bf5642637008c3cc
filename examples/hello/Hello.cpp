/*
 * Builds the example's form from its embedded description and leaves the translating to
 * LanguageDialog1. FormCreate gives that dialog its folder and table, which both later runs depend
 * on. FormShow runs it without the picker when StartLanguage is set, and the menu command runs it
 * with the picker.
 */
#include "Hello.h"

#include <string_view>

#include <vcl/core/SysUtils.h>

// Hello.dfm, compiled in by easier_embed_text (see CMakeLists.txt).
namespace vcl::resources {
extern const std::string_view HelloDfm;
}

namespace hello {

using namespace vcl;

// The published fields and methods, by the names the description uses.
VCL_BEGIN_CLASS(THelloForm)
    VCL_FIELD(MainMenu1)
    VCL_FIELD(File1)
    VCL_FIELD(Language1)
    VCL_FIELD(Exit1)
    VCL_FIELD(LanguageDialog1)
    VCL_FIELD(Label1)
    VCL_FIELD(GroupBox1)
    VCL_FIELD(CheckBox1)
    VCL_FIELD(CheckBox2)
    VCL_FIELD(Button1)
    VCL_METHOD(FormCreate)
    VCL_METHOD(FormShow)
    VCL_METHOD(Language1Click)
    VCL_METHOD(Exit1Click)
VCL_END_CLASS()

void RegisterHelloUnit() { RegisterClass(THelloForm::StaticClass()); }

THelloForm::THelloForm(TComponent* AOwner) : TForm(AOwner) { InitForm(resources::HelloDfm); }

void THelloForm::FormCreate(TObject*)
{
    LanguageDialog1->SetDatabase(ExtractFilePath(Application->ExeName()));
    LanguageDialog1->SetTable("HELLO");
}

void THelloForm::FormShow(TObject*)
{
    if (StartLanguage.empty())
        return;
    LanguageDialog1->SetShowDialog(false);
    LanguageDialog1->SetLanguage(StartLanguage);
    LanguageDialog1->Execute(this);
}

void THelloForm::Language1Click(TObject*)
{
    // FormShow may have switched the picker off, and that setting stays on the dialog, so it is
    // set again before this run.
    LanguageDialog1->SetShowDialog(true);
    LanguageDialog1->Execute(this);
}

void THelloForm::Exit1Click(TObject*) { Close(); }

}  // namespace hello
