// The relabelling walk as a producer of text slots: which texts of which
// controls a run translates, and in which order.
//
//   slot access        how each kind of storage is read and written
//   TCollector         the slots of one walk; identity of what each reads
//   the rule table     one row per control class, tested in order
//   WalkControls       the depth-first walk over a windowed control
//   WalkMenus          the menus a form owns
//   CollectTextSlots   the entry: menus, controls, or a lone label
//   DescriptionPath    where a component sits in its description
#include "language/TextSlots.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <typeinfo>
#include <unordered_map>
#include <utility>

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

namespace language {

using namespace vcl;

std::string SlotKey(const TTextSlot& ASlot, std::string_view AText)
{
    std::string key = ShortString(AText);
    if (!ASlot.GridTitle || key.empty())
        return key;
    const std::string first = CutToChars(key, 1);
    return first + AnsiLowerCase(std::string_view(key).substr(first.size()));
}

namespace {

std::string Indexed(std::string_view AName, int AIndex)
{
    return std::string(AName) + '[' + std::to_string(AIndex) + ']';
}

// The name of AComponent within what its description nests it in.
// AIndexInParent: its place among its parent's controls when the caller
// knows it (-1: it is looked for).
std::string PathSegment(const TComponent& AComponent, int AIndexInParent = -1)
{
    if (!AComponent.Name().empty())
        return AComponent.Name();
    if (AIndexInParent >= 0)
        return Indexed("Controls", AIndexInParent);
    if (const auto* control = dynamic_cast<const TControl*>(&AComponent); control && control->Parent()) {
        const TWinControl& parent = *control->Parent();
        for (int i = 0, n = parent.ControlCount(); i < n; ++i)
            if (parent.Controls(i) == control)
                return Indexed("Controls", i);
    }
    if (const auto* item = dynamic_cast<const TMenuItem*>(&AComponent); item && item->Parent())
        return Indexed("Items", item->MenuIndex());
    return AComponent.ClassName();
}

// ---------------------------------------------------------------------------
// How slots read and write their texts, one table per kind of storage

// What a text reads as once written AText, for the storages that keep a
// short string of what they are given.
std::string ShortAfter(const TTextSlot&, const std::string& AText) { return ShortString(AText); }

template <class T>
T& ObjectOf(const TTextSlot& ASlot)
{
    return static_cast<T&>(*ASlot.Component);
}

// A caption or a hint of an object of class T.
template <class T>
constexpr TSlotAccess kCaptionAccess = {
    [](const TTextSlot& ASlot) { return ObjectOf<T>(ASlot).Caption(); },
    [](const TTextSlot& ASlot, const std::string& AText) { ObjectOf<T>(ASlot).SetCaption(AText); },
    ShortAfter,
    [](const TTextSlot& ASlot) { return &ObjectOf<T>(ASlot).Caption(); },
};

template <class T>
constexpr TSlotAccess kHintAccess = {
    [](const TTextSlot& ASlot) { return ObjectOf<T>(ASlot).Hint(); },
    [](const TTextSlot& ASlot, const std::string& AText) { ObjectOf<T>(ASlot).SetHint(AText); },
    ShortAfter,
    [](const TTextSlot& ASlot) { return &ObjectOf<T>(ASlot).Hint(); },
};

// Entry Entry of List, in place through the list's indexed write.
constexpr TSlotAccess kListAccess = {
    [](const TTextSlot& ASlot) { return ASlot.List->Get(ASlot.Entry); },
    [](const TTextSlot& ASlot, const std::string& AText) { ASlot.List->Put(ASlot.Entry, AText); },
    ShortAfter,
    nullptr,
};

// The navigator gives its hints to its buttons by position: an entry is
// written by handing the navigator a copy of its list with that entry
// replaced, and an empty entry is never looked up, so its button keeps
// its default hint. An entry that already holds the text is left as it
// is: handing over the same list again would change nothing but cost
// a copy of it and a round of the buttons' hints.
constexpr TSlotAccess kNavigatorHintAccess = {
    [](const TTextSlot& ASlot) { return ObjectOf<TDBNavigator>(ASlot).Hints()->Get(ASlot.Entry); },
    [](const TTextSlot& ASlot, const std::string& AText) {
        auto& navigator = ObjectOf<TDBNavigator>(ASlot);
        if (navigator.Hints()->Get(ASlot.Entry) == AText)
            return;
        TStringList hints;
        hints.Assign(*navigator.Hints());
        hints.Put(ASlot.Entry, AText);
        navigator.SetHints(&hints);
    },
    ShortAfter,
    nullptr,
};

// A field's display label, which reads as the field's name while empty.
constexpr TSlotAccess kDisplayLabelAccess = {
    [](const TTextSlot& ASlot) { return ObjectOf<TField>(ASlot).DisplayLabel(); },
    [](const TTextSlot& ASlot, const std::string& AText) { ObjectOf<TField>(ASlot).SetDisplayLabel(AText); },
    [](const TTextSlot& ASlot, const std::string& AText) {
        std::string label = ShortString(AText);
        return label.empty() ? ObjectOf<TField>(ASlot).FieldName() : label;
    },
    nullptr,
};

// ---------------------------------------------------------------------------
// The walk

struct TRule;

// A component a form owns that holds menu items: a main menu, a popup
// menu or a menu item, by these bits.
enum : std::uint8_t { kMainMenu = 1, kMenuItem = 2, kPopupMenu = 4 };
using TOwnedMenu = std::pair<TComponent*, std::uint8_t>;

// The slots of one walk. The walk reaches each control and menu item
// once; a field's display label is reached once per grid that shows it,
// so its storage is remembered, and a slot reading what an earlier one
// writes says so.
class TCollector {
public:
    // AComponents: about how many components the walk will meet, so that
    // its list is made once. A control gives its caption and hint; a radio
    // group's button also the group's item it shows: three slots a
    // component. Only long lists (a header's sections, a grid's columns)
    // go beyond, and the pages of a reserve the walk leaves untouched are
    // never touched. AWithPaths: whether slots get their Path.
    // AInto: the list the slots go to, emptied first.
    // AOnSlot: told of each slot once it is complete.
    TCollector(TControlTypeOptions AOptions, std::size_t AComponents, bool AWithPaths, std::vector<TTextSlot>& AInto,
               const std::function<void(std::size_t)>& AOnSlot)
        : FOptions(AOptions), FSlots(AInto), FOnSlot(AOnSlot), FWithPaths(AWithPaths)
    {
        FSlots.clear();
        FSlots.reserve(3 * AComponents);
    }

