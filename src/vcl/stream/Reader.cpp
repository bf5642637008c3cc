// The form description builder: a parsed tree to live objects.
//
//   TCreatedList   the components a read created, each watched for its end
//   TBuilder       creates objects, applies values, binds events, resolves
//                  references, calls Loaded; on error destroys what it made
//   ReadComponent, CreateComponent, ReadFile
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "vcl/stream/Parser_p.h"
#include "vcl/stream/Stream.h"

namespace vcl {

namespace {

using stream::TObjectNode;
using stream::TPosition;
using stream::TPropertyNode;
using stream::TValueKind;
using stream::TValueNode;

// ---------------------------------------------------------------------------
// TCreatedList

// Watches one created component and empties its slot when it goes.
// One watcher per component keeps every notification list short.
class TSlotWatch : public TComponent {
public:
    TSlotWatch(std::vector<TComponent*>& AItems, std::size_t ASlot) : TComponent(nullptr), FItems(AItems), FSlot(ASlot)
    {
        FreeNotification(FItems[FSlot]);
    }
    // Leaves a component that is still there without telling it anything.
    ~TSlotWatch() override
    {
        if (TComponent* component = FItems[FSlot])
            RemoveFreeNotification(component);
    }

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        if (AOperation == TOperation::opRemove && FItems[FSlot] == AComponent)
            FItems[FSlot] = nullptr;
    }

private:
    std::vector<TComponent*>& FItems;
    std::size_t FSlot;
};

// The components one read created, each in a slot of its own, in
// creation order. A component that goes away during the read (its owner
// replaced it) empties its slot, so the list never hands out a freed
// pointer, not even when a later component gets the same address.
class TCreatedList {
public:
    // Lists AComponent; returns its slot.
    std::size_t Add(TComponent* AComponent)
    {
        FItems.push_back(AComponent);
        FWatches.push_back(std::make_unique<TSlotWatch>(FItems, FItems.size() - 1));
        return FItems.size() - 1;
    }
    // The component in ASlot, or nullptr when it is gone.
    TComponent* At(std::size_t ASlot) const { return FItems[ASlot]; }

