// The form description builder: a parsed tree to live objects.
//
//   TCreatedList   the components a read created or read into, each watched
//                  for its end
//   TModules       the roots read so far, and the references to components
//                  of modules not yet loaded
//   TBuilder       creates objects, applies values, binds events, resolves
//                  references, calls Loaded; strict or tolerant; on error
//                  destroys what it made
//   ReadComponent, CreateComponent, FindModule, ReadFile
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "vcl/stream/Parser_p.h"
#include "vcl/stream/Stream.h"

namespace vcl {

namespace {

using stream::TItemNode;
using stream::TObjectKind;
using stream::TObjectNode;
using stream::TPosition;
using stream::TPropertyNode;
using stream::TValueKind;
using stream::TValueNode;

// ---------------------------------------------------------------------------
// TCreatedList

// Watches the components of a run of slots and empties a slot when its
// component goes. A watcher per run of kSlotsPerWatch keeps every
// notification list short (a component's holds one watcher, a watcher's
// at most that many components) without an object per component.
class TSlotWatch : public TComponent {
public:
    static constexpr std::size_t kSlotsPerWatch = 64;

    TSlotWatch(std::vector<TComponent*>& AItems, std::size_t AFirst)
        : TComponent(nullptr), FItems(AItems), FFirst(AFirst)
    {
    }
    // Leaves the components that are still there without telling them
    // anything.
    ~TSlotWatch() override
    {
        for (std::size_t slot = FFirst; slot < FEnd; ++slot)
            if (TComponent* component = FItems[slot])
                RemoveFreeNotification(component);
    }
    // Watches the component in ASlot, the slot after the last watched.
    void Watch(std::size_t ASlot)
    {
        FEnd = ASlot + 1;
        FreeNotification(FItems[ASlot]);
    }

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        if (AOperation != TOperation::opRemove)
            return;
        for (std::size_t slot = FFirst; slot < FEnd; ++slot)
            if (FItems[slot] == AComponent)
                FItems[slot] = nullptr;
    }

private:
    std::vector<TComponent*>& FItems;
    std::size_t FFirst;
    std::size_t FEnd = 0;
};

// The components one read created (or, inherited, read into), each in a
// slot of its own, in order. A component that goes away during the read
// (its owner replaced it) empties its slot, so the list never hands out a
// freed pointer, not even when a later component gets the same address.
class TCreatedList {
public:
    // Lists AComponent; returns its slot. AOwned: the read made it, and
    // destroys it when it fails.
    std::size_t Add(TComponent* AComponent, bool AOwned = true)
    {
        const std::size_t slot = FItems.size();
        FItems.push_back(AComponent);
        FOwned.push_back(AOwned);
        if (slot % TSlotWatch::kSlotsPerWatch == 0)
            FWatches.push_back(std::make_unique<TSlotWatch>(FItems, slot));
        FWatches.back()->Watch(slot);
        return slot;
    }
    // The component in ASlot, or nullptr when it is gone.
    TComponent* At(std::size_t ASlot) const { return FItems[ASlot]; }

    // Destroys every component the read made, the last created first.
    void DestroyAll()
    {
        for (std::size_t slot = FItems.size(); slot-- > 0;)
            if (FOwned[slot])
                delete FItems[slot];  // empties its slot and those of what it owns
        FWatches.clear();
        FItems.clear();
        FOwned.clear();
    }

private:
    std::vector<TComponent*> FItems;
    std::vector<bool> FOwned;
    std::vector<std::unique_ptr<TSlotWatch>> FWatches;
};

// ---------------------------------------------------------------------------
// Messages

std::string QuoteText(std::string_view AText)
{
    constexpr std::size_t kMax = 40;
    const std::string cut = CutToChars(AText, kMax);
    std::string result = "'";
    for (char c : cut) {
        if (c == '\'')
            result += '\'';
        result += c;
    }
    result += '\'';
    if (cut.size() < AText.size())
        result += "...";
    return result;
}

std::string FloatText(double AValue)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
    return std::string(buffer, result.ptr);
}

// A value as a message names it: 12, 'text', Ident, a set, a list.
std::string DescribeValue(const TValueNode& AValue)
{
    switch (AValue.Kind) {
    case TValueKind::Integer:
        return std::to_string(AValue.Integer);
    case TValueKind::Float:
        return "the number " + FloatText(AValue.Float);
    case TValueKind::String:
        return "the string " + QuoteText(AValue.Text);
    case TValueKind::Identifier:
        return "'" + AValue.Text + "'";
    case TValueKind::Set:
        return "a set";
    case TValueKind::List:
        return "a list";
    case TValueKind::Binary:
        return "binary data";
    case TValueKind::Collection:
        return "a collection";
    }
    return {};
}

// The identifiers of AEnum for a message, at most a dozen.
std::string IdentList(const TEnumInfo& AEnum)
{
    constexpr std::size_t kMax = 12;
    std::string result;
    std::size_t count = 0;
    for (const TIdent& ident : AEnum.Idents) {
        if (count == kMax) {
            result += ", ...";
            break;
        }
        if (count++ > 0)
            result += ", ";
        result += ident.Name;
    }
    return result;
}

std::string Expectation(const TMemberInfo& AMember)
{
    switch (AMember.Kind) {
    case TTypeKind::Integer:
        return AMember.Enum ? std::string("an integer or a ") + AMember.Enum->TypeName + " identifier" : "an integer";
    case TTypeKind::Boolean:
        return "True or False";
    case TTypeKind::Enumeration:
        return std::string("a ") + AMember.Enum->TypeName + " value (" + IdentList(*AMember.Enum) + ")";
    case TTypeKind::Set:
        return std::string("a set of ") + AMember.Enum->TypeName + " members [...]";
    case TTypeKind::String:
        return "a string";
    case TTypeKind::StringList:
        return "a list of strings ('a' 'b')";
    case TTypeKind::IntegerList:
        return "a list of integers (1 2)";
    case TTypeKind::Class:
        return "an object";
    case TTypeKind::Component:
        return "a component name";
    case TTypeKind::Method:
        return "a handler name";
    case TTypeKind::Float:
        return "a number";
    case TTypeKind::Binary:
        return "binary data {...}";
    case TTypeKind::ValueList:
        return "a list of integers and strings (1 'a')";
    }
    return {};
}

