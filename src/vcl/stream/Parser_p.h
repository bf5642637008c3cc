// Internal to the form description reader: not part of the interface.
//
// The reader works in two phases. ParseDescription turns text into a tree
// of TObjectNode / TPropertyNode / TValueNode, each keeping the line and
// column where it starts and the byte span it covers; it knows nothing of
// classes. The builder (Reader.cpp) then creates objects from the tree, and
// the editor (Source.cpp) rewrites single literals through their spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/Classes.h"

namespace vcl::stream {

class TCodePage;

// Objects, lists and collections nest at most this deep; deeper input is
// an error.
inline constexpr int kMaxNesting = MaxNesting;

// 1-based line and column (columns count characters, not bytes), and the
// 0-based byte offset in the file.
struct TPosition {
    int Line = 0;
    int Column = 0;
    std::size_t Offset = 0;
};

enum class TValueKind : std::uint8_t {
    Integer,     // 12, -13, $00FFEEDD
    String,      // 'ab'#13#10 + 'cd', decoded to UTF-8
    Identifier,  // True, alClient, clWindowText, Panel1, FormCreate, DataModule1.Table1
    Set,         // [a, b]: Items are identifiers
    List,        // ( ... ): Items are values of any kind
    Float,       // 1.5, -0.25, 1.5E+2, 38492.85891, 12.5s
    Binary,      // {0A1B ...}: Text holds the bytes
    Collection,  // < item ... end ... >: CollectionItems
};

struct TPropertyNode;

// One `item [n] ... end` of a collection.
struct TItemNode {
    TPosition Position;  // of the keyword `item`
    std::size_t End = 0;  // just past its `end`
    int Order = -1;       // [n], or -1
    std::vector<TPropertyNode> Properties;
};

// A description holds one value per property, so a node is kept small:
// what only one kind uses shares its room or is allocated for that kind.
struct TValueNode {
    TValueKind Kind = TValueKind::Integer;
    char FloatSuffix = 0;          // Float: 's', 'c', 'd' as written (single, currency, date), or 0
    bool Hex = false;              // Integer: written as $hex
    TPosition Position;
    std::size_t End = 0;           // just past the value's last byte
    union {
        std::int64_t Integer = 0;  // Integer
        double Float;              // Float
    };
    std::string Text;              // String: the decoded text; Identifier: the name; Binary: the bytes
    std::vector<TValueNode> Items;  // Set and List

    // Collection: its items (none for any other kind).
    const std::vector<TItemNode>& CollectionItems() const;
    std::vector<TItemNode>& AddCollectionItems();

private:
    std::unique_ptr<std::vector<TItemNode>> FCollectionItems;
};

struct TPropertyNode {
    TPosition Position;  // of the first name
    std::size_t End = 0;  // just past the value
    // The path, its names joined by dots: "Font.Name".
    std::string Name;
    TValueNode Value;

    const std::string& DottedName() const { return Name; }
    // The number of names in the path, name i ("Font", then "Name") and
    // where it stands.
    std::size_t PartCount() const;
    std::string_view Part(std::size_t AIndex) const;
    TPosition PartPosition(std::size_t AIndex) const;

    // Where each name after the first stands, kept only when the path is
    // not written in one piece ("Font . Name", or across lines); else name
    // i stands where its place in Name puts it.
    std::unique_ptr<std::vector<TPosition>> PartPositions;
};

enum class TObjectKind : std::uint8_t {
    Object,     // object: a new component
    Inherited,  // inherited: a component an ancestor's description made
    Inline,     // inline: a frame, with its own description
};

struct TObjectNode {
    TObjectKind Kind = TObjectKind::Object;
    int Order = -1;             // [n] after the class, or -1
    TPosition Position;  // of the keyword
    std::string Name;    // empty for `object TClass`
    TPosition NamePosition;
    std::string ClassName;
    TPosition ClassPosition;
    std::size_t HeaderEnd = 0;  // just past the class name or [n]
    std::size_t End = 0;        // just past the keyword `end`
    std::vector<TPropertyNode> Properties;  // in file order, at their number
    std::vector<TObjectNode> Children;      // in file order
};

// Parses one description: UTF-8 (an optional byte order mark first), or,
// with ACodePage, bytes in that code page whose strings it decodes to
// UTF-8. Raises EReadError at the first syntax error, with AFileName, the
// line and the column of what was found.
TObjectNode ParseDescription(std::string_view AText, const std::string& AFileName,
                             const TCodePage* ACodePage = nullptr);

// The tree as indented text with every node's position, for tests and
// debugging: `object Form1: TForm1 @1:1` / `Caption = 'x' @2:3`.
std::string DumpTree(const TObjectNode& ANode);

}  // namespace vcl::stream