    bool Accepts(TControlTypeOption AOption) const { return FOptions.Contains(AOption); }

    // Adds the slot of AProperty (a std::string or a literal, written into
    // the slot once) of AComponent, read and written through AAccess; an
    // entry of a list also names the list (AList, when AAccess reads one)
    // and its place (AEntry).
    template <class Name>
    void Add(TComponent& AComponent, Name&& AProperty, const TSlotAccess& AAccess, TStrings* AList = nullptr,
             int AEntry = -1, bool ALookUpEmpty = false, bool AGridTitle = false, int AReadsResultOf = -1)
    {
        // Made in place, its property too: a large form's walk moves no
        // slot and copies no name.
        TTextSlot& slot = FSlots.emplace_back(AComponent, std::forward<Name>(AProperty), AAccess);
        if (FWithPaths)
            slot.Path = PathOf(AComponent) + '.' + slot.Property;
        slot.LookUpEmpty = ALookUpEmpty;
        slot.GridTitle = AGridTitle;
        slot.ReadsResultOf = AReadsResultOf;
        slot.List = AList;
        slot.Entry = AEntry;
        // Only a grid title's storage may come again.
        if (AGridTitle) {
            const int index = int(FSlots.size()) - 1;
            const auto [written, isNew] = FWritten.try_emplace({&AComponent, slot.Property}, index);
            if (!isNew) {
                slot.ReadsResultOf = written->second;
                written->second = index;
            }
        }
        if (FOnSlot)
            FOnSlot(FSlots.size() - 1);
    }

    template <class T>
    void Caption(T& AObject, int AReadsResultOf = -1)
    {
        Add(AObject, "Caption", kCaptionAccess<T>, nullptr, -1, false, false, AReadsResultOf);
    }

    template <class T>
    void Hint(T& AObject)
    {
        Add(AObject, "Hint", kHintAccess<T>);
    }

    template <class T>
    void CaptionAndHint(T& AObject)
    {
        Caption(AObject);
        Hint(AObject);
    }

    // Each entry in place through the list's indexed write; the number and
    // order of the entries never change. The count is taken once.
    void List(TComponent& AOwner, std::string_view AName, TStrings& AList)
    {
        for (int i = 0, n = AList.Count(); i < n; ++i)
            Add(AOwner, Indexed(AName, i), kListAccess, &AList, i);
    }

    void Label(TLabel& ALabel) { Add(ALabel, "Caption", kCaptionAccess<TLabel>, nullptr, -1, /*ALookUpEmpty=*/true); }

