/*
 * Answers questions about classes from their type tables, keeps components linked to their owners,
 * and reports changes of string lists and collections. Lookups climb from a class through Parent,
 * so the nearest declaration wins. An owned component can be known in three places: its owner's
 * list, the owner's name index and the owner's field of that name; inserting, removing and
 * renaming must keep these in step, in a fixed order. Lists and collections send changes through
 * Changed, which reports at once or, between BeginUpdate and EndUpdate, leaves one report for the
 * outermost end. The registry at the end maps names to classes, ignoring case.
 */
#include "vcl/core/Classes.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace vcl {

// ---------------------------------------------------------------------------
// Type information

bool SameText(std::string_view a, std::string_view b)
{
    // With both ends given, std::equal is false for texts of different length, so a prefix does
    // not match. Only A-Z are folded, byte by byte and without a locale; NameHash and TLessText
    // must fold the same way, or lookups would disagree with this.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

const char* TEnumInfo::NameOf(std::int64_t AValue) const
{
    // If two names share a value, the one listed first is returned.
    for (const TIdent& ident : Idents)
        if (ident.Value == AValue)
            return ident.Name;
    return nullptr;
}

std::optional<std::int64_t> TEnumInfo::ValueOf(std::string_view AName) const
{
    for (const TIdent& ident : Idents)
        if (SameText(ident.Name, AName))
            return ident.Value;
    return std::nullopt;
}

bool TClassInfo::InheritsFrom(const TClassInfo& AClass) const
{
    // Classes are compared by address, which relies on one TClassInfo object per class. The walk
    // starts at this class, so a class inherits from itself.
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == &AClass)
            return true;
    return false;
}

const TMemberInfo* TClassInfo::Find(TMemberKind AKind, std::string_view AName) const
{
    // The most derived class is searched first, so a redeclared member hides its ancestor's. Only
    // Members is searched; FindDeclaration also sees the Public part.
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TMemberInfo& member : c->Members)
            if (member.Member == AKind && SameText(member.Name, AName))
                return &member;
    return nullptr;
}

const TMemberInfo* TClassInfo::FindProperty(std::string_view AName) const { return Find(TMemberKind::Property, AName); }
const TMemberInfo* TClassInfo::FindMethod(std::string_view AName) const { return Find(TMemberKind::Method, AName); }
const TMemberInfo* TClassInfo::FindField(std::string_view AName) const { return Find(TMemberKind::Field, AName); }

std::vector<const TMemberInfo*> TClassInfo::Properties() const
{
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = this; c; c = c->Parent)
        chain.push_back(c);
    // A class that declares a property of an ancestor's name redeclares it
    // (another default, not stored): it keeps the ancestor's place.
    std::vector<const TMemberInfo*> result;
    // The chain runs from derived to root and is walked backwards, so ancestors' properties come
    // first. With Name, Tag, Left, Top from TComponent, a descendant that redeclares Left replaces
    // the pointer at index 2, and its new properties follow from index 4.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        for (const TMemberInfo& member : (*c)->Members) {
            if (member.Member != TMemberKind::Property)
                continue;
            auto same = std::find_if(result.begin(), result.end(),
                                     [&](const TMemberInfo* m) { return SameText(m->Name, member.Name); });
            if (same != result.end())
                *same = &member;
            else
                result.push_back(&member);
        }
    }
    return result;
}

const TMemberInfo* TClassInfo::FindDeclaration(std::string_view AName) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (std::span<const TMemberInfo> part : {c->Members, c->Public})
            for (const TMemberInfo& member : part)
                if (member.Member == TMemberKind::Property && SameText(member.Name, AName))
                    return &member;
    return nullptr;
}

