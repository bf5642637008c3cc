/*
 * Runs a demo form that translates itself when shown and, through its pop-up menu, any control on
 * it. FormCreate sets up the dialog and the demo table, and FormShow and Language1Click both go
 * through Translate. In the translator's mode Translate also stores the texts the run missed and
 * refreshes the outlines. SelectedComponent links the opening of the pop-up to the command chosen
 * later; it and FOutlined hold pointers the form must drop when a component is freed, which
 * Notification does.
 */
#include "chanlang/forms/Chanlang.h"

#include <algorithm>
#include <memory>

#include "chanlang/forms/Translator.h"
#include "language/TextSlots.h"
#include "vcl/controls/TextFit.h"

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

// NOTE: the form's controls are freed after the links to them are cut, so
// Notification does not hear of them going with the form.
TForm1::~TForm1() { SelectedComponent = nullptr; }

// Hears of the components that PopupMenu1Popup and OutlineTexts registered with FreeNotification,
// and clears both kinds of link so that neither outlives its component.
void TForm1::Notification(TComponent* AComponent, TOperation AOperation)
{
    TForm::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove)
        return;
    if (AComponent == SelectedComponent)
        SelectedComponent = nullptr;
    FOutlined.erase(AComponent);  // by its component: the control may be half destroyed by now
}

void TForm1::FormCreate(TObject*)
{
    LanguageDialog1->SetDatabase(ExtractFilePath(Application->ExeName()));
    // Folder and table name have to be in place before SetActive opens the table.
    Table1->SetDatabaseName(ExtractFilePath(Application->ExeName()));
    Table1->SetTableName("ACCESSOR");
    Table1->SetActive(true);
    LanguageDialog1->SetTable("STRINGS");
    LanguageDialog1->SetShowDialog(false);
    LanguageDialog1->SetNativeLanguage("ENG");
    LanguageDialog1->SetLanguage("SWE");
    // The counter is a global and outlives the loop. With three sections it leaves the loop at 3
    // and is then set to 2; with none it ends at 0.
    const int count = Header1->Sections()->Count();
    for (HeaderSectionIndex = 0; HeaderSectionIndex < count; ++HeaderSectionIndex)
        Header1->SetSectionWidth(HeaderSectionIndex, 60);
    HeaderSectionIndex = count > 0 ? count - 1 : 0;  // the last section's index
}

void TForm1::FormShow(TObject*) { Translate(this); }

void TForm1::PopupMenu1Popup(TObject*)
{
    SelectedComponent = PopupMenu1->PopupComponent();
    // The command comes later, if at all; should the control go meanwhile,
    // Notification forgets it.
    if (SelectedComponent)
        SelectedComponent->FreeNotification(this);
}

void TForm1::Language1Click(TObject*)
{
    // The command is meant to be reached from the open pop-up menu, which
    // records the control first; without one there is nothing to translate.
    if (!SelectedComponent)
        return;
    // FormCreate turned the picker off for the first run; a run the user asks for needs it on.
    LanguageDialog1->SetShowDialog(true);
    Translate(SelectedComponent);
}

void TForm1::Contents1Click(TObject*) { Application->HelpCommand(HELP_CONTENTS, 0); }

// ---------------------------------------------------------------------------
// The translator's mode

void TForm1::SetTranslatorMode(bool AOn)
{
    // Setting the mode it already has ends here, so the menu item is never added twice.
    if (!ChangeValue(FTranslatorMode, AOn))
        return;
    if (AOn) {
        EditTranslation1 = new TMenuItem(this);
        EditTranslation1->SetName("EditTranslation1");
        EditTranslation1->SetCaption("Edit translation...");
        EditTranslation1->SetOnClick(TNotifyEvent(this, &TForm1::EditTranslation1Click));
        PopupMenu1->Items()->Add(EditTranslation1);
        LanguageDialog1->SetOnTextNotFound(language::TTextNotFoundEvent(this, &TForm1::LanguageDialog1TextNotFound));
        // Before the form has a window nothing is outlined; the Translate call in FormShow does it
        // later.
        if (HandleAllocated())
            OutlineTexts();
        return;
    }
    delete EditTranslation1;
    // The field is public, so it must not keep pointing at the deleted item.
    EditTranslation1 = nullptr;
    LanguageDialog1->SetOnTextNotFound({});
    for (const auto& [component, control] : FOutlined)
        WidgetSet().OutlineControl(*control, false);
    FOutlined.clear();
}

