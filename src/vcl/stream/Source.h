// Source: a form description as its file holds it, where each component's
// texts stand in it, and edits that rewrite single texts in place.
//
//   TFormSource      the file's bytes, their encoding, the parsed tree
//   TSourceLocation  FILE:LINE:COL of a text's literal, or of its object
//   TSourceMap       filled by a read: component + property -> location
//   TSourceEdit      the file with some texts rewritten, every other byte kept
//
// A tool reads a user's file into a TFormSource, reads the components from
// it (ReadComponent / CreateComponent with TReadOptions::SourceMap set),
// changes texts on the components, and writes the file back through a
// TSourceEdit: each changed text replaces its literal in the file's own
// encoding and way of writing characters; a text the file stores nowhere
// becomes a new property line in its object. Order, indentation, line
// breaks and everything the reader did not understand stay as they were.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vcl {

class TComponent;

namespace stream {
struct TObjectNode;
class TCodePage;
}  // namespace stream

// The code page of a description that is not UTF-8, unless told otherwise.
inline constexpr const char* kDefaultCodePage = "CP1252";

class TFormSource {
public:
    // Reads and parses the file APath. A file that starts with a UTF-8 byte
    // order mark, or that is valid UTF-8 throughout, is UTF-8; any other is
    // read in the code page ACodePage (an iconv name: "CP1252", "CP1251",
    // "ISO-8859-2"); with ACodePage "UTF-8" it must be UTF-8. Raises
    // EReadError: file:line:col for a syntax error, the path for a file
    // that cannot be read or a code page iconv does not know.
    static std::shared_ptr<const TFormSource> Load(const std::string& APath,
                                                   const std::string& ACodePage = kDefaultCodePage);
    // The same for bytes in memory, named AFileName in errors. ACodePage
    // empty or "UTF-8": UTF-8 only (a string that is not UTF-8 is an error).
    static std::shared_ptr<const TFormSource> Parse(std::string ABytes, std::string AFileName,
                                                    const std::string& ACodePage = {});

    ~TFormSource();
    TFormSource(const TFormSource&) = delete;
    TFormSource& operator=(const TFormSource&) = delete;

    const std::string& FileName() const { return FFileName; }
    const std::string& Bytes() const { return FBytes; }
    // "UTF-8", or the code page's name as given.
    const std::string& Encoding() const { return FEncoding; }
    bool IsUtf8() const { return !FCodePage; }
    const stream::TObjectNode& Tree() const { return *FTree; }
    const stream::TCodePage* CodePage() const { return FCodePage.get(); }

private:
    TFormSource() = default;
    std::string FFileName;
    std::string FBytes;
    std::string FEncoding;
    std::unique_ptr<stream::TCodePage> FCodePage;
    std::unique_ptr<stream::TObjectNode> FTree;
};

struct TSourceLocation {
    std::string File;
    int Line = 0;
    int Column = 0;
    // True: the text's own literal; false: the object that would hold it
    // (the file stores no such text).
    bool Literal = false;

    // FILE:LINE:COL (LINE:COL without a file name).
    std::string ToString() const;
};

// Which object of a description each component was read from. Filled by
// a read with TReadOptions::SourceMap; valid while the source lives (it
// keeps it) and while the components it names do (it does not watch them).
class TSourceMap {
public:
    TSourceMap();
    ~TSourceMap();
    TSourceMap(TSourceMap&&) noexcept;
    TSourceMap& operator=(TSourceMap&&) noexcept;

    // The description read, or nullptr before a read.
    const std::shared_ptr<const TFormSource>& Source() const { return FSource; }
    // Whether AComponent was made from (or, for an inherited object, read
    // into by) an object of the description.
    bool Contains(const TComponent& AComponent) const;
    // Where AProperty of AComponent stands. AProperty is a property path
    // ("Caption", "Font.Name", "DisplayLabel") or an entry of a list
    // ("Items[2]": entry 2 of the stored Items.Strings; when the file
    // stores the entries as child objects, as a notebook's Pages, the
    // Caption of the child that entry stands for). The literal when the
    // file stores it, else the object; nothing when AComponent is not from
    // the description.
    std::optional<TSourceLocation> Locate(const TComponent& AComponent, std::string_view AProperty) const;

