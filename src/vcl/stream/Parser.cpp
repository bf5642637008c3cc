// The form description parser: text to a tree with positions and spans.
//
//   TLexer     tokens, on demand, so that the first error in the text is
//              the one reported
//   TParser    recursive descent over objects, properties and values
//   DumpTree   the tree as text
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <iterator>

#include "vcl/core/SysUtils.h"
#include "vcl/core/TypInfo.h"
#include "vcl/stream/CodePage_p.h"
#include "vcl/stream/Parser_p.h"

namespace vcl::stream {

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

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

enum class TTokenKind : std::uint8_t { EndOfFile, Identifier, Integer, Float, String, Binary, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfFile;
    TPosition Position;
    std::size_t End = 0;      // just past the token
    std::string_view Source;  // the token as written
    std::int64_t Integer = 0;
    double Float = 0;
    char FloatSuffix = 0;
    bool Hex = false;
    std::string Text;  // String: decoded; Binary: the bytes
};

class TLexer {
public:
    TLexer(std::string_view AText, const std::string& AFileName, const TCodePage* ACodePage)
        : FText(AText), FFileName(AFileName), FCodePage(ACodePage)
    {
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = 3;  // byte order mark: not a column
        // The binary form starts with its signature, after a resource
        // header in a .dfm file.
        if (FText.substr(0, 4) == "TPF0" || (FText.size() >= 3 && FText.substr(0, 2) == "\xFF\x0A"))
            Fail(Here(), "this is a description in the binary form; only the text form can be read "
                         "(the designer can save it as text)");
        if (FText.substr(0, 2) == "\xFF\xFE" || FText.substr(0, 2) == "\xFE\xFF")
            Fail(Here(), "this description is in UTF-16; it can be read in UTF-8 or in an ANSI code page "
                         "(save it as UTF-8)");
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
    TPosition Here() const { return {FLine, FColumn, FPos}; }
    // Moves past one byte, counting lines and characters.
    void Advance();
    void SkipSpace();
    // The character at the current position, quoted for a message.
    std::string DescribeHere() const;
    // The length of the letter beyond ASCII at the current position, which
    // names may hold in a UTF-8 file; 0 when there is none.
    std::size_t LetterHere() const
    {
        if (FCodePage || AtEnd() || static_cast<unsigned char>(Peek()) < 0x80)
            return 0;
        char32_t code;
        const std::size_t length = DecodeUtf8(FText, FPos, code);
        return length > 0 && IsIdentLetter(code) ? length : 0;
    }
    void ScanNumber(TToken& AToken);
    void ScanHexInteger(TToken& AToken, std::size_t AStart, bool ANegative);
    void ScanString(TToken& AToken);
    // One #nnn or #$hh code at the current '#'; its value.
    std::uint32_t ScanCharacterCode(TPosition APieceStart);
    // One quoted piece at the current quote, decoded and appended to AOut.
    void ScanQuoted(std::string& AOut);
    void ScanBinary(TToken& AToken);

    std::string_view FText;
    const std::string& FFileName;
    const TCodePage* FCodePage;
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
    } else if (FCodePage || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++FColumn;  // UTF-8 continuation bytes belong to the character before
    }
}

void TLexer::SkipSpace()
{
    while (!AtEnd() && IsSpace(Peek()))
        Advance();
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
    if (FCodePage)
        return ByteText(c);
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
        token.End = FPos;
        return token;
    }
    const char c = Peek();
    if (IsIdentStart(c) || LetterHere() > 0) {
        token.Kind = TTokenKind::Identifier;
        for (;;) {
            std::size_t length = !AtEnd() && IsIdentChar(Peek()) ? 1 : LetterHere();
            if (length == 0)
                break;
            while (length-- > 0)
                Advance();
        }
    } else if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
        ScanNumber(token);
    } else if (c == '\'' || c == '#') {
        ScanString(token);
    } else if (c == '{') {
        ScanBinary(token);
    } else if (c == '=' || c == ':' || c == '.' || c == ',' || c == '[' || c == ']' || c == '(' || c == ')' ||
               c == '+' || c == '<' || c == '>') {
        token.Kind = TTokenKind::Symbol;
        Advance();
    } else if (c == '-') {
        Advance();
        Fail(Here(), "expected a digit after '-', found " + DescribeHere());
    } else {
        Fail(token.Position, "unexpected " + DescribeHere());
    }
    token.Source = FText.substr(start, FPos - start);
    token.End = FPos;
    return token;
}

