// TextSlots: the texts a translation run relabels, as data.
//
//   TTextSlot         one text of one object: where it is, how it is read,
//                     looked up and written
//   CollectTextSlots  the relabelling walk: the slots of one run over a
//                     root, in the order the run applies them
//   SlotKey           the key a slot's text is looked up as
//   DescriptionPath   a component's path as its form description nests it
//
// The walk is the one place that knows which texts of which controls are
// relabelled. The translation run, the harvest of a form's texts, the
// status and export of a table against forms, the checks of translations
// and the translator's mode all consume its slots.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/Language.h"

namespace language {

struct TTextSlot;

// How the slots of one kind of storage (a control's caption, a list's
// entry, a field's display label, ...) read and write their text: one
// table per kind, made by the walk and shared by all its slots, so that a
// slot carries no callable of its own.
struct TSlotAccess {
    std::string (*Get)(const TTextSlot&);
    void (*Set)(const TTextSlot&, const std::string&);
    std::string (*ReadAfter)(const TTextSlot&, const std::string&);
    // nullptr where the storage is no string the slot can point into.
    const std::string* (*View)(const TTextSlot&);
};

struct TTextSlot {
    TTextSlot() = default;
    // The slot of AProperty of AComponent, read and written through
    // AAccess.
    template <class Name>
    TTextSlot(vcl::TComponent& AComponent, Name&& AProperty, const TSlotAccess& AAccess)
        : Component(&AComponent), Property(std::forward<Name>(AProperty)), Access(&AAccess)
    {
    }

    // The component whose property holds the text: the control, the menu
    // item, or the field whose display label a grid shows.
    vcl::TComponent* Component = nullptr;
    // The property relative to Component: "Caption", "Hint", "DisplayLabel",
    // or an entry of a list: "Items[2]", "Sections[0]", "Tabs[1]",
    // "Hints[3]", "Pages[0]". A notebook's Pages[i] is stored in a
    // description as the Caption of its page i; a radio group button's
    // Caption is not stored at all (its text is the group's Items[i]).
    std::string Property;
    // DescriptionPath(Component) + "." + Property:
    // "Form1.Panel1.Button1.Caption", "Form1.RadioGroup1.Items[2]".
    std::string Path;
    // A label's caption is looked up also when it is empty.
    bool LookUpEmpty = false;
    // A grid's column title: looked up as its first character followed by
    // the rest in lower case ("NAME" as "Name"); never written back so.
    bool GridTitle = false;
    // -1, or the index of an earlier slot of the same walk whose outcome
    // becomes this slot's text before it is read: a radio group button's
    // caption after the group's Items[i] slot, the display label of a field
    // that a second grid shows. A consumer that reads every text before
    // it writes any (a batched lookup) predicts this slot's text from that
    // slot's result (ReadAfter).
    int ReadsResultOf = -1;
    // Where the text is, as the walk found it: how it is read and written,
    // and for an entry of a list (a navigator's hints too) its place.
    const TSlotAccess* Access = nullptr;
    vcl::TStrings* List = nullptr;
    int Entry = -1;

    // The text as it stands now.
    std::string Get() const { return Access->Get(*this); }
    // Writes a translation into the property.
    void Set(const std::string& AText) const { Access->Set(*this, AText); }
    // The text Get answers once the slot has been written AText, worked
    // out without writing (a short string; a field's empty display label
    // reads as its field name).
    std::string ReadAfter(const std::string& AText) const { return Access->ReadAfter(*this, AText); }
    // The same text as Get without a copy, for a property held as a
    // string: valid until the property changes. nullptr: only Get reads it.
    const std::string* View() const { return Access->View ? Access->View(*this) : nullptr; }
};

// The key AText is looked up as in ASlot: the text itself, or for a grid
// title its normalised form. Short-string length.
std::string SlotKey(const TTextSlot& ASlot, std::string_view AText);

// Whether a run looks AKey up for ASlot: every non-empty key, and the
// empty key of a label caption.
inline bool IsLookedUp(const TTextSlot& ASlot, std::string_view AKey) { return ASlot.LookUpEmpty || !AKey.empty(); }

// The slots of one run over ARoot by the rules of AOptions, in the order
// the run reads and writes them: a form's menus (in the order of the
// form's components), then the form and its controls depth first,
// containers before their children, each child's subtree before the next
// child; a lone label's caption. Each list's entry count is taken now. A
// root that is no form, windowed control or label gives no slot.
// The slots point into ARoot's objects and are valid while the objects
// and their lists keep their shape. AWithPaths false: Path stays empty
// (SlotPath tells it when needed), which spares a run that asks for no
// path the cost of making them.
std::vector<TTextSlot> CollectTextSlots(vcl::TComponent* ARoot, TControlTypeOptions AOptions, bool AWithPaths = true);
// The same slots into AInto, which is emptied first and keeps its room:
// a caller that walks a large form again and again reuses one list.
// AOnSlot, when given, is called with each slot's index as soon as the
// slot is complete, while the walk goes on: a caller that reads every text
// reads it while the control is at hand.
void CollectTextSlots(vcl::TComponent* ARoot, TControlTypeOptions AOptions, bool AWithPaths,
                      std::vector<TTextSlot>& AInto, const std::function<void(std::size_t)>& AOnSlot = {});

// ASlot's Path, also when it was collected without.
std::string SlotPath(const TTextSlot& ASlot);

// AComponent's path as its form description nests it, from the top of the
// description: "Form1", "Form1.Panel2.Label1", "Form1.MainMenu1.Help1",
// "Form1.Table1.Table1NAME". An unnamed control is "Controls[i]" of its
// parent, an unnamed menu item "Items[i]" of its parent item.
std::string DescriptionPath(const vcl::TComponent& AComponent);

}  // namespace language
