// The form description parser on its own: text to a positioned tree, and
// the syntax errors with their exact positions. No class is involved.
#include <gtest/gtest.h>

#include "vcl/core/SysUtils.h"
#include "vcl/stream/CodePage_p.h"
#include "vcl/stream/Parser_p.h"

using namespace vcl;
using namespace vcl::stream;

namespace {

// The message of the EReadError that parsing AText raises, or "no error".
std::string ParseError(std::string_view AText, const std::string& AFileName = {},
                       const TCodePage* ACodePage = nullptr)
{
    // Only EReadError is turned into a message. Any other exception leaves the helper, and gtest
    // reports it as a failure of the running test rather than as a wrong text.
    try {
        // The tree is thrown away, as only the error matters here. With no file name the message
        // starts at the line number, as in "3:13: ...", and with one it starts with the name, as
        // in "form.dfm:2:4: ...". A null code page has the text read as UTF-8.
        ParseDescription(AText, AFileName, ACodePage);
    } catch (const EReadError& e) {
        return e.what();
    }
    return "no error";
}

// The decoded text of the string value of `X = <ASource>`.
std::string StringValue(const std::string& ASource)
{
    const TObjectNode root = ParseDescription("object T\n  X = " + ASource + "\nend\n", {});
    // This check does not stop the helper: a value of another kind is reported with its source,
    // and its Text is still returned and compared by the caller. A missing property throws from
    // at(0) instead.
    EXPECT_EQ(root.Properties.at(0).Value.Kind, TValueKind::String) << ASource;
    return root.Properties.at(0).Value.Text;
}

}  // namespace

// Compares the whole tree as text, so that a node lost, added or moved by one column shows up. Any
// change to the layout of DumpTree has to be carried into the expected texts of this test and the
// next.
TEST(StreamParse, TreeKeepsEveryNodeAndItsPosition)
{
    // The input mixes layouts on purpose: a string joined over two lines, a list with several
    // values on a line, an object with a class name only, and an upper-case OBJECT ... END on a
    // single line. Keywords are thus matched without regard to case, and line breaks do not end a
    // construct.
    const std::string text =
        "object Form1: TForm1\n"
        "  Left = -12\n"
        "  Font.Name = 'System'\n"
        "  Caption = 'It''s'#13#10'ok' +\n"
        "    ' more'\n"
        "  Align = alClient\n"
        "  Style = [fsBold, fsItalic]\n"
        "  Empty = []\n"
        "  Items.Strings = (\n"
        "    'a'\n"
        "    'b')\n"
        "  Widths = (1 -2\n"
        "    3)\n"
        "  object Panel1: TPanel\n"
        "    object TTabPage\n"
        "    end\n"
        "  end\n"
        "  OBJECT Label1: TLabel END\n"
        "end\n";
    // Positions are line:column, both counted from 1. An object shows its name, its class and last
    // its keyword: Panel1 is at 14:10, TPanel at 14:18 and "object" at 14:3. A lone name is taken
    // as the class, so TTabPage has one position fewer. A set or list gives each member's position
    // and then that of its opening bracket, and a joined string has only that of its first piece.
    // Control characters are dumped with their decimal codes, so #13#10 shows as \x13\x10.
    const std::string expected =
        "object Form1 @1:8: TForm1 @1:15 @1:1\n"
        "  Left @2:3 = -12 @2:10\n"
        "  Font.Name @3:3 = \"System\" @3:15\n"
        "  Caption @4:3 = \"It's\\x13\\x10ok more\" @4:13\n"
        "  Align @6:3 = alClient @6:11\n"
        "  Style @7:3 = [fsBold @7:12, fsItalic @7:20] @7:11\n"
        "  Empty @8:3 = [] @8:11\n"
        "  Items.Strings @9:3 = (\"a\" @10:5 \"b\" @11:5) @9:19\n"
        "  Widths @12:3 = (1 @12:13 -2 @12:15 3 @13:5) @12:12\n"
        "  object Panel1 @14:10: TPanel @14:18 @14:3\n"
        "    object TTabPage @15:12 @15:5\n"
        "    end\n"
        "  end\n"
        "  object Label1 @18:10: TLabel @18:18 @18:3\n"
        "  end\n"
        "end\n";
    EXPECT_EQ(DumpTree(ParseDescription(text, {})), expected);
}