void TLexer::ScanNumber(TToken& AToken)
{
    AToken.Kind = TTokenKind::Integer;
    const std::size_t start = FPos;
    const bool negative = Peek() == '-';
    if (negative)
        Advance();
    if (Peek() == '$') {
        ScanHexInteger(AToken, start, negative);
        return;
    }
    while (!AtEnd() && IsDigit(Peek()))
        Advance();
    bool isFloat = false;
    if (Peek() == '.' && IsDigit(Peek(1))) {
        isFloat = true;
        Advance();
        while (!AtEnd() && IsDigit(Peek()))
            Advance();
    }
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
        isFloat = true;
        Advance();
        if (Peek() == '+' || Peek() == '-')
            Advance();
        while (!AtEnd() && IsDigit(Peek()))
            Advance();
    }
    const std::string_view digits = FText.substr(start, FPos - start);
    // A number the designer wrote as single, currency or date: 1.5s, 12c.
    const char suffix = static_cast<char>(Peek() | 0x20);
    if ((suffix == 's' || suffix == 'c' || suffix == 'd') && !IsIdentChar(Peek(1))) {
        isFloat = true;
        AToken.FloatSuffix = Peek();
        Advance();
    }
    if (IsIdentChar(Peek())) {
        while (!AtEnd() && IsIdentChar(Peek()))
            Advance();
        Fail(AToken.Position, "bad number '" + std::string(FText.substr(start, FPos - start)) + "'");
    }
    if (isFloat) {
        AToken.Kind = TTokenKind::Float;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), AToken.Float);
        if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(AToken.Float))
            Fail(AToken.Position, "number " + std::string(digits) + " is out of range");
        return;
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), AToken.Integer);
    if (error != std::errc() || end != digits.data() + digits.size())
        Fail(AToken.Position, "integer " + std::string(digits) + " is out of range");
}

// $00FFEEDD: up to 16 hex digits, read as the bits of a 64-bit integer.
void TLexer::ScanHexInteger(TToken& AToken, std::size_t AStart, bool ANegative)
{
    Advance();  // '$'
    AToken.Hex = true;
    const std::size_t digitsStart = FPos;
    while (!AtEnd() && IsHexDigit(Peek()))
        Advance();
    if (FPos == digitsStart || IsIdentChar(Peek())) {
        while (!AtEnd() && IsIdentChar(Peek()))
            Advance();
        Fail(AToken.Position, "bad number '" + std::string(FText.substr(AStart, FPos - AStart)) + "'");
    }
    std::string_view digits = FText.substr(digitsStart, FPos - digitsStart);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    if (digits.size() > 16)
        Fail(AToken.Position, "integer " + std::string(FText.substr(AStart, FPos - AStart)) + " is out of range");
    std::uint64_t bits = 0;
    for (char c : digits)
        bits = bits << 4 | static_cast<std::uint64_t>(HexValue(c));
    if (ANegative && bits > std::uint64_t(1) << 63)
        Fail(AToken.Position, "integer " + std::string(FText.substr(AStart, FPos - AStart)) + " is out of range");
    AToken.Integer = ANegative ? static_cast<std::int64_t>(std::uint64_t(0) - bits) : static_cast<std::int64_t>(bits);
}

std::uint32_t TLexer::ScanCharacterCode(TPosition APieceStart)
{
    Advance();  // '#'
    const bool hex = Peek() == '$';
    if (hex)
        Advance();
    if (hex ? !IsHexDigit(Peek()) : !IsDigit(Peek()))
        Fail(Here(), std::string("expected a character code after '#") + (hex ? "$" : "") + "', found " +
                         DescribeHere());
    const std::size_t start = FPos;
    while (!AtEnd() && (hex ? IsHexDigit(Peek()) : IsDigit(Peek())))
        Advance();
    const std::string_view digits = FText.substr(start, FPos - start);
    std::uint32_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (error != std::errc() || code > 0x10FFFF)
        Fail(APieceStart, "character code #" + std::string(hex ? "$" : "") + std::string(digits) + " is out of range");
    return code;
}

