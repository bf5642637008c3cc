// The relabelling rules: which texts of which controls a run translates,
// and in which order.
//
//   TranslateText      one text: skip it when empty, look it up, replace it
//                      only when found
//   the rule table     one row per control class, tested in order
//   TranslateControls  the depth-first walk over a windowed control
//   TranslateMenus     the menus a form owns
//   TranslateComponent the entry: menus, controls, or a lone label
#include <iterator>

#include "language/Translation_p.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/controls/Tabs.h"
#include "vcl/db/Db.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"

namespace language::detail {

using namespace vcl;

namespace {

// The run's view of one dialog: its options are read afresh by each test.
class TRelabeller {
public:
    explicit TRelabeller(const TLanguageDialog& ADialog) : FDialog(ADialog) {}

    bool Accepts(TControlTypeOption AOption) const { return FDialog.Options().Contains(AOption); }

    // One text property: AGet reads it, ASet writes a found translation.
    // Empty texts are skipped unless ALookUpEmpty (label captions).
    template <class Get, class Set>
    void TranslateText(Get AGet, Set ASet, bool ALookUpEmpty = false)
    {
        TRunState& state = RunState();
        state.LookupKey = ShortString(AGet());
        if (state.LookupKey.empty() && !ALookUpEmpty)
            return;
        std::string translation;
        if (LookUp(translation))
            ASet(translation);
    }

    template <class T>
    void TranslateCaptionAndHint(T& AObject)
    {
        TranslateText([&] { return AObject.Caption(); }, [&](const std::string& s) { AObject.SetCaption(s); });
        TranslateHint(AObject);
    }

    template <class T>
    void TranslateHint(T& AObject)
    {
        TranslateText([&] { return AObject.Hint(); }, [&](const std::string& s) { AObject.SetHint(s); });
    }

    // Each entry in place through the list's indexed write; the number and
    // order of the entries never change.
    void TranslateList(TStrings& AList)
    {
        const int count = AList.Count();
        for (int i = 0; i < count; ++i)
            TranslateText([&] { return AList.Get(i); }, [&](const std::string& s) { AList.Put(i, s); });
    }

    void TranslateLabel(TLabel& ALabel)
    {
        TranslateText([&] { return ALabel.Caption(); }, [&](const std::string& s) { ALabel.SetCaption(s); },
                      /*ALookUpEmpty=*/true);
    }

    // The navigator's hints are rebuilt into a new list and handed over
    // whole; an empty entry stays empty, so its button keeps its default.
    void TranslateNavigatorHints(TDBNavigator& ANavigator)
    {
        TStringList hints;
        TStrings& old = *ANavigator.Hints();
        const int count = old.Count();
        TRunState& state = RunState();
        for (int i = 0; i < count; ++i) {
            state.LookupKey = ShortString(old.Get(i));
            std::string translation;
            if (state.LookupKey.empty())
                hints.Add({});
            else if (LookUp(translation))
                hints.Add(translation);
            else
                hints.Add(state.LookupKey);
        }
        ANavigator.SetHints(&hints);
    }

    // A column title is looked up as its first character followed by the
    // rest in lower case ("NAME" as "Name"); the normalised form is never
    // written back.
    void TranslateGrid(TDBGrid& AGrid)
    {
        const int count = AGrid.ColumnCount();
        TRunState& state = RunState();
        for (int i = 0; i < count; ++i) {
            TField* field = AGrid.ColumnField(i);
            state.LookupKey = ShortString(field->DisplayLabel());
            if (state.LookupKey.empty())
                continue;
            const std::string first = CutToChars(state.LookupKey, 1);
            state.LookupKey = first + AnsiLowerCase(std::string_view(state.LookupKey).substr(first.size()));
            std::string translation;
            if (LookUp(translation))
                field->SetDisplayLabel(translation);
        }
    }

