// Sources, source maps and in-place edits.
//
//   TFormSource   loading: encoding detection, parsing
//   TSourceMap    component + property -> the node that stores it
//   TSourceEdit   literals in the file's style, new lines, the result
#include "vcl/stream/Source.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "vcl/core/Classes.h"
#include "vcl/stream/CodePage_p.h"
#include "vcl/stream/Parser_p.h"
#include "vcl/stream/Stream.h"

namespace vcl {

using stream::TObjectKind;
using stream::TObjectNode;
using stream::TPropertyNode;
using stream::TValueKind;
using stream::TValueNode;

namespace {

// An empty name counts as UTF-8, so a caller that names no code page takes the path without a
// TCodePage.
bool IsUtf8Name(std::string_view AName) { return AName.empty() || SameText(AName, "UTF-8") || SameText(AName, "UTF8"); }

// "Items[2]" -> {"Items", 2}; "Caption" -> {"Caption", -1}.
std::pair<std::string_view, int> SplitIndex(std::string_view AProperty)
{
    // Text that does not end in a well-formed index comes back whole with -1, so callers can test
    // for index < 0 and go on using the property name as given.
    if (AProperty.empty() || AProperty.back() != ']')
        return {AProperty, -1};
    const std::size_t open = AProperty.rfind('[');
    if (open == std::string_view::npos)
        return {AProperty, -1};
    int index = 0;
    // The digits lie between the brackets: "Items[2]" has 8 characters and its '[' at 5, so this
    // takes 8 - 5 - 2 = 1 character from position 6.
    const std::string_view digits = AProperty.substr(open + 1, AProperty.size() - open - 2);
    if (digits.empty())
        return {AProperty, -1};
    for (char c : digits) {
        // The bound is tested before the multiplication, so the largest index that can come out is
        // 1,000,000,009, which still fits a 32-bit int. A minus sign is no digit, so "Items[-1]"
        // counts as a plain name.
        if (c < '0' || c > '9' || index > 100'000'000)
            return {AProperty, -1};
        index = index * 10 + (c - '0');
    }
    return {AProperty.substr(0, open), index};
}

// Compares without regard to case and returns the first match. The pointer leads into ANode's own
// property list, so it is good only while the tree lives unchanged.
const TPropertyNode* FindPropertyNode(const TObjectNode& ANode, std::string_view AName)
{
    for (const TPropertyNode& property : ANode.Properties)
        if (SameText(property.Name, AName))
            return &property;
    return nullptr;
}

// The stored list of entries AName ("Items": Items.Strings or Items).
const TPropertyNode* FindListNode(const TObjectNode& ANode, std::string_view AName)
{
    constexpr std::string_view kStrings = ".Strings";
    const TPropertyNode* found = nullptr;
    for (const TPropertyNode& property : ANode.Properties) {
        const std::string_view name = property.Name;
        // The length test comes first, so both substr calls split exactly at the end of AName:
        // "Items" needs a name of 5 + 8 characters.
        if (name.size() == AName.size() + kStrings.size() && SameText(name.substr(0, AName.size()), AName) &&
            SameText(name.substr(AName.size()), kStrings)) {
            found = &property;
            break;
        }
    }
    // The bare name is a fallback, tried only when no ".Strings" property exists. Whichever is
    // found must hold a list value, or the caller gets nullptr.
    if (!found)
        found = FindPropertyNode(ANode, AName);
    return found && found->Value.Kind == TValueKind::List ? found : nullptr;
}

// The string list AComponent publishes as AName, or nullptr.
TStrings* PublishedStrings(const TComponent& AComponent, std::string_view AName)
{
    const TMemberInfo* member = AComponent.ClassType().FindProperty(AName);
    if (!member || member->Kind != TTypeKind::Class || !member->Object)
        return nullptr;
    // The getter runs the component's own code. If it throws a library exception, the component is
    // treated as publishing no such list, so a lookup does not fail because of it.
    try {
        return dynamic_cast<TStrings*>(member->Object(const_cast<TComponent&>(AComponent)));
    } catch (const Exception&) {
        return nullptr;
    }
}

// The component that stands for entry AIndex of AComponent's list AName
// when the list keeps its entries as child objects (a notebook's pages).
const TComponent* EntryComponent(const TComponent& AComponent, std::string_view AName, int AIndex)
{
    TStrings* list = PublishedStrings(AComponent, AName);
    // Only the upper bound is tested. A negative AIndex must be kept out by the caller, as Locate
    // and SetText do by handling index < 0 first.
    if (!list || AIndex >= list->Count())
        return nullptr;
    try {
        return dynamic_cast<const TComponent*>(list->GetObject(AIndex));
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TFormSource

TFormSource::~TFormSource() = default;

// The path also serves as the file name that errors and source locations report.
std::shared_ptr<const TFormSource> TFormSource::Load(const std::string& APath, const std::string& ACodePage)
{
    return Parse(ReadFile(APath), APath, ACodePage);
}

// Takes over the bytes and parses them from their final place in the source, so the offsets kept
// in the tree index FBytes directly. TSourceEdit relies on that when it cuts and splices.
std::shared_ptr<const TFormSource> TFormSource::Parse(std::string ABytes, std::string AFileName,
                                                      const std::string& ACodePage)
{
    std::shared_ptr<TFormSource> source(new TFormSource);
    source->FFileName = std::move(AFileName);
    source->FBytes = std::move(ABytes);
    source->FEncoding = "UTF-8";
    if (!IsUtf8Name(ACodePage)) {
        // The code page is built before the bytes are looked at, so a name it rejects fails the
        // load even for a file that is valid UTF-8. The error has position 0:0 because no text has
        // been read yet.
        try {
            source->FCodePage = std::make_unique<stream::TCodePage>(ACodePage);
        } catch (const EConvertError& e) {
            throw EReadError(e.Message(), source->FFileName, 0, 0);
        }
        const std::string_view bytes = source->FBytes;
        // The named code page is a fallback: a byte order mark or bytes that are valid UTF-8 win
        // over it. FCodePage is therefore null exactly when FEncoding is "UTF-8", and a pure ASCII
        // file counts as UTF-8.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || IsValidUtf8(bytes))
            source->FCodePage.reset();
        else
            source->FEncoding = ACodePage;
    }
    source->FTree = std::make_unique<TObjectNode>(
        stream::ParseDescription(source->FBytes, source->FFileName, source->FCodePage.get()));
    return source;
}

// ---------------------------------------------------------------------------
// TSourceLocation, TSourceMap

std::string TSourceLocation::ToString() const
{
    std::string where = std::to_string(Line) + ':' + std::to_string(Column);
    return File.empty() ? where : File + ':' + where;
}

TSourceMap::TSourceMap() = default;
TSourceMap::~TSourceMap() = default;
TSourceMap::TSourceMap(TSourceMap&&) noexcept = default;
TSourceMap& TSourceMap::operator=(TSourceMap&&) noexcept = default;

// The entries point into the old source's tree, so they are dropped together with it. Set the
// source first and add the components afterwards.
void TSourceMap::SetSource(std::shared_ptr<const TFormSource> ASource)
{
    FSource = std::move(ASource);
    FNodes.clear();
    FCount = 0;
}

// Returns the slot that holds AComponent or, when it is absent, the free slot where it belongs.
// The table must not be empty: Find tests for that and Add grows it first.
std::size_t TSourceMap::SlotOf(const TComponent* AComponent) const
{
    // Fibonacci hashing of the address; its low bits are alignment.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(AComponent));
    // Masking replaces a division and works because the size is a power of two: 64 slots give the
    // mask 63.
    const std::size_t mask = FNodes.size() - 1;
    std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    // Linear probing, wrapping at the end. The loop stops because Add keeps at least half of the
    // slots free.
    while (FNodes[slot].Component && FNodes[slot].Component != AComponent)
        slot = (slot + 1) & mask;
    return slot;
}

// Sizes run 0, 64, 128 and so on. The new table is in place before the loop, so SlotOf computes
// with the new mask; entries cannot keep their old slots because that mask has changed.
void TSourceMap::Grow()
{
    const std::size_t size = std::max<std::size_t>(64, FNodes.size() * 2);
    std::vector<TEntry> old = std::exchange(FNodes, std::vector<TEntry>(size));
    for (const TEntry& entry : old)
        if (entry.Component)
            FNodes[SlotOf(entry.Component)] = entry;
}

void TSourceMap::Add(const TComponent& AComponent, const TObjectNode& ANode)
{
    // Keeps the table at most half full. With 64 slots the 32nd component still fits (2 * 32 =
    // 64), and the 33rd makes it grow to 128.
    if (2 * (FCount + 1) > FNodes.size())
        Grow();
    TEntry& entry = FNodes[SlotOf(&AComponent)];
    if (!entry.Component) {
        entry.Component = &AComponent;
        ++FCount;
    }
    // Adding a component again replaces its node without raising the count, so the last node added
    // wins.
    entry.Node = &ANode;
}

const TObjectNode* TSourceMap::Find(const TComponent& AComponent) const
{
    if (FNodes.empty())
        return nullptr;
    // For an unknown component SlotOf gives a free slot, whose Node is null, so no separate test
    // is needed.
    return FNodes[SlotOf(&AComponent)].Node;
}

bool TSourceMap::Contains(const TComponent& AComponent) const { return Find(AComponent) != nullptr; }

// Falls back from the precise to the general: the stored value, then the list, then the object's
// header. The last field of the result is true only when the position is that of a stored value
// itself.
std::optional<TSourceLocation> TSourceMap::Locate(const TComponent& AComponent, std::string_view AProperty) const
{
    const TObjectNode* node = Find(AComponent);
    if (!node)
        return std::nullopt;
    const auto at = [&](const stream::TPosition& APosition, bool ALiteral) {
        return TSourceLocation{FSource->FileName(), APosition.Line, APosition.Column, ALiteral};
    };
    const auto [name, index] = SplitIndex(AProperty);
    if (index < 0) {
        if (const TPropertyNode* property = FindPropertyNode(*node, AProperty))
            return at(property->Value.Position, true);
        return at(node->Position, false);
    }
    if (const TPropertyNode* list = FindListNode(*node, name)) {
        if (static_cast<std::size_t>(index) < list->Value.Items.size())
            return at(list->Value.Items[static_cast<std::size_t>(index)].Position, true);
        // The file stores the list but has fewer entries than asked for, so the start of the list
        // is the nearest place to show.
        return at(list->Value.Position, false);
    }
    // No list is stored, so the entry may be a component with a node of its own, whose caption is
    // the entry's text. "Caption" has no index, so this recursion goes one level deep.
    if (const TComponent* entry = EntryComponent(AComponent, name, index); entry && Contains(*entry))
        return Locate(*entry, "Caption");
    return at(node->Position, false);
}

// ---------------------------------------------------------------------------
// TSourceEdit

namespace {

// Counts how the file writes characters outside ASCII in its strings:
// raw (in the quotes, in the file's encoding) or as #nnn codes. A file
// has quotes and '#' in its strings only, so its bytes are scanned as one
// literal, in one pass.
struct TCharacterStyle {
    // Raw counts bytes and Codes counts characters: a two-byte UTF-8 letter in quotes adds 2 to
    // Raw, while #233 adds 1 to Codes.
    std::size_t Raw = 0;
    std::size_t Codes = 0;

    void ScanLiteral(std::string_view ALiteral)
    {
        bool quoted = false;
        for (std::size_t i = 0; i < ALiteral.size(); ++i) {
            const char c = ALiteral[i];
            if (c == '\'') {
                quoted = !quoted;  // '' toggles twice
            } else if (quoted) {
                Raw += static_cast<unsigned char>(c) >= 0x80;
            } else if (c == '#') {
                // Both forms of a code are read, #233 and #$E9. The bool is added to the start
                // index to step over the '$'.
                const bool hex = i + 1 < ALiteral.size() && ALiteral[i + 1] == '$';
                unsigned long code = 0;
                std::size_t j = i + 1 + hex;
                for (; j < ALiteral.size(); ++j) {
                    const char d = ALiteral[j];
                    const bool digit = d >= '0' && d <= '9';
                    // Setting bit 0x20 folds upper case to lower, so 'E' and 'e' both pass and
                    // both give 14 below.
                    const bool letter = hex && ((d | 0x20) >= 'a' && (d | 0x20) <= 'f');
                    if (!digit && !letter)
                        break;
                    code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit ? d - '0' : (d | 0x20) - 'a' + 10);
                    // Stops before a long run of digits can overflow. The digits left over are
                    // then passed by as ordinary text outside quotes.
                    if (code > 0x10FFFF)
                        break;
                }
                // Codes below 0x80, such as the line break #13#10, say nothing about how the file
                // writes other characters and are not counted.
                Codes += code >= 0x80;
                // The loop's ++i then lands on the first character after the code, which may be a
                // quote or the next '#'.
                i = j - 1;
            }
        }
    }
};

// The whitespace that opens the line holding AOffset, or nothing when
// something else stands before AOffset on that line.
std::optional<std::string> Indentation(std::string_view ABytes, std::size_t AOffset)
{
    std::size_t start = AOffset;
    // Either line break character ends the search, so this works for all three line break styles.
    // At the very start of the file the result is an empty string, which differs from nothing: it
    // means no indentation.
    while (start > 0 && ABytes[start - 1] != '\n' && ABytes[start - 1] != '\r')
        --start;
    const std::string_view before = ABytes.substr(start, AOffset - start);
    if (before.find_first_not_of(" \t") != std::string_view::npos)
        return std::nullopt;
    return std::string(before);
}

// What the file indents one level by: what stands before the root's first
// property (or object) beyond the root's own indentation; two spaces when
// the file shows none.
std::string IndentStep(std::string_view ABytes, const TObjectNode& ARoot)
{
    // A byte order mark before the root counts as something else on the line, so the root is then
    // taken as not indented.
    const std::string outer = Indentation(ABytes, ARoot.Position.Offset).value_or("");
    const auto step = [&](std::size_t AOffset) -> std::optional<std::string> {
        const std::optional<std::string> inner = Indentation(ABytes, AOffset);
        // The inner whitespace must start with the outer one and be longer. A root at two spaces
        // with properties at four gives two; tabs under spaces give nothing.
        if (!inner || inner->size() <= outer.size() || inner->compare(0, outer.size(), outer) != 0)
            return std::nullopt;
        return inner->substr(outer.size());
    };
    std::optional<std::string> found;
    if (!ARoot.Properties.empty())
        found = step(ARoot.Properties.front().Position.Offset);
    if (!found && !ARoot.Children.empty())
        found = step(ARoot.Children.front().Position.Offset);
    return found.value_or("  ");
}

}  // namespace

// Reads the file's habits once, so that each later edit looks like its surroundings. The map must
// already have a source, since it is used here without a test.
TSourceEdit::TSourceEdit(const TSourceMap& AMap) : FMap(AMap)
{
    const TFormSource& source = *FMap.Source();
    const std::string_view bytes = source.Bytes();
    const std::size_t end = bytes.find_first_of("\r\n");
    // The first line break found decides for the whole file; a file without one gets "\n".
    FLineBreak = end == std::string_view::npos ? "\n" : bytes.substr(end, 2) == "\r\n" ? "\r\n" : bytes.substr(end, 1);
    FIndentStep = IndentStep(bytes, source.Tree());
    TCharacterStyle style;
    style.ScanLiteral(bytes);
    // The more frequent style wins. A tie, including a file with ASCII text only, is settled by
    // the other signs below.
    if (style.Raw != style.Codes) {
        FCodes = style.Codes > style.Raw;
    } else {
        // No evidence: Lazarus writes characters as they are, the classic
        // designer as codes; a byte order mark says UTF-8 is meant.
        const bool lazarus = FindPropertyNode(source.Tree(), "LCLVersion") != nullptr;
        // Codes are chosen only when all three signs are absent: no LCLVersion property, no byte
        // order mark and no code page in use.
        FCodes = !(lazarus || bytes.substr(0, 3) == "\xEF\xBB\xBF" || !source.IsUtf8());
    }
}

TSourceEdit::~TSourceEdit() = default;

// Writes runs of quoted text and codes side by side. With FCodes set, the text It's é becomes
// 'It''s '#233.
void TSourceEdit::AppendLiteral(std::string& AOut, std::string_view AText) const
{
    if (AText.empty()) {
        AOut += "''";
        return;
    }
    const stream::TCodePage* codePage = FMap.Source()->CodePage();
    bool quoted = false;
    // Writes a quote only when the state changes, so neighbouring characters share one pair of
    // quotes.
    const auto quote = [&](bool AOpen) {
        if (quoted != AOpen)
            AOut += '\'';
        quoted = AOpen;
    };
    // Closes the quotes first, because a '#' inside them would be read as plain text.
    const auto code = [&](char32_t ACode) {
        quote(false);
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(ACode));
        AOut += '#';
        AOut.append(digits, written.ptr);
    };
    for (std::size_t i = 0; i < AText.size();) {
        char32_t c = 0;
        std::size_t length = DecodeUtf8(AText, i, c);
        if (length == 0) {  // not UTF-8: the byte as the character of its code
            code(static_cast<unsigned char>(AText[i]));
            ++i;
            continue;
        }
        const std::string_view character = AText.substr(i, length);
        i += length;
        // Control characters become codes in either style. A raw line break would otherwise split
        // the literal over two lines.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            code(c);
        } else if (c < 0x80) {
            quote(true);
            AOut += character;
            if (c == '\'')
                AOut += '\'';
        } else if (!FCodes && !codePage) {
            quote(true);
            // The decoded character's own bytes are copied, as text and file are both UTF-8 here.
            AOut += character;
        } else if (std::string bytes; !FCodes && codePage->FromUtf8(character, bytes)) {
            // codePage cannot be null when it is used: with FCodes false, the branch above has
            // already taken that case. A character the code page cannot express falls through to a
            // code.
            quote(true);
            AOut += bytes;
        } else if (c > 0xFFFF) {  // as UTF-16, the way the classic readers take codes
            // U+1F600 leaves 0xF600 after the subtraction, which splits into 0x3D and 0x200 and is
            // written as #55357#56832.
            code(0xD800 + ((c - 0x10000) >> 10));
            code(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            code(c);
        }
    }
    quote(false);
}

// Setting the same new property again keeps its first place and serial and only points to the
// newer text. The older bytes stay in FText but are no longer referred to.
void TSourceEdit::Insert(const std::string& AKey, std::size_t AAt, std::string ABytes)
{
    auto [it, inserted] = FInsertions.try_emplace(AKey, TEdit{AAt, AAt, FSerial});
    if (inserted)
        ++FSerial;
    // The text is held as offset and length, not as a pointer, since FText may move in memory when
    // it grows.
    it->second.Offset = FText.size();
    it->second.Length = ABytes.size();
    FText += ABytes;
}

// Records an edit without touching the source. A stored value is replaced in place, an entry kept
// as a component is redirected to its Caption, and anything else needs a new line in the object.
TEditResult TSourceEdit::SetText(const TComponent& AComponent, std::string_view AProperty, std::string_view AText)
{
    const TObjectNode* node = FMap.Find(AComponent);
    if (!node)
        return TEditResult::NotFromFile;
    const auto replace = [&](const TValueNode& AValue) {
        // A text as the file has it keeps the file's bytes.
        TEdit& edit = FReplacements.emplace_back(TEdit{AValue.Position.Offset, AValue.End, FSerial++});
        // A record is made even when the text equals the file's own. Being the latest for that
        // literal, it cancels earlier replacements in Standing and the original spelling survives.
        edit.Kept = AValue.Kind == TValueKind::String && AValue.Text == AText;
        if (!edit.Kept) {
            edit.Offset = FText.size();
            AppendLiteral(FText, AText);
            edit.Length = FText.size() - edit.Offset;
        }
        return TEditResult::Replaced;
    };
    const auto [name, index] = SplitIndex(AProperty);
    if (index < 0) {
        if (const TPropertyNode* property = FindPropertyNode(*node, AProperty))
            return replace(property->Value);
    } else {
        if (const TPropertyNode* list = FindListNode(*node, name)) {
            // The list is stored but has no such entry. No edit is recorded, and the result tells
            // the caller so.
            if (static_cast<std::size_t>(index) >= list->Value.Items.size())
                return TEditResult::NotStored;
            return replace(list->Value.Items[static_cast<std::size_t>(index)]);
        }
        if (const TComponent* entry = EntryComponent(AComponent, name, index); entry && FMap.Contains(*entry))
            return SetText(*entry, "Caption", AText);
    }
    // Values that are stored can be replaced in any kind of node, but new lines go only into nodes
    // of kind Object.
    if (node->Kind != TObjectKind::Object)
        return TEditResult::Inherited;

    // A new line after the object's last property, indented as its
    // properties are (or one step in from the object).
    const std::string_view bytes = FMap.Source()->Bytes();
    // Without properties the line goes straight after the object's header, so it still stands
    // before any child objects.
    const std::size_t at = node->Properties.empty() ? node->HeaderEnd : node->Properties.back().End;
    std::optional<std::string> indent;
    if (!node->Properties.empty())
        indent = Indentation(bytes, node->Properties.front().Position.Offset);
    if (!indent) {
        indent = Indentation(bytes, node->Position.Offset);
        *indent = indent.value_or("") + FIndentStep;
    }
    // The break comes first because the insertion point is the end of existing text; the break
    // already in the file then ends the new line.
    std::string line = FLineBreak + *indent;
    if (index < 0) {
        line += std::string(AProperty) + " = " + Literal(AText);
    } else {
        // The list is written whole from the component's current strings, and AText is not used
        // here. The component must therefore hold the new text before this call.
        TStrings* list = PublishedStrings(AComponent, name);
        if (!list || index >= list->Count())
            return TEditResult::NotStored;
        line += std::string(name) + ".Strings = (";
        for (int i = 0; i < list->Count(); ++i)
            line += FLineBreak + *indent + FIndentStep + Literal(list->Get(i));
        line += ")";
    }
    // The object's offset makes the key unique per object, and a list is keyed without its index.
    // Changes to Items[0] and Items[3] of an object at 120 share "120:items", so the list is
    // inserted once.
    std::string key = std::to_string(node->Position.Offset) + ":" + std::string(index < 0 ? AProperty : name);
    // Property names are matched without regard to case, so "Caption" and "caption" must not lead
    // to two inserted lines.
    for (char& c : key)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    Insert(key, at, std::move(line));
    return TEditResult::Added;
}

// Reduces the recorded edits to those that take effect, in file order. The pointers lead into
// FReplacements and FInsertions, so they are for use before the next SetText.
std::vector<const TSourceEdit::TEdit*> TSourceEdit::Standing() const
{
    // The replacements by literal, each literal's in the order made.
    struct TOrder {
        std::size_t Begin;
        std::size_t Serial;
        const TEdit* Edit;
    };
    std::vector<TOrder> order;
    order.reserve(FReplacements.size());
    for (const TEdit& edit : FReplacements)
        order.push_back({edit.Begin, edit.Serial, &edit});
    // Records are appended with rising serials, so when the offsets are already in order, equal
    // ones are in the order made too and the sort can be skipped.
    if (!std::is_sorted(order.begin(), order.end(),
                        [](const TOrder& a, const TOrder& b) { return a.Begin < b.Begin; }))
        std::sort(order.begin(), order.end(), [](const TOrder& a, const TOrder& b) {
            return a.Begin != b.Begin ? a.Begin < b.Begin : a.Serial < b.Serial;
        });
    std::vector<TOrder> standing;
    standing.reserve(order.size() + FInsertions.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t last = i;
        // Finds the last record for the same literal, which alone decides. If it is Kept, the
        // whole group drops out and the file's bytes stay.
        while (last + 1 < order.size() && order[last + 1].Begin == order[i].Begin)
            ++last;
        if (!order[last].Edit->Kept)
            standing.push_back({order[i].Begin, order[i].Serial, order[last].Edit});
        i = last + 1;
    }
    for (const auto& [key, edit] : FInsertions)
        standing.push_back({edit.Begin, edit.Serial, &edit});
    // New lines for one object often share an offset; the serial puts them in the order in which
    // they were first added.
    std::sort(standing.begin(), standing.end(), [](const TOrder& a, const TOrder& b) {
        return a.Begin != b.Begin ? a.Begin < b.Begin : a.Serial < b.Serial;
    });
    std::vector<const TEdit*> edits;
    edits.reserve(standing.size());
    for (const TOrder& entry : standing)
        edits.push_back(entry.Edit);
    return edits;
}

// Counts the places that change, not the calls: setting one caption twice gives 1, and setting it
// back to the file's text gives 0.
std::size_t TSourceEdit::Count() const { return Standing().size(); }

// Copies the source and splices in the standing edits. With none, the result equals the source
// byte for byte.
std::string TSourceEdit::Result() const
{
    const std::vector<const TEdit*> edits = Standing();
    const std::string& bytes = FMap.Source()->Bytes();
    std::string out;
    out.reserve(bytes.size() + 64 * edits.size());
    std::size_t done = 0;
    for (const TEdit* edit : edits) {
        // Copies the untouched bytes up to the edit. This needs the edits in ascending order,
        // since the length is an unsigned difference. An insertion has Begin equal to End, so it
        // skips nothing.
        out.append(bytes, done, edit->Begin - done);
        out.append(FText, edit->Offset, edit->Length);
        done = edit->End;
    }
    out.append(bytes, done, std::string::npos);
    return out;
}

}  // namespace vcl