void TLexer::ScanQuoted(std::string& AOut)
{
    const TPosition pieceStart = Here();
    Advance();  // the opening quote
    std::string raw;  // a code page's bytes, converted at the closing quote
    std::string& out = FCodePage ? raw : AOut;
    for (;;) {
        if (AtEnd() || Peek() == '\n' || Peek() == '\r')
            Fail(pieceStart, "unterminated string");
        const char c = Peek();
        if (c == '\'') {
            Advance();
            if (Peek() != '\'')
                break;
            out += '\'';
            Advance();
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80 && !FCodePage) {
            char32_t code;
            const std::size_t length = DecodeUtf8(FText, FPos, code);
            if (length == 0)
                Fail(Here(), "invalid UTF-8 in a string: " + ByteText(static_cast<unsigned char>(c)) +
                                 " (descriptions are UTF-8)");
            out.append(FText.substr(FPos, length));
            for (std::size_t k = 0; k < length; ++k)
                Advance();
            continue;
        }
        out += c;
        Advance();
    }
    if (FCodePage)
        FCodePage->ToUtf8(raw, AOut);
}

// A string: quoted pieces and #nnn / #$hh character codes with nothing
// between them ('ab'#13#10'cd'). A code is a Unicode character; two codes
// that form a UTF-16 surrogate pair (#55357#56832) are the one character
// they encode. Joining with '+' is the parser's business.
void TLexer::ScanString(TToken& AToken)
{
    AToken.Kind = TTokenKind::String;
    std::uint32_t highSurrogate = 0;
    TPosition highPosition;
    while (!AtEnd() && (Peek() == '\'' || Peek() == '#')) {
        const TPosition pieceStart = Here();
        if (Peek() == '\'') {
            if (highSurrogate)
                break;
            ScanQuoted(AToken.Text);
            continue;
        }
        const std::uint32_t code = ScanCharacterCode(pieceStart);
        if (highSurrogate) {
            if (code < 0xDC00 || code > 0xDFFF)
                break;
            EncodeUtf8(AToken.Text, 0x10000 + ((highSurrogate - 0xD800) << 10) + (code - 0xDC00));
            highSurrogate = 0;
            continue;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            highSurrogate = code;
            highPosition = pieceStart;
            continue;
        }
        if (code >= 0xDC00 && code <= 0xDFFF)
            Fail(pieceStart, "character code #" + std::to_string(code) + " is a UTF-16 surrogate, not a character");
        EncodeUtf8(AToken.Text, code);
    }
    if (highSurrogate)
        Fail(highPosition, "character code #" + std::to_string(highSurrogate) +
                               " is a UTF-16 surrogate, not a character");
}

// {0A1B ...}: pairs of hex digits, white space anywhere between them.
void TLexer::ScanBinary(TToken& AToken)
{
    AToken.Kind = TTokenKind::Binary;
    const TPosition open = Here();
    Advance();  // '{'
    int pending = -1;  // the first digit of a pair
    for (;;) {
        SkipSpace();
        if (AtEnd())
            Fail(Here(), "expected '}' to close the binary data opened at " + PositionText(open) +
                             ", found end of file");
        const char c = Peek();
        if (c == '}') {
            if (pending >= 0)
                Fail(Here(), "binary data opened at " + PositionText(open) + " has an odd number of hex digits");
            Advance();
            return;
        }
        if (!IsHexDigit(c))
            Fail(Here(), "expected hex digits or '}' in binary data, found " + DescribeHere());
        if (pending < 0) {
            pending = HexValue(c);
        } else {
            AToken.Text += static_cast<char>(pending << 4 | HexValue(c));
            pending = -1;
        }
        Advance();
    }
}

// ---------------------------------------------------------------------------
// TParser