    void TranslateControl(TControl& AControl);
    void TranslateControls(TWinControl& AControl);
    void TranslateMenus(TCustomForm& AForm);

private:
    const TLanguageDialog& FDialog;
};

// One rule per control class, tested in this order. No listed class
// derives from another, so at most one rule applies to a control.
struct TRule {
    bool (*Matches)(TControl&);
    bool Optional;  // false: applies whatever Options holds
    TControlTypeOption Option;
    void (*Apply)(TRelabeller&, TControl&);
};

template <class T>
bool Is(TControl& AControl)
{
    return dynamic_cast<T*>(&AControl) != nullptr;
}

template <class T>
void CaptionAndHint(TRelabeller& ARelabeller, TControl& AControl)
{
    ARelabeller.TranslateCaptionAndHint(static_cast<T&>(AControl));
}

template <class T>
void CaptionHintAndItems(TRelabeller& ARelabeller, TControl& AControl)
{
    auto& group = static_cast<T&>(AControl);
    ARelabeller.TranslateCaptionAndHint(group);
    ARelabeller.TranslateList(*group.Items());
}

void NavigatorRule(TRelabeller& ARelabeller, TControl& AControl)
{
    auto& navigator = static_cast<TDBNavigator&>(AControl);
    ARelabeller.TranslateHint(navigator);
    ARelabeller.TranslateNavigatorHints(navigator);
}

void HeaderRule(TRelabeller& ARelabeller, TControl& AControl)
{
    auto& header = static_cast<THeader&>(AControl);
    ARelabeller.TranslateHint(header);
    ARelabeller.TranslateList(*header.Sections());
}

void TabSetRule(TRelabeller& ARelabeller, TControl& AControl)
{
    auto& tabSet = static_cast<TTabSet&>(AControl);
    ARelabeller.TranslateHint(tabSet);
    ARelabeller.TranslateList(*tabSet.Tabs());
}

void GridRule(TRelabeller& ARelabeller, TControl& AControl)
{
    ARelabeller.TranslateGrid(static_cast<TDBGrid&>(AControl));
}

void NotebookRule(TRelabeller& ARelabeller, TControl& AControl)
{
    auto& notebook = static_cast<TTabbedNotebook&>(AControl);
    ARelabeller.TranslateHint(notebook);
    ARelabeller.TranslateList(*notebook.Pages());
}

const TRule kRules[] = {
    {Is<TForm>, false, acceptTLabel, CaptionAndHint<TForm>},
    {Is<TPanel>, true, acceptTPanel, CaptionAndHint<TPanel>},
    {Is<TButton>, true, acceptTButton, CaptionAndHint<TButton>},
    {Is<TRadioButton>, true, acceptTRadioButton, CaptionAndHint<TRadioButton>},
    {Is<TCheckBox>, true, acceptTCheckBox, CaptionAndHint<TCheckBox>},
    {Is<TDBCheckBox>, true, acceptTDBCheckBox, CaptionAndHint<TDBCheckBox>},
    {Is<TDBNavigator>, true, acceptTDBNavigator, NavigatorRule},
    {Is<THeader>, true, acceptTHeader, HeaderRule},
    {Is<TRadioGroup>, true, acceptTRadioGroup, CaptionHintAndItems<TRadioGroup>},
    {Is<TDBRadioGroup>, true, acceptTDBRadioGroup, CaptionHintAndItems<TDBRadioGroup>},
    {Is<TGroupBox>, true, acceptTGroupBox, CaptionAndHint<TGroupBox>},
    {Is<TTabSet>, true, acceptTTabSet, TabSetRule},
    {Is<TDBGrid>, true, acceptTDBGrid, GridRule},
    {Is<TTabbedNotebook>, true, acceptTTabbedNotebook, NotebookRule},
};
static_assert(std::size(kRules) == 14);

void TRelabeller::TranslateControl(TControl& AControl)
{
    for (const TRule& rule : kRules) {
        if (!rule.Matches(AControl))
            continue;
        if (!rule.Optional || Accepts(rule.Option))
            rule.Apply(*this, AControl);
        return;
    }
}

// Depth-first, pre-order: a container's own texts before its children's,
// a child's whole subtree before the next child; labels by the label rule.
void TRelabeller::TranslateControls(TWinControl& AControl)
{
    TranslateControl(AControl);
    const int count = AControl.ControlCount();
    for (int i = 0; i < count; ++i) {
        TControl* child = AControl.Controls(i);
        if (auto* windowed = dynamic_cast<TWinControl*>(child))
            TranslateControls(*windowed);
        else if (auto* label = dynamic_cast<TLabel*>(child); label && Accepts(acceptTLabel))
            TranslateLabel(*label);
    }
}

// Menu items are owned by the form: each item below the top level is
// reached once, through its parent item; the top level through its menu.
void TRelabeller::TranslateMenus(TCustomForm& AForm)
{
    const auto translateItems = [this](TMenuItem& AParent) {
        for (int i = 0, n = AParent.Count(); i < n; ++i)
            TranslateCaptionAndHint(*AParent.Items(i));
    };
    const int count = AForm.ComponentCount();
    for (int i = 0; i < count; ++i) {
        TComponent* component = AForm.Components(i);
        if (auto* mainMenu = dynamic_cast<TMainMenu*>(component); mainMenu && Accepts(acceptTMainMenu))
            translateItems(*mainMenu->Items());
        if (auto* item = dynamic_cast<TMenuItem*>(component); item && Accepts(acceptTMainMenu))
            translateItems(*item);
        if (auto* popupMenu = dynamic_cast<TPopupMenu*>(component); popupMenu && Accepts(acceptTPopupMenu))
            translateItems(*popupMenu->Items());
    }
}

}  // namespace

void TranslateComponent(const TLanguageDialog& ADialog, TComponent* ARoot)
{
    TRelabeller relabeller(ADialog);
    if (auto* form = dynamic_cast<TForm*>(ARoot))
        relabeller.TranslateMenus(*form);
    if (auto* windowed = dynamic_cast<TWinControl*>(ARoot))
        relabeller.TranslateControls(*windowed);
    if (auto* label = dynamic_cast<TLabel*>(ARoot); label && relabeller.Accepts(acceptTLabel))
        relabeller.TranslateLabel(*label);
}

}  // namespace language::detail