std::string JoinPath(const std::vector<std::string>& AParts)
{
    std::string result;
    for (const std::string& part : AParts) {
        if (!result.empty())
            result += '.';
        result += part;
    }
    return result;
}

std::vector<std::string> SplitDots(std::string_view AText)
{
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t dot = AText.find('.');
        parts.emplace_back(AText.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        AText.remove_prefix(dot + 1);
    }
}

// ---------------------------------------------------------------------------
// Property paths that outlive the tree: how to reach, from a component,
// the object that holds a property (through sub-objects and collection
// items) and the property itself.

struct TPathStep {
    std::vector<std::string> Names;  // Columns, or Title.Font...
    int Item = -1;                   // the collection's item, or -1 for the last step
};

// The object and member that APath names from AHolder, or {nullptr,
// nullptr} when something on the way is gone.
std::pair<TObject*, const TMemberInfo*> FollowPath(TObject& AHolder, const std::vector<TPathStep>& APath)
{
    TObject* target = &AHolder;
    for (const TPathStep& step : APath) {
        for (std::size_t i = 0; i < step.Names.size(); ++i) {
            const TMemberInfo* member = target->ClassType().FindProperty(step.Names[i]);
            if (!member)
                return {nullptr, nullptr};
            if (i + 1 == step.Names.size() && step.Item < 0)
                return {target, member};
            if (member->Kind != TTypeKind::Class || !member->Object)
                return {nullptr, nullptr};
            TPersistent* object = member->Object(*target);
            if (!object)
                return {nullptr, nullptr};
            target = object;
        }
        if (step.Item >= 0) {
            auto* collection = dynamic_cast<TCollection*>(target);
            if (!collection || step.Item >= collection->Count())
                return {nullptr, nullptr};
            target = collection->Items(step.Item);
        }
    }
    return {nullptr, nullptr};
}

// ---------------------------------------------------------------------------
// TModules

// The roots read so far, by name, and the references to components of
// modules that were not loaded when they were read. It watches both, so
// that a root or a holder that goes leaves it.
class TModules : public TComponent {
public:
    TModules() : TComponent(nullptr) {}

    // Lives as long as the program; never destroyed, so that no component
    // outliving static destruction can reach a dead registry.
    static TModules& Instance()
    {
        static TModules* modules = new TModules;
        return *modules;
    }

    TComponent* Find(std::string_view AName) const
    {
        for (TComponent* root : FRoots)
            if (SameText(root->Name(), AName))
                return root;
        return nullptr;
    }

    // AHolder's property APath names AComponent ("Table1" or "Sub.Table1")
    // of module AModule: set now when it is loaded, else when it is.
    void Refer(TComponent& AHolder, std::vector<TPathStep> APath, std::string AModule, std::string AComponent)
    {
        if (TComponent* root = Find(AModule)) {
            Apply(AHolder, APath, *root, AComponent);
            return;
        }
        FreeNotification(&AHolder);
        FPending.push_back({&AHolder, std::move(APath), std::move(AModule), std::move(AComponent)});
    }

    // ARoot has been read: references to it are set.
    void RootLoaded(TComponent& ARoot)
    {
        if (ARoot.Name().empty() || std::find(FRoots.begin(), FRoots.end(), &ARoot) != FRoots.end())
            return;
        FreeNotification(&ARoot);
        FRoots.push_back(&ARoot);
        std::vector<TPending> due;
        for (auto it = FPending.begin(); it != FPending.end();) {
            if (SameText(it->Module, ARoot.Name())) {
                due.push_back(std::move(*it));
                it = FPending.erase(it);
            } else {
                ++it;
            }
        }
        for (TPending& pending : due)
            if (pending.Holder)
                Apply(*pending.Holder, pending.Path, ARoot, pending.Component);
    }

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        if (AOperation != TOperation::opRemove)
            return;
        std::erase(FRoots, AComponent);
        std::erase_if(FPending, [&](const TPending& APending) { return APending.Holder == AComponent; });
    }

private:
    struct TPending {
        TComponent* Holder;
        std::vector<TPathStep> Path;
        std::string Module;
        std::string Component;
    };

    // Sets the property; a component that is not there or does not fit
    // leaves it empty, as does a holder that changed since.
    static void Apply(TComponent& AHolder, const std::vector<TPathStep>& APath, TComponent& ARoot,
                      const std::string& AComponent)
    {
        TComponent* found = &ARoot;
        for (const std::string& part : SplitDots(AComponent)) {
            found = found->FindComponent(part);
            if (!found)
                return;
        }
        const auto [target, member] = FollowPath(AHolder, APath);
        if (!target || member->Kind != TTypeKind::Component || !member->Set)
            return;
        if (member->Class && !found->InheritsFrom(member->Class()))
            return;
        try {
            member->Set(*target, TValue(found));
        } catch (const Exception&) {
            // refused by the setter: stays empty
        }
    }

    std::vector<TComponent*> FRoots;
    std::vector<TPending> FPending;
};

// ---------------------------------------------------------------------------
// TBuilder

class TBuilder {
public:
    TBuilder(TComponent& ARoot, const TReadOptions& AOptions, bool ACheckRootClass,
             const std::shared_ptr<const TFormSource>& ASource)
        : FRoot(ARoot), FOptions(AOptions), FCheckRootClass(ACheckRootClass), FSource(ASource),
          FFileName(ASource->FileName()), FTolerant(AOptions.Mode == TReadMode::Tolerant)
    {
    }

