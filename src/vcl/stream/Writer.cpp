// The form description writer: live objects to the normal form.
//
// Each object is written as `object Name: TClass`, its stored properties in
// published order, then the children it stores (GetChildren), then `end`;
// two spaces of indentation per level. Collections are written as
// `Name = <`, an `item ... end` per item, `>`; binary data as hex in
// braces, 32 bytes a line.
#include <charconv>
#include <cmath>

#include "vcl/stream/Parser_p.h"
#include "vcl/stream/Stream.h"

namespace vcl {

namespace {

// AText as a description string: printable text in quotes ('' for a
// quote), control characters as #nnn. A byte that is not UTF-8 is written
// as the character of that code (#233), so the output is always UTF-8.
std::string QuoteString(std::string_view AText)
{
    if (AText.empty())
        return "''";
    // Quoted runs and codes stand side by side with no separator, and the flag quoted tells
    // whether a quote is open in out. For the text It's, a line feed and ok the result is
    // 'It''s'#10'ok'.
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < AText.size();) {
        char32_t code = 0;
        std::size_t length = DecodeUtf8(AText, i, code);
        // A length of 0 means no UTF-8 character starts at i. The single byte is then taken as its
        // own code, so the loop still moves forward by one.
        if (length == 0) {
            code = static_cast<unsigned char>(AText[i]);
            length = 1;
        }
        // Covers ASCII controls, DEL (127) and the stray bytes from above, which are 128 or more
        // with length 1. A properly encoded character has length 2 or more from U+0080 on, so é
        // stays readable inside the quotes.
        const bool control = length == 1 && (code < 0x20 || code >= 0x7F);
        // The controls U+0080 to U+009F take two bytes in UTF-8, so the length test misses them;
        // U+0085 becomes #133.
        const bool c1 = code >= 0x80 && code <= 0x9F;
        if (control || c1) {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#' + std::to_string(code);
        } else {
            if (!quoted)
                out += '\'';
            quoted = true;
            if (code == '\'')
                out += '\'';
            // Copies the original bytes rather than encoding code again, which is enough because
            // only decoded characters get here.
            out.append(AText.substr(i, length));
        }
        i += length;
    }
    if (quoted)
        out += '\'';
    return out;
}

// Builds the text of one root in FOut by recursion: WriteObject writes an object's properties and
// then calls itself for the children, while WriteProperties and WriteCollection call each other
// for sub-objects and items. Write moves FOut out, so an instance serves for one call.
class TWriter {
public:
    explicit TWriter(TComponent& ARoot) : FRoot(ARoot) {}

    std::string Write(std::string_view ARootClassName)
    {
        WriteObject(FRoot, ARootClassName.empty() ? FRoot.ClassName() : std::string(ARootClassName), 0);
        return std::move(FOut);
    }

private:
    void WriteObject(TComponent& AComponent, const std::string& AClassName, int ADepth);
    // AIndent is the level of the printed line, ADepth the number of sub-objects and collections
    // entered within the current component. They differ because Font.Height is printed at the same
    // level as Caption although it lies one sub-object deeper.
    void WriteProperties(TObject& AObject, const std::string& APrefix, int AIndent, int ADepth);
    void WriteProperty(TObject& AObject, const TMemberInfo& AMember, const std::string& APrefix, int AIndent,
                       int ADepth);
    void WriteCollection(TCollection& ACollection, const std::string& AName, int AIndent, int ADepth);
    std::string OrdinalText(const TMemberInfo& AMember, std::int64_t AValue, const std::string& AName) const;
    std::string ReferenceText(TComponent* AComponent, const std::string& AName) const;
    // Indents only the start of AText. A value that spans several lines must bring the spaces of
    // its later lines itself.
    void Line(int AIndent, const std::string& AText)
    {
        FOut.append(static_cast<std::size_t>(AIndent) * 2, ' ');
        FOut += AText;
        FOut += '\n';
    }
    // Being noreturn, it lets OrdinalText and ReferenceText end in a failure without returning a
    // string.
    [[noreturn]] void Fail(const std::string& AText) const
    {
        throw EWriteError(FPath.empty() ? AText : FPath + ": " + AText);
    }

