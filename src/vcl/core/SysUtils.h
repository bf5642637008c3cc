// SysUtils: the framework's exception tree and its text helpers.
//
// Every error the framework raises is an Exception; code that handles "the
// framework's errors" catches Exception& and nothing wider.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace vcl {

class Exception : public std::exception {
public:
    explicit Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define VCL_EXCEPTION(Name, Base)       \
    class Name : public Base {          \
    public:                             \
        using Base::Base;               \
    }

VCL_EXCEPTION(EAbort, Exception);
VCL_EXCEPTION(EConvertError, Exception);
VCL_EXCEPTION(EOutOfResources, Exception);
VCL_EXCEPTION(EInvalidOperation, Exception);
VCL_EXCEPTION(EInvalidCast, Exception);
VCL_EXCEPTION(EListError, Exception);
VCL_EXCEPTION(EStringListError, EListError);
VCL_EXCEPTION(EComponentError, Exception);
VCL_EXCEPTION(EPropertyError, Exception);
// A list value a property refuses (a string grid's Cells that name a cell
// outside the grid): Index() is the place of the item at fault in the
// list, which the reader reports at that item's position.
class EListValueError : public EPropertyError {
public:
    EListValueError(std::string AMessage, std::size_t AIndex) : EPropertyError(std::move(AMessage)), FIndex(AIndex) {}
    std::size_t Index() const noexcept { return FIndex; }

private:
    std::size_t FIndex;
};
VCL_EXCEPTION(EClassNotFound, Exception);
VCL_EXCEPTION(EFilerError, Exception);
// A description that could not be read. Raised with a position, it reads
// `file:line:col: text` (`line:col: text` without a file name, `file: text`
// without a line); Text() is the message alone.
class EReadError : public EFilerError {
public:
    explicit EReadError(std::string AText) : EFilerError(AText), FText(std::move(AText)) {}
    EReadError(std::string AText, std::string AFile, int ALine, int AColumn, std::string APath = {});

    const std::string& Text() const noexcept { return FText; }
    const std::string& File() const noexcept { return FFile; }
    int Line() const noexcept { return FLine; }      // 1-based; 0 when unknown
    int Column() const noexcept { return FColumn; }  // 1-based, in characters
    // The object being read, as dotted names ("Form1.Panel2.Label1").
    const std::string& Path() const noexcept { return FPath; }
    bool HasPosition() const noexcept { return FLine > 0; }

private:
    std::string FText;
    std::string FFile;
    int FLine = 0;
    int FColumn = 0;
    std::string FPath;
};
VCL_EXCEPTION(EWriteError, EFilerError);
VCL_EXCEPTION(EDatabaseError, Exception);
VCL_EXCEPTION(EInOutError, Exception);

// Short strings: component properties keep at most this many characters.
inline constexpr std::size_t ShortStringMax = 255;

// Returns AText cut to at most AMaxChars UTF-8 characters, never inside a
// character. Bytes that are not valid UTF-8 count as one character each.
std::string CutToChars(std::string_view AText, std::size_t AMaxChars);

// A short string: AText cut to ShortStringMax characters.
inline std::string ShortString(std::string_view AText)
{
    // A text of at most ShortStringMax bytes has at most as many characters.
    return AText.size() <= ShortStringMax ? std::string(AText) : CutToChars(AText, ShortStringMax);
}

// Length of the well-formed UTF-8 sequence at AText[AIndex] (no overlong
// forms, no surrogates, at most U+10FFFF), with ACode set to its code
// point; 0 when the bytes there are ill-formed or cut off.
std::size_t DecodeUtf8(std::string_view AText, std::size_t AIndex, char32_t& ACode);
// Appends ACode to AOut as UTF-8.
void EncodeUtf8(std::string& AOut, char32_t ACode);

// Number of UTF-8 characters in AText (invalid bytes count one each).
std::size_t CharCount(std::string_view AText);

// Whether AText is well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view AText);
// AText with each byte that starts no well-formed sequence replaced by
// U+FFFD, the replacement character; unchanged when it is well-formed.
std::string ValidUtf8(std::string_view AText);

// Whether ACode is a letter that may stand in a name (of a component, a
// class, a handler): A-Z, a-z, '_' and, beyond ASCII, Unicode's letters
// (as the C library's UTF-8 locale classes them), which the Unicode-aware
// designers allow in names.
bool IsIdentLetter(char32_t ACode);
// Whether AText (UTF-8) is such a name: a letter first, then letters and
// the digits 0-9.
bool IsValidIdent(std::string_view AText);

// Upper-cases the ASCII letters a-z only; everything else is kept.
std::string UpperCase(std::string_view AText);
// Lower-cases by the Unicode simple lower-case mapping (A-Z, accented
// capitals, Greek, Cyrillic ...). Invalid UTF-8 bytes are kept as they are.
std::string AnsiLowerCase(std::string_view AText);
// Upper-cases by the Unicode simple upper-case mapping, as AnsiLowerCase.
std::string AnsiUpperCase(std::string_view AText);

// Integer formatting and parsing in the framework's way.
std::string IntToStr(long long AValue);
long long StrToInt(std::string_view AText);  // raises EConvertError

// The folder part of a file path: everything up to and including the last
// separator ('/' here; '\\' and ':' on Windows), or empty when there is none.
std::string ExtractFilePath(std::string_view APath);
// The full path of the running program's file, as the system reports it.
std::string ExecutablePath();

}  // namespace vcl