namespace detail {

std::pair<std::span<const TMemberInfo>, std::span<const TMemberInfo>> SplitMembers(
    std::span<const TMemberInfo> AMembers)
{
    // The Public entry is only a divider and lands in neither half: for {A, B, Public, C}, at is 2
    // and the result is {A, B} and {C}. Without a divider the second half is empty.
    const auto marker = std::find_if(AMembers.begin(), AMembers.end(),
                                     [](const TMemberInfo& m) { return m.Member == TMemberKind::Public; });
    if (marker == AMembers.end())
        return {AMembers, {}};
    const auto at = static_cast<std::size_t>(marker - AMembers.begin());
    return {AMembers.first(at), AMembers.subspan(at + 1)};
}

TMemberInfo Publish(const TClassInfo& AClass, const char* AName)
{
    const TMemberInfo* declaration = AClass.FindDeclaration(AName);
    if (!declaration)
        throw std::logic_error(std::string("VCL_PUBLISH(") + AName + "): neither " + AClass.Name +
                               " nor an ancestor declares it");
    // Returned by value, so the caller can change its copy without touching the ancestor's entry.
    return *declaration;
}

TMemberInfo Publish(const TClassInfo& AClass, const char* AName, std::int64_t ADefault)
{
    TMemberInfo member = Publish(AClass, AName);
    member.HasDefault = true;
    member.Default = ADefault;
    return member;
}

}  // namespace detail

const TClassInfo& TObject::StaticClass()
{
    // Built on the first call, so it can be used while other statics are still being initialized,
    // and its address stays the same, which InheritsFrom depends on.
    static const TClassInfo info{"TObject", nullptr, nullptr, {}};
    return info;
}

// ---------------------------------------------------------------------------
// TPersistent

VCL_BEGIN_CLASS(TPersistent)
VCL_END_CLASS()

void TPersistent::Assign(const TPersistent& ASource) { ASource.AssignTo(*this); }

// The end of the assignment fallback: a target that does not know the source calls
// TPersistent::Assign, which asks the source here. A source class that does not override this ends
// in the error.
void TPersistent::AssignTo(TPersistent& ADest) const
{
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + ADest.ClassName());
}

// ---------------------------------------------------------------------------
// TComponent

VCL_BEGIN_CLASS(TComponent)
    TMemberInfo{.Member = TMemberKind::Property, .Name = "Name", .Kind = TTypeKind::String,
                .Get = VCL_DETAIL_GET(Name), .Set = VCL_DETAIL_SET(Name, std::string), .Storable = false},
    VCL_PROP_INT_D(Tag, 0)
    TMemberInfo{.Member = TMemberKind::Property, .Name = "Left", .Kind = TTypeKind::Integer,
                .Get = VCL_DETAIL_ORD_GET(DesignLeft), .Set = VCL_DETAIL_ORD_SET(DesignLeft), .HasDefault = true,
                .Min = detail::OrdinalMin<int>(), .Max = detail::OrdinalMax<int>()},
    TMemberInfo{.Member = TMemberKind::Property, .Name = "Top", .Kind = TTypeKind::Integer,
                .Get = VCL_DETAIL_ORD_GET(DesignTop), .Set = VCL_DETAIL_ORD_SET(DesignTop), .HasDefault = true,
                .Min = detail::OrdinalMin<int>(), .Max = detail::OrdinalMax<int>()},
VCL_END_CLASS()