// Covers the forms the previous test leaves out: inherited and inline objects, an object's
// position in brackets, floating-point and hex numbers, binary data, collections, and lists that
// hold values of different kinds.
TEST(StreamParse, TreeKeepsTheWholeClassicSyntax)
{
    // Two values take more than one step to decode. In Caption, the codes 55357 and 56832 are a
    // UTF-16 surrogate pair: (55357 - 55296) * 1024 + (56832 - 56320) + 65536 = 128512, one
    // character of four UTF-8 bytes. In Data, the line break between the digits is dropped and the
    // bytes run on as 0A1BFF.
    const std::string text =
        "inherited Form2: TForm2\n"
        "  Ratio = 1.5E+2\n"
        "  Small = -0.25s\n"
        "  Color = $00FFEEDD\n"
        "  Caption = #$41#66'c'#55357#56832\n"
        "  DataSet = DataModule1.Table1\n"
        "  Mixed = ('One' False 2 1.5 [a] (x) {FF})\n"
        "  Data = {\n"
        "    0A1b\n"
        "    FF}\n"
        "  Columns = <\n"
        "    item\n"
        "      Title.Caption = 'A'\n"
        "    end\n"
        "    item [2]\n"
        "    end>\n"
        "  Empty = <>\n"
        "  inherited Label1: TLabel [0]\n"
        "  end\n"
        "  inline Frame1: TFrame1\n"
        "  end\n"
        "end\n";
    // The dump marks a floating-point value with 'f', so 1.5E+2 reads 150f, and keeps the 's'
    // suffix of the source before it, as in -0.25sf. Hex integers are shown in decimal: $00FFEEDD
    // is 16772829. A collection's position comes after its closing '>', yet it is that of the
    // opening '<'.
    const std::string expected =
        "inherited Form2 @1:11: TForm2 @1:18 @1:1\n"
        "  Ratio @2:3 = 150f @2:11\n"
        "  Small @3:3 = -0.25sf @3:11\n"
        "  Color @4:3 = 16772829 @4:11\n"
        "  Caption @5:3 = \"ABc\xF0\x9F\x98\x80\" @5:13\n"
        "  DataSet @6:3 = DataModule1.Table1 @6:13\n"
        "  Mixed @7:3 = (\"One\" @7:12 False @7:18 2 @7:24 1.5f @7:26 [a @7:31] @7:30 (x @7:35) @7:34 {FF} @7:38) @7:11\n"
        "  Data @8:3 = {0A1BFF} @8:10\n"
        "  Columns @11:3 = <\n"
        "    item @12:5\n"
        "      Title.Caption @13:7 = \"A\" @13:23\n"
        "    end\n"
        "    item [2] @15:5\n"
        "    end\n"
        "  > @11:13\n"
        "  Empty @17:3 = <\n"
        "  > @17:11\n"
        "  inherited Label1 @18:13: TLabel @18:21 [0] @18:3\n"
        "  end\n"
        "  inline Frame1 @20:10: TFrame1 @20:18 @20:3\n"
        "  end\n"
        "end\n";
    // The tree is kept in a variable because the checks below cut pieces out of the text with its
    // offsets. They index Properties in source order: 2 is Color, 3 Caption, 5 Mixed and 6 Data.
    const TObjectNode root = ParseDescription(text, {});
    EXPECT_EQ(DumpTree(root), expected);

    // Every node keeps the bytes it covers: a string its joined pieces, an
    // object its header and its whole extent.
    const auto span = [&](std::size_t ABegin, std::size_t AEnd) { return text.substr(ABegin, AEnd - ABegin); };
    // Offset is the first byte and End the byte after the last, so AEnd - ABegin is the length.
    // The value's range covers the source spelling, codes and quotes included, not the decoded
    // "ABc" text.
    EXPECT_EQ(span(root.Properties[3].Value.Position.Offset, root.Properties[3].Value.End),
              "#$41#66'c'#55357#56832");
    // The property's own range starts at its name and ends where its value ends, without the line
    // break.
    EXPECT_EQ(span(root.Properties[3].Position.Offset, root.Properties[3].End),
              "Caption = #$41#66'c'#55357#56832");
    EXPECT_EQ(span(root.Properties[6].Value.Position.Offset, root.Properties[6].Value.End), "{\n    0A1b\n    FF}");
    // Values inside a list carry ranges of their own, so a single item can be cut out without its
    // neighbours.
    EXPECT_EQ(span(root.Properties[5].Value.Items[1].Position.Offset, root.Properties[5].Value.Items[1].End), "False");
    const TObjectNode& label = root.Children[0];
    // The header ends after the bracketed position, before the line break, whereas End lies after
    // the object's closing "end".
    EXPECT_EQ(span(label.Position.Offset, label.HeaderEnd), "inherited Label1: TLabel [0]");
    EXPECT_EQ(span(label.Position.Offset, label.End), "inherited Label1: TLabel [0]\n  end");
    EXPECT_EQ(label.Kind, TObjectKind::Inherited);
    EXPECT_EQ(root.Children[1].Kind, TObjectKind::Inline);
    // The integer alone no longer tells how it was written. Hex keeps the fact that Color used the
    // '$' notation.
    EXPECT_EQ(root.Properties[2].Value.Hex, true);
    // The root stops at its last "end" too: the final line break of the text is outside its range.
    EXPECT_EQ(span(root.End - 3, root.End), "end");
}

