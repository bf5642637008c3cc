// The translator's mode's table work and its dialog.
//
//   the table          opened apart from the runs, on one index
//   Entries            a control's texts and their rows
//   Save, new rows     one transaction each
//   the dialog         TFormEditTranslation, laid out in code
#include "chanlang/forms/Translator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "language/TextSlots.h"
#include "vcl/db/DbTables.h"
#include "vcl/locale/Locale.h"

namespace chanlang {

using namespace vcl;

namespace {

// ---------------------------------------------------------------------------
// The table

// The number of the column named ALanguage, or raises EDatabaseError.
int ColumnOf(const TStrings& AColumns, const std::string& ALanguage, const std::string& ATable)
{
    // IndexOf answers a negative number for a name it does not hold. The number returned is the
    // column's place in the table's field list, so callers can pass it straight to Fields().
    const int column = AColumns.IndexOf(ALanguage);
    if (column < 0)
        throw EDatabaseError("The table " + ATable + " has no column " + ALanguage);
    return column;
}

// ATable opened on the index of ALanguage.
std::unique_ptr<TTable> OpenOn(const std::string& ADatabase, const std::string& ATable, const std::string& ALanguage,
                               bool AReadOnly)
{
    auto table = std::make_unique<TTable>(nullptr);
    table->SetDatabaseName(ADatabase);
    table->SetTableName(ATable);
    // The index is named after the table and the column: table TEXTS and language ENG give
    // TEXTS_ENG. This choice decides which column Find searches.
    table->SetIndexName(ATable + "_" + ALanguage);
    table->SetReadOnly(AReadOnly);
    table->Open();
    return table;
}

// Searches the column whose index ATable was opened on, as field 0 of that index is the one given
// the key. On success the cursor stands on the row, and callers read or edit its fields straight
// away.
bool Find(TTable& ATable, const std::string& AKey)
{
    ATable.SetKey();
    ATable.IndexFields(0)->SetAsString(AKey);
    return ATable.GotoKey();
}

// Runs AWrite on ATable inside one transaction: committed when it returns,
// rolled back when it raises.
template <class F>
void InTransaction(TTable& ATable, F&& AWrite)
{
    // Started outside the try, so that a failure to start is passed on without an attempt to roll
    // back.
    ATable.StartTransaction();
    try {
        AWrite();
        ATable.Commit();
    } catch (...) {
        // Commit itself may raise after the transaction has ended. Asking first keeps a second
        // error from Rollback from replacing the one rethrown below.
        if (ATable.InTransaction())
            ATable.Rollback();
        throw;
    }
}

// A new row: every column empty, then ASet fills some.
template <class F>
void AppendRow(TTable& ATable, F&& ASet)
{
    ATable.Append();
    // The blanks go in before ASet runs; the other way round they would wipe what it sets. If ASet
    // or Post raises, the caller's transaction undoes the row.
    for (int i = 0, n = ATable.FieldCount(); i < n; ++i)
        ATable.Fields(i)->SetAsString("");
    ASet();
    ATable.Post();
}

}  // namespace

// Copies the dialog's settings, so a later change of its language does not reach this store.
// Before any run the target falls back to the native language, and source and target are then the
// same column.
TTranslationStore::TTranslationStore(const language::TLanguageDialog& ADialog)
    : FDatabase(ADialog.Database()),
      FTable(ADialog.Table()),
      FSource(ADialog.NativeLanguage()),
      FTarget(ADialog.CurrentLanguage().empty() ? ADialog.NativeLanguage() : ADialog.CurrentLanguage()),
      FOptions(ADialog.Options())
{
}

// ---------------------------------------------------------------------------
// Entries

std::vector<TTranslationEntry> TTranslationStore::Entries(TComponent* AComponent) const
{
    // Opened on the target language's index because a translated control shows text of that
    // language, and the shown text is what is searched first.
    std::unique_ptr<TTable> target = OpenOn(FDatabase, FTable, FTarget, true);
    TStringList columns;
    target->GetFieldNames(columns);
    const int sourceColumn = ColumnOf(columns, FSource, FTable);
    const int targetColumn = ColumnOf(columns, FTarget, FTable);
    // The other columns with an index, in table order, opened at the first
    // text the target column lacks; a column without one is passed over.
    std::vector<std::unique_ptr<TTable>> others;
    // Kept apart from others.empty(): when no other column has an index the list stays empty, and
    // without the flag every further miss would try to open them all again.
    bool othersOpened = false;
    const auto openOthers = [&] {
        othersOpened = true;
        for (int i = 0, n = columns.Count(); i < n; ++i) {
            // The target column was searched before the others are needed, so opening it again
            // would gain nothing.
            if (i == targetColumn)
                continue;
            try {
                others.push_back(OpenOn(FDatabase, FTable, columns.Get(i), true));
            } catch (const EDatabaseError&) {
            }
        }
    };

    std::vector<TTranslationEntry> entries;
    std::map<std::string, std::size_t> entryOf;
    for (const language::TTextSlot& slot : language::CollectTextSlots(AComponent, FOptions)) {
        const std::string key = language::SlotKey(slot, slot.Get());
        // A radio group's button shows its group's entry, listed there.
        if (key.empty() || slot.ReadsResultOf >= 0)
            continue;
        // The path below the form: what the translator sees on it.
        const std::string path = slot.Path.substr(slot.Path.find('.') + 1);
        // A text met again adds only its path, so the entry keeps the place of its first
        // appearance. The map holds positions rather than pointers, since growing the vector may
        // move the entries.
        if (auto known = entryOf.find(key); known != entryOf.end()) {
            entries[known->second].Paths.push_back(path);
            continue;
        }
        TTranslationEntry entry;
        entry.Key = key;
        entry.Paths = {path};
        // Stands unless a row is found, so the dialog has a source text to show for a miss as
        // well.
        entry.Source = key;
        TTable* row = Find(*target, key) ? target.get() : nullptr;
        if (!row) {
            if (!othersOpened)
                openOthers();
            // The first column in table order that holds the text wins. Say a control still shows
            // the English "Open" while the target is Swedish: the Swedish index misses it, the
            // English one finds the row, and its Swedish cell, perhaps empty, becomes the
            // translation.
            for (const auto& other : others)
                if (Find(*other, key)) {
                    row = other.get();
                    break;
                }
        }
        if (row) {
            entry.Found = true;
            // Both column numbers were taken from the target table but hold for the others too:
            // they are the same table, opened on another index.
            entry.Source = row->Fields(sourceColumn)->AsString();
            entry.Translation = row->Fields(targetColumn)->AsString();
        }
        // The size before the push is the position the entry is about to take, so these two lines
        // must keep their order.
        entryOf.emplace(key, entries.size());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// ---------------------------------------------------------------------------
// Save, new rows

void TTranslationStore::Save(const std::vector<TTranslationEntry>& AEntries,
                             const std::vector<std::string>& ATranslations) const
{
    // Every row is found through its source text, the one column every
    // entry's row is known by; of rows with the same source text, the one
    // whose translation the entry showed.
    std::unique_ptr<TTable> table = OpenOn(FDatabase, FTable, FSource, false);
    TStringList columns;
    table->GetFieldNames(columns);
    const int sourceColumn = ColumnOf(columns, FSource, FTable);
    const int targetColumn = ColumnOf(columns, FTarget, FTable);
    // One transaction spans all entries, so an error at the last one also undoes the rows already
    // posted.
    InTransaction(*table, [&] {
        // Entries and translations are paired by position; should the lists differ in length, the
        // surplus is ignored.
        for (std::size_t i = 0; i < AEntries.size() && i < ATranslations.size(); ++i) {
            const TTranslationEntry& entry = AEntries[i];
            const std::string& translation = ATranslations[i];
            // An untouched entry is skipped before its row is looked up, so a row that has
            // vanished meanwhile raises an error only if its translation was edited.
            if (entry.Found && translation == entry.Translation)
                continue;
            if (!entry.Found) {
                // An edit left empty for a text without a row adds nothing. For a text that has a
                // row, an emptied edit goes on to clear the translation.
                if (translation.empty())
                    continue;
                AppendRow(*table, [&] {
                    table->Fields(sourceColumn)->SetAsString(entry.Key);
                    table->Fields(targetColumn)->SetAsString(translation);
                });
                continue;
            }
            // With two rows "Close", translated "A" and "B", and an entry that showed "B", the
            // search stops at "A", the loop steps on once and ends at "B". The walk only goes
            // forward, so it relies on Find stopping at the first of the equal rows.
            bool found = Find(*table, entry.Source);
            while (found && table->Fields(targetColumn)->AsString() != entry.Translation) {
                table->Next();
                // The source index keeps rows with equal source texts next to each other, so the
                // first different text ends the search. Eof is tested first, before any field is
                // read.
                found = !table->Eof() && table->Fields(sourceColumn)->AsString() == entry.Source;
            }
            // Reached when the row was deleted, or its source or translation changed, since
            // Entries read it. Raising here keeps another writer's change from being overwritten.
            if (!found)
                throw EDatabaseError("The row of '" + entry.Key + "' is no longer in the table " + FTable);
            table->Edit();
            table->Fields(targetColumn)->SetAsString(translation);
            table->Post();
        }
    });
}

int TTranslationStore::AddSourceRows(const std::vector<std::string>& ATexts) const
{
    // Nothing to add, so the table is not even opened.
    if (ATexts.empty())
        return 0;
    std::unique_ptr<TTable> table = OpenOn(FDatabase, FTable, FSource, false);
    TStringList columns;
    table->GetFieldNames(columns);
    const int sourceColumn = ColumnOf(columns, FSource, FTable);
    int added = 0;
    InTransaction(*table, [&] {
        std::set<std::string> seen;
        for (const std::string& text : ATexts) {
            // Tested from cheap to dear: the table is searched only for a text that is neither
            // empty nor a repeat. Given "Open", "", "Open" and "Save", with "Save" already in the
            // table, one row is added.
            if (text.empty() || !seen.insert(text).second || Find(*table, text))
                continue;
            AppendRow(*table, [&] { table->Fields(sourceColumn)->SetAsString(text); });
            ++added;
        }
    });
    // Reached only after the commit; when the transaction fails the exception leaves instead, and
    // no count is given for rows that were rolled back.
    return added;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kRowHeight = 28;
constexpr int kEditHeight = 24;
constexpr int kMaxRowsShown = 12;
constexpr int kMaxColumn = 280;   // wider texts are cut; their hint holds them whole
constexpr int kMinEditWidth = 220;

// Measures in the control's own font, so the font must be set before the call; the two extra
// pixels are slack.
int TextWidth(const TControl& AControl, std::string_view AText)
{
    return WidgetSet().TextWidth(*AControl.Font(), AText) + 2;
}

TLabel* NewLabel(TWinControl& AParent, TComponent* AOwner, const std::string& ACaption)
{
    auto* label = new TLabel(AOwner);
    label->SetParent(&AParent);
    // With automatic sizing on, the label would follow its caption and not keep the column width
    // it is given later.
    label->SetAutoSize(false);
    // Shows an ampersand as it is written, so the translator sees the accelerator marks that
    // belong to the text.
    label->SetShowAccelChar(false);
    label->SetCaption(ACaption);
    return label;
}

// "ENG (English)", or the code alone where the locale knows no name.
std::string LanguageTitle(const std::string& ACode)
{
    const std::string name = LanguageName(ACode);
    return name == ACode ? ACode : ACode + " (" + name + ")";
}

}  // namespace

// Places, Sources and Edits are filled in step with AEntries, so index i means the same entry in
// all of them. The widths are collected while the controls are made, and the bounds are set
// afterwards, when the widest text is known.
TFormEditTranslation::TFormEditTranslation(TComponent* AOwner, const std::vector<TTranslationEntry>& AEntries,
                                           const std::string& ASourceLanguage, const std::string& ATargetLanguage)
    : TForm(AOwner)
{
    SetName("FormEditTranslation");
    SetCaption("Edit translation");
    SetBorderStyle(bsDialog);
    // Set before anything is measured, as the column widths below depend on the font. A negative
    // height gives the character height without the internal leading.
    Font()->SetHeight(-13);

    auto* header = new TPanel(this);
    header->SetName("PanelTitles");
    header->SetParent(this);
    header->SetBevelOuter(bvNone);
    header->SetCaption("");
    auto* footer = new TPanel(this);
    footer->SetName("PanelButtons");
    footer->SetParent(this);
    footer->SetBevelOuter(bvNone);
    footer->SetCaption("");
    Rows = new TScrollBox(this);
    Rows->SetName("ScrollBoxTexts");
    Rows->SetParent(this);
    Rows->SetBorderStyle(bsSingle);

    // The rows, with each column as wide as its widest text.
    TLabel* placeTitle = NewLabel(*header, this, "Text");
    TLabel* sourceTitle = NewLabel(*header, this, LanguageTitle(ASourceLanguage));
    TLabel* targetTitle = NewLabel(*header, this, LanguageTitle(ATargetLanguage));
    // Each column starts at its title's width, so a title fits even over short texts or an empty
    // list.
    int placeWidth = TextWidth(*placeTitle, placeTitle->Caption());
    int sourceWidth = TextWidth(*sourceTitle, sourceTitle->Caption());
    int editWidth = std::max(kMinEditWidth, TextWidth(*targetTitle, targetTitle->Caption()));
    for (std::size_t i = 0; i < AEntries.size(); ++i) {
        const TTranslationEntry& entry = AEntries[i];
        // Needs at least one path per entry, which Entries provides. An entry shown in three
        // places reads as the first path followed by "(+2)"; the hint lists all three, one to a
        // line.
        std::string place = entry.Paths.front();
        if (entry.Paths.size() > 1)
            place += " (+" + std::to_string(entry.Paths.size() - 1) + ")";
        TLabel* placeLabel = NewLabel(*Rows, this, place);
        std::string allPlaces;
        for (const std::string& path : entry.Paths)
            allPlaces += (allPlaces.empty() ? "" : "\n") + path;
        placeLabel->SetHint(allPlaces);
        placeLabel->SetShowHint(true);
        TLabel* sourceLabel = NewLabel(*Rows, this, entry.Source);
        sourceLabel->SetHint(entry.Source);
        sourceLabel->SetShowHint(true);
        auto* edit = new TEdit(this);
        edit->SetName("EditTranslation" + std::to_string(i + 1));
        edit->SetParent(Rows);
        // The edit starts with exactly what Save compares against, so an entry left alone is not
        // written.
        edit->SetText(entry.Found ? entry.Translation : std::string());
        edit->SetHint(entry.Found ? std::string() : "not in the table yet: saving adds it");
        edit->SetShowHint(!entry.Found);
        placeWidth = std::max(placeWidth, TextWidth(*placeLabel, place));
        sourceWidth = std::max(sourceWidth, TextWidth(*sourceLabel, entry.Source));
        editWidth = std::max(editWidth, TextWidth(*edit, edit->Text()) + 16);
        Places.push_back(placeLabel);
        Sources.push_back(sourceLabel);
        Edits.push_back(edit);
    }
    // The caps come after the loop, so one very long text cannot push the edits out of reach.
    placeWidth = std::min(placeWidth, kMaxColumn);
    sourceWidth = std::min(sourceWidth, kMaxColumn);
    editWidth = std::min(editWidth, kMaxColumn + 60);
    // Positions are relative to the scroll box. With widths of 100 and 150 the source column
    // starts at 8 + 100 + 8 = 116 and the edits at 116 + 150 + 8 = 274.
    const int sourceLeft = kMargin + placeWidth + kGap;
    const int editLeft = sourceLeft + sourceWidth + kGap;
    constexpr int labelTop = (kRowHeight - 17) / 2;
    for (std::size_t i = 0; i < Edits.size(); ++i) {
        // Rows start 4 pixels down and repeat every 28, so the fourth has its top at 4 + 3 * 28 =
        // 88.
        const int top = kMargin / 2 + kRowHeight * static_cast<int>(i);
        Places[i]->SetBounds(kMargin, top + labelTop, placeWidth, 17);
        Sources[i]->SetBounds(sourceLeft, top + labelTop, sourceWidth, 17);
        Edits[i]->SetBounds(editLeft, top + (kRowHeight - kEditHeight) / 2, editWidth, kEditHeight);
    }
    constexpr int border = 2;  // the box's sunken border, each side
    constexpr int frame = 2 * border;
    // Room for the vertical bar is added only when there are more rows than the box shows;
    // otherwise the bar would cover part of the edits.
    const int scrollBar = static_cast<int>(Edits.size()) > kMaxRowsShown
                              ? WidgetSet().FrameWidth(TTextFrame::ScrollBar, *Rows->Font())
                              : 0;
    const int rowsWidth = editLeft + editWidth + kMargin + frame + scrollBar;
    // An empty list still gets the height of one row.
    const int rowsShown = std::clamp(static_cast<int>(Edits.size()), 1, kMaxRowsShown);

    header->SetHeight(24);
    // The titles over their columns.
    placeTitle->SetBounds(kMargin + border + kMargin, 4, placeWidth, 17);
    // The header spans the form while the box starts at the margin, so each title is shifted by
    // the box's left edge and border to stand over its column: 116 in the box becomes 8 + 2 + 116
    // = 126 here.
    sourceTitle->SetBounds(kMargin + border + sourceLeft, 4, sourceWidth, 17);
    targetTitle->SetBounds(kMargin + border + editLeft, 4, editWidth, 17);

    SaveButton = new TBitBtn(this);
    SaveButton->SetName("BitBtnSave");
    SaveButton->SetParent(footer);
    // The kind brings its own caption along with the modal result, so the caption must be set
    // after it.
    SaveButton->SetKind(bkOK);
    SaveButton->SetCaption("Save");
    CancelButton = new TBitBtn(this);
    CancelButton->SetName("BitBtnCancel");
    CancelButton->SetParent(footer);
    CancelButton->SetKind(bkCancel);
    CancelButton->SetCaption("Cancel");
    const int buttonWidth = 94;
    footer->SetHeight(42);

    // The form never gets narrower than its two buttons need: 2 * 94 + 8 + 2 * 8 = 212.
    SetClientWidth(std::max(rowsWidth + 2 * kMargin, 2 * buttonWidth + kGap + 2 * kMargin));
    // Five rows give 24 + 140 + 8 + 4 + 42 = 218. The box gets what header and footer leave, 152,
    // which is the rows plus margin and border. The 24 and 42 repeat the panel heights set above
    // and must change with them.
    SetClientHeight(24 + rowsShown * kRowHeight + kMargin + frame + 42);
    header->SetAlign(alTop);
    footer->SetAlign(alBottom);
    Rows->SetBounds(kMargin, 24, ClientWidth() - 2 * kMargin, ClientHeight() - 24 - 42);
    CancelButton->SetBounds(ClientWidth() - kMargin - buttonWidth, 8, buttonWidth, 26);
    // Placed from Cancel's left edge, so Cancel must have its bounds first.
    SaveButton->SetBounds(CancelButton->Left() - kGap - buttonWidth, 8, buttonWidth, 26);
    // Over the form it edits.
    if (const auto* owner = dynamic_cast<const TCustomForm*>(AOwner))
        SetBounds(owner->Left() + (owner->Width() - Width()) / 2, owner->Top() + (owner->Height() - Height()) / 3,
                  Width(), Height());
}

// Follows the order of the entries given to the constructor, as Save pairs the two lists by
// position.
std::vector<std::string> TFormEditTranslation::Translations() const
{
    std::vector<std::string> translations;
    for (const TEdit* edit : Edits)
        translations.push_back(edit->Text());
    return translations;
}

}  // namespace chanlang