    // Reads the source's tree into the root; on error destroys what it
    // created.
    void Read();

private:
    // Where each listed component stands, by its slot in FCreatedList: its
    // object, and the slot of the object it was read in (kRootSlot: the
    // root), which give its path when a message needs it.
    struct TCreated {
        const TObjectNode* Node;
        std::size_t Parent;
    };
    // A component reference, set once the whole description is read.
    struct TFixup {
        std::size_t Holder;  // slot of the component whose property it is, or kRootSlot
        std::vector<TPathStep> Path;
        const TPropertyNode* Node;
        std::string ObjectPath;
    };
    static constexpr std::size_t kRootSlot = static_cast<std::size_t>(-1);

    void ReadRoot(const TObjectNode& ANode);
    void ReadBody(TComponent& AComponent, std::size_t ASlot, const TObjectNode& ANode);
    void ReadChild(TComponent& AParent, std::size_t AParentSlot, const TObjectNode& ANode);
    // The component an `inherited` object names, read into; false when
    // there is none (tolerant: it is made as a new one then).
    bool ReadInherited(TComponent& AParent, std::size_t AParentSlot, const TObjectNode& ANode);
    // Tolerant: an object that cannot be made as written. Kept; when it
    // holds others, a stand-in container is made for them.
    void ReadUnknown(TComponent& AParent, std::size_t AParentSlot, const TObjectNode& ANode, const EReadError& AWhy);
    // Sets the name (tolerant: a name that cannot be set is left off).
    void SetName(TComponent& AComponent, std::size_t ASlot, const TObjectNode& ANode);
    // Places AComponent in AParent (a component stored directly in the root
    // that has no parent of its own, a table or a menu, needs no placing).
    void Place(TComponent& AParent, std::size_t AParentSlot, TComponent& AComponent, std::size_t ASlot,
               const TObjectNode& ANode);
    // Lists AComponent, read from ANode in the object of AParentSlot
    // (FCreatedList and FCreated share their slots).
    std::size_t List(TComponent& AComponent, const TObjectNode& ANode, std::size_t AParentSlot, bool AOwned = true)
    {
        FCreated.push_back({&ANode, AParentSlot});
        return FCreatedList.Add(&AComponent, AOwned);
    }
    // The object path of the component in ASlot, as PathText was while it
    // was read.
    std::string CreatedPath(std::size_t ASlot) const
    {
        std::vector<const std::string*> names;
        for (std::size_t slot = ASlot; slot != kRootSlot; slot = FCreated[slot].Parent) {
            const TObjectNode& node = *FCreated[slot].Node;
            names.push_back(node.Name.empty() ? &node.ClassName : &node.Name);
        }
        std::string path = FPath.empty() ? std::string() : FPath.front();
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            if (!path.empty())
                path += '.';
            path += **name;
        }
        return path;
    }
    void Mapped(TComponent& AComponent, const TObjectNode& ANode)
    {
        if (FOptions.SourceMap)
            FOptions.SourceMap->Add(AComponent, ANode);
    }
    // A setter may destroy components, even the one being read (a container
    // that rebuilds its children): reading stops with an error then.
    void CheckAlive(std::size_t ASlot, const TObjectNode& ANode, const char* AWhose = "") const;
    void SetRootName(const TObjectNode& ANode);
    const TClassInfo* FindClassFor(std::string_view AName) const;
    // The object that holds the path's last property, and that property.
    // Tolerant, a name that names no property is kept and {nullptr,
    // nullptr} returned: the commonest thing a tolerant read keeps costs
    // no exception.
    std::pair<TObject*, const TMemberInfo*> Resolve(TObject& ATarget, const TPropertyNode& ANode);
    // Applies one property to ATarget (a component, or an item of one of
    // its collections: APath leads there from the component in AHolder).
    void ApplyProperty(TObject& ATarget, std::size_t AHolder, const std::vector<TPathStep>& APath,
                       const TPropertyNode& ANode);
    void ApplyStrictly(TObject& ATarget, std::size_t AHolder, const std::vector<TPathStep>& APath,
                       const TPropertyNode& ANode);
    void ReadCollection(TCollection& ACollection, std::size_t AHolder, std::vector<TPathStep> APath,
                        const TPropertyNode& ANode);
    TValue Convert(const TMemberInfo& AMember, const TPropertyNode& ANode);
    std::int64_t ConvertOrdinal(const TMemberInfo& AMember, const TPropertyNode& ANode);
    TMethod BindEvent(const TMemberInfo& AEvent, const TPropertyNode& ANode);
    void ResolveFixups();
    void ResolveFixup(const TFixup& AFixup);
    // The component AName (no dots) names for AHolder: one of the
    // components owned by AHolder's owners, nearest first, then the root's,
    // then the root; "Owner" is the root when nothing else has that name.
    TComponent* FindReference(TComponent& AHolder, const std::string& AName);
    TComponent* FindOwned(const std::string& AName);
    void CallLoaded();

    // Tolerant: notes AError as kept; strict: raises it.
    void Keep(const EReadError& AError) const
    {
        if (!FTolerant)
            throw AError;
        if (FOptions.Kept)
            FOptions.Kept->push_back(AError);
    }
    EReadError Error(TPosition APosition, std::string AText) const
    {
        return EReadError(std::move(AText), FFileName, APosition.Line, APosition.Column, PathText());
    }
    [[noreturn]] void Fail(TPosition APosition, std::string AText) const { throw Error(APosition, std::move(AText)); }
    // "expected <what the member takes> for <property>, found <AFound>".
    [[noreturn]] void FailType(const TMemberInfo& AMember, const TPropertyNode& ANode, const TValueNode& AFound) const
    {
        Fail(AFound.Position, "expected " + Expectation(AMember) + " for " + ANode.DottedName() + ", found " +
                                  DescribeValue(AFound));
    }
    // Runs ACode; a framework error it raises becomes an EReadError at
    // APosition (an EReadError that has a position already stays as it is).
    template <class F>
    void Guard(TPosition APosition, const std::string& APrefix, F&& ACode) const
    {
        try {
            ACode();
        } catch (const EReadError& e) {
            if (e.HasPosition())
                throw;
            Fail(APosition, APrefix + e.Text());
        } catch (const Exception& e) {
            Fail(APosition, APrefix + e.Message());
        }
    }

    // The names of the objects being read, from the root; their dotted
    // path is made only for a message (PathText).
    void PushPath(const TObjectNode& ANode)
    {
        FPath.push_back(ANode.Name.empty() ? ANode.ClassName : ANode.Name);
        FPathSlot = kRootSlot;
        FPathMade = false;
    }
    void PopPath()
    {
        FPath.pop_back();
        FPathSlot = kRootSlot;
        FPathMade = false;
    }
    const std::string& PathText() const
    {
        if (!FPathMade) {
            FPathText = FPathSlot == kRootSlot ? JoinPath(FPath) : CreatedPath(FPathSlot);
            FPathMade = true;
        }
        return FPathText;
    }
    // Messages name the component in ASlot (kRootSlot: the objects being
    // read again), until the next PushPath or PopPath.
    void SetPathSlot(std::size_t ASlot)
    {
        FPathSlot = ASlot;
        FPathMade = false;
    }
    // Messages name AText as the object being read (a reference resolved
    // or a component loaded after the whole read), until the next PushPath
    // or PopPath.
    void SetPathText(std::string AText)
    {
        FPathText = std::move(AText);
        FPathSlot = kRootSlot;
        FPathMade = true;
    }

    TComponent& FRoot;
    const TReadOptions& FOptions;
    bool FCheckRootClass;
    std::shared_ptr<const TFormSource> FSource;
    const std::string& FFileName;
    bool FTolerant;
    TPosition FRootPosition;
    TCreatedList FCreatedList;
    std::vector<TCreated> FCreated;
    std::vector<TFixup> FFixups;
    std::unordered_map<std::string, int> FNameIndex;  // upper-cased name -> index among the root's components
    std::vector<std::string> FPath;
    mutable std::string FPathText;
    mutable bool FPathMade = false;
    std::size_t FPathSlot = kRootSlot;
};