class TParser {
public:
    TParser(std::string_view AText, const std::string& AFileName, const TCodePage* ACodePage)
        : FLexer(AText, AFileName, ACodePage)
    {
    }

    TObjectNode ParseFile();

private:
    void Advance()
    {
        FPrevEnd = FToken.End;
        FToken = FLexer.Next();
    }
    bool IsWord(std::string_view AWord) const
    {
        return FToken.Kind == TTokenKind::Identifier && SameText(FToken.Source, AWord);
    }
    bool IsObjectKeyword() const { return IsWord("object") || IsWord("inherited") || IsWord("inline"); }
    bool IsKeyword() const { return IsObjectKeyword() || IsWord("end"); }
    bool IsSymbol(char ASymbol) const
    {
        return FToken.Kind == TTokenKind::Symbol && FToken.Source.size() == 1 && FToken.Source[0] == ASymbol;
    }
    std::string Found() const;
    [[noreturn]] void Expected(const std::string& AWhat) const
    {
        FLexer.Fail(FToken.Position, "expected " + AWhat + ", found " + Found());
    }

    void ParseObject(TObjectNode& ANode, int ADepth);
    // `[n]` after an object's class or a collection's `item`; -1 when absent.
    int ParseOrder();
    // ADepth: how deep the property's value stands in lists and
    // collections (0 for an object's own).
    void ParseProperty(TPropertyNode& ANode, int ADepth);
    TValueNode ParseValue(int ADepth);
    void ParseCollection(TValueNode& AValue, int ADepth);
    void CheckDepth(TPosition APosition, int ADepth, const char* AWhat) const
    {
        if (ADepth > kMaxNesting)
            FLexer.Fail(APosition, std::string(AWhat) + " are nested more than " + std::to_string(kMaxNesting) +
                                       " levels deep");
    }

    // A list of properties being read, lent for the time of one object or
    // item and then copied at its size: the tree keeps no room to grow, and
    // reading makes no copies as the list grows.
    class TPropertyList {
    public:
        explicit TPropertyList(TParser& AParser) : FParser(AParser)
        {
            if (FParser.FListsLent == FParser.FLists.size())
                FParser.FLists.emplace_back();
            FList = &FParser.FLists[FParser.FListsLent++];
            FList->clear();
        }
        ~TPropertyList()
        {
            FList->clear();
            --FParser.FListsLent;
        }
        TPropertyList(const TPropertyList&) = delete;
        TPropertyList& operator=(const TPropertyList&) = delete;

        TPropertyNode& Add() { return FList->emplace_back(); }
        void MoveTo(std::vector<TPropertyNode>& ATarget)
        {
            ATarget.assign(std::make_move_iterator(FList->begin()), std::make_move_iterator(FList->end()));
            FList->clear();
        }

    private:
        TParser& FParser;
        std::vector<TPropertyNode>* FList;
    };

    TLexer FLexer;
    TToken FToken;
    std::size_t FPrevEnd = 0;  // just past the last token taken
    std::deque<std::vector<TPropertyNode>> FLists;  // one per level being read; a deque keeps them in place
    std::size_t FListsLent = 0;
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
    case TTokenKind::Binary:
        return "binary data";
    default:
        return "'" + std::string(FToken.Source) + "'";
    }
}

TObjectNode TParser::ParseFile()
{
    Advance();
    TObjectNode root;
    if (!IsObjectKeyword())
        Expected("'object'");
    ParseObject(root, 1);
    if (FToken.Kind != TTokenKind::EndOfFile)
        Expected("end of file after the last 'end'");
    return root;
}