    // A radio group's items, remembered so that its buttons, visited next
    // as its children, say that their captions are the items' outcome.
    void GroupItems(TCustomRadioGroup& AGroup)
    {
        const int first = int(FSlots.size());
        List(AGroup, "Items", *AGroup.Items());
        FGroupItems.emplace_back(&AGroup, first);
    }

    // The navigator's hints by position (kNavigatorHintAccess).
    void NavigatorHints(TDBNavigator& ANavigator)
    {
        for (int i = 0, n = ANavigator.Hints()->Count(); i < n; ++i)
            Add(ANavigator, Indexed("Hints", i), kNavigatorHintAccess, nullptr, i);
    }

    // Each field the grid shows, in column order: its display label under
    // the grid's title key.
    void GridTitles(TDBGrid& AGrid)
    {
        for (int i = 0, n = AGrid.ColumnCount(); i < n; ++i)
            Add(*AGrid.ColumnField(i), "DisplayLabel", kDisplayLabelAccess, nullptr, -1, false, /*AGridTitle=*/true);
    }

    // The caption of a radio group's button i is that group's Items[i]
    // outcome when this walk has a slot for it.
    int GroupItemSlot(TControl& AControl) const
    {
        auto* button = dynamic_cast<TGroupButton*>(&AControl);
        if (!button)
            return -1;
        auto* group = dynamic_cast<TCustomRadioGroup*>(button->Parent());
        if (!group)
            return -1;
        // The walk reaches a group's buttons right after the group: it is
        // the last one listed, or close to it.
        const auto found = std::find_if(FGroupItems.rbegin(), FGroupItems.rend(),
                                        [group](const auto& AEntry) { return AEntry.first == group; });
        if (found == FGroupItems.rend())
            return -1;
        for (int i = 0, n = group->ButtonCount(); i < n; ++i)
            if (group->Buttons(i) == button)
                return i < group->Items()->Count() ? found->second + i : -1;
        return -1;
    }

    void Control(TControl& AControl);
    void Controls(TWinControl& AControl);
    // The items of the menus a form owns, as SurveyOwned lists them.
    void Menus(const std::vector<TOwnedMenu>& AMenus);

private:
    // What the walk asks of a control's class: the rule that applies, and
    // whether it is windowed or a label. The class tests run once per
    // C++ class, on its first control: its objects all answer them alike.
    // The class is told by its type_info, which costs no call; a class
    // known by two (one per library) is merely tested twice.
    struct TClassFacts {
        const TRule* Rule = nullptr;
        bool Windowed = false;
        bool Label = false;
    };
    const TClassFacts& FactsOf(TControl& AControl)
    {
        // Neighbours are often of one class (a column of labels).
        const std::type_info* classInfo = &typeid(AControl);
        return classInfo == FLastClass ? *FLastFacts : FactsOfNew(AControl, classInfo);
    }
    // FactsOf a class other than the last one asked for.
    const TClassFacts& FactsOfNew(TControl& AControl, const std::type_info* AClass);

    // DescriptionPath(AComponent), each component's worked out once per
    // walk, an unnamed control's place taken from the walk.
    const std::string& PathOf(const TComponent& AComponent)
    {
        if (const auto known = FPaths.find(&AComponent); known != FPaths.end())
            return known->second;
        const auto index = FChildIndex.find(&AComponent);
        std::string path = PathSegment(AComponent, index == FChildIndex.end() ? -1 : index->second);
        if (!dynamic_cast<const TCustomForm*>(&AComponent)) {
            const TComponent* parent = AComponent.HasParent() ? AComponent.GetParentComponent() : nullptr;
            if (!parent)
                parent = AComponent.Owner();
            if (parent)
                path = PathOf(*parent) + '.' + path;
        }
        return FPaths.emplace(&AComponent, std::move(path)).first->second;
    }