void TBuilder::Read()
{
    if (FOptions.SourceMap)
        FOptions.SourceMap->SetSource(FSource);
    try {
        ReadRoot(FSource->Tree());
    } catch (...) {
        FCreatedList.DestroyAll();
        FRoot.SetLoading(false);
        throw;
    }
    TModules::Instance().RootLoaded(FRoot);
}

void TBuilder::ReadRoot(const TObjectNode& ANode)
{
    PushPath(ANode);
    FRootPosition = ANode.Position;
    if (FCheckRootClass) {
        const TClassInfo* c = &FRoot.ClassType();
        while (c && !SameText(c->Name, ANode.ClassName))
            c = c->Parent;
        const TClassInfo* alias = FindClassFor(ANode.ClassName);
        if (!c && !(alias && FRoot.InheritsFrom(*alias)))
            Fail(ANode.ClassPosition, "expected the root's class " + FRoot.ClassName() +
                                          " or one of its ancestors, found '" + ANode.ClassName + "'");
    }
    FRoot.SetLoading(true);
    SetRootName(ANode);
    if (FOptions.SourceMap)
        FOptions.SourceMap->Add(FRoot, ANode);
    ReadBody(FRoot, kRootSlot, ANode);
    ResolveFixups();
    CallLoaded();
    PopPath();
}

void TBuilder::SetRootName(const TObjectNode& ANode)
{
    if (ANode.Name.empty())
        return;
    std::string name = ANode.Name;
    if (TComponent* owner = FRoot.Owner()) {
        for (int i = 1; owner->FindComponent(name) && owner->FindComponent(name) != &FRoot; ++i)
            name = ANode.Name + "_" + std::to_string(i);
    }
    Guard(ANode.NamePosition, "", [&] { FRoot.SetName(name); });
}

const TClassInfo* TBuilder::FindClassFor(std::string_view AName) const
{
    for (const TClassAlias& alias : FOptions.ClassAliases)
        if (SameText(alias.Name, AName))
            return alias.Class;
    return GetClass(AName);
}

void TBuilder::ReadBody(TComponent& AComponent, std::size_t ASlot, const TObjectNode& ANode)
{
    for (const TPropertyNode& property : ANode.Properties) {
        ApplyProperty(AComponent, ASlot, {}, property);
        CheckAlive(ASlot, ANode);
    }
    for (const TObjectNode& child : ANode.Children) {
        ReadChild(AComponent, ASlot, child);
        CheckAlive(ASlot, ANode);
    }
}

void TBuilder::CheckAlive(std::size_t ASlot, const TObjectNode& ANode, const char* AWhose) const
{
    if (ASlot != kRootSlot && !FCreatedList.At(ASlot))
        Fail(ANode.Position, AWhose + ("'" + (ANode.Name.empty() ? ANode.ClassName : ANode.Name)) +
                                 "' was destroyed while it was being read");
}

void TBuilder::ReadChild(TComponent& AParent, std::size_t AParentSlot, const TObjectNode& ANode)
{
    PushPath(ANode);
    if (ANode.Kind == TObjectKind::Inherited && ReadInherited(AParent, AParentSlot, ANode)) {
        PopPath();
        return;
    }
    const TClassInfo* cls = FindClassFor(ANode.ClassName);
    if (!cls || !cls->Create) {
        const EReadError why = Error(ANode.ClassPosition, cls ? "class '" + ANode.ClassName +
                                                                    "' cannot be created by name"
                                                              : "unknown class '" + ANode.ClassName + "'");
        if (!FTolerant)
            throw why;
        ReadUnknown(AParent, AParentSlot, ANode, why);
        PopPath();
        return;
    }
    TComponent* owner = AParent.GetChildOwner();
    if (!owner)
        owner = &FRoot;

    TComponent* component = nullptr;
    try {
        Guard(ANode.Position, "", [&] { component = cls->Create(owner); });
        if (!component)
            Fail(ANode.Position, "class '" + ANode.ClassName + "' created nothing");
    } catch (const EReadError& e) {
        if (!FTolerant)
            throw;
        ReadUnknown(AParent, AParentSlot, ANode, e);
        PopPath();
        return;
    }
    const std::size_t slot = List(*component, ANode, AParentSlot);
    component->SetLoading(true);
    SetName(*component, slot, ANode);
    try {
        Place(AParent, AParentSlot, *component, slot, ANode);
    } catch (const EReadError& e) {
        if (!FTolerant || !FCreatedList.At(slot) || (AParentSlot != kRootSlot && !FCreatedList.At(AParentSlot)))
            throw;
        delete component;  // empties its slot; Loaded skips it
        ReadUnknown(AParent, AParentSlot, ANode, e);
        PopPath();
        return;
    }
    Mapped(*component, ANode);
    ReadBody(*component, slot, ANode);
    PopPath();
}

