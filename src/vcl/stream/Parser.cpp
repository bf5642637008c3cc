// The form description parser: text to a tree with positions.
//
//   TLexer     tokens, on demand, so that the first error in the text is
//              the one reported
//   TParser    recursive descent over objects, properties and values
//   DumpTree   the tree as text
#include <charconv>

#include "vcl/core/SysUtils.h"
#include "vcl/core/TypInfo.h"
#include "vcl/stream/Parser_p.h"

namespace vcl::stream {

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }

std::string ByteText(unsigned char AByte)
{
    static const char hex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + hex[AByte >> 4] + hex[AByte & 15];
}

std::string PositionText(TPosition APosition)
{
    return std::to_string(APosition.Line) + ':' + std::to_string(APosition.Column);
}

// ---------------------------------------------------------------------------
// TLexer

enum class TTokenKind : std::uint8_t { EndOfFile, Identifier, Integer, String, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfFile;
    TPosition Position;
    std::string_view Source;  // the token as written
    std::int64_t Integer = 0;
    std::string Text;  // String: decoded
};

class TLexer {
public:
    TLexer(std::string_view AText, const std::string& AFileName) : FText(AText), FFileName(AFileName)
    {
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = 3;  // byte order mark: not a column
    }

    TToken Next();

    [[noreturn]] void Fail(TPosition APosition, std::string AText) const
    {
        throw EReadError(std::move(AText), FFileName, APosition.Line, APosition.Column);
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek(std::size_t AOffset = 0) const
    {
        return FPos + AOffset < FText.size() ? FText[FPos + AOffset] : '\0';
    }
    TPosition Here() const { return {FLine, FColumn}; }
    // Moves past one byte, counting lines and characters.
    void Advance();
    void SkipSpace();
    // The character at the current position, quoted for a message.
    std::string DescribeHere() const;
    void ScanNumber(TToken& AToken);
    void ScanString(TToken& AToken);

    std::string_view FText;
    const std::string& FFileName;
    std::size_t FPos = 0;
    int FLine = 1;
    int FColumn = 1;
};

void TLexer::Advance()
{
    const char c = FText[FPos++];
    if (c == '\n' || (c == '\r' && Peek() != '\n')) {
        ++FLine;
        FColumn = 1;
    } else if (c == '\r') {
        // the line ends at the '\n' that follows
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++FColumn;  // continuation bytes belong to the character before
    }
}

void TLexer::SkipSpace()
{
    while (!AtEnd()) {
        const char c = Peek();
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v')
            break;
        Advance();
    }
}

std::string TLexer::DescribeHere() const
{
    if (AtEnd())
        return "end of file";
    const auto c = static_cast<unsigned char>(Peek());
    if (c < 0x20 || c == 0x7F)
        return "character #" + std::to_string(c);
    if (c < 0x80)
        return std::string("'") + char(c) + "'";
    char32_t code;
    const std::size_t length = DecodeUtf8(FText, FPos, code);
    if (length == 0)
        return ByteText(c) + ", which is not UTF-8";
    return "'" + std::string(FText.substr(FPos, length)) + "'";
}

TToken TLexer::Next()
{
    SkipSpace();
    TToken token;
    token.Position = Here();
    const std::size_t start = FPos;
    if (AtEnd()) {
        token.Kind = TTokenKind::EndOfFile;
        return token;
    }
    const char c = Peek();
    if (IsIdentStart(c)) {
        token.Kind = TTokenKind::Identifier;
        while (!AtEnd() && IsIdentChar(Peek()))
            Advance();
    } else if (IsDigit(c) || (c == '-' && IsDigit(Peek(1)))) {
        ScanNumber(token);
    } else if (c == '\'' || c == '#') {
        ScanString(token);
    } else if (c == '=' || c == ':' || c == '.' || c == ',' || c == '[' || c == ']' || c == '(' || c == ')' ||
               c == '+') {
        token.Kind = TTokenKind::Symbol;
        Advance();
    } else if (c == '{') {
        Fail(token.Position, "binary data {...} is not supported");
    } else if (c == '-') {
        Advance();
        Fail(Here(), "expected a digit after '-', found " + DescribeHere());
    } else {
        Fail(token.Position, "unexpected " + DescribeHere());
    }
    token.Source = FText.substr(start, FPos - start);
    return token;
}

void TLexer::ScanNumber(TToken& AToken)
{
    AToken.Kind = TTokenKind::Integer;
    const std::size_t start = FPos;
    if (Peek() == '-')
        Advance();
    while (!AtEnd() && IsDigit(Peek()))
        Advance();
    const bool exponent = (Peek() == 'e' || Peek() == 'E') &&
                          (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))));
    if ((Peek() == '.' && IsDigit(Peek(1))) || exponent) {
        while (!AtEnd() && (IsIdentChar(Peek()) || Peek() == '.' ||
                            ((Peek() == '+' || Peek() == '-') && (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E'))))
            Advance();
        Fail(AToken.Position, "floating-point numbers are not supported, found '" +
                                  std::string(FText.substr(start, FPos - start)) + "'");
    }
    if (IsIdentChar(Peek())) {
        while (!AtEnd() && IsIdentChar(Peek()))
            Advance();
        Fail(AToken.Position, "bad number '" + std::string(FText.substr(start, FPos - start)) + "'");
    }
    const std::string_view digits = FText.substr(start, FPos - start);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), AToken.Integer);
    if (error != std::errc() || end != digits.data() + digits.size())
        Fail(AToken.Position, "integer " + std::string(digits) + " is out of range");
}

// A string: quoted pieces and #nnn character codes with nothing between
// them ('ab'#13#10'cd'). Joining with '+' is the parser's business.
void TLexer::ScanString(TToken& AToken)
{
    AToken.Kind = TTokenKind::String;
    while (!AtEnd() && (Peek() == '\'' || Peek() == '#')) {
        const TPosition pieceStart = Here();
        if (Peek() == '#') {
            Advance();
            if (!IsDigit(Peek()))
                Fail(Here(), "expected a character code after '#', found " + DescribeHere());
            const std::size_t start = FPos;
            while (!AtEnd() && IsDigit(Peek()))
                Advance();
            const std::string_view digits = FText.substr(start, FPos - start);
            std::uint32_t code = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
            if (error != std::errc() || code > 0x10FFFF)
                Fail(pieceStart, "character code #" + std::string(digits) + " is out of range");
            if (code >= 0xD800 && code <= 0xDFFF)
                Fail(pieceStart, "character code #" + std::string(digits) + " is a UTF-16 surrogate, not a character");
            EncodeUtf8(AToken.Text, code);
            continue;
        }
        Advance();  // the opening quote
        for (;;) {
            if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                Fail(pieceStart, "unterminated string");
            const char c = Peek();
            if (c == '\'') {
                Advance();
                if (Peek() != '\'')
                    break;
                AToken.Text += '\'';
                Advance();
                continue;
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                char32_t code;
                const std::size_t length = DecodeUtf8(FText, FPos, code);
                if (length == 0)
                    Fail(Here(), "invalid UTF-8 in a string: " + ByteText(static_cast<unsigned char>(c)) +
                                     " (descriptions are UTF-8)");
                AToken.Text.append(FText.substr(FPos, length));
                for (std::size_t k = 0; k < length; ++k)
                    Advance();
                continue;
            }
            AToken.Text += c;
            Advance();
        }
    }
}

// ---------------------------------------------------------------------------
// TParser

class TParser {
public:
    TParser(std::string_view AText, const std::string& AFileName) : FLexer(AText, AFileName) {}

    TObjectNode ParseFile();

private:
    void Advance() { FToken = FLexer.Next(); }
    bool IsWord(std::string_view AWord) const
    {
        return FToken.Kind == TTokenKind::Identifier && SameText(FToken.Source, AWord);
    }
    bool IsKeyword() const { return IsWord("object") || IsWord("end"); }
    bool IsSymbol(char ASymbol) const
    {
        return FToken.Kind == TTokenKind::Symbol && FToken.Source.size() == 1 && FToken.Source[0] == ASymbol;
    }
    std::string Found() const;
    [[noreturn]] void Expected(const std::string& AWhat) const
    {
        FLexer.Fail(FToken.Position, "expected " + AWhat + ", found " + Found());
    }
    [[noreturn]] void Unsupported() const
    {
        FLexer.Fail(FToken.Position, "'" + std::string(FToken.Source) +
                                         "' objects are not supported; expected 'object'");
    }

    void ParseObject(TObjectNode& ANode, int ADepth);
    void ParseProperty(TPropertyNode& ANode);
    // A property value (AInList: a list item, where only strings, integers
    // and lists may stand).
    TValueNode ParseValue(int AListDepth, bool AInList);

    TLexer FLexer;
    TToken FToken;
};

std::string TParser::Found() const
{
    switch (FToken.Kind) {
    case TTokenKind::EndOfFile:
        return "end of file";
    case TTokenKind::String: {
        // Quoted already; long strings are cut at a character boundary.
        constexpr std::size_t kMax = 40;
        if (FToken.Source.size() <= kMax)
            return std::string(FToken.Source);
        return CutToChars(FToken.Source, kMax) + "...";
    }
    default:
        return "'" + std::string(FToken.Source) + "'";
    }
}

TObjectNode TParser::ParseFile()
{
    Advance();
    TObjectNode root;
    if (IsWord("inherited") || IsWord("inline"))
        Unsupported();
    if (!IsWord("object"))
        Expected("'object'");
    ParseObject(root, 1);
    if (FToken.Kind != TTokenKind::EndOfFile)
        Expected("end of file after the last 'end'");
    return root;
}

void TParser::ParseObject(TObjectNode& ANode, int ADepth)
{
    ANode.Position = FToken.Position;
    if (ADepth > kMaxNesting)
        FLexer.Fail(ANode.Position, "objects are nested more than " + std::to_string(kMaxNesting) + " levels deep");
    Advance();
    if (FToken.Kind != TTokenKind::Identifier || IsKeyword())
        Expected("a name or a class name after 'object'");
    std::string first(FToken.Source);
    const TPosition firstPosition = FToken.Position;
    Advance();
    if (IsSymbol(':')) {
        Advance();
        if (FToken.Kind != TTokenKind::Identifier || IsKeyword())
            Expected("a class name after ':'");
        ANode.Name = std::move(first);
        ANode.NamePosition = firstPosition;
        ANode.ClassName = std::string(FToken.Source);
        ANode.ClassPosition = FToken.Position;
        Advance();
    } else {
        ANode.ClassName = std::move(first);
        ANode.ClassPosition = firstPosition;
    }

    bool inChildren = false;
    for (;;) {
        if (FToken.Kind == TTokenKind::Identifier) {
            if (IsWord("end")) {
                Advance();
                return;
            }
            if (IsWord("object")) {
                inChildren = true;
                ParseObject(ANode.Children.emplace_back(), ADepth + 1);
                continue;
            }
            if (IsWord("inherited") || IsWord("inline"))
                Unsupported();
            if (inChildren)
                Expected("'object' or 'end' (properties come before nested objects)");
            ParseProperty(ANode.Properties.emplace_back());
            continue;
        }
        if (FToken.Kind == TTokenKind::EndOfFile) {
            const std::string header =
                ANode.Name.empty() ? ANode.ClassName : ANode.Name + ": " + ANode.ClassName;
            Expected("'end' of 'object " + header + "' (opened at " + PositionText(ANode.Position) + ")");
        }
        Expected(inChildren ? "'object' or 'end'" : "a property name, 'object' or 'end'");
    }
}

void TParser::ParseProperty(TPropertyNode& ANode)
{
    ANode.Position = FToken.Position;
    ANode.Path.emplace_back(FToken.Source);
    ANode.PathPositions.push_back(FToken.Position);
    Advance();
    while (IsSymbol('.')) {
        Advance();
        if (FToken.Kind != TTokenKind::Identifier)
            Expected("a property name after '.'");
        ANode.Path.emplace_back(FToken.Source);
        ANode.PathPositions.push_back(FToken.Position);
        Advance();
    }
    if (!IsSymbol('='))
        Expected("'=' after property name");
    Advance();
    ANode.Value = ParseValue(0, false);
}

TValueNode TParser::ParseValue(int AListDepth, bool AInList)
{
    TValueNode value;
    value.Position = FToken.Position;
    if (FToken.Kind == TTokenKind::Integer) {
        value.Kind = TValueKind::Integer;
        value.Integer = FToken.Integer;
        Advance();
    } else if (FToken.Kind == TTokenKind::String) {
        value.Kind = TValueKind::String;
        value.Text = std::move(FToken.Text);
        Advance();
        while (IsSymbol('+')) {
            Advance();
            if (FToken.Kind != TTokenKind::String)
                Expected("a string after '+'");
            value.Text += FToken.Text;
            Advance();
        }
    } else if (FToken.Kind == TTokenKind::Identifier && !AInList && !IsKeyword()) {
        value.Kind = TValueKind::Identifier;
        value.Text = std::string(FToken.Source);
        Advance();
    } else if (IsSymbol('[') && !AInList) {
        value.Kind = TValueKind::Set;
        Advance();
        if (IsSymbol(']')) {
            Advance();
            return value;
        }
        for (;;) {
            if (FToken.Kind != TTokenKind::Identifier)
                Expected(value.Items.empty() ? "a set member or ']'" : "a set member after ','");
            TValueNode& member = value.Items.emplace_back();
            member.Kind = TValueKind::Identifier;
            member.Position = FToken.Position;
            member.Text = std::string(FToken.Source);
            Advance();
            if (IsSymbol(']')) {
                Advance();
                break;
            }
            if (!IsSymbol(','))
                Expected("',' or ']' in the set");
            Advance();
        }
    } else if (IsSymbol('(')) {
        if (AListDepth >= kMaxNesting)
            FLexer.Fail(value.Position, "lists are nested more than " + std::to_string(kMaxNesting) + " levels deep");
        value.Kind = TValueKind::List;
        Advance();
        while (!IsSymbol(')')) {
            if (FToken.Kind == TTokenKind::EndOfFile)
                Expected("')' to close the list opened at " + PositionText(value.Position));
            if (FToken.Kind != TTokenKind::Integer && FToken.Kind != TTokenKind::String && !IsSymbol('('))
                Expected("a string, an integer or ')' in the list");
            value.Items.push_back(ParseValue(AListDepth + 1, true));
        }
        Advance();
    } else {
        Expected(AInList ? "a string, an integer or ')' in the list" : "a value after '='");
    }
    return value;
}

// ---------------------------------------------------------------------------
// DumpTree

void DumpValue(std::string& AOut, const TValueNode& AValue)
{
    switch (AValue.Kind) {
    case TValueKind::Integer:
        AOut += std::to_string(AValue.Integer);
        break;
    case TValueKind::String:
        AOut += '"';
        for (char c : AValue.Text) {
            if (c == '"' || c == '\\')
                AOut += '\\';
            if (static_cast<unsigned char>(c) < 0x20)
                AOut += "\\x" + std::to_string(static_cast<unsigned char>(c));
            else
                AOut += c;
        }
        AOut += '"';
        break;
    case TValueKind::Identifier:
        AOut += AValue.Text;
        break;
    case TValueKind::Set:
    case TValueKind::List: {
        const bool set = AValue.Kind == TValueKind::Set;
        AOut += set ? '[' : '(';
        for (std::size_t i = 0; i < AValue.Items.size(); ++i) {
            if (i > 0)
                AOut += set ? ", " : " ";
            DumpValue(AOut, AValue.Items[i]);
        }
        AOut += set ? ']' : ')';
        break;
    }
    }
    AOut += " @" + PositionText(AValue.Position);
}

void DumpObject(std::string& AOut, const TObjectNode& ANode, int AIndent)
{
    const std::string indent(static_cast<std::size_t>(AIndent) * 2, ' ');
    AOut += indent + "object ";
    if (!ANode.Name.empty())
        AOut += ANode.Name + " @" + PositionText(ANode.NamePosition) + ": ";
    AOut += ANode.ClassName + " @" + PositionText(ANode.ClassPosition) + " @" + PositionText(ANode.Position) + "\n";
    for (const TPropertyNode& property : ANode.Properties) {
        AOut += indent + "  " + property.DottedName() + " @" + PositionText(property.Position) + " = ";
        DumpValue(AOut, property.Value);
        AOut += '\n';
    }
    for (const TObjectNode& child : ANode.Children)
        DumpObject(AOut, child, AIndent + 1);
    AOut += indent + "end\n";
}

}  // namespace

std::string TPropertyNode::DottedName() const
{
    std::string result;
    for (const std::string& part : Path) {
        if (!result.empty())
            result += '.';
        result += part;
    }
    return result;
}

TObjectNode ParseDescription(std::string_view AText, const std::string& AFileName)
{
    return TParser(AText, AFileName).ParseFile();
}

std::string DumpTree(const TObjectNode& ANode)
{
    std::string out;
    DumpObject(out, ANode, 0);
    return out;
}

}  // namespace vcl::stream
