// Chanlang: the demo main form "Easier", which comes up translated from
// English into Swedish and translates any control through its pop-up
// command "Language"; in the translator's mode its pop-up also edits the
// translations of a control's texts (Translator.h).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "language/Language.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/db/Db.h"
#include "vcl/db/DbTables.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"

namespace chanlang {

class TForm1 : public vcl::TForm {
    VCL_CLASS(TForm1, vcl::TForm)

    // Reads the form's compiled-in description, then runs FormCreate.
    explicit TForm1(vcl::TComponent* AOwner);
    // Forgets SelectedComponent: it is the form's own pop-up's.
    ~TForm1() override;

    vcl::TPopupMenu* PopupMenu1 = nullptr;
    vcl::TMenuItem* Language1 = nullptr;
    vcl::TMainMenu* MainMenu1 = nullptr;
    vcl::TMenuItem* Customer1 = nullptr;
    vcl::TMenuItem* Customer2 = nullptr;
    vcl::TMenuItem* Customer3 = nullptr;
    vcl::TMenuItem* Company1 = nullptr;
    vcl::TMenuItem* Private1 = nullptr;
    vcl::TMenuItem* Much1 = nullptr;
    vcl::TTable* Table1 = nullptr;
    vcl::TDataSource* DataSource1 = nullptr;
    vcl::TStringField* Table1ID = nullptr;
    vcl::TStringField* Table1NAME = nullptr;
    vcl::TStringField* Table1TYPE = nullptr;
    vcl::TPanel* Panel2 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TPanel* Panel1 = nullptr;
    vcl::TRadioButton* RadioButton1 = nullptr;
    vcl::TCheckBox* CheckBox1 = nullptr;
    vcl::THeader* Header1 = nullptr;
    vcl::TFontDialog* FontDialog1 = nullptr;
    vcl::TGroupBox* GroupBox1 = nullptr;
    vcl::TLabel* Label2 = nullptr;
    vcl::TRadioButton* RadioButton2 = nullptr;
    vcl::TDBCheckBox* DBCheckBox1 = nullptr;
    vcl::TBitBtn* BitBtn1 = nullptr;
    vcl::TTabbedNotebook* TabbedNotebook1 = nullptr;
    vcl::TDBGrid* DBGrid1 = nullptr;
    language::TLanguageDialog* LanguageDialog1 = nullptr;
    vcl::TMenuItem* N1 = nullptr;
    vcl::TMenuItem* Help1 = nullptr;
    vcl::TMenuItem* Contents1 = nullptr;

    // Points the translation at STRINGS beside the program, from ENG into
    // SWE, opens the demo table ACCESSOR and sets the header's widths.
    void FormCreate(vcl::TObject* Sender);
    // Translates the control the pop-up menu was opened on, asking for the
    // language first.
    void Language1Click(vcl::TObject* Sender);
    // Translates the whole form before it is first displayed.
    void FormShow(vcl::TObject* Sender);
    // Remembers the control the pop-up menu was opened on, until that
    // control goes.
    void PopupMenu1Popup(vcl::TObject* Sender);
    // Opens the help file's contents.
    void Contents1Click(vcl::TObject* Sender);

    // The translator's mode (chanlang --translator), off at first. While it
    // is on, the pop-up holds "Edit translation..." (EditTranslation1),
    // every text a run does not find becomes a new source row of the table
    // (the text in the NativeLanguage column, the others empty) once the
    // run is over, and each control whose text does not fit is outlined.
    void SetTranslatorMode(bool AOn);
    bool TranslatorMode() const { return FTranslatorMode; }
    vcl::TMenuItem* EditTranslation1 = nullptr;
    // Lists the texts of the control the pop-up menu was opened on with
    // their translations into the current language; the ones the user
    // changes and saves are written to the table in one transaction and
    // relabel the control at once.
    void EditTranslation1Click(vcl::TObject* Sender);

protected:
    // Forgets SelectedComponent, and an outlined control, when it is freed.
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override;

private:
    // LanguageDialog1->Execute(AComponent), then, in the translator's
    // mode, the misses written and the outlines brought up to date.
    void Translate(vcl::TComponent* AComponent);
    void LanguageDialog1TextNotFound(vcl::TObject* Sender, vcl::TComponent* AComponent, const std::string& APath,
                                     const std::string& AText);
    // Outlines the controls whose texts do not fit, and no others.
    void OutlineTexts();

    bool FTranslatorMode = false;
    std::vector<std::string> FMisses;  // of the run in progress
    // The controls outlined now, by their components (for Notification).
    std::map<vcl::TComponent*, vcl::TControl*> FOutlined;
};

// The main form, once the application has created it.
extern TForm1* Form1;
// The control the pop-up menu was last opened on (not owned); nullptr
// once that control or the form is freed.
extern vcl::TComponent* SelectedComponent;
// The header-width loop's counter; it keeps the last section's index.
extern int HeaderSectionIndex;

// Registers TForm1 (safe to call more than once).
void RegisterChanlangUnit();

}  // namespace chanlang