void TBuilder::SetName(TComponent& AComponent, std::size_t ASlot, const TObjectNode& ANode)
{
    if (ANode.Name.empty())
        return;
    try {
        Guard(ANode.NamePosition, "", [&] { AComponent.SetName(ANode.Name); });
    } catch (const EReadError& e) {
        if (!FTolerant || !FCreatedList.At(ASlot))
            throw;
        Keep(e);
    }
    CheckAlive(ASlot, ANode);
}

void TBuilder::Place(TComponent& AParent, std::size_t AParentSlot, TComponent& AComponent, std::size_t ASlot,
                     const TObjectNode& ANode)
{
    if (&AParent == &FRoot && !AComponent.HasParent())
        return;
    CheckAlive(AParentSlot, ANode, "the parent of ");
    Guard(ANode.Position, "", [&] { AComponent.SetParentComponent(&AParent); });
    CheckAlive(ASlot, ANode);
    if (ANode.Order >= 0) {
        try {
            Guard(ANode.Position, "", [&] { AParent.SetChildOrder(&AComponent, ANode.Order); });
        } catch (const EReadError& e) {
            Keep(e);
        }
        CheckAlive(ASlot, ANode);
    }
}

bool TBuilder::ReadInherited(TComponent& AParent, std::size_t AParentSlot, const TObjectNode& ANode)
{
    TComponent* owner = AParent.GetChildOwner();
    if (!owner)
        owner = &FRoot;
    TComponent* existing = ANode.Name.empty() ? nullptr : owner->FindComponent(ANode.Name);
    if (!existing) {
        Keep(Error(ANode.NamePosition.Line ? ANode.NamePosition : ANode.Position,
                   "no component '" + ANode.Name + "' to inherit: the description of the form this one derives "
                   "from must be read first"));
        return false;  // tolerant: made as a new object
    }
    const TClassInfo* cls = FindClassFor(ANode.ClassName);
    bool fits = cls && existing->InheritsFrom(*cls);
    for (const TClassInfo* c = &existing->ClassType(); c && !fits; c = c->Parent)
        fits = SameText(c->Name, ANode.ClassName);
    if (!fits) {
        Keep(Error(ANode.ClassPosition, "the inherited component '" + ANode.Name + "' is a " +
                                            existing->ClassName() + ", not a " + ANode.ClassName));
        return true;  // tolerant: kept as written
    }
    const std::size_t slot = List(*existing, ANode, AParentSlot, /*AOwned=*/false);
    existing->SetLoading(true);
    if (ANode.Order >= 0) {
        try {
            Guard(ANode.Position, "", [&] { AParent.SetChildOrder(existing, ANode.Order); });
        } catch (const EReadError& e) {
            Keep(e);
        }
        CheckAlive(slot, ANode);
    }
    Mapped(*existing, ANode);
    ReadBody(*existing, slot, ANode);
    return true;
}

void TBuilder::ReadUnknown(TComponent& AParent, std::size_t AParentSlot, const TObjectNode& ANode,
                           const EReadError& AWhy)
{
    Keep(AWhy);
    if (ANode.Children.empty() || !FOptions.CreateStandIn)
        return;
    TComponent* owner = AParent.GetChildOwner();
    if (!owner)
        owner = &FRoot;
    TComponent* standIn = nullptr;
    Guard(ANode.Position, "", [&] { standIn = FOptions.CreateStandIn(owner, ANode.Kind == TObjectKind::Inline); });
    if (!standIn)
        return;
    const std::size_t slot = List(*standIn, ANode, AParentSlot);
    standIn->SetLoading(true);
    SetName(*standIn, slot, ANode);
    try {
        Place(AParent, AParentSlot, *standIn, slot, ANode);
    } catch (const EReadError& e) {
        if (!FCreatedList.At(slot))
            throw;
        Keep(e);  // unplaced: what it holds is read, but no walk reaches it
    }
    Mapped(*standIn, ANode);
    for (const TObjectNode& child : ANode.Children) {
        ReadChild(*standIn, slot, child);
        CheckAlive(slot, ANode);
    }
}

std::pair<TObject*, const TMemberInfo*> TBuilder::Resolve(TObject& ATarget, const TPropertyNode& ANode)
{
    TObject* target = &ATarget;
    const std::size_t count = ANode.PartCount();
    for (std::size_t i = 0;; ++i) {
        const std::string_view name = ANode.Part(i);
        const TMemberInfo* member = target->ClassType().FindProperty(name);
        if (!member) {
            std::string text = "unknown property '" + std::string(name) + "' of " + target->ClassName();
            if (count > 1)
                text += " (in " + ANode.DottedName() + ")";
            if (FTolerant) {
                Keep(Error(ANode.PartPosition(i), std::move(text)));
                return {nullptr, nullptr};
            }
            Fail(ANode.PartPosition(i), text);
        }
        if (i + 1 == count)
            return {target, member};
        if (member->Kind != TTypeKind::Class || !member->Object)
            Fail(ANode.PartPosition(i + 1), "'" + std::string(name) + "' of " + target->ClassName() +
                                                " is not an object, so it has no property '" +
                                                std::string(ANode.Part(i + 1)) + "'");
        TPersistent* object = nullptr;
        Guard(ANode.PartPosition(i), "", [&] { object = member->Object(*target); });
        if (!object)
            Fail(ANode.PartPosition(i), "'" + std::string(name) + "' of " + target->ClassName() + " holds no object");
        target = object;
    }
}