TComponent::TComponent(TComponent* AOwner)
{
    // The name is still empty here, so no name check, index entry or field link takes place. The
    // owner's Notification sees a component whose derived constructors have not run yet.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Set first, so that code reached through the notifications below can see it with
    // Destroying().
    FState |= csDestroying;
    // Everyone who holds a reference to this component hears of its end.
    while (!FFreeNotifies.empty()) {
        // The last entry is read afresh on each pass because Notification may change the list. It
        // is popped before the call below, so when RemoveFreeNotification on the other side calls
        // back here it finds nothing and stops.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->RemoveFreeNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    // Derived destructors have already run, so virtual calls on this object, such as Notification
    // from RemoveComponent, reach TComponent's own versions. A class that must react while its
    // components go has to destroy them in its own destructor.
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& AName)
{
    // An exact comparison, so a change of case alone, Button1 to button1, goes on. The search
    // below then finds this component itself, which is why other != this is tested.
    if (AName == FName)
        return;
    if (!AName.empty() && !IsValidIdent(AName))
        throw EComponentError("'" + AName + "' is not a valid component name");
    if (FOwner && !AName.empty()) {
        TComponent* other = FOwner->FindComponent(AName);
        if (other && other != this)
            throw EComponentError("A component named " + AName + " already exists");
    }
    // SetReference and IndexName both work from FName, so the field and the index entry must be
    // released under the old name before it changes, and linked again after.
    SetReference(false);
    if (FOwner)
        FOwner->IndexName(this, false);
    FName = AName;
    if (FOwner)
        FOwner->IndexName(this, true);
    SetReference(true);
}

namespace {

// The hash of AName with A-Z taken as a-z, the way component names
// compare (FNV-1a).
std::size_t NameHash(std::string_view AName)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : AName) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    // The table picks a slot from the low bits only, so the high bits are mixed into them.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

void TComponent::IndexName(TComponent* AComponent, bool AAdd)
{
    // Components without a name are never in the index, and any number of them can share an owner.
    if (AComponent->FName.empty())
        return;
    const std::size_t hash = NameHash(AComponent->FName);
    if (AAdd) {
        // Grows before the table would be more than half full: with 16 slots the eighth name still
        // fits (2 * 8 = 16), the ninth (18 > 16) doubles it to 32. An empty table starts at 16.
        // The free slots that remain are what ends every probe loop.
        if (2 * (FNameCount + 1) > FNames.size()) {
            std::vector<TNameEntry> old = std::exchange(FNames, std::vector<TNameEntry>(std::max<std::size_t>(
                                                                    16, FNames.size() * 2)));
            const std::size_t mask = FNames.size() - 1;
            // Slots depend on the table's size, so each entry is placed anew; the stored hash
            // saves reading the names again.
            for (const TNameEntry& entry : old) {
                if (!entry.Component)
                    continue;
                std::size_t slot = entry.Hash & mask;
                while (FNames[slot].Component)
                    slot = (slot + 1) & mask;
                FNames[slot] = entry;
            }
        }
        const std::size_t mask = FNames.size() - 1;
        std::size_t slot = hash & mask;
        while (FNames[slot].Component)
            slot = (slot + 1) & mask;
        FNames[slot] = {hash, AComponent};
        ++FNameCount;
        return;
    }
    if (FNames.empty())
        return;
    const std::size_t mask = FNames.size() - 1;
    std::size_t slot = hash & mask;
    // Matched by pointer, not by name, so only this component's own entry can be removed.
    while (FNames[slot].Component && FNames[slot].Component != AComponent)
        slot = (slot + 1) & mask;
    if (!FNames[slot].Component)
        return;
    // Backward shift: each entry after the gap that may stand in it moves
    // up, so that no probe meets a hole before its entry.
    for (std::size_t next = (slot + 1) & mask; FNames[next].Component; next = (next + 1) & mask) {
        const std::size_t home = FNames[next].Hash & mask;
        // Compares how far the entry stands from its home slot with how far it stands from the
        // gap; it may move only if the gap is not before its home. With 16 slots and a gap at 15,
        // an entry at 0 with home 15 has distances 1 and 1 and moves; one with home 0 has 0 and 1
        // and stays. The mask makes the distances right across the table's end.
        if (((next - home) & mask) >= ((next - slot) & mask)) {
            FNames[slot] = FNames[next];
            slot = next;
        }
    }
    FNames[slot] = {};
    // The last name gives the table's memory back. The size is then 0, which IndexName and
    // FindComponent test before they compute size - 1 as a mask.
    if (--FNameCount == 0)
        std::vector<TNameEntry>().swap(FNames);
}

void TComponent::SetReference(bool AEnable)
{
    // Both the owner and the name are needed to find the field, so callers set FOwner and FName
    // before linking and clear or change them only after unlinking.
    if (!FOwner || FName.empty())
        return;
    const TMemberInfo* field = FOwner->ClassType().FindField(FName);
    // An owner's class need not declare a field for a component; it is then simply not linked.
    if (!field)
        return;
    if (!field->SetField(*FOwner, AEnable ? this : nullptr))
        throw EComponentError("Field " + FName + " of " + FOwner->ClassName() + " cannot hold a " + ClassName() +
                              "; it needs a " + field->Class().Name);
}

TComponent* TComponent::Components(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FComponents[static_cast<std::size_t>(AIndex)];
}

TComponent* TComponent::FindComponent(std::string_view AName) const
{
    if (AName.empty())
        return nullptr;
    // Without a table there is no slot to read, and the mask below would wrap to the largest
    // size_t.
    if (FNames.empty())
        return nullptr;
    const std::size_t hash = NameHash(AName);
    const std::size_t mask = FNames.size() - 1;
    // An empty slot proves that the name is absent, because removal closes its gaps. Different
    // names can share a hash, so SameText has the last word.
    for (std::size_t slot = hash & mask; FNames[slot].Component; slot = (slot + 1) & mask)
        if (FNames[slot].Hash == hash && SameText(FNames[slot].Component->FName, AName))
            return FNames[slot].Component;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner == this)
        return;
    // Checked before the component leaves its old owner, so a refused
    // insertion leaves it where it was.
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
        throw EComponentError("A component named " + AComponent->FName + " already exists");
    // A component that came to own one of its own owners would close a ring, and walks up the
    // owner chain, like this one, would never end.
    for (const TComponent* owner = this; owner; owner = owner->FOwner)
        if (owner == AComponent)
            throw EComponentError("A component cannot own itself or its owners");
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    IndexName(AComponent, true);
    // FOwner must be set before SetReference, which does nothing without an owner. Notification
    // comes last, so handlers see the component fully linked.
    AComponent->FOwner = this;
    AComponent->SetReference(true);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    // Components leave mostly from the end (DestroyComponents), so search
    // from there.
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
    if (it == FComponents.rend())
        return;
    // Sent first, while the component still has its owner, its place in the list and its name in
    // the index. SetReference follows because it needs FOwner, which is cleared at the end.
    Notification(AComponent, TOperation::opRemove);
    AComponent->SetReference(false);
    // The base of a reverse iterator points one past its element, so the step by std::next is
    // needed to erase the element that was found.
    FComponents.erase(std::next(it).base());
    IndexName(AComponent, false);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    // The list is read afresh on each pass, since a destructor or Notification may remove further
    // components.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        // Taken out before it is deleted, so FOwner is null in its destructor and it does not call
        // back into this owner.
        RemoveComponent(last);
        delete last;
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Links are mutual (each list holds the other), so the shorter list
    // tells: a menu named by thousands of controls is linked in constant
    // time per control.
    const auto contains = [](const std::vector<TComponent*>& AList, const TComponent* AItem) {
        return std::find(AList.begin(), AList.end(), AItem) != AList.end();
    };
    const bool linked = FFreeNotifies.size() <= AComponent->FFreeNotifies.size()
                            ? contains(FFreeNotifies, AComponent)
                            : contains(AComponent->FFreeNotifies, this);
    if (linked)
        return;
    // The link is stored on both sides, so whichever component is destroyed first tells the other
    // and no pointer to it stays behind.
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
}

