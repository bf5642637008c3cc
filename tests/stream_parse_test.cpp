// The form description parser on its own: text to a positioned tree, and
// the syntax errors with their exact positions. No class is involved.
#include <gtest/gtest.h>

#include "vcl/core/SysUtils.h"
#include "vcl/stream/Parser_p.h"

using namespace vcl;
using namespace vcl::stream;

namespace {

// The message of the EReadError that parsing AText raises, or "no error".
std::string ParseError(std::string_view AText, const std::string& AFileName = {})
{
    try {
        ParseDescription(AText, AFileName);
    } catch (const EReadError& e) {
        return e.what();
    }
    return "no error";
}

// The decoded text of the string value of `X = <ASource>`.
std::string StringValue(const std::string& ASource)
{
    const TObjectNode root = ParseDescription("object T\n  X = " + ASource + "\nend\n", {});
    EXPECT_EQ(root.Properties.at(0).Value.Kind, TValueKind::String) << ASource;
    return root.Properties.at(0).Value.Text;
}

}  // namespace

TEST(StreamParse, TreeKeepsEveryNodeAndItsPosition)
{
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

TEST(StreamParse, LineEndingsByteOrderMarkAndWideCharacters)
{
    // CR LF and a lone CR end lines; the byte order mark takes no column;
    // columns count characters, so the '=' after 'åäö' is at column 13.
    EXPECT_EQ(ParseError("\xEF\xBB\xBFobject T\r\n  X = 1\r  Y = '\xC3\xA5\xC3\xA4\xC3\xB6' = 1\r\nend"),
              "3:13: expected a property name, 'object' or 'end', found '='");
    EXPECT_EQ(ParseError("object T\n\tX 1\nend", "form.dfm"), "form.dfm:2:4: expected '=' after property name, found '1'");
}

TEST(StreamParse, StringsDecodeQuotesCodesAndJoins)
{
    struct Case {
        std::string Source;
        std::string Text;
    };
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
    const TObjectNode root =
        ParseDescription("object T\n A = 9223372036854775807\n B = -9223372036854775808\n C = 0\nend", {});
    EXPECT_EQ(root.Properties[0].Value.Integer, INT64_MAX);
    EXPECT_EQ(root.Properties[1].Value.Integer, INT64_MIN);
    EXPECT_EQ(root.Properties[2].Value.Integer, 0);
}

TEST(StreamParse, SyntaxErrorsGiveTheirPositionAndWhatWasExpected)
{
    struct Case {
        std::string Text;
        std::string Error;
    };
    const Case cases[] = {
        {"", "1:1: expected 'object', found end of file"},
        {"  \n", "2:1: expected 'object', found end of file"},
        {"objekt T end", "1:1: expected 'object', found 'objekt'"},
        {"inherited Form1: TForm1\nend", "1:1: 'inherited' objects are not supported; expected 'object'"},
        {"object T\n  inline F: TFrame\n  end\nend", "2:3: 'inline' objects are not supported; expected 'object'"},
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
        {"object A: T\n  X = 1.5\nend", "2:7: floating-point numbers are not supported, found '1.5'"},
        {"object A: T\n  X = 2e10\nend", "2:7: floating-point numbers are not supported, found '2e10'"},
        {"object A: T\n  X = 12abc\nend", "2:7: bad number '12abc'"},
        {"object A: T\n  X = 99999999999999999999\nend", "2:7: integer 99999999999999999999 is out of range"},
        {"object A: T\n  X = - 5\nend", "2:8: expected a digit after '-', found ' '"},
        {"object A: T\n  X = {0A0B}\nend", "2:7: binary data {...} is not supported"},
        {"object A: T\n  X = @\nend", "2:7: unexpected '@'"},
        {"object A: T\n  X = 1 %\nend", "2:9: unexpected '%'"},
        {"object A: T\n  X = \x01\nend", "2:7: unexpected character #1"},
        {"object A: T\n  X = \xC3\xA9\nend", "2:7: unexpected '\xC3\xA9'"},
        {"object A: T\n  X = \xE5\nend", "2:7: unexpected byte 0xE5, which is not UTF-8"},
        {"object A: T\n  X = '\xE5'\nend",
         "2:8: invalid UTF-8 in a string: byte 0xE5 (descriptions are UTF-8)"},
        {"object A: T\n  X = [a b]\nend", "2:10: expected ',' or ']' in the set, found 'b'"},
        {"object A: T\n  X = [a,]\nend", "2:10: expected a set member after ',', found ']'"},
        {"object A: T\n  X = [1]\nend", "2:8: expected a set member or ']', found '1'"},
        {"object A: T\n  X = (\n    'a'\n", "4:1: expected ')' to close the list opened at 2:7, found end of file"},
        {"object A: T\n  X = ('a'\nend", "3:1: expected a string, an integer or ')' in the list, found 'end'"},
        {"object A: T\n  X = (a)\nend", "2:8: expected a string, an integer or ')' in the list, found 'a'"},
        {"object A: T\n  X = ([a])\nend", "2:8: expected a string, an integer or ')' in the list, found '['"},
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
    const auto nested = [](int ADepth) {
        std::string text;
        for (int i = 0; i < ADepth; ++i)
            text += "object T\n";
        for (int i = 0; i < ADepth; ++i)
            text += "end\n";
        return text;
    };
    EXPECT_EQ(ParseError(nested(kMaxNesting)), "no error");
    EXPECT_EQ(ParseError(nested(kMaxNesting + 1)), "1001:1: objects are nested more than 1000 levels deep");
    // Far deeper input stops at the limit instead of exhausting the stack.
    EXPECT_EQ(ParseError(nested(200000)), "1001:1: objects are nested more than 1000 levels deep");

    const auto lists = [](int ADepth) {
        return "object T\nX = " + std::string(static_cast<std::size_t>(ADepth), '(') + "1" +
               std::string(static_cast<std::size_t>(ADepth), ')') + "\nend";
    };
    EXPECT_EQ(ParseError(lists(kMaxNesting)), "no error");
    EXPECT_EQ(ParseError(lists(kMaxNesting + 1)), "2:1005: lists are nested more than 1000 levels deep");
    EXPECT_EQ(ParseError(lists(500000)), "2:1005: lists are nested more than 1000 levels deep");
}

TEST(StreamParse, ErrorsCarryFileLineAndColumnApart)
{
    try {
        ParseDescription("object A: T\n  X 1\nend", "dir/Form.dfm");
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.File(), "dir/Form.dfm");
        EXPECT_EQ(e.Line(), 2);
        EXPECT_EQ(e.Column(), 5);
        EXPECT_EQ(e.Text(), "expected '=' after property name, found '1'");
        EXPECT_STREQ(e.what(), "dir/Form.dfm:2:5: expected '=' after property name, found '1'");
    }
}