void TBuilder::ApplyProperty(TObject& ATarget, std::size_t AHolder, const std::vector<TPathStep>& APath,
                             const TPropertyNode& ANode)
{
    if (!FTolerant) {
        ApplyStrictly(ATarget, AHolder, APath, ANode);
        return;
    }
    try {
        ApplyStrictly(ATarget, AHolder, APath, ANode);
    } catch (const EReadError& e) {
        Keep(e);
    }
}

void TBuilder::ApplyStrictly(TObject& ATarget, std::size_t AHolder, const std::vector<TPathStep>& APath,
                             const TPropertyNode& ANode)
{
    // Plain variables, not a structured binding: lambdas below capture them.
    TObject* target;
    const TMemberInfo* member;
    std::tie(target, member) = Resolve(ATarget, ANode);
    if (!member)
        return;  // kept
    const TValueNode& value = ANode.Value;
    if (member->Kind == TTypeKind::Class) {
        TCollection* collection = nullptr;
        if (member->Object)
            Guard(value.Position, "", [&] { collection = dynamic_cast<TCollection*>(member->Object(*target)); });
        if (value.Kind == TValueKind::Collection && collection) {
            std::vector<TPathStep> path = APath;
            path.push_back({SplitDots(ANode.Name), -1});
            ReadCollection(*collection, AHolder, std::move(path), ANode);
            return;
        }
        if (collection)
            Fail(value.Position, "expected a collection <item ... end> for " + ANode.DottedName() + ", found " +
                                     DescribeValue(value));
        Fail(value.Position, "'" + ANode.DottedName() + "' is an object; set its properties instead, as in " +
                                 ANode.DottedName() + ".Name = ...");
    }
    if (!member->Set)
        Fail(ANode.Position, "property '" + ANode.DottedName() + "' of " + target->ClassName() + " is read-only");
    if (member->Kind == TTypeKind::Component) {
        if (value.Kind != TValueKind::Identifier)
            FailType(*member, ANode, value);
        if (!SameText(value.Text, "nil")) {
            std::vector<TPathStep> path = APath;
            path.push_back({SplitDots(ANode.Name), -1});
            FFixups.push_back({AHolder, std::move(path), &ANode, PathText()});
            return;
        }
    }
    const TValue converted = Convert(*member, ANode);
    // The message's prefix is made only when the setter refuses: a large
    // form sets hundreds of thousands of properties.
    try {
        member->Set(*target, converted);
    } catch (const EListValueError& e) {
        // Refused for one of its items: said where that item stands.
        const auto& items = value.Items;
        Fail(e.Index() < items.size() ? items[e.Index()].Position : value.Position,
             "cannot set " + ANode.DottedName() + ": " + e.Message());
    } catch (const Exception&) {
        Guard(value.Position, "cannot set " + ANode.DottedName() + ": ", [] { throw; });
    }
}

void TBuilder::ReadCollection(TCollection& ACollection, std::size_t AHolder, std::vector<TPathStep> APath,
                              const TPropertyNode& ANode)
{
    const TValueNode& value = ANode.Value;
    ACollection.BeginUpdate();
    try {
        Guard(value.Position, "", [&] { ACollection.Clear(); });
        const std::vector<TItemNode>& items = value.CollectionItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TItemNode& itemNode = items[i];
            TCollectionItem* item = nullptr;
            Guard(itemNode.Position, "", [&] { item = ACollection.Add(); });
            APath.back().Item = static_cast<int>(i);
            for (const TPropertyNode& property : itemNode.Properties)
                ApplyProperty(*item, AHolder, APath, property);
        }
    } catch (...) {
        ACollection.EndUpdate();
        throw;
    }
    Guard(value.Position, "", [&] { ACollection.EndUpdate(); });
}

std::int64_t TBuilder::ConvertOrdinal(const TMemberInfo& AMember, const TPropertyNode& ANode)
{
    const TValueNode& value = ANode.Value;
    switch (AMember.Kind) {
    case TTypeKind::Integer: {
        std::int64_t v = 0;
        if (value.Kind == TValueKind::Integer) {
            v = value.Integer;
            // $FFFFFFFF for a 32-bit property: its bits, as the classic
            // designers write a system colour.
            const std::uint64_t span = static_cast<std::uint64_t>(AMember.Max) - static_cast<std::uint64_t>(AMember.Min);
            if (value.Hex && AMember.Min < 0 && v > AMember.Max && static_cast<std::uint64_t>(v) <= span)
                v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) - span - 1);
        } else if (value.Kind == TValueKind::Identifier && AMember.Enum) {
            const auto named = AMember.Enum->ValueOf(value.Text);
            if (!named)
                break;
            v = *named;
        } else {
            break;
        }
        if (v < AMember.Min || v > AMember.Max)
            Fail(value.Position, "integer " + std::to_string(v) + " for " + ANode.DottedName() +
                                     " is out of range (" + std::to_string(AMember.Min) + " to " +
                                     std::to_string(AMember.Max) + ")");
        return v;
    }
    case TTypeKind::Boolean:
        if (value.Kind == TValueKind::Identifier && SameText(value.Text, "True"))
            return 1;
        if (value.Kind == TValueKind::Identifier && SameText(value.Text, "False"))
            return 0;
        break;
    case TTypeKind::Enumeration:
        if (value.Kind == TValueKind::Identifier)
            if (auto v = AMember.Enum->ValueOf(value.Text))
                return *v;
        break;
    case TTypeKind::Set: {
        if (value.Kind != TValueKind::Set)
            break;
        std::uint64_t bits = 0;
        for (const TValueNode& item : value.Items) {
            const auto v = AMember.Enum->ValueOf(item.Text);
            if (!v || *v < 0 || *v > 63)
                Fail(item.Position, std::string("expected a member of ") + AMember.Enum->TypeName + " (" +
                                        IdentList(*AMember.Enum) + ") in " + ANode.DottedName() + ", found '" +
                                        item.Text + "'");
            bits |= std::uint64_t(1) << *v;
        }
        return static_cast<std::int64_t>(bits);
    }
    default:
        break;
    }
    FailType(AMember, ANode, value);
}