TEST(StreamParse, LineEndingsByteOrderMarkAndWideCharacters)
{
    // CR LF and a lone CR end lines; the byte order mark takes no column;
    // columns count characters, so the '=' after 'åäö' is at column 13.
    EXPECT_EQ(ParseError("\xEF\xBB\xBFobject T\r\n  X = 1\r  Y = '\xC3\xA5\xC3\xA4\xC3\xB6' = 1\r\nend"),
              "3:13: expected a property name, 'object' or 'end', found '='");
    // A tab counts as one column: tab 1, X 2, space 3, so the '1' is at column 4. The file name
    // given to the parser leads the message.
    EXPECT_EQ(ParseError("object T\n\tX 1\nend", "form.dfm"), "form.dfm:2:4: expected '=' after property name, found '1'");
}

TEST(StreamParse, NamesMayHoldLettersBeyondAscii)
{
    // As Unicode-aware designers write them, in a UTF-8 file: component,
    // class, property and handler names. Each name's parts stand where
    // they are, in characters.
    const TObjectNode root = ParseDescription("object \xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0: TForm\n"  // Форма
                                              "  \xC3\x89tat.Caf\xC3\xA9 = \xD0\x9A\xD0\xBD" "1Click\n"  // État.Café = Кн1Click
                                              "  object Ma\xC3\x9F_2: T\xE6\x97\xA5\xE6\x9C\xAC\n"           // Maß_2: T日本
                                              "  end\n"
                                              "end\n",
                                              "form.dfm");
    EXPECT_EQ(root.Name, "\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0");
    // É takes two bytes but one column. Thus "Café" starts at column 8, not 9, and the value after
    // it at 15, not 17. Parts of a dotted name are numbered from 0, so Part(1) is the piece after
    // the dot.
    const TPropertyNode& property = root.Properties.at(0);
    EXPECT_EQ(property.DottedName(), "\xC3\x89tat.Caf\xC3\xA9");
    EXPECT_EQ(property.Part(1), "Caf\xC3\xA9");
    EXPECT_EQ(property.PartPosition(1).Column, 8);
    EXPECT_EQ(property.Value.Kind, TValueKind::Identifier);
    EXPECT_EQ(property.Value.Position.Column, 15);
    EXPECT_EQ(root.Children.at(0).Name, "Ma\xC3\x9F_2");
    EXPECT_EQ(root.Children.at(0).ClassName, "T\xE6\x97\xA5\xE6\x9C\xAC");
    // A file in a code page has names in ASCII only.
    const TCodePage cp1252("CP1252");
    // The byte 0xC9 is a letter in this code page, and still it is refused in a name. The message
    // differs from the UTF-8 case, which adds that the byte is not UTF-8.
    EXPECT_EQ(ParseError("object A: T\n  \xC9tat = 1\nend", {}, &cp1252),
              "2:3: unexpected byte 0xC9");
}