int TParser::ParseOrder()
{
    if (!IsSymbol('['))
        return -1;
    Advance();
    if (FToken.Kind != TTokenKind::Integer || FToken.Hex || FToken.Integer < 0 || FToken.Integer > 1'000'000'000)
        Expected("a position (0, 1, ...) in '[...]'");
    const int order = static_cast<int>(FToken.Integer);
    Advance();
    if (!IsSymbol(']'))
        Expected("']' after the position");
    Advance();
    return order;
}

void TParser::ParseObject(TObjectNode& ANode, int ADepth)
{
    ANode.Position = FToken.Position;
    ANode.Kind = IsWord("inherited") ? TObjectKind::Inherited : IsWord("inline") ? TObjectKind::Inline
                                                                                : TObjectKind::Object;
    CheckDepth(ANode.Position, ADepth, "objects");
    const std::string keyword = ANode.Kind == TObjectKind::Inherited ? "inherited"
                                : ANode.Kind == TObjectKind::Inline  ? "inline"
                                                                     : "object";
    Advance();
    if (FToken.Kind != TTokenKind::Identifier || IsKeyword())
        Expected("a name or a class name after '" + keyword + "'");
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
    ANode.Order = ParseOrder();
    ANode.HeaderEnd = FPrevEnd;

    TPropertyList properties(*this);
    bool inChildren = false;
    for (;;) {
        if (FToken.Kind == TTokenKind::Identifier) {
            if (IsWord("end")) {
                Advance();
                ANode.End = FPrevEnd;
                properties.MoveTo(ANode.Properties);
                return;
            }
            if (IsObjectKeyword()) {
                inChildren = true;
                ParseObject(ANode.Children.emplace_back(), ADepth + 1);
                continue;
            }
            if (inChildren)
                Expected("'object' or 'end' (properties come before nested objects)");
            ParseProperty(properties.Add(), 0);
            continue;
        }
        if (FToken.Kind == TTokenKind::EndOfFile) {
            const std::string header =
                ANode.Name.empty() ? ANode.ClassName : ANode.Name + ": " + ANode.ClassName;
            Expected("'end' of '" + keyword + " " + header + "' (opened at " + PositionText(ANode.Position) + ")");
        }
        Expected(inChildren ? "'object' or 'end'" : "a property name, 'object' or 'end'");
    }
}

void TParser::ParseProperty(TPropertyNode& ANode, int ADepth)
{
    ANode.Position = FToken.Position;
    ANode.Name = FToken.Source;
    std::size_t end = FToken.End;
    bool together = true;  // written in one piece: Font.Name
    Advance();
    while (IsSymbol('.')) {
        const bool dotFollows = FToken.Position.Offset == end;
        end = FToken.End;
        Advance();
        if (FToken.Kind != TTokenKind::Identifier)
            Expected("a property name after '.'");
        if (together && !(dotFollows && FToken.Position.Offset == end)) {
            together = false;
            // The names so far stand where the name puts them.
            ANode.PartPositions = std::make_unique<std::vector<TPosition>>();
            for (std::size_t i = 1; i < ANode.PartCount(); ++i)
                ANode.PartPositions->push_back(ANode.PartPosition(i));
        }
        ANode.Name += '.';
        ANode.Name += FToken.Source;
        if (!together)
            ANode.PartPositions->push_back(FToken.Position);
        end = FToken.End;
        Advance();
    }
    if (!IsSymbol('='))
        Expected("'=' after property name");
    Advance();
    ANode.Value = ParseValue(ADepth);
    ANode.End = FPrevEnd;
}

TValueNode TParser::ParseValue(int ADepth)
{
    TValueNode value;
    value.Position = FToken.Position;
    switch (FToken.Kind) {
    case TTokenKind::Integer:
        value.Kind = TValueKind::Integer;
        value.Integer = FToken.Integer;
        value.Hex = FToken.Hex;
        Advance();
        break;
    case TTokenKind::Float:
        value.Kind = TValueKind::Float;
        value.Float = FToken.Float;
        value.FloatSuffix = FToken.FloatSuffix;
        Advance();
        break;
    case TTokenKind::String:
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
        break;
    case TTokenKind::Binary:
        value.Kind = TValueKind::Binary;
        value.Text = std::move(FToken.Text);
        Advance();
        break;
    case TTokenKind::Identifier:
        if (IsKeyword())
            Expected("a value after '='");
        // A name, or a dotted one: a component of another module.
        value.Kind = TValueKind::Identifier;
        value.Text = std::string(FToken.Source);
        Advance();
        while (IsSymbol('.')) {
            Advance();
            if (FToken.Kind != TTokenKind::Identifier || IsKeyword())
                Expected("a name after '.'");
            value.Text += '.';
            value.Text += FToken.Source;
            Advance();
        }
        break;
    case TTokenKind::Symbol:
        if (IsSymbol('[')) {
            value.Kind = TValueKind::Set;
            Advance();
            if (IsSymbol(']')) {
                Advance();
                break;
            }
            for (;;) {
                if (FToken.Kind != TTokenKind::Identifier || IsKeyword())
                    Expected(value.Items.empty() ? "a set member or ']'" : "a set member after ','");
                TValueNode& member = value.Items.emplace_back();
                member.Kind = TValueKind::Identifier;
                member.Position = FToken.Position;
                member.Text = std::string(FToken.Source);
                Advance();
                member.End = FPrevEnd;
                if (IsSymbol(']')) {
                    Advance();
                    break;
                }
                if (!IsSymbol(','))
                    Expected("',' or ']' in the set");
                Advance();
            }
            break;
        }
        if (IsSymbol('(')) {
            CheckDepth(value.Position, ADepth + 1, "lists");
            value.Kind = TValueKind::List;
            Advance();
            while (!IsSymbol(')')) {
                if (FToken.Kind == TTokenKind::EndOfFile)
                    Expected("')' to close the list opened at " + PositionText(value.Position));
                if (IsKeyword() || (FToken.Kind == TTokenKind::Symbol && !IsSymbol('(') && !IsSymbol('[') &&
                                    !IsSymbol('<')))
                    Expected("a value or ')' in the list");
                value.Items.push_back(ParseValue(ADepth + 1));
            }
            Advance();
            break;
        }
        if (IsSymbol('<')) {
            CheckDepth(value.Position, ADepth + 1, "collections");
            value.Kind = TValueKind::Collection;
            Advance();
            ParseCollection(value, ADepth + 1);
            break;
        }
        Expected("a value after '='");
    case TTokenKind::EndOfFile:
        Expected("a value after '='");
    }
    value.End = FPrevEnd;
    return value;
}

void TParser::ParseCollection(TValueNode& AValue, int ADepth)
{
    while (!IsSymbol('>')) {
        if (!IsWord("item")) {
            if (FToken.Kind == TTokenKind::EndOfFile)
                Expected("'>' to close the collection opened at " + PositionText(AValue.Position));
            Expected(AValue.CollectionItems().empty() ? "'item' or '>'" : "'item' or '>' after 'end'");
        }
        TItemNode& item = AValue.AddCollectionItems().emplace_back();
        item.Position = FToken.Position;
        Advance();
        item.Order = ParseOrder();
        TPropertyList properties(*this);
        while (!IsWord("end")) {
            if (FToken.Kind != TTokenKind::Identifier || IsObjectKeyword()) {
                if (FToken.Kind == TTokenKind::EndOfFile)
                    Expected("'end' of the item opened at " + PositionText(item.Position));
                Expected("a property name or 'end' in the item");
            }
            ParseProperty(properties.Add(), ADepth);
        }
        Advance();
        item.End = FPrevEnd;
        properties.MoveTo(item.Properties);
    }
    Advance();
}

// ---------------------------------------------------------------------------
// DumpTree

void DumpProperties(std::string& AOut, const std::vector<TPropertyNode>& AProperties, const std::string& AIndent);

void DumpValue(std::string& AOut, const TValueNode& AValue, const std::string& AIndent)
{
    switch (AValue.Kind) {
    case TValueKind::Integer:
        AOut += std::to_string(AValue.Integer);
        break;
    case TValueKind::Float: {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue.Float);
        AOut.append(buffer, result.ptr);
        if (AValue.FloatSuffix)
            AOut += AValue.FloatSuffix;
        AOut += 'f';
        break;
    }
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
    case TValueKind::Binary: {
        static const char hex[] = "0123456789ABCDEF";
        AOut += '{';
        for (char c : AValue.Text) {
            AOut += hex[static_cast<unsigned char>(c) >> 4];
            AOut += hex[static_cast<unsigned char>(c) & 15];
        }
        AOut += '}';
        break;
    }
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
            DumpValue(AOut, AValue.Items[i], AIndent);
        }
        AOut += set ? ']' : ')';
        break;
    }
    case TValueKind::Collection:
        AOut += "<\n";
        for (const TItemNode& item : AValue.CollectionItems()) {
            AOut += AIndent + "  item";
            if (item.Order >= 0)
                AOut += " [" + std::to_string(item.Order) + "]";
            AOut += " @" + PositionText(item.Position) + "\n";
            DumpProperties(AOut, item.Properties, AIndent + "    ");
            AOut += AIndent + "  end\n";
        }
        AOut += AIndent + ">";
        break;
    }
    AOut += " @" + PositionText(AValue.Position);
}

