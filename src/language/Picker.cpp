// The language picker: TFormLanguage and the picker step of a run.
//
//   TFormLanguage     the form, read from its compiled-in description
//   shares            how much of the component each column translates
//   the picker's own  texts relabelled into the current language
//   layout            one row per language, sized to what it shows
//   PickLanguage      the picker step
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "language/FormLanguage.h"
#include "language/Language_p.h"
#include "language/TextSlots.h"
#include "language/Translation_p.h"
#include "vcl/controls/TextFit.h"
#include "vcl/db/DbTables.h"
#include "vcl/locale/Locale.h"

namespace vcl::resources {
extern const std::string_view FormLanguageDfm;
}

namespace language {

using namespace vcl;

VCL_BEGIN_CLASS(TFormLanguage)
    VCL_FIELD(Panel1)
    VCL_FIELD(BitBtn1)
    VCL_FIELD(BitBtn2)
    VCL_FIELD(Panel2)
    VCL_FIELD(Panel3)
    VCL_FIELD(Panel4)
    VCL_FIELD(Panel5)
    VCL_FIELD(Panel6)
    VCL_FIELD(ScrollBoxLanguages)
    VCL_FIELD(Panel7)
    VCL_FIELD(Panel8)
    VCL_FIELD(Panel9)
    VCL_FIELD(Panel10)
VCL_END_CLASS()
VCL_REGISTER(TFormLanguage);

TFormLanguage::TFormLanguage(TComponent* AOwner) : TForm(AOwner) { InitForm(resources::FormLanguageDfm); }

void RegisterLanguageUnit()
{
    // The picker and the controls it creates, then the component itself,
    // so that form descriptions can name it.
    RegisterClasses({&TFormLanguage::StaticClass(), &TBitBtn::StaticClass(), &TRadioButton::StaticClass(),
                     &TLabel::StaticClass(), &TLanguageDialog::StaticClass()});
}

namespace detail {

namespace {

// ---------------------------------------------------------------------------
// Shares

// Per column of the open table, the percentage (rounded down) of
// AComponent's texts that the column holds a non-empty text for, in the
// row of the text's current language; nothing when AComponent has no
// texts. A text a list shows again (a radio group's button) counts once.
std::optional<std::vector<int>> TranslatedShares(const TLanguageDialog& ADialog, TComponent* AComponent,
                                                 int AColumnCount)
{
    TTable& table = *RunState().TranslationTable;
    std::vector<int> translated(static_cast<std::size_t>(AColumnCount), 0);
    std::vector<std::string> keys;
    for (const TTextSlot& slot : CollectTextSlots(AComponent, ADialog.Options(), false)) {
        std::string key = SlotKey(slot, slot.Get());
        if (slot.ReadsResultOf < 0 && IsLookedUp(slot, key))
            keys.push_back(std::move(key));
    }
    const int total = static_cast<int>(keys.size());
    if (total > 0) {
        // One read transaction, ended before the picker waits for the
        // user; one statement per column, whatever the number of texts.
        const TTable::TReadBatch batch(table);
        for (int i = 0; i < AColumnCount; ++i)
            for (const std::optional<std::string>& text : table.LookUpTexts(table.IndexName(), keys, i))
                if (text && !text->empty())
                    ++translated[static_cast<std::size_t>(i)];
    }
    if (total == 0)
        return std::nullopt;
    for (int& count : translated)
        count = count * 100 / total;
    return translated;
}

// ---------------------------------------------------------------------------
// The picker's own texts

// Relabels the picker's caption and buttons into the column AColumn, where
// the table holds their texts in any language; leaves the others as they
// are. The lookups' other tables are closed again before this returns.
void RelabelPicker(TFormLanguage& AForm, int AColumn)
{
    TRunState& state = RunState();
    const std::int16_t target = state.TargetColumn;
    state.TargetColumn = static_cast<std::int16_t>(AColumn);
    struct TRestore {
        TRunState& State;
        std::int16_t Target;
        ~TRestore()
        {
            State.TargetColumn = Target;
            CloseFallbacks();
        }
    } restore{state, target};
    const auto relabel = [](const std::string& AText, auto ASet) {
        std::string translation;
        if (!AText.empty() && LookUpText(AText, translation) && !translation.empty())
            ASet(translation);
    };
    relabel(AForm.Caption(), [&](const std::string& AText) { AForm.SetCaption(AText); });
    for (TBitBtn* button : {AForm.BitBtn1, AForm.BitBtn2})
        relabel(button->Caption(), [&](const std::string& AText) { button->SetCaption(AText); });
}

// ---------------------------------------------------------------------------
// Layout

constexpr int kMargin = 10;  // around the rows, inside the scroll box
constexpr int kRowPitch = 30;
constexpr int kGap = 8;      // between a row's button, name and share

// The width AControl would need to show AText at AProperty whole, frame
// and margins included (more or less than it has); its width where the
// text has no fixed room.
int NeededWidth(const TControl& AControl, std::string_view AText, std::string_view AProperty = "Caption")
{
    const std::optional<TTextFit> fit = MeasureTextFit(AControl, AProperty, AText);
    return fit ? AControl.Width() + fit->Width - fit->Room : AControl.Width();
}

// Its width now, or more where AText would not fit.
int WidthFor(const TControl& AControl, std::string_view AText)
{
    return std::max(AControl.Width(), NeededWidth(AControl, AText));
}

int TextWidth(const TControl& AControl, std::string_view AText)
{
    // A pixel beside the advance, for the last glyph's overhang.
    return WidgetSet().TextWidth(*AControl.Font(), AText) + 1;
}

struct TRow {
    TRadioButton* Button = nullptr;
    TLabel* Name = nullptr;
    TLabel* Share = nullptr;
};

TLabel* NewLabel(TScrollBox& ABox, const std::string& AName, const std::string& ACaption)
{
    auto* label = new TLabel(&ABox);
    label->SetName(AName);
    label->SetParent(&ABox);
    label->SetAutoSize(false);
    label->SetCaption(ACaption);
    label->SetShowAccelChar(false);
    return label;
}

// One row per column: its radio button (the column's name as caption),
// the language's own name and the share of the component it translates.
std::vector<TRow> AddRows(TFormLanguage& AForm, const TStrings& AColumns,
                          const std::optional<std::vector<int>>& AShares)
{
    TScrollBox& box = *AForm.ScrollBoxLanguages;
    std::vector<TRow> rows;
    for (int i = 0, n = AColumns.Count(); i < n; ++i) {
        TRow row;
        row.Button = new TRadioButton(&box);
        row.Button->SetParent(&box);
        row.Button->SetBounds(kMargin, kMargin + kRowPitch * i, 80, 17);
        row.Button->SetCaption(AColumns.Get(i));
        const std::string suffix = std::to_string(i + 1);
        row.Name = NewLabel(box, "LanguageName" + suffix, LanguageName(AColumns.Get(i)));
        row.Share = NewLabel(box, "LanguageShare" + suffix,
                             AShares ? std::to_string((*AShares)[static_cast<std::size_t>(i)]) + "%" : std::string());
        row.Share->SetAlignment(taRightJustify);
        rows.push_back(row);
    }
    // The columns line up: each as wide as its widest entry.
    int buttonWidth = 0, nameWidth = 0, shareWidth = 0;
    for (const TRow& row : rows) {
        buttonWidth = std::max(buttonWidth, WidthFor(*row.Button, row.Button->Caption()));
        nameWidth = std::max(nameWidth, TextWidth(*row.Name, row.Name->Caption()));
        shareWidth = std::max(shareWidth, TextWidth(*row.Share, "100%"));
    }
    for (const TRow& row : rows) {
        const int top = row.Button->Top();
        const int height = row.Button->Height();
        row.Button->SetWidth(buttonWidth);
        const int nameLeft = row.Button->Left() + buttonWidth + kGap;
        row.Name->SetBounds(nameLeft, top, nameWidth, height);
        row.Share->SetBounds(nameLeft + nameWidth + kGap, top, shareWidth, height);
    }
    return rows;
}

// Widens the picker where a text would be cut: the rows (with a scroll
// bar beside them when they scroll), the buttons after their relabelling,
// the strip that names the component, the makers' line.
void FitPicker(TFormLanguage& AForm)
{
    TScrollBox& box = *AForm.ScrollBoxLanguages;
    const TPoint range = box.ScrollRange();
    const int scrollBar = range.Y > box.ClientHeight() ? WidgetSet().FrameWidth(TTextFrame::ScrollBar, *box.Font()) : 0;
    int extra = range.X + kMargin + scrollBar - box.ClientWidth();

    // The buttons grow alike and keep the gap between them and the
    // margins the description gives them.
    TBitBtn& accept = *AForm.BitBtn1;
    TBitBtn& cancel = *AForm.BitBtn2;
    const int gap = cancel.Left() - (accept.Left() + accept.Width());
    const int rightMargin = AForm.Panel1->Width() - (cancel.Left() + cancel.Width());
    const int buttonWidth = std::max(WidthFor(accept, accept.Caption()), WidthFor(cancel, cancel.Caption()));
    accept.SetWidth(buttonWidth);
    cancel.SetBounds(accept.Left() + buttonWidth + gap, cancel.Top(), buttonWidth, cancel.Height());
    extra = std::max(extra, cancel.Left() + cancel.Width() + rightMargin - AForm.Panel1->Width());

    // The strips' texts stand at their right edge: a few pixels stay free.
    constexpr int stripMargin = 3;
    for (TPanel* strip : {AForm.Panel2, AForm.Panel5})
        extra = std::max(extra, NeededWidth(*strip, strip->Caption()) + stripMargin - strip->Width());
    if (extra > 0)
        AForm.SetClientWidth(AForm.ClientWidth() + extra);
}

}  // namespace

bool PickLanguage(const TLanguageDialog& ADialog, TComponent* AComponent, const TStrings& AColumns,
                  const std::string& ACurrentLanguage, std::string& ALanguage)
{
    std::unique_ptr<TFormLanguage> form(new TFormLanguage(AComponent));
    form->Panel2->SetCaption(AComponent ? AComponent->ClassName() : std::string());

    const int current = AColumns.IndexOf(ACurrentLanguage);
    if (current >= 0)
        RelabelPicker(*form, current);
    const std::vector<TRow> rows = AddRows(*form, AColumns, TranslatedShares(ADialog, AComponent, AColumns.Count()));
    FitPicker(*form);
    for (const TRow& row : rows)
        if (row.Button->Caption() == ACurrentLanguage) {
            row.Button->SetChecked(true);
            form->ScrollBoxLanguages->ScrollInView(row.Button);
        }

    const bool accepted = form->ShowModal() == mrOk;
    if (accepted)
        for (const TRow& row : rows)
            if (row.Button->Checked())
                ALanguage = row.Button->Caption();
    return accepted;
}

}  // namespace detail

}  // namespace language