    // Used by the reader.
    void SetSource(std::shared_ptr<const TFormSource> ASource);
    void Add(const TComponent& AComponent, const stream::TObjectNode& ANode);
    const stream::TObjectNode* Find(const TComponent& AComponent) const;

private:
    // Open addressing over a table of a power of two entries, at most half
    // full: a look-up reads one entry or a few beside it, where a node map
    // chases a pointer per step. Entries are never removed.
    struct TEntry {
        const TComponent* Component = nullptr;
        const stream::TObjectNode* Node = nullptr;
    };
    std::size_t SlotOf(const TComponent* AComponent) const;
    void Grow();

    std::shared_ptr<const TFormSource> FSource;
    std::vector<TEntry> FNodes;
    std::size_t FCount = 0;
};

// The outcome of one TSourceEdit::SetText.
enum class TEditResult {
    Replaced,      // the literal was rewritten (or already held the text)
    Added,         // a property line was added to the object
    NotFromFile,   // the component was not read from the description
    Inherited,     // the file stores no such text, and the object is
                   // inherited or inline: its text comes from another file
    NotStored,     // the file stores no such entry, and the component
                   // holds no list of that name to write whole
};

class TSourceEdit {
public:
    // Edits AMap's source as AMap places the components.
    explicit TSourceEdit(const TSourceMap& AMap);
    ~TSourceEdit();

    // Sets the text AProperty of AComponent (see TSourceMap::Locate) to
    // AText, UTF-8. A literal the file stores is replaced as a whole, `+`
    // joins included, written as the file writes texts: quotes, '' for a
    // quote, #nn for control characters, other characters as the file's
    // encoding holds them or as #nnn codes where it cannot, or where the
    // file writes characters outside ASCII as codes. A text the file stores
    // nowhere becomes a line `Name = 'text'` after the object's last
    // property, indented as its properties are (or one level in from the
    // object, a level as the file indents one), ended as the file's lines;
    // an entry of a list the file does not store adds the whole list as
    // AComponent now holds it. A later edit of the same text wins.
    TEditResult SetText(const TComponent& AComponent, std::string_view AProperty, std::string_view AText);

    // Room for about ACount edits, made at once.
    void Reserve(std::size_t ACount)
    {
        FReplacements.reserve(ACount);
        FText.reserve(24 * ACount);
    }
    // How many texts were replaced or added.
    std::size_t Count() const;
    // The source's bytes with every edit applied.
    std::string Result() const;

private:
    struct TEdit {
        std::size_t Begin;
        std::size_t End;     // Begin for an insertion
        std::size_t Serial;  // insertions at one place keep their order
        // The new bytes: FText's from Offset, Length of them.
        std::size_t Offset = 0;
        std::size_t Length = 0;
        bool Kept = false;  // a replacement set back to the file's own text: its bytes stay
    };
    // AText as a literal of the file, appended to AOut.
    void AppendLiteral(std::string& AOut, std::string_view AText) const;
    std::string Literal(std::string_view AText) const
    {
        std::string out;
        AppendLiteral(out, AText);
        return out;
    }
    // Sets the insertion AKey names. An edit made again under the same key
    // keeps its first place and order.
    void Insert(const std::string& AKey, std::size_t AAt, std::string ABytes);
    // The edits that stand, in the order they apply: of the replacements
    // of one literal the last, in the place of the first.
    std::vector<const TEdit*> Standing() const;

    const TSourceMap& FMap;
    std::string FLineBreak;  // as the file's first line ends
    std::string FIndentStep;  // one level of the file's indentation
    bool FCodes = false;     // characters outside ASCII as #nnn codes
    // Every replacement made, in order, the same literal's again: sorted
    // out once, by the result, so that a large form's edit makes no map.
    std::vector<TEdit> FReplacements;
    std::unordered_map<std::string, TEdit> FInsertions;    // by object and property
    // The bytes of every edit, one after another: a large form's edit
    // makes one string, not one per text.
    std::string FText;
    std::size_t FSerial = 0;
};

}  // namespace vcl