TValue TBuilder::Convert(const TMemberInfo& AMember, const TPropertyNode& ANode)
{
    const TValueNode& value = ANode.Value;
    switch (AMember.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Boolean:
    case TTypeKind::Enumeration:
    case TTypeKind::Set:
        return ConvertOrdinal(AMember, ANode);
    case TTypeKind::Float:
        if (value.Kind == TValueKind::Float)
            return value.Float;
        if (value.Kind == TValueKind::Integer)
            return static_cast<double>(value.Integer);
        FailType(AMember, ANode, value);
    case TTypeKind::Binary:
        if (value.Kind != TValueKind::Binary)
            FailType(AMember, ANode, value);
        return TBytes(value.Text.begin(), value.Text.end());
    case TTypeKind::String:
        if (value.Kind != TValueKind::String)
            FailType(AMember, ANode, value);
        return value.Text;
    case TTypeKind::StringList: {
        if (value.Kind != TValueKind::List)
            FailType(AMember, ANode, value);
        std::vector<std::string> items;
        for (const TValueNode& item : value.Items) {
            if (item.Kind != TValueKind::String)
                Fail(item.Position, "expected a string in the list for " + ANode.DottedName() + ", found " +
                                        DescribeValue(item));
            items.push_back(item.Text);
        }
        return items;
    }
    case TTypeKind::IntegerList: {
        if (value.Kind != TValueKind::List)
            FailType(AMember, ANode, value);
        std::vector<std::int64_t> items;
        for (const TValueNode& item : value.Items) {
            if (item.Kind != TValueKind::Integer)
                Fail(item.Position, "expected an integer in the list for " + ANode.DottedName() + ", found " +
                                        DescribeValue(item));
            items.push_back(item.Integer);
        }
        return items;
    }
    case TTypeKind::ValueList: {
        if (value.Kind != TValueKind::List)
            FailType(AMember, ANode, value);
        TValueList items;
        items.reserve(value.Items.size());
        for (const TValueNode& item : value.Items) {
            if (item.Kind == TValueKind::Integer)
                items.emplace_back(item.Integer);
            else if (item.Kind == TValueKind::String)
                items.emplace_back(item.Text);
            else
                Fail(item.Position, "expected an integer or a string in the list for " + ANode.DottedName() +
                                        ", found " + DescribeValue(item));
        }
        return items;
    }
    case TTypeKind::Component:
        return static_cast<TComponent*>(nullptr);  // nil; names are fixups
    case TTypeKind::Method:
        if (value.Kind != TValueKind::Identifier)
            FailType(AMember, ANode, value);
        if (SameText(value.Text, "nil"))
            return TMethod();
        return BindEvent(AMember, ANode);
    case TTypeKind::Class:
        break;
    }
    FailType(AMember, ANode, value);
}

TMethod TBuilder::BindEvent(const TMemberInfo& AEvent, const TPropertyNode& ANode)
{
    const TValueNode& value = ANode.Value;
    if (!FOptions.BindEvents)
        return TMethod{value.Text};
    const TMemberInfo* method = FRoot.ClassType().FindMethod(value.Text);
    if (!method)
        Fail(value.Position, "unknown handler '" + value.Text + "' for " + ANode.DottedName() + ": " +
                                 FRoot.ClassName() + " has no published method of that name");
    if (!method->Call || method->Signature != AEvent.Signature) {
        if (AEvent.Signature == TNotifyEvent::Signature())
            Fail(value.Position, "handler '" + value.Text + "' for " + ANode.DottedName() +
                                     " is not a notify method (" + FRoot.ClassName() + "::" + method->Name +
                                     " does not take just the sender)");
        Fail(value.Position, "handler '" + value.Text + "' for " + ANode.DottedName() + " does not take the " +
                                 "parameters the event passes (" + FRoot.ClassName() + "::" + method->Name + ")");
    }
    return TMethod{method->Name, &FRoot, method};
}

TComponent* TBuilder::FindOwned(const std::string& AName)
{
    // Built once, then checked on every use: a setter may have removed or
    // renamed components since, and a stale index only falls back.
    if (FNameIndex.empty())
        for (int i = 0; i < FRoot.ComponentCount(); ++i)
            if (!FRoot.Components(i)->Name().empty())
                FNameIndex.emplace(UpperCase(FRoot.Components(i)->Name()), i);
    const auto it = FNameIndex.find(UpperCase(AName));
    if (it != FNameIndex.end() && it->second < FRoot.ComponentCount() &&
        SameText(FRoot.Components(it->second)->Name(), AName))
        return FRoot.Components(it->second);
    return FRoot.FindComponent(AName);
}

TComponent* TBuilder::FindReference(TComponent& AHolder, const std::string& AName)
{
    TComponent* found = nullptr;
    // The holder's owners, nearest first (a frame's components refer to
    // the frame's own), up to the root.
    for (TComponent* owner = AHolder.Owner(); owner && owner != &FRoot && !found; owner = owner->Owner())
        found = owner->FindComponent(AName);
    if (!found)
        found = FindOwned(AName);
    if (!found && !FRoot.Name().empty() && SameText(FRoot.Name(), AName))
        found = &FRoot;
    if (!found && SameText(AName, "Owner"))
        found = &FRoot;
    return found;
}

void TBuilder::ResolveFixups()
{
    for (const TFixup& fixup : FFixups) {
        if (!FTolerant) {
            ResolveFixup(fixup);
            continue;
        }
        try {
            ResolveFixup(fixup);
        } catch (const EReadError& e) {
            Keep(e);
        }
    }
}

