#include "chanlang/forms/Chanlang.h"

namespace vcl::resources {
extern const std::string_view ChanlangDfm;
}

namespace chanlang {

using namespace vcl;

TForm1* Form1 = nullptr;
TComponent* SelectedComponent = nullptr;
int HeaderSectionIndex = 0;

VCL_BEGIN_CLASS(TForm1)
    VCL_FIELD(PopupMenu1)
    VCL_FIELD(Language1)
    VCL_FIELD(MainMenu1)
    VCL_FIELD(Customer1)
    VCL_FIELD(Customer2)
    VCL_FIELD(Customer3)
    VCL_FIELD(Company1)
    VCL_FIELD(Private1)
    VCL_FIELD(Much1)
    VCL_FIELD(Table1)
    VCL_FIELD(DataSource1)
    VCL_FIELD(Table1ID)
    VCL_FIELD(Table1NAME)
    VCL_FIELD(Table1TYPE)
    VCL_FIELD(Panel2)
    VCL_FIELD(Label1)
    VCL_FIELD(Panel1)
    VCL_FIELD(RadioButton1)
    VCL_FIELD(CheckBox1)
    VCL_FIELD(Header1)
    VCL_FIELD(FontDialog1)
    VCL_FIELD(GroupBox1)
    VCL_FIELD(Label2)
    VCL_FIELD(RadioButton2)
    VCL_FIELD(DBCheckBox1)
    VCL_FIELD(BitBtn1)
    VCL_FIELD(TabbedNotebook1)
    VCL_FIELD(DBGrid1)
    VCL_FIELD(LanguageDialog1)
    VCL_FIELD(N1)
    VCL_FIELD(Help1)
    VCL_FIELD(Contents1)
    VCL_METHOD(FormCreate)
    VCL_METHOD(Language1Click)
    VCL_METHOD(FormShow)
    VCL_METHOD(PopupMenu1Popup)
    VCL_METHOD(Contents1Click)
VCL_END_CLASS()

void RegisterChanlangUnit() { RegisterClass(TForm1::StaticClass()); }

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) { InitForm(resources::ChanlangDfm); }

void TForm1::FormCreate(TObject*)
{
    LanguageDialog1->SetDatabase(ExtractFilePath(Application->ExeName()));
    Table1->SetDatabaseName(ExtractFilePath(Application->ExeName()));
    Table1->SetTableName("ACCESSOR");
    Table1->SetActive(true);
    LanguageDialog1->SetTable("STRINGS");
    LanguageDialog1->SetShowDialog(false);
    LanguageDialog1->SetNativeLanguage("ENG");
    LanguageDialog1->SetLanguage("SWE");
    const int count = Header1->Sections()->Count();
    for (HeaderSectionIndex = 0; HeaderSectionIndex < count; ++HeaderSectionIndex)
        Header1->SetSectionWidth(HeaderSectionIndex, 60);
    HeaderSectionIndex = count > 0 ? count - 1 : 0;  // the last section's index
}

void TForm1::FormShow(TObject*) { LanguageDialog1->Execute(this); }

void TForm1::PopupMenu1Popup(TObject*) { SelectedComponent = PopupMenu1->PopupComponent(); }

void TForm1::Language1Click(TObject*)
{
    // The command is meant to be reached from the open pop-up menu, which
    // records the control first; without one there is nothing to translate.
    if (!SelectedComponent)
        return;
    LanguageDialog1->SetShowDialog(true);
    LanguageDialog1->Execute(SelectedComponent);
}

void TForm1::Contents1Click(TObject*) { Application->HelpCommand(HELP_CONTENTS, 0); }

}  // namespace chanlang