    // Besides being the start of the output, the root decides which children GetChildren reports
    // and how ReferenceText names a component.
    TComponent& FRoot;
    std::string FOut;
    std::string FPath;  // the object being written, for messages
};

void TWriter::WriteObject(TComponent& AComponent, const std::string& AClassName, int ADepth)
{
    // ADepth is 0 for the root, so levels 0 to kMaxNesting - 1 are accepted. The limit turns
    // endless or very deep recursion into an EWriteError instead of a stack overflow.
    if (ADepth >= stream::kMaxNesting)
        Fail("objects are nested more than " + std::to_string(stream::kMaxNesting) + " levels deep");
    const std::string outerPath = FPath;
    const std::string& name = AComponent.Name();
    // An unnamed object appears in the path under its class name, giving for example Form1.TPanel.
    FPath += (FPath.empty() ? "" : ".") + (name.empty() ? AClassName : name);
    Line(ADepth, "object " + (name.empty() ? AClassName : name + ": " + AClassName));
    // The sub-object depth starts again at 0 for each component; nesting of components is counted
    // by this method's own ADepth.
    WriteProperties(AComponent, {}, ADepth + 1, 0);
    AComponent.GetChildren([&](TComponent* AChild) { WriteObject(*AChild, AChild->ClassName(), ADepth + 1); },
                           &FRoot);
    Line(ADepth, "end");
    // Siblings must not see this object's name in their path. An exception skips this step, which
    // does no harm because it ends the whole write.
    FPath = outerPath;
}

void TWriter::WriteProperties(TObject& AObject, const std::string& APrefix, int AIndent, int ADepth)
{
    // A sub-object that leads back to itself through its properties also ends here, with an error.
    if (ADepth >= stream::kMaxNesting)
        Fail("sub-objects are nested more than " + std::to_string(stream::kMaxNesting) + " levels deep");
    for (const TMemberInfo* member : AObject.ClassType().Properties())
        WriteProperty(AObject, *member, APrefix, AIndent, ADepth);
}

void TWriter::WriteProperty(TObject& AObject, const TMemberInfo& AMember, const std::string& APrefix, int AIndent,
                            int ADepth)
{
    // Both tests come before the getter is called, so a property that is not stored is never read.
    if (!AMember.Storable || (AMember.Stored && !AMember.Stored(AObject)))
        return;
    const std::string name = APrefix + AMember.Name;
    // A sub-object has no line of its own: its properties are written with the longer prefix,
    // Font. before Height, at the same indentation. A collection is tested first because it needs
    // the item layout. A null object writes nothing.
    if (AMember.Kind == TTypeKind::Class) {
        TPersistent* object = AMember.Object ? AMember.Object(AObject) : nullptr;
        if (auto* collection = dynamic_cast<TCollection*>(object))
            WriteCollection(*collection, name, AIndent, ADepth + 1);
        else if (object)
            WriteProperties(*object, name + ".", AIndent, ADepth + 1);
        return;
    }
    if (!AMember.Get)
        return;
    // The member's kind says which alternative the value holds; a getter that returns another type
    // makes std::get throw std::bad_variant_access, not EWriteError.
    const TValue value = AMember.Get(AObject);
    switch (AMember.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Boolean:
    case TTypeKind::Enumeration:
    case TTypeKind::Set: {
        const std::int64_t ordinal = std::get<std::int64_t>(value);
        // Without HasDefault the value is written whatever it is, zero included.
        if (AMember.HasDefault && ordinal == AMember.Default)
            return;
        Line(AIndent, name + " = " + OrdinalText(AMember, ordinal, name));
        return;
    }
    case TTypeKind::String: {
        const std::string& text = std::get<std::string>(value);
        if (!text.empty())
            Line(AIndent, name + " = " + QuoteString(text));
        return;
    }
    case TTypeKind::StringList:
    case TTypeKind::IntegerList:
    case TTypeKind::ValueList: {
        std::vector<std::string> items;
        if (AMember.Kind == TTypeKind::StringList)
            for (const std::string& item : std::get<std::vector<std::string>>(value))
                items.push_back(QuoteString(item));
        else if (AMember.Kind == TTypeKind::IntegerList)
            for (std::int64_t item : std::get<std::vector<std::int64_t>>(value))
                items.push_back(std::to_string(item));
        else
            for (const TListValue& item : std::get<TValueList>(value))
                items.push_back(std::holds_alternative<std::int64_t>(item)
                                    ? std::to_string(std::get<std::int64_t>(item))
                                    : QuoteString(std::get<std::string>(item)));
        if (items.empty())
            return;
        // The classic layout: each item on a line of its own, the closing
        // parenthesis right after the last.
        std::string text = name + " = (";
        // With AIndent 1 the items a and b stand four spaces in, each on its own line, under a
        // property name two spaces in. The line break comes before each item, so the closing
        // parenthesis can follow the last one directly.
        for (const std::string& item : items)
            text += "\n" + std::string(static_cast<std::size_t>(AIndent + 1) * 2, ' ') + item;
        Line(AIndent, text + ")");
        return;
    }
    case TTypeKind::Component:
        if (TComponent* component = std::get<TComponent*>(value))
            Line(AIndent, name + " = " + ReferenceText(component, name));
        return;
    case TTypeKind::Method: {
        const TMethod& method = std::get<TMethod>(value);
        if (!method.Name.empty())
            Line(AIndent, name + " = " + method.Name);
        return;
    }
    case TTypeKind::Float: {
        const double number = std::get<double>(value);
        // The default is compared before the finiteness test, so an infinite value equal to its
        // default is left out without an error. NaN equals nothing, not even itself, and therefore
        // reaches Fail.
        if (number == AMember.FloatDefault)
            return;
        if (!std::isfinite(number))
            Fail(name + " has the value " + std::to_string(number) + ", which a description cannot hold");
        // Called without a format, to_chars gives the shortest digits that read back to the same
        // double, with a point whatever the locale: 0.1 stays 0.1. That takes at most 24
        // characters, so 32 always suffice and the error code needs no check.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        Line(AIndent, name + " = " + std::string(buffer, result.ptr));
        return;
    }
    case TTypeKind::Binary: {
        const TBytes& bytes = std::get<TBytes>(value);
        if (bytes.empty())
            return;
        static const char hex[] = "0123456789ABCDEF";
        std::string text = name + " = {";
        // A new line starts before bytes 0, 32, 64 and so on; 33 bytes give one line of 64 digits
        // and one of 2.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i % 32 == 0)
                text += "\n" + std::string(static_cast<std::size_t>(AIndent + 1) * 2, ' ');
            text += hex[bytes[i] >> 4];
            text += hex[bytes[i] & 15];
        }
        Line(AIndent, text + "}");
        return;
    }
    // Sub-objects and collections have returned before the switch; the case only completes the
    // list of kinds.
    case TTypeKind::Class:
        return;
    }
}