void TBuilder::ResolveFixup(const TFixup& AFixup)
{
    TComponent* holder = AFixup.Holder == kRootSlot ? &FRoot : FCreatedList.At(AFixup.Holder);
    if (!holder)
        return;  // replaced while the description was read
    SetPathText(AFixup.ObjectPath);
    const TPropertyNode& node = *AFixup.Node;
    const auto [target, member] = FollowPath(*holder, AFixup.Path);
    if (!target)
        return;  // the item or sub-object is gone
    const std::string& name = node.Value.Text;
    const std::size_t dot = name.find('.');
    TComponent* found = FindReference(*holder, name.substr(0, dot));
    if (!found && dot != std::string::npos) {
        // Another module's component: set when that module is loaded.
        TModules::Instance().Refer(*holder, AFixup.Path, name.substr(0, dot), name.substr(dot + 1));
        return;
    }
    if (found && dot != std::string::npos)
        for (const std::string& part : SplitDots(std::string_view(name).substr(dot + 1)))
            found = found ? found->FindComponent(part) : nullptr;
    if (!found)
        Fail(node.Value.Position, "unknown component '" + name + "' for " + node.DottedName() +
                                      ": the description has no component of that name");
    if (member->Class && !found->InheritsFrom(member->Class()))
        Fail(node.Value.Position, node.DottedName() + " needs a " + member->Class().Name + ", but " + name +
                                      " is a " + found->ClassName());
    TObject* object = target;
    const TMemberInfo* property = member;
    Guard(node.Value.Position, "cannot set " + node.DottedName() + ": ",
          [&] { property->Set(*object, TValue(found)); });
}

void TBuilder::CallLoaded()
{
    for (std::size_t slot = 0; slot < FCreated.size(); ++slot) {
        TComponent* component = FCreatedList.At(slot);
        if (!component)
            continue;
        SetPathSlot(slot);
        try {
            Guard(FCreated[slot].Node->Position, "", [&] {
                component->Loaded();
                if (FCreatedList.At(slot))  // Loaded may have freed it
                    component->SetLoading(false);
            });
        } catch (const EReadError& e) {
            Keep(e);  // tolerant: a data set that cannot open stays closed
            if (FCreatedList.At(slot))
                component->SetLoading(false);
        }
    }
    SetPathSlot(kRootSlot);
    try {
        Guard(FRootPosition, "", [&] {
            FRoot.Loaded();
            FRoot.SetLoading(false);
        });
    } catch (const EReadError& e) {
        Keep(e);
        FRoot.SetLoading(false);
    }
}

}  // namespace

void ReadComponent(const std::shared_ptr<const TFormSource>& ASource, TComponent& ARoot, const TReadOptions& AOptions)
{
    TBuilder(ARoot, AOptions, true, ASource).Read();
}

void ReadComponent(std::string_view AText, TComponent& ARoot, const TReadOptions& AOptions)
{
    ReadComponent(TFormSource::Parse(std::string(AText), AOptions.FileName, AOptions.CodePage), ARoot, AOptions);
}

std::unique_ptr<TComponent> CreateComponent(const std::shared_ptr<const TFormSource>& ASource, TComponent* AOwner,
                                            const TReadOptions& AOptions, std::string* ARootClassName)
{
    const TObjectNode& tree = ASource->Tree();
    if (ARootClassName)
        *ARootClassName = tree.ClassName;
    const auto fail = [&](TPosition APosition, std::string AMessage) {
        throw EReadError(std::move(AMessage), ASource->FileName(), APosition.Line, APosition.Column,
                         tree.Name.empty() ? tree.ClassName : tree.Name);
    };
    const TClassInfo* cls = nullptr;
    for (const TClassAlias& alias : AOptions.ClassAliases)
        if (!cls && SameText(alias.Name, tree.ClassName))
            cls = alias.Class;
    if (!cls)
        cls = GetClass(tree.ClassName);
    if (!cls)
        cls = AOptions.FallbackRootClass;
    if (AOptions.RootClass)
        cls = AOptions.RootClass(cls);
    if (!cls)
        fail(tree.ClassPosition, "unknown class '" + tree.ClassName + "'");
    if (!cls->Create)
        fail(tree.ClassPosition, std::string("class '") + cls->Name + "' cannot be created by name");
    std::unique_ptr<TComponent> root;
    try {
        root.reset(cls->Create(AOwner));
    } catch (const Exception& e) {
        fail(tree.Position, e.Message());
    }
    TBuilder(*root, AOptions, false, ASource).Read();
    return root;
}

std::unique_ptr<TComponent> CreateComponent(std::string_view AText, TComponent* AOwner, const TReadOptions& AOptions,
                                            std::string* ARootClassName)
{
    return CreateComponent(TFormSource::Parse(std::string(AText), AOptions.FileName, AOptions.CodePage), AOwner,
                           AOptions, ARootClassName);
}

TComponent* FindModule(std::string_view AName) { return TModules::Instance().Find(AName); }

std::string ReadFile(const std::string& APath)
{
    std::error_code error;
    if (std::filesystem::is_directory(APath, error))
        throw EReadError("cannot read: it is a directory", APath, 0, 0);
    std::ifstream in(APath, std::ios::binary);
    if (!in)
        throw EReadError(std::string("cannot open: ") + std::strerror(errno), APath, 0, 0);
    // A regular file is read at its size, in one piece; anything else (a
    // pipe) as a stream.
    const std::uintmax_t size = std::filesystem::is_regular_file(APath, error)
                                    ? std::filesystem::file_size(APath, error)
                                    : static_cast<std::uintmax_t>(-1);
    if (!error && size < static_cast<std::uintmax_t>(std::numeric_limits<std::streamsize>::max())) {
        std::string content(static_cast<std::size_t>(size), '\0');
        in.read(content.data(), static_cast<std::streamsize>(size));
        if (in.bad())
            throw EReadError(std::string("cannot read: ") + std::strerror(errno), APath, 0, 0);
        content.resize(static_cast<std::size_t>(in.gcount()));
        if (in.peek() == std::char_traits<char>::eof())  // not grown since: all of it
            return content;
        in.clear();
        std::ostringstream rest;
        rest << in.rdbuf();
        return content + std::move(rest).str();
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw EReadError(std::string("cannot read: ") + std::strerror(errno), APath, 0, 0);
    return std::move(content).str();
}

}  // namespace vcl