void DumpProperties(std::string& AOut, const std::vector<TPropertyNode>& AProperties, const std::string& AIndent)
{
    for (const TPropertyNode& property : AProperties) {
        AOut += AIndent + property.DottedName() + " @" + PositionText(property.Position) + " = ";
        DumpValue(AOut, property.Value, AIndent);
        AOut += '\n';
    }
}

void DumpObject(std::string& AOut, const TObjectNode& ANode, int AIndent)
{
    const std::string indent(static_cast<std::size_t>(AIndent) * 2, ' ');
    AOut += indent;
    AOut += ANode.Kind == TObjectKind::Inherited ? "inherited " : ANode.Kind == TObjectKind::Inline ? "inline "
                                                                                                    : "object ";
    if (!ANode.Name.empty())
        AOut += ANode.Name + " @" + PositionText(ANode.NamePosition) + ": ";
    AOut += ANode.ClassName + " @" + PositionText(ANode.ClassPosition);
    if (ANode.Order >= 0)
        AOut += " [" + std::to_string(ANode.Order) + "]";
    AOut += " @" + PositionText(ANode.Position) + "\n";
    DumpProperties(AOut, ANode.Properties, indent + "  ");
    for (const TObjectNode& child : ANode.Children)
        DumpObject(AOut, child, AIndent + 1);
    AOut += indent + "end\n";
}

}  // namespace