// The header stands at AIndent, item and end one level in, the item's properties two levels in.
// Property names start again without a prefix inside an item. Each nested collection uses two
// steps of ADepth, one for itself and one for its items.
void TWriter::WriteCollection(TCollection& ACollection, const std::string& AName, int AIndent, int ADepth)
{
    if (ACollection.Count() == 0)
        return;
    if (ADepth >= stream::kMaxNesting)
        Fail("collections are nested more than " + std::to_string(stream::kMaxNesting) + " levels deep");
    Line(AIndent, AName + " = <");
    for (int i = 0; i < ACollection.Count(); ++i) {
        Line(AIndent + 1, "item");
        WriteProperties(*ACollection.Items(i), {}, AIndent + 2, ADepth + 1);
        // The closing bracket belongs to the last item's end, so a collection of two items closes
        // with end and then end>.
        Line(AIndent + 1, i + 1 == ACollection.Count() ? "end>" : "end");
    }
}

// Turns an ordinal into the word or number the description holds. An enumeration value must have
// an identifier, while an integer falls back to its decimal digits when none names it.
std::string TWriter::OrdinalText(const TMemberInfo& AMember, std::int64_t AValue, const std::string& AName) const
{
    switch (AMember.Kind) {
    case TTypeKind::Boolean:
        return AValue ? "True" : "False";
    case TTypeKind::Enumeration:
        if (const char* ident = AMember.Enum ? AMember.Enum->NameOf(AValue) : nullptr)
            return ident;
        Fail(AName + " has the value " + std::to_string(AValue) + ", which no " +
             (AMember.Enum ? AMember.Enum->TypeName : "enumeration") + " identifier names");
    // The value is a bit mask in which an identifier of value n stands for bit n. With identifiers
    // A, B and C for 0, 1 and 2, the value 5 gives [A, C]; 0 gives [].
    case TTypeKind::Set: {
        std::string text = "[";
        std::uint64_t rest = static_cast<std::uint64_t>(AValue);
        if (AMember.Enum) {
            for (const TIdent& ident : AMember.Enum->Idents) {
                // Shifting a 64-bit number by a negative count or by 64 or more is undefined, so
                // identifiers outside 0 to 63 are passed over.
                if (ident.Value < 0 || ident.Value > 63)
                    continue;
                const std::uint64_t bit = std::uint64_t(1) << ident.Value;
                if (!(rest & bit))
                    continue;
                // Clearing the bit makes the first of two identifiers with the same value win, and
                // leaves in rest just the members nobody named.
                rest &= ~bit;
                if (text.size() > 1)
                    text += ", ";
                text += ident.Name;
            }
        }
        // Remaining bits would be lost without notice, so they are an error. With no identifier
        // table, every set except the empty one fails here.
        if (rest)
            Fail(AName + " holds members that no " + (AMember.Enum ? AMember.Enum->TypeName : "set") +
                 " identifier names");
        return text + "]";
    }
    default:
        if (const char* ident = AMember.Enum ? AMember.Enum->NameOf(AValue) : nullptr)
            return ident;
        return std::to_string(AValue);
    }
}

