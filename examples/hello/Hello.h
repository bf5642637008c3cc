// The form of the example program: a greeting, two choices and a button,
// with a File menu. It is designed in English; LanguageDialog1 relabels it
// through the table HELLO beside the program.
#pragma once

#include <string>

#include <language/Language.h>
#include <vcl/controls/Forms.h>
#include <vcl/controls/Menus.h>
#include <vcl/controls/StdCtrls.h>

namespace hello {

class THelloForm : public vcl::TForm {
    VCL_CLASS(THelloForm, vcl::TForm)

    // Reads the form's compiled-in description (Hello.dfm), then runs
    // FormCreate.
    explicit THelloForm(vcl::TComponent* AOwner);

    // The components the description names, assigned as it is read.
    vcl::TMainMenu* MainMenu1 = nullptr;
    vcl::TMenuItem* File1 = nullptr;
    vcl::TMenuItem* Language1 = nullptr;
    vcl::TMenuItem* Exit1 = nullptr;
    language::TLanguageDialog* LanguageDialog1 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TGroupBox* GroupBox1 = nullptr;
    vcl::TCheckBox* CheckBox1 = nullptr;
    vcl::TCheckBox* CheckBox2 = nullptr;
    vcl::TButton* Button1 = nullptr;

    // The language the form comes up in; empty: as designed.
    std::string StartLanguage;

    // Points LanguageDialog1 at the table HELLO in the program's folder.
    void FormCreate(vcl::TObject* Sender);
    // Translates the whole form into StartLanguage before it is first
    // displayed.
    void FormShow(vcl::TObject* Sender);
    // Lets the user pick a language and translates the whole form.
    void Language1Click(vcl::TObject* Sender);
    void Exit1Click(vcl::TObject* Sender);
};

// Registers THelloForm, so that its description can name it.
void RegisterHelloUnit();

}  // namespace hello