    // Destroys every listed component, the last created first.
    void DestroyAll()
    {
        for (std::size_t slot = FItems.size(); slot-- > 0;)
            delete FItems[slot];  // empties its slot and those of what it owns
        FWatches.clear();
        FItems.clear();
    }

private:
    std::vector<TComponent*> FItems;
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

// A value as a message names it: 12, 'text', Ident, a set, a list.
std::string DescribeValue(const TValueNode& AValue)
{
    switch (AValue.Kind) {
    case TValueKind::Integer:
        return std::to_string(AValue.Integer);
    case TValueKind::String:
        return "the string " + QuoteText(AValue.Text);
    case TValueKind::Identifier:
        return "'" + AValue.Text + "'";
    case TValueKind::Set:
        return "a set";
    case TValueKind::List:
        return "a list";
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

// ---------------------------------------------------------------------------
// TBuilder

class TBuilder {
public:
    TBuilder(TComponent& ARoot, const TReadOptions& AOptions, bool ACheckRootClass)
        : FRoot(ARoot), FOptions(AOptions), FCheckRootClass(ACheckRootClass)
    {
    }

    // Reads ANode into the root; on error destroys what it created.
    void Read(const TObjectNode& ANode);

private:
    // Where each created component stands, by its slot in FCreatedList.
    struct TCreated {
        TPosition Position;
        std::string Path;
    };
    // A component reference, set once the whole description is read.
    struct TFixup {
        std::size_t Holder;  // slot of the component whose property it is, or kRootSlot
        const TPropertyNode* Node;
        std::string Path;
    };
    static constexpr std::size_t kRootSlot = static_cast<std::size_t>(-1);

    void ReadRoot(const TObjectNode& ANode);
    void ReadBody(TComponent& AComponent, std::size_t ASlot, const TObjectNode& ANode);
    void ReadChild(TComponent& AParent, std::size_t AParentSlot, const TObjectNode& ANode);
    // A setter may destroy components, even the one being read (a container
    // that rebuilds its children): reading stops with an error then.
    void CheckAlive(std::size_t ASlot, const TObjectNode& ANode, const char* AWhose = "") const;
    void SetRootName(const TObjectNode& ANode);
    // The object that holds the path's last property, and that property.
    std::pair<TObject*, const TMemberInfo*> Resolve(TComponent& AComponent, const TPropertyNode& ANode);
    void ApplyProperty(TComponent& AComponent, std::size_t ASlot, const TPropertyNode& ANode);
    TValue Convert(const TMemberInfo& AMember, const TPropertyNode& ANode);
    std::int64_t ConvertOrdinal(const TMemberInfo& AMember, const TPropertyNode& ANode);
    TMethod BindEvent(const TMemberInfo& AEvent, const TPropertyNode& ANode);
    void ResolveFixups();
    // The root's component named AName (case-insensitive), or nullptr.
    TComponent* FindOwned(const std::string& AName);
    void CallLoaded();

    [[noreturn]] void Fail(TPosition APosition, std::string AText) const
    {
        throw EReadError(std::move(AText), FOptions.FileName, APosition.Line, APosition.Column, FPathText);
    }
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

    void PushPath(const TObjectNode& ANode)
    {
        FPath.push_back(ANode.Name.empty() ? ANode.ClassName : ANode.Name);
        FPathText = JoinPath(FPath);
    }
    void PopPath()
    {
        FPath.pop_back();
        FPathText = JoinPath(FPath);
    }

    TComponent& FRoot;
    const TReadOptions& FOptions;
    bool FCheckRootClass;
    TPosition FRootPosition;
    TCreatedList FCreatedList;
    std::vector<TCreated> FCreated;
    std::vector<TFixup> FFixups;
    std::unordered_map<std::string, int> FNameIndex;  // upper-cased name -> index among the root's components
    std::vector<std::string> FPath;
    std::string FPathText;
};

void TBuilder::Read(const TObjectNode& ANode)
{
    try {
        ReadRoot(ANode);
    } catch (...) {
        FCreatedList.DestroyAll();
        FRoot.SetLoading(false);
        throw;
    }
}

void TBuilder::ReadRoot(const TObjectNode& ANode)
{
    PushPath(ANode);
    FRootPosition = ANode.Position;
    if (FCheckRootClass) {
        const TClassInfo* c = &FRoot.ClassType();
        while (c && !SameText(c->Name, ANode.ClassName))
            c = c->Parent;
        if (!c)
            Fail(ANode.ClassPosition, "expected the root's class " + FRoot.ClassName() +
                                          " or one of its ancestors, found '" + ANode.ClassName + "'");
    }
    FRoot.SetLoading(true);
    SetRootName(ANode);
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

void TBuilder::ReadBody(TComponent& AComponent, std::size_t ASlot, const TObjectNode& ANode)
{
    for (const TPropertyNode& property : ANode.Properties) {
        ApplyProperty(AComponent, ASlot, property);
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
    const TClassInfo* cls = GetClass(ANode.ClassName);
    if (!cls)
        Fail(ANode.ClassPosition, "unknown class '" + ANode.ClassName + "'");
    if (!cls->Create)
        Fail(ANode.ClassPosition, "class '" + ANode.ClassName + "' cannot be created by name");
    TComponent* owner = AParent.GetChildOwner();
    if (!owner)
        owner = &FRoot;

    TComponent* component = nullptr;
    Guard(ANode.Position, "", [&] { component = cls->Create(owner); });
    if (!component)
        Fail(ANode.Position, "class '" + ANode.ClassName + "' created nothing");
    const std::size_t slot = FCreatedList.Add(component);
    FCreated.push_back({ANode.Position, FPathText});
    component->SetLoading(true);
    if (!ANode.Name.empty()) {
        Guard(ANode.NamePosition, "", [&] { component->SetName(ANode.Name); });
        CheckAlive(slot, ANode);
    }
    // A component stored directly in the root that has no parent of its own
    // (a table, a menu) needs no placing.
    if (&AParent != &FRoot || component->HasParent()) {
        CheckAlive(AParentSlot, ANode, "the parent of ");
        Guard(ANode.Position, "", [&] { component->SetParentComponent(&AParent); });
        CheckAlive(slot, ANode);
    }
    ReadBody(*component, slot, ANode);
    PopPath();
}

std::pair<TObject*, const TMemberInfo*> TBuilder::Resolve(TComponent& AComponent, const TPropertyNode& ANode)
{
    TObject* target = &AComponent;
    for (std::size_t i = 0;; ++i) {
        const std::string& name = ANode.Path[i];
        const TMemberInfo* member = target->ClassType().FindProperty(name);
        if (!member) {
            std::string text = "unknown property '" + name + "' of " + target->ClassName();
            if (ANode.Path.size() > 1)
                text += " (in " + ANode.DottedName() + ")";
            Fail(ANode.PathPositions[i], text);
        }
        if (i + 1 == ANode.Path.size())
            return {target, member};
        if (member->Kind != TTypeKind::Class || !member->Object)
            Fail(ANode.PathPositions[i + 1], "'" + name + "' of " + target->ClassName() +
                                                 " is not an object, so it has no property '" + ANode.Path[i + 1] +
                                                 "'");
        TPersistent* object = nullptr;
        Guard(ANode.PathPositions[i], "", [&] { object = member->Object(*target); });
        if (!object)
            Fail(ANode.PathPositions[i], "'" + name + "' of " + target->ClassName() + " holds no object");
        target = object;
    }
}

void TBuilder::ApplyProperty(TComponent& AComponent, std::size_t ASlot, const TPropertyNode& ANode)
{
    // Plain variables, not a structured binding: lambdas below capture them.
    TObject* target;
    const TMemberInfo* member;
    std::tie(target, member) = Resolve(AComponent, ANode);
    const TValueNode& value = ANode.Value;
    if (member->Kind == TTypeKind::Class)
        Fail(value.Position, "'" + ANode.DottedName() + "' is an object; set its properties instead, as in " +
                                 ANode.DottedName() + ".Name = ...");
    if (!member->Set)
        Fail(ANode.Position, "property '" + ANode.DottedName() + "' of " + target->ClassName() + " is read-only");
    if (member->Kind == TTypeKind::Component) {
        if (value.Kind != TValueKind::Identifier)
            FailType(*member, ANode, value);
        if (!SameText(value.Text, "nil")) {
            FFixups.push_back({ASlot, &ANode, FPathText});
            return;
        }
    }
    const TValue converted = Convert(*member, ANode);
    Guard(value.Position, "cannot set " + ANode.DottedName() + ": ", [&] { member->Set(*target, converted); });
}

std::int64_t TBuilder::ConvertOrdinal(const TMemberInfo& AMember, const TPropertyNode& ANode)
{
    const TValueNode& value = ANode.Value;
    switch (AMember.Kind) {
    case TTypeKind::Integer:
        if (value.Kind == TValueKind::Integer)
            return value.Integer;
        if (value.Kind == TValueKind::Identifier && AMember.Enum)
            if (auto v = AMember.Enum->ValueOf(value.Text))
                return *v;
        break;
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

void TBuilder::ResolveFixups()
{
    for (const TFixup& fixup : FFixups) {
        TComponent* holder = fixup.Holder == kRootSlot ? &FRoot : FCreatedList.At(fixup.Holder);
        if (!holder)
            continue;  // replaced while the description was read
        FPathText = fixup.Path;
        const TPropertyNode& node = *fixup.Node;
        TObject* target;
        const TMemberInfo* member;
        std::tie(target, member) = Resolve(*holder, node);
        const std::string& name = node.Value.Text;
        TComponent* found = FindOwned(name);
        if (!found && !FRoot.Name().empty() && SameText(FRoot.Name(), name))
            found = &FRoot;
        if (!found)
            Fail(node.Value.Position, "unknown component '" + name + "' for " + node.DottedName() +
                                          ": the description has no component of that name");
        if (member->Class && !found->InheritsFrom(member->Class()))
            Fail(node.Value.Position, node.DottedName() + " needs a " + member->Class().Name + ", but " + name +
                                          " is a " + found->ClassName());
        Guard(node.Value.Position, "cannot set " + node.DottedName() + ": ",
              [&] { member->Set(*target, TValue(found)); });
    }
}

void TBuilder::CallLoaded()
{
    for (std::size_t slot = 0; slot < FCreated.size(); ++slot) {
        TComponent* component = FCreatedList.At(slot);
        if (!component)
            continue;
        FPathText = FCreated[slot].Path;
        Guard(FCreated[slot].Position, "", [&] {
            component->Loaded();
            if (FCreatedList.At(slot))  // Loaded may have freed it
                component->SetLoading(false);
        });
    }
    FPathText = JoinPath(FPath);
    Guard(FRootPosition, "", [&] {
        FRoot.Loaded();
        FRoot.SetLoading(false);
    });
}

}  // namespace

void ReadComponent(std::string_view AText, TComponent& ARoot, const TReadOptions& AOptions)
{
    const TObjectNode tree = stream::ParseDescription(AText, AOptions.FileName);
    TBuilder(ARoot, AOptions, true).Read(tree);
}

std::unique_ptr<TComponent> CreateComponent(std::string_view AText, TComponent* AOwner, const TReadOptions& AOptions,
                                            std::string* ARootClassName)
{
    const TObjectNode tree = stream::ParseDescription(AText, AOptions.FileName);
    if (ARootClassName)
        *ARootClassName = tree.ClassName;
    const auto fail = [&](TPosition APosition, std::string AText) {
        throw EReadError(std::move(AText), AOptions.FileName, APosition.Line, APosition.Column,
                         tree.Name.empty() ? tree.ClassName : tree.Name);
    };
    const TClassInfo* cls = GetClass(tree.ClassName);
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
    TBuilder(*root, AOptions, false).Read(tree);
    return root;
}

std::string ReadFile(const std::string& APath)
{
    std::error_code error;
    if (std::filesystem::is_directory(APath, error))
        throw EReadError("cannot read: it is a directory", APath, 0, 0);
    std::ifstream in(APath, std::ios::binary);
    if (!in)
        throw EReadError(std::string("cannot open: ") + std::strerror(errno), APath, 0, 0);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw EReadError(std::string("cannot read: ") + std::strerror(errno), APath, 0, 0);
    return std::move(content).str();
}

}  // namespace vcl