// Finds the shortest name that fits: the root's own name, a bare name for a component the root
// owns directly, otherwise a dotted path built by climbing the owners.
std::string TWriter::ReferenceText(TComponent* AComponent, const std::string& AName) const
{
    if (AComponent == &FRoot && !FRoot.Name().empty())
        return FRoot.Name();
    if (AComponent->Owner() == &FRoot && !AComponent->Name().empty())
        return AComponent->Name();
    // A component of a frame, or of another module: Owner.Component, read
    // back from the root's own components first, else from the module.
    std::string path = AComponent->Name();
    // For Table1 owned by Frame1, which the root owns, the first step makes Frame1.Table1 and the
    // second meets the root and returns it. An unnamed component or one without an owner skips the
    // loop and fails.
    for (const TComponent* owner = AComponent->Owner(); owner && !path.empty(); owner = owner->Owner()) {
        // Tested before the owner's name, so the root ends the path without appearing in it and
        // may itself be unnamed.
        if (owner == &FRoot)
            return path;
        if (owner->Name().empty())
            break;
        path = owner->Name() + "." + path;
        // A path into another module ends at an owner that has no owner, or at one that is itself
        // the loaded root of that name. Comparing pointers keeps an owner that merely shares a
        // module's name from ending the path too early.
        if (!owner->Owner() || FindModule(owner->Name()) == owner)
            return path;
    }
    Fail(AName + " refers to " + (AComponent->Name().empty() ? "an unnamed " + AComponent->ClassName() :
                                                              AComponent->Name()) +
         ", which is not a named component of the root or of a named module");
}

}  // namespace

std::string WriteComponent(TComponent& ARoot, std::string_view ARootClassName)
{
    return TWriter(ARoot).Write(ARootClassName);
}

}  // namespace vcl
