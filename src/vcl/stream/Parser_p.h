// Internal to the form description reader: not part of the interface.
//
// The reader works in two phases. ParseDescription turns text into a tree
// of TObjectNode / TPropertyNode / TValueNode, each keeping the line and
// column where it starts; it knows nothing of classes. The builder
// (Reader.cpp) then creates objects from the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::stream {

// Objects and lists nest at most this deep; deeper input is an error, so
// that no input can exhaust the stack.
inline constexpr int kMaxNesting = 1000;

// 1-based line and column; columns count characters, not bytes.
struct TPosition {
    int Line = 0;
    int Column = 0;
};

enum class TValueKind : std::uint8_t {
    Integer,     // 12, -13
    String,      // 'ab'#13#10 + 'cd', decoded to UTF-8
    Identifier,  // True, alClient, clWindowText, Panel1, FormCreate
    Set,         // [a, b]: Items are identifiers
    List,        // ( ... ): Items are values
};

struct TValueNode {
    TValueKind Kind = TValueKind::Integer;
    TPosition Position;
    std::int64_t Integer = 0;
    std::string Text;              // String: the decoded text; Identifier: the name
    std::vector<TValueNode> Items;  // Set and List
};

struct TPropertyNode {
    TPosition Position;                 // of the first name
    std::vector<std::string> Path;      // Font.Name: {"Font", "Name"}
    std::vector<TPosition> PathPositions;
    TValueNode Value;

    std::string DottedName() const;
};

struct TObjectNode {
    TPosition Position;  // of the keyword `object`
    std::string Name;    // empty for `object TClass`
    TPosition NamePosition;
    std::string ClassName;
    TPosition ClassPosition;
    std::vector<TPropertyNode> Properties;  // in file order
    std::vector<TObjectNode> Children;      // in file order
};


// Parses one description (UTF-8, an optional byte order mark first).
// Raises EReadError at the first syntax error, with AFileName, the line and
// the column of what was found.
TObjectNode ParseDescription(std::string_view AText, const std::string& AFileName);

// The tree as indented text with every node's position, for tests and
// debugging: `object Form1: TForm1 @1:1` / `Caption = 'x' @2:3`.
std::string DumpTree(const TObjectNode& ANode);

}  // namespace vcl::stream