void TForm1::Translate(TComponent* AComponent)
{
    // If Execute raises, the swap below is skipped and its misses stay behind; this keeps them out
    // of the next run.
    FMisses.clear();
    LanguageDialog1->Execute(AComponent);
    if (!FTranslatorMode)
        return;
    // The run has let the table go: the misses can be written now.
    std::vector<std::string> misses;
    // Takes the texts out and leaves FMisses empty in one step.
    misses.swap(FMisses);
    try {
        TTranslationStore(*LanguageDialog1).AddSourceRows(misses);
    } catch (const Exception& e) {
        // A failed write is reported but does not stop the outlines from being refreshed, because
        // the form's texts may have changed all the same.
        Application->HandleException(e);
    }
    OutlineTexts();
}

void TForm1::LanguageDialog1TextNotFound(TObject*, TComponent*, const std::string&, const std::string& AText)
{
    // Only collected here, since the run is still using the table; Translate writes them once
    // Execute has returned.
    FMisses.push_back(AText);
}

// Works out the full set of controls with cut text first, then applies the difference to the old
// set. With A and B outlined and B and C now cut, A loses its outline while B and C get theirs.
void TForm1::OutlineTexts()
{
    std::map<TComponent*, TControl*> cut;
    for (const language::TTextSlot& slot : language::CollectTextSlots(this, LanguageDialog1->Options())) {
        auto* control = dynamic_cast<TControl*>(slot.Component);
        // Components that are not controls, such as menu items, cannot be outlined.
        if (!control || slot.ReadsResultOf >= 0)
            continue;
        const std::optional<TTextFit> fit = MeasureTextFit(*control, slot.Property, slot.Get());
        // A text that cannot be measured gives no fit and counts as fitting. A control with
        // several cut texts is entered once.
        if (fit && !fit->Fits())
            cut.emplace(control, control);
    }
    for (const auto& [component, control] : FOutlined)
        if (!cut.contains(component))
            WidgetSet().OutlineControl(*control, false);
    for (const auto& [component, control] : cut) {
        WidgetSet().OutlineControl(*control, true);
        control->FreeNotification(this);  // Notification forgets it
    }
    FOutlined = std::move(cut);
}

void TForm1::EditTranslation1Click(TObject*)
{
    if (!SelectedComponent)
        return;
    // Entries, dialog and relabelling all use this copy, so they stay on one component even if
    // SelectedComponent changes while the dialog is open.
    TComponent* component = SelectedComponent;
    const TTranslationStore store(*LanguageDialog1);
    // Both lists are declared outside the try because the relabelling after it needs them.
    std::vector<TTranslationEntry> entries;
    std::vector<std::string> translations;
    try {
        entries = store.Entries(component);
        if (entries.empty()) {
            MessageDlg("No text of " + component->Name() + " is translated.", mtInformation, {mbOK}, 0);
            return;
        }
        // The unique_ptr frees the dialog on every way out, including a cancel or an exception
        // from Save.
        const std::unique_ptr<TFormEditTranslation> dialog(
            new TFormEditTranslation(this, entries, store.SourceLanguage(), store.TargetLanguage()));
        if (dialog->ShowModal() != mrOk)
            return;
        translations = dialog->Translations();
        store.Save(entries, translations);
    } catch (const Exception& e) {
        Application->HandleException(e);
        // Nothing is relabelled after an error, so the form does not show translations that were
        // not saved.
        return;
    }
    // Each text changed shows at once as the next run would relabel it; a
    // text no row holds and left empty stays as it is.
    for (const language::TTextSlot& slot : language::CollectTextSlots(component, LanguageDialog1->Options())) {
        // Entries are matched by key, computed from the text the slot shows now.
        const std::string key = language::SlotKey(slot, slot.Get());
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const TTranslationEntry& AEntry) { return AEntry.Key == key; });
        if (entry == entries.end() || slot.ReadsResultOf >= 0)
            continue;
        // The two lists run in parallel: the entry at position 2 takes translations[2].
        const std::string& translation = translations[static_cast<std::size_t>(entry - entries.begin())];
        // For an entry with a row, only a changed translation is set, even if it was changed to
        // empty. For one without a row, any text typed in is set.
        if (entry->Found ? translation != entry->Translation : !translation.empty())
            slot.Set(translation);
    }
    // The new texts may be longer or shorter, so the fit is measured again.
    OutlineTexts();
}

}  // namespace chanlang