// Clears both sides by mutual calls. The entry is erased before the call to the other side, so the
// call that comes back finds nothing and the recursion ends.
void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    auto it = std::find(FFreeNotifies.rbegin(), FFreeNotifies.rend(), AComponent);
    if (it != FFreeNotifies.rend()) {
        FFreeNotifies.erase(std::next(it).base());
        AComponent->RemoveFreeNotification(this);
    }
}

void TComponent::SetLoading(bool ALoading)
{
    // Sets and clears both flags together, whereas Loaded clears csLoading alone and leaves
    // csReading set.
    if (ALoading)
        FState |= csLoading | csReading;
    else
        FState &= std::uint8_t(~(csLoading | csReading));
}

// An override has to call this version, or Loading() stays true until SetLoading(false).
void TComponent::Loaded() { FState &= std::uint8_t(~csLoading); }

void TComponent::SetParentComponent(TComponent* AParent)
{
    throw EReadError("A " + ClassName() + " cannot be placed inside a " + (AParent ? AParent->ClassName() : "nothing"));
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    // A root stores the components it owns that no other object holds.
    if (ARoot == this)
        for (TComponent* component : FComponents)
            if (!component->HasParent())
                AProc(component);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::SetChildOrder(TComponent*, int) {}

// ---------------------------------------------------------------------------
// TStrings

VCL_BEGIN_CLASS(TStrings)
    TMemberInfo{.Member = TMemberKind::Property, .Name = "Strings", .Kind = TTypeKind::StringList,
                .Get = VCL_DETAIL_GET(StringsList), .Set = VCL_DETAIL_SET(StringsList, std::vector<std::string>)},
VCL_END_CLASS()

void TStrings::Put(int AIndex, const std::string& AText)
{
    // Fetched before Delete, which drops the object along with its entry. The update bracket turns
    // the changes that follow into a single OnChange.
    TObject* object = GetObject(AIndex);
    BeginUpdate();
    Delete(AIndex);
    Insert(AIndex, AText);
    PutObject(AIndex, object);
    EndUpdate();
}

void TStrings::Clear()
{
    BeginUpdate();
    while (Count() > 0)
        Delete(Count() - 1);
    EndUpdate();
}

TObject* TStrings::GetObject(int AIndex) const
{
    // This base keeps no objects: a valid index yields null, and PutObject checks the index and
    // discards what it is given.
    CheckIndex(AIndex, Count());
    return nullptr;
}

void TStrings::PutObject(int AIndex, TObject*) { CheckIndex(AIndex, Count()); }

int TStrings::Add(const std::string& AText)
{
    const int index = Count();
    Insert(index, AText);
    return index;
}

int TStrings::AddObject(const std::string& AText, TObject* AObject)
{
    BeginUpdate();
    const int index = Add(AText);
    PutObject(index, AObject);
    EndUpdate();
    return index;
}

int TStrings::IndexOf(std::string_view AText) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (Get(i) == AText)
            return i;
    return -1;
}