TEST(StreamParse, StringsDecodeQuotesCodesAndJoins)
{
    // Text is a std::string because the #0 case expects a single zero byte. Held as a C string, it
    // would be compared as an empty text.
    struct Case {
        std::string Source;
        std::string Text;
    };
    // Inside quotes a doubled quote stands for one, so '''' is a single quote character, and a
    // backslash has no special meaning. Quoted pieces and codes that touch join by themselves,
    // while pieces apart from each other need a '+', which may be followed by a line break.
    const Case cases[] = {
        {"'abc'", "abc"},
        {"''", ""},
        {"'It''s'", "It's"},
        {"''''", "'"},
        {"#65", "A"},
        {"'ab'#13#10'cd'", "ab\r\ncd"},
        {"#0", std::string(1, '\0')},
        {"#229'x'", "\xC3\xA5x"},             // å as UTF-8
        {"#8364", "\xE2\x82\xAC"},            // €
        {"#128512", "\xF0\x9F\x98\x80"},      // a code point beyond 16 bits
        {"'\xC3\xA5\xC3\xA4\xC3\xB6'", "\xC3\xA5\xC3\xA4\xC3\xB6"},  // UTF-8 kept
        {"'a' + 'b'", "ab"},
        {"'a' +\n    #66 +\n 'c'", "aBc"},
        {"'c:\\dbd'", "c:\\dbd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringValue(c.Source), c.Text) << c.Source;
}

TEST(StreamParse, IntegersKeepTheirFullRange)
{
    // The lowest value is the hard one: its digits, 9223372036854775808, are one more than
    // INT64_MAX. Reading them as a positive 64-bit integer and negating afterwards would overflow,
    // so the sign has to count in the range check.
    const TObjectNode root =
        ParseDescription("object T\n A = 9223372036854775807\n B = -9223372036854775808\n C = 0\nend", {});
    EXPECT_EQ(root.Properties[0].Value.Integer, INT64_MAX);
    EXPECT_EQ(root.Properties[1].Value.Integer, INT64_MIN);
    EXPECT_EQ(root.Properties[2].Value.Integer, 0);
}

// Each text gives one message, as parsing stops at the first error. The position is mostly that of
// the token found instead of the expected one, which can be on a later line: "X =" followed by
// "end" is reported at 3:1.
TEST(StreamParse, SyntaxErrorsGiveTheirPositionAndWhatWasExpected)
{
    // Text has to hold zero bytes: the UTF-16 case is built with an explicit length of 8, since a
    // plain literal would be cut at its first zero.
    struct Case {
        std::string Text;
        std::string Error;
    };
    // Where an error points depends on its kind. An unterminated string is reported at its opening
    // quote, so 'ab'#13'cd gives column 14, the second piece. A bad byte inside a string is
    // reported at the byte itself. A construct cut off by the end of the file is reported there,
    // with the place it was opened in the message. In {0A followed by "end", the 'e' passes as a
    // hex digit, so the complaint is about the 'n' at 3:2. Surrogate codes pass only as a high one
    // directly followed by a low one.
    const Case cases[] = {
        {"", "1:1: expected 'object', found end of file"},
        {"  \n", "2:1: expected 'object', found end of file"},
        {"objekt T end", "1:1: expected 'object', found 'objekt'"},
        {"object\nend", "2:1: expected a name or a class name after 'object', found 'end'"},
        {"object A: end", "1:11: expected a class name after ':', found 'end'"},
        {"object 12", "1:8: expected a name or a class name after 'object', found '12'"},
        {"object A: = end", "1:11: expected a class name after ':', found '='"},
        {"object A: T\n  Caption 'x'\nend", "2:11: expected '=' after property name, found 'x'"},
        {"object A: T\n  Caption Caption = 'x'\nend", "2:11: expected '=' after property name, found 'Caption'"},
        {"object A: T\n  Font. = 1\nend", "2:9: expected a property name after '.', found '='"},
        {"object A: T\n  X =\nend", "3:1: expected a value after '=', found 'end'"},
        {"object A: T\n  X = 'abc\nend", "2:7: unterminated string"},
        {"object A: T\n  X = 'abc", "2:7: unterminated string"},
        {"object A: T\n  X = 'ab'#13'cd\nend", "2:14: unterminated string"},
        {"object A: T\n  X = #x\nend", "2:8: expected a character code after '#', found 'x'"},
        {"object A: T\n  X = #1114112\nend", "2:7: character code #1114112 is out of range"},
        {"object A: T\n  X = #99999999999\nend", "2:7: character code #99999999999 is out of range"},
        {"object A: T\n  X = #55296\nend", "2:7: character code #55296 is a UTF-16 surrogate, not a character"},
        {"object A: T\n  X = 'a' +\nend", "3:1: expected a string after '+', found 'end'"},
        {"object A: T\n  X = 'a' + 12\nend", "2:13: expected a string after '+', found '12'"},
        {"object A: T\n  X = 12abc\nend", "2:7: bad number '12abc'"},
        {"object A: T\n  X = 99999999999999999999\nend", "2:7: integer 99999999999999999999 is out of range"},
        {"object A: T\n  X = - 5\nend", "2:8: expected a digit after '-', found ' '"},
        {"object A: T\n  X = @\nend", "2:7: unexpected '@'"},
        {"object A: T\n  X = 1 %\nend", "2:9: unexpected '%'"},
        {"object A: T\n  X = \x01\nend", "2:7: unexpected character #1"},
        // Letters beyond ASCII make names; other characters do not.
        {"object A: T\n  X = \xC3\x97\nend", "2:7: unexpected '\xC3\x97'"},
        {"object A: T\n  X = \xD0\x9A\xC3\x97\nend", "2:8: unexpected '\xC3\x97'"},
        {"object A: T\n  X = \xE5\nend", "2:7: unexpected byte 0xE5, which is not UTF-8"},
        {std::string("\xFF\xFEo\0b\0j\0", 8),
         "1:1: this description is in UTF-16; it can be read in UTF-8 or in an ANSI code page (save it as UTF-8)"},
        {"object A: T\n  X = '\xE5'\nend",
         "2:8: invalid UTF-8 in a string: byte 0xE5 (descriptions are UTF-8)"},
        {"object A: T\n  X = [a b]\nend", "2:10: expected ',' or ']' in the set, found 'b'"},
        {"inline\nend", "2:1: expected a name or a class name after 'inline', found 'end'"},
        {"object A: T [x]\nend", "1:14: expected a position (0, 1, ...) in '[...]', found 'x'"},
        {"object A: T [-1]\nend", "1:14: expected a position (0, 1, ...) in '[...]', found '-1'"},
        {"object A: T [1\nend", "2:1: expected ']' after the position, found 'end'"},
        {"object A: T\n  X = $\nend", "2:7: bad number '$'"},
        {"object A: T\n  X = $1G\nend", "2:7: bad number '$1G'"},
        {"object A: T\n  X = $10000000000000000\nend", "2:7: integer $10000000000000000 is out of range"},
        {"object A: T\n  X = 1.5x\nend", "2:7: bad number '1.5x'"},
        {"object A: T\n  X = 1e999\nend", "2:7: number 1e999 is out of range"},
        {"object A: T\n  X = #$\nend", "2:9: expected a character code after '#$', found character #10"},
        {"object A: T\n  X = #$110000\nend", "2:7: character code #$110000 is out of range"},
        {"object A: T\n  X = #55357'a'\nend", "2:7: character code #55357 is a UTF-16 surrogate, not a character"},
        {"object A: T\n  X = #56832#55357\nend", "2:7: character code #56832 is a UTF-16 surrogate, not a character"},
        {"object A: T\n  X = {0A0}\nend", "2:11: binary data opened at 2:7 has an odd number of hex digits"},
        {"object A: T\n  X = {0A 0G}\nend", "2:12: expected hex digits or '}' in binary data, found 'G'"},
        {"object A: T\n  X = {0A\nend", "3:2: expected hex digits or '}' in binary data, found 'n'"},
        {"object A: T\n  X = {0A", "2:10: expected '}' to close the binary data opened at 2:7, found end of file"},
        {"object A: T\n  X = <\n    item\n      Y = 1\n  end\nend",
         "6:1: expected 'item' or '>' after 'end', found 'end'"},
        {"object A: T\n  X = <Y = 1>\nend", "2:8: expected 'item' or '>', found 'Y'"},
        {"object A: T\n  X = <item Y = 1", "2:18: expected 'end' of the item opened at 2:8, found end of file"},
        {"object A: T\n  X = <item object B: T end end>\nend",
         "2:13: expected a property name or 'end' in the item, found 'object'"},
        {"object A: T\n  X = <item end", "2:16: expected '>' to close the collection opened at 2:7, found end of file"},
        {"object A: T\n  X = (end)\nend", "2:8: expected a value or ')' in the list, found 'end'"},
        {"object A: T\n  X = (,)\nend", "2:8: expected a value or ')' in the list, found ','"},
        {"object A: T\n  X = A.\nend", "3:1: expected a name after '.', found 'end'"},
        {"object A: T\n  X = A.1\nend", "2:9: expected a name after '.', found '1'"},
        {"TPF0\x0A\x54\x46\x6F\x72\x6D\x31", "1:1: this is a description in the binary form; only the text form "
                                              "can be read (the designer can save it as text)"},
        {"object A: T\n  X = [a,]\nend", "2:10: expected a set member after ',', found ']'"},
        {"object A: T\n  X = [1]\nend", "2:8: expected a set member or ']', found '1'"},
        {"object A: T\n  X = (\n    'a'\n", "4:1: expected ')' to close the list opened at 2:7, found end of file"},
        {"object A: T\n  X = ('a'\nend", "3:1: expected a value or ')' in the list, found 'end'"},
        {"object A: T\n  X = 1\n", "3:1: expected 'end' of 'object A: T' (opened at 1:1), found end of file"},
        {"object A: T\n  object TB\n", "3:1: expected 'end' of 'object TB' (opened at 2:3), found end of file"},
        {"object A: T\n  object B: TB\n  end\n  X = 1\nend",
         "4:3: expected 'object' or 'end' (properties come before nested objects), found 'X'"},
        {"object A: T\n  = 1\nend", "2:3: expected a property name, 'object' or 'end', found '='"},
        {"object A: T\n  object B: TB\n  end\n  'x'\nend", "4:3: expected 'object' or 'end', found 'x'"},
        {"object A: T\nend\nobject B: T\nend", "3:1: expected end of file after the last 'end', found 'object'"},
        {"object A: T\nend end", "2:5: expected end of file after the last 'end', found 'end'"},
        {"object A: T\n  X = 'a very long string that goes on and on and on' + 1\nend",
         "2:57: expected a string after '+', found '1'"},
        {"object A: T\n  X = 1 + 'a'\nend", "2:9: expected a property name, 'object' or 'end', found '+'"},
        {"object A: T\n  X = 'a'\n  'b'\nend", "3:3: expected a property name, 'object' or 'end', found 'b'"},
        {"object A: T\n  X Y 'a very long string that goes on and on and on'\nend\n",
         "2:5: expected '=' after property name, found 'Y'"},
        {"object A: T\n  X = Y 'a very long string that goes on and on and on'\nend\n",
         "2:9: expected a property name, 'object' or 'end', found 'a very long string that goes on and on ..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseError(c.Text), c.Error) << c.Text;
}

TEST(StreamParse, NestingIsLimitedWithAClearError)
{
    // One object is opened per line, so the object at depth n starts on line n, and the first one
    // over the limit of 1000 is at 1001:1.
    const auto nested = [](int ADepth) {
        std::string text;
        for (int i = 0; i < ADepth; ++i)
            text += "object T\n";
        for (int i = 0; i < ADepth; ++i)
            text += "end\n";
        return text;
    };
    // The limit is inclusive and the root counts as the first level.
    EXPECT_EQ(ParseError(nested(kMaxNesting)), "no error");
    EXPECT_EQ(ParseError(nested(kMaxNesting + 1)), "1001:1: objects are nested more than 1000 levels deep");
    // Far deeper input stops at the limit instead of exhausting the stack.
    EXPECT_EQ(ParseError(nested(200000)), "1001:1: objects are nested more than 1000 levels deep");

    // "X = " fills columns 1 to 4, so the parenthesis at depth n is at column n + 4, and depth
    // 1001 gives 2:1005.
    const auto lists = [](int ADepth) {
        return "object T\nX = " + std::string(static_cast<std::size_t>(ADepth), '(') + "1" +
               std::string(static_cast<std::size_t>(ADepth), ')') + "\nend";
    };
    // Lists have a count of their own: a full 1000 levels fit although they stand inside an
    // object.
    EXPECT_EQ(ParseError(lists(kMaxNesting)), "no error");
    EXPECT_EQ(ParseError(lists(kMaxNesting + 1)), "2:1005: lists are nested more than 1000 levels deep");
    // The error comes at the opening parenthesis that exceeds the limit, before what follows is
    // read, so a far deeper list gives the same position.
    EXPECT_EQ(ParseError(lists(500000)), "2:1005: lists are nested more than 1000 levels deep");
}

// Callers can take the parts of an error without splitting the message; what() is the same parts
// joined as file:line:column: text.
TEST(StreamParse, ErrorsCarryFileLineAndColumnApart)
{
    try {
        ParseDescription("object A: T\n  X 1\nend", "dir/Form.dfm");
        // Reached only when nothing was thrown. FAIL records the failure and returns from the
        // test, so a missing exception cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // Text() holds neither file nor position, so a caller that prints those itself does not
        // repeat them. The last check uses STREQ because what() is a C string, and EXPECT_EQ would
        // compare addresses.
        EXPECT_EQ(e.File(), "dir/Form.dfm");
        EXPECT_EQ(e.Line(), 2);
        EXPECT_EQ(e.Column(), 5);
        EXPECT_EQ(e.Text(), "expected '=' after property name, found '1'");
        EXPECT_STREQ(e.what(), "dir/Form.dfm:2:5: expected '=' after property name, found '1'");
    }
}