    TControlTypeOptions FOptions;
    std::vector<TTextSlot>& FSlots;
    const std::function<void(std::size_t)>& FOnSlot;
    // A slot's storage: the component and the property.
    struct TStorageHash {
        std::size_t operator()(const std::pair<const TComponent*, std::string>& AKey) const
        {
            return std::hash<const TComponent*>()(AKey.first) * 31 + std::hash<std::string>()(AKey.second);
        }
    };
    std::unordered_map<std::pair<const TComponent*, std::string>, int, TStorageHash> FWritten;  // -> its last slot
    std::vector<std::pair<const TCustomRadioGroup*, int>> FGroupItems;  // group, its Items[0] slot; in walk order
    std::unordered_map<const std::type_info*, TClassFacts> FFacts;
    const std::type_info* FLastClass = nullptr;  // the class FactsOf answered last, and its facts
    const TClassFacts* FLastFacts = nullptr;
    bool FWithPaths;
    std::unordered_map<const TComponent*, std::string> FPaths;
    std::unordered_map<const TComponent*, int> FChildIndex;  // unnamed controls: their place in their parent
};

// One rule per control class, tested in this order. No listed class
// derives from another, so at most one rule applies to a control.
struct TRule {
    bool (*Matches)(TControl&);
    bool Optional;  // false: applies whatever Options holds
    TControlTypeOption Option;
    void (*Apply)(TCollector&, TControl&);
};

template <class T>
bool Is(TControl& AControl)
{
    return dynamic_cast<T*>(&AControl) != nullptr;
}

template <class T>
void CaptionAndHint(TCollector& ACollector, TControl& AControl)
{
    ACollector.CaptionAndHint(static_cast<T&>(AControl));
}

void RadioButtonRule(TCollector& ACollector, TControl& AControl)
{
    auto& button = static_cast<TRadioButton&>(AControl);
    ACollector.Caption(button, ACollector.GroupItemSlot(button));
    ACollector.Hint(button);
}

template <class T>
void CaptionHintAndItems(TCollector& ACollector, TControl& AControl)
{
    auto& group = static_cast<T&>(AControl);
    ACollector.CaptionAndHint(group);
    ACollector.GroupItems(group);
}

void NavigatorRule(TCollector& ACollector, TControl& AControl)
{
    auto& navigator = static_cast<TDBNavigator&>(AControl);
    ACollector.Hint(navigator);
    ACollector.NavigatorHints(navigator);
}

void HeaderRule(TCollector& ACollector, TControl& AControl)
{
    auto& header = static_cast<THeader&>(AControl);
    ACollector.Hint(header);
    ACollector.List(header, "Sections", *header.Sections());
}

void TabSetRule(TCollector& ACollector, TControl& AControl)
{
    auto& tabSet = static_cast<TTabSet&>(AControl);
    ACollector.Hint(tabSet);
    ACollector.List(tabSet, "Tabs", *tabSet.Tabs());
}

void GridRule(TCollector& ACollector, TControl& AControl) { ACollector.GridTitles(static_cast<TDBGrid&>(AControl)); }

void NotebookRule(TCollector& ACollector, TControl& AControl)
{
    auto& notebook = static_cast<TTabbedNotebook&>(AControl);
    ACollector.Hint(notebook);
    ACollector.List(notebook, "Pages", *notebook.Pages());
}

const TRule kRules[] = {
    {Is<TForm>, false, acceptTLabel, CaptionAndHint<TForm>},
    {Is<TPanel>, true, acceptTPanel, CaptionAndHint<TPanel>},
    {Is<TButton>, true, acceptTButton, CaptionAndHint<TButton>},
    {Is<TRadioButton>, true, acceptTRadioButton, RadioButtonRule},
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

const TCollector::TClassFacts& TCollector::FactsOfNew(TControl& AControl, const std::type_info* AClass)
{
    const auto [facts, isNew] = FFacts.try_emplace(AClass);
    FLastClass = AClass;
    FLastFacts = &facts->second;
    if (isNew) {
        for (const TRule& rule : kRules)
            if (rule.Matches(AControl)) {
                facts->second.Rule = &rule;
                break;
            }
        facts->second.Windowed = dynamic_cast<TWinControl*>(&AControl) != nullptr;
        facts->second.Label = dynamic_cast<TLabel*>(&AControl) != nullptr;
    }
    return facts->second;
}

void TCollector::Control(TControl& AControl)
{
    const TRule* rule = FactsOf(AControl).Rule;
    if (rule && (!rule->Optional || Accepts(rule->Option)))
        rule->Apply(*this, AControl);
}

// Depth-first, pre-order: a container's own texts before its children's,
// a child's whole subtree before the next child; labels by the label rule.
// The child count is taken once.
void TCollector::Controls(TWinControl& AControl)
{
    Control(AControl);
    const int count = AControl.ControlCount();
    for (int i = 0; i < count; ++i) {
        TControl* child = AControl.Controls(i);
        if (FWithPaths && child->Name().empty())
            FChildIndex.emplace(child, i);
        const TClassFacts& facts = FactsOf(*child);
        if (facts.Windowed)
            Controls(static_cast<TWinControl&>(*child));
        else if (facts.Label && Accepts(acceptTLabel))
            Label(static_cast<TLabel&>(*child));
    }
}

// Menu items are owned by the form: each item below the top level is
// reached once, through its parent item; the top level through its menu.
void TCollector::Menus(const std::vector<TOwnedMenu>& AMenus)
{
    const auto items = [this](TMenuItem& AParent) {
        for (int i = 0, n = AParent.Count(); i < n; ++i)
            CaptionAndHint(*AParent.Items(i));
    };
    for (const auto& [component, kind] : AMenus) {
        if ((kind & kMainMenu) && Accepts(acceptTMainMenu))
            items(*static_cast<TMainMenu*>(component)->Items());
        if ((kind & kMenuItem) && Accepts(acceptTMainMenu))
            items(*static_cast<TMenuItem*>(component));
        if ((kind & kPopupMenu) && Accepts(acceptTPopupMenu))
            items(*static_cast<TPopupMenu*>(component)->Items());
    }
}

// AOwner and every component below it in ownership: a form owns its
// controls, a radio group its buttons.
std::size_t OwnedTree(const TComponent& AOwner)
{
    std::size_t count = 1;
    for (int i = 0, n = AOwner.ComponentCount(); i < n; ++i)
        count += OwnedTree(*AOwner.Components(i));
    return count;
}

// One pass over what ARoot owns, so that a large form's components are
// visited once before the walk, not once a question: how many components
// lie below ARoot in ownership, and, AMenus, which of those a form owns
// are menus or menu items, in order, with their kind.
std::size_t SurveyOwned(const TComponent& ARoot, std::vector<TOwnedMenu>* AMenus)
{
    // The class tests run once per class, as for controls (FactsOf), and
    // neighbours are often of one class.
    std::unordered_map<const std::type_info*, std::uint8_t> kinds;
    const std::type_info* lastClass = nullptr;
    std::uint8_t lastKind = 0;
    std::size_t count = 1;
    for (int i = 0, n = ARoot.ComponentCount(); i < n; ++i) {
        TComponent* component = ARoot.Components(i);
        count += OwnedTree(*component);
        if (!AMenus)
            continue;
        if (const std::type_info* classInfo = &typeid(*component); classInfo != lastClass) {
            const auto [kind, isNew] = kinds.try_emplace(classInfo);
            if (isNew)
                kind->second = static_cast<std::uint8_t>((dynamic_cast<TMainMenu*>(component) ? kMainMenu : 0) |
                                                         (dynamic_cast<TMenuItem*>(component) ? kMenuItem : 0) |
                                                         (dynamic_cast<TPopupMenu*>(component) ? kPopupMenu : 0));
            lastClass = classInfo;
            lastKind = kind->second;
        }
        if (lastKind)
            AMenus->emplace_back(component, lastKind);
    }
    return count;
}

}  // namespace

void CollectTextSlots(TComponent* ARoot, TControlTypeOptions AOptions, bool AWithPaths,
                      std::vector<TTextSlot>& AInto, const std::function<void(std::size_t)>& AOnSlot)
{
    auto* form = dynamic_cast<TForm*>(ARoot);
    std::vector<TOwnedMenu> menus;
    TCollector collector(AOptions, ARoot ? SurveyOwned(*ARoot, form ? &menus : nullptr) : 0, AWithPaths, AInto,
                         AOnSlot);
    if (form)
        collector.Menus(menus);
    if (auto* windowed = dynamic_cast<TWinControl*>(ARoot))
        collector.Controls(*windowed);
    if (auto* label = dynamic_cast<TLabel*>(ARoot); label && collector.Accepts(acceptTLabel))
        collector.Label(*label);
}

std::vector<TTextSlot> CollectTextSlots(TComponent* ARoot, TControlTypeOptions AOptions, bool AWithPaths)
{
    std::vector<TTextSlot> slots;
    CollectTextSlots(ARoot, AOptions, AWithPaths, slots);
    return slots;
}

std::string SlotPath(const TTextSlot& ASlot)
{
    return ASlot.Path.empty() ? DescriptionPath(*ASlot.Component) + '.' + ASlot.Property : ASlot.Path;
}

std::string DescriptionPath(const TComponent& AComponent)
{
    std::vector<std::string> segments;
    const TComponent* component = &AComponent;
    // A description's top is a form, or whatever has no parent and no
    // owner; what a description nests an object in is its parent
    // component, else its owner.
    while (component) {
        segments.push_back(PathSegment(*component));
        if (dynamic_cast<const TCustomForm*>(component))
            break;
        const TComponent* parent = component->HasParent() ? component->GetParentComponent() : nullptr;
        component = parent ? parent : component->Owner();
    }
    std::string path;
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
        if (!path.empty())
            path += '.';
        path += *segment;
    }
    return path;
}

}  // namespace language