std::size_t TPropertyNode::PartCount() const
{
    return static_cast<std::size_t>(std::count(Name.begin(), Name.end(), '.')) + 1;
}

namespace {

// The byte offset of name AIndex in ANode.Name.
std::size_t PartOffset(const TPropertyNode& ANode, std::size_t AIndex)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < AIndex; ++i)
        offset = ANode.Name.find('.', offset) + 1;
    return offset;
}

}  // namespace

std::string_view TPropertyNode::Part(std::size_t AIndex) const
{
    const std::size_t offset = PartOffset(*this, AIndex);
    const std::size_t dot = Name.find('.', offset);
    return std::string_view(Name).substr(offset, dot == std::string::npos ? std::string::npos : dot - offset);
}

TPosition TPropertyNode::PartPosition(std::size_t AIndex) const
{
    if (AIndex == 0)
        return Position;
    if (PartPositions && AIndex - 1 < PartPositions->size())
        return (*PartPositions)[AIndex - 1];
    const std::size_t offset = PartOffset(*this, AIndex);
    const auto columns = static_cast<int>(CharCount(std::string_view(Name).substr(0, offset)));
    return {Position.Line, Position.Column + columns, Position.Offset + offset};
}

const std::vector<TItemNode>& TValueNode::CollectionItems() const
{
    static const std::vector<TItemNode> kNone;
    return FCollectionItems ? *FCollectionItems : kNone;
}

std::vector<TItemNode>& TValueNode::AddCollectionItems()
{
    if (!FCollectionItems)
        FCollectionItems = std::make_unique<std::vector<TItemNode>>();
    return *FCollectionItems;
}

TObjectNode ParseDescription(std::string_view AText, const std::string& AFileName, const TCodePage* ACodePage)
{
    return TParser(AText, AFileName, ACodePage).ParseFile();
}

std::string DumpTree(const TObjectNode& ANode)
{
    std::string out;
    DumpObject(out, ANode, 0);
    return out;
}

}  // namespace vcl::stream