std::string TStrings::Text() const
{
    std::string result;
    // {"a", "b"} becomes "a\nb\n". An entry that itself contains a line break comes back from
    // SetText as several entries.
    for (int i = 0, n = Count(); i < n; ++i)
        result += Get(i) + '\n';
    return result;
}

void TStrings::SetText(std::string_view AText)
{
    std::vector<std::string> entries;
    while (!AText.empty()) {
        // A line feed, a carriage return or the pair of both ends an entry: "a\r\n\nb" gives "a",
        // "" and "b". A break at the very end adds no empty entry, so "a\n" gives just "a" and the
        // result of Text reads back with the same count.
        const std::size_t end = AText.find_first_of("\r\n");
        entries.emplace_back(AText.substr(0, end));
        if (end == std::string_view::npos)
            break;
        AText.remove_prefix(end + (AText.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    SetStrings(entries);
}

std::vector<std::string> TStrings::ToVector() const
{
    std::vector<std::string> result;
    const int n = Count();
    result.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        result.push_back(Get(i));
    return result;
}

void TStrings::SetStrings(const std::vector<std::string>& AEntries)
{
    BeginUpdate();
    Clear();
    for (const std::string& entry : AEntries)
        Add(entry);
    EndUpdate();
}

void TStrings::Assign(const TPersistent& ASource)
{
    if (const auto* source = dynamic_cast<const TStrings*>(&ASource)) {
        // Clear would otherwise empty the source before it was copied.
        if (source == this)
            return;
        BeginUpdate();
        Clear();
        // Only the pointers to the objects are copied, so afterwards both lists refer to the same
        // objects.
        for (int i = 0, n = source->Count(); i < n; ++i)
            AddObject(source->Get(i), source->GetObject(i));
        EndUpdate();
        return;
    }
    TPersistent::Assign(ASource);
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate()
{
    // Pairs may nest, and only the outermost end reports. The flag is cleared before the call, so
    // a change made by the handler counts as a new one.
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (OnChange)
            OnChange();
    }
}

void TStrings::Changed()
{
    if (FUpdateCount > 0)
        FChangedInUpdate = true;
    else if (OnChange)
        OnChange();
}

// ALimit itself is out of range: pass Count() to reach an existing entry and Count() + 1 for a
// place to insert.
void TStrings::CheckIndex(int AIndex, int ALimit) const
{
    if (AIndex < 0 || AIndex >= ALimit)
        throw EStringListError("List index out of bounds (" + std::to_string(AIndex) + ")");
}

// ---------------------------------------------------------------------------
// TStringList

VCL_BEGIN_CLASS(TStringList)
VCL_END_CLASS()

TStringList::TStringList(std::initializer_list<std::string> AEntries)
{
    // Filled directly without Changed, since no OnChange can be set yet; the texts still pass
    // through ShortString, as in Put and Insert.
    for (const std::string& entry : AEntries)
        FItems.push_back({ShortString(entry), nullptr});
}

std::string TStringList::Get(int AIndex) const
{
    CheckIndex(AIndex, Count());
    return FItems[static_cast<std::size_t>(AIndex)].Text;
}

void TStringList::Put(int AIndex, const std::string& AText)
{
    CheckIndex(AIndex, Count());
    // Replaces the text in place, so the entry keeps its object without the detour that
    // TStrings::Put takes.
    FItems[static_cast<std::size_t>(AIndex)].Text = ShortString(AText);
    Changed();
}

void TStringList::Insert(int AIndex, const std::string& AText)
{
    // An index equal to Count() appends: with three entries, 0 to 3 are accepted.
    CheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, TItem{ShortString(AText), nullptr});
    Changed();
}

void TStringList::Delete(int AIndex)
{
    CheckIndex(AIndex, Count());
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list changes nothing, so OnChange is not called.
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

TObject* TStringList::GetObject(int AIndex) const
{
    CheckIndex(AIndex, Count());
    return FItems[static_cast<std::size_t>(AIndex)].Object;
}

void TStringList::PutObject(int AIndex, TObject* AObject)
{
    CheckIndex(AIndex, Count());
    FItems[static_cast<std::size_t>(AIndex)].Object = AObject;
    Changed();
}

// ---------------------------------------------------------------------------
// TCollectionItem

VCL_BEGIN_CLASS(TCollectionItem)
VCL_END_CLASS()

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

// Deleting an item is also how it leaves its collection; the loops in TCollection that delete
// FItems.back() end only because this shortens the list.
TCollectionItem::~TCollectionItem()
{
    if (FCollection)
        FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* ACollection)
{
    if (ACollection == FCollection)
        return;
    // RemoveItem sets FCollection to null, which is the whole result when ACollection is null. An
    // item that moves to another collection gets a new ID there from InsertItem.
    if (FCollection)
        FCollection->RemoveItem(this);
    if (ACollection)
        ACollection->InsertItem(this, ACollection->FItems.size());
}

int TCollectionItem::Index() const
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int AIndex)
{
    const int current = Index();
    // An item outside any collection has index -1 and is left alone, even when AIndex is out of
    // range.
    if (current < 0 || current == AIndex)
        return;
    auto& items = FCollection->FItems;
    if (AIndex < 0 || AIndex >= static_cast<int>(items.size()))
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    // AIndex is the final position, counted with the item already taken out: moving A to 2 in {A,
    // B, C, D} leaves {B, C, D} and then gives {B, C, A, D}.
    items.erase(items.begin() + current);
    items.insert(items.begin() + AIndex, this);
    FCollection->Changed();
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::Changed(bool AAllItems)
{
    if (FCollection)
        FCollection->Changed(AAllItems ? nullptr : this);
}

namespace {

// Copies the published properties of ASource to ADest, which is of
// ASource's class or an ancestor of it.
void CopyProperties(TObject& ADest, const TObject& ASource)
{
    // The target's properties are walked, so whatever a descendant source adds is ignored, and
    // each getter used is one that the source has too.
    for (const TMemberInfo* member : ADest.ClassType().Properties()) {
        if (member->Kind == TTypeKind::Class) {
            if (!member->Object)
                continue;
            TPersistent* dest = member->Object(ADest);
            // Object takes a non-const instance; the cast serves only to reach the sub-object,
            // which is then passed to Assign as const.
            TPersistent* source = member->Object(const_cast<TObject&>(ASource));
            if (dest && source && dest != source)
                dest->Assign(*source);
            continue;
        }
        // Properties that cannot be written, or that are marked as not stored, keep the target's
        // value.
        if (member->Get && member->Set && member->Storable)
            member->Set(ADest, member->Get(ASource));
    }
}

}  // namespace

void TCollectionItem::Assign(const TPersistent& ASource)
{
    if (&ASource == this)
        return;
    // The source may be of a descendant class but not of an ancestor, which could lack some of the
    // properties. Anything else goes to the source's AssignTo.
    if (ASource.InheritsFrom(ClassType())) {
        CopyProperties(*this, ASource);
        return;
    }
    TPersistent::Assign(ASource);
}

// ---------------------------------------------------------------------------
// TCollection

VCL_BEGIN_CLASS(TCollection)
VCL_END_CLASS()

TCollection::TCollection(const TClassInfo& AItemClass, TItemFactory ACreateItem, TPersistent* AOwner)
    : FItemClass(AItemClass), FCreateItem(ACreateItem), FOwner(AOwner)
{
}

TCollection::~TCollection()
{
    ++FUpdateCount;  // no Update while the owner may be going too
    // Each delete shortens FItems through the item's destructor.
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FItems[static_cast<std::size_t>(AIndex)];
}

TCollectionItem* TCollection::Add()
{
    // Update runs once the item's own constructor is done.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        // The item enters FItems through its base constructor, not here. If a derived constructor
        // throws, the base destructor takes the item out again.
        item = FCreateItem(this);
    } catch (...) {
        // Keeps the count balanced; otherwise Changed would only ever mark updates as due.
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

TCollectionItem* TCollection::Insert(int AIndex)
{
    // Checked before Add, so a bad index leaves the collection as it was. AIndex may equal
    // Count(), which appends.
    if (AIndex < 0 || AIndex > Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    // The outer pair joins the changes from Add and SetIndex into one Update.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        item->SetIndex(AIndex);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

// Items raises the error for a bad index before anything is deleted, and the item's destructor
// takes it out of the list.
void TCollection::Delete(int AIndex) { delete Items(AIndex); }

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    BeginUpdate();
    while (!FItems.empty())
        delete FItems.back();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int AID) const
{
    for (TCollectionItem* item : FItems)
        if (item->FID == AID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate()
{
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        // Which items changed is not recorded during the bracket, so the deferred call always
        // reports the whole collection.
        Update(nullptr);
    }
}

void TCollection::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TCollection*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        // New items come from this collection's own factory and copy the published properties;
        // their IDs are new, not the source's.
        for (TCollectionItem* item : source->FItems)
            Add()->Assign(*item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed(TCollectionItem* AItem)
{
    if (FUpdateCount > 0)
        FChangedInUpdate = true;
    else
        Update(AItem);
}

void TCollection::InsertItem(TCollectionItem* AItem, std::size_t AIndex)
{
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(AIndex), AItem);
    AItem->FCollection = this;
    // The counter only grows, and Clear does not reset it, so an ID is not given out again: after
    // items 0, 1 and 2, deleting 1 and adding another gives 3.
    AItem->FID = FNextID++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* AItem)
{
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    // Cleared before Changed, so Update sees the item gone from both sides.
    AItem->FCollection = nullptr;
    Changed();
}

// ---------------------------------------------------------------------------
// Class registry

namespace {

// Orders names with A-Z taken as a-z, so names that differ only in case are one key.
// is_transparent lets find take a string_view without building a std::string.
struct TLessText {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
            return lower(x) < lower(y);
        });
    }
};

std::map<std::string, const TClassInfo*, TLessText>& Registry()
{
    // Created on first use, so classes can also be registered while other statics are being
    // initialized.
    static std::map<std::string, const TClassInfo*, TLessText> registry;
    return registry;
}

}  // namespace

void RegisterClass(const TClassInfo& AClass)
{
    // emplace leaves an existing entry untouched, so the address tells a repeated registration
    // from a second class of that name. Only the pointer is kept, so AClass must outlive the
    // registry's use.
    auto [it, inserted] = Registry().emplace(AClass.Name, &AClass);
    if (!inserted && it->second != &AClass)
        throw EFilerError(std::string("A class named ") + AClass.Name + " already exists");
}

void RegisterClasses(std::initializer_list<const TClassInfo*> AClasses)
{
    for (const TClassInfo* c : AClasses)
        RegisterClass(*c);
}

const TClassInfo* GetClass(std::string_view AName)
{
    auto it = Registry().find(AName);
    return it == Registry().end() ? nullptr : it->second;
}

const TClassInfo& FindClass(std::string_view AName)
{
    if (const TClassInfo* c = GetClass(AName))
        return *c;
    throw EClassNotFound("Class " + std::string(AName) + " not found");
}

void RegisterClassesUnit()
{
    RegisterClasses({&TPersistent::StaticClass(), &TComponent::StaticClass(), &TStringList::StaticClass()});
}

}  // namespace vcl
