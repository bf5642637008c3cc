#include "vcl/core/SysUtils.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <cwctype>
#include <locale>

namespace vcl {

namespace {

// Length of the UTF-8 sequence starting at AText[i], or 1 for a byte that
// does not start a valid sequence.
std::size_t SequenceLength(std::string_view AText, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(AText[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length <= 1 || i + length > AText.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(AText[i + k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// Decodes one valid sequence; returns its code point.
char32_t Decode(std::string_view AText, std::size_t i, std::size_t length)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(AText[i + k]); };
    switch (length) {
    case 2: return char32_t(b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return char32_t(b(0) & 0x0F) << 12 | char32_t(b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    case 4: return char32_t(b(0) & 0x07) << 18 | char32_t(b(1) & 0x3F) << 12 | char32_t(b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    default: return b(0);
    }
}

void Encode(std::string& AOut, char32_t c)
{
    if (c < 0x80) {
        AOut += char(c);
    } else if (c < 0x800) {
        AOut += char(0xC0 | (c >> 6));
        AOut += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        AOut += char(0xE0 | (c >> 12));
        AOut += char(0x80 | ((c >> 6) & 0x3F));
        AOut += char(0x80 | (c & 0x3F));
    } else {
        AOut += char(0xF0 | (c >> 18));
        AOut += char(0x80 | ((c >> 12) & 0x3F));
        AOut += char(0x80 | ((c >> 6) & 0x3F));
        AOut += char(0x80 | (c & 0x3F));
    }
}

// towlower under a UTF-8 locale gives the Unicode simple mapping; the
// locale is looked up once.
char32_t LowerChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return std::locale::classic();
    }();
    return static_cast<char32_t>(std::tolower(static_cast<wchar_t>(c), locale));
}

}  // namespace

std::string CutToChars(std::string_view AText, std::size_t AMaxChars)
{
    std::size_t i = 0;
    for (std::size_t chars = 0; i < AText.size() && chars < AMaxChars; ++chars)
        i += SequenceLength(AText, i);
    return std::string(AText.substr(0, i));
}

std::size_t CharCount(std::string_view AText)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < AText.size(); ++chars)
        i += SequenceLength(AText, i);
    return chars;
}

std::string UpperCase(std::string_view AText)
{
    std::string result(AText);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return result;
}

std::string AnsiLowerCase(std::string_view AText)
{
    std::string result;
    result.reserve(AText.size());
    for (std::size_t i = 0; i < AText.size();) {
        const std::size_t length = SequenceLength(AText, i);
        if (length == 1 && static_cast<unsigned char>(AText[i]) >= 0x80) {
            result += AText[i];  // not UTF-8: keep the byte
        } else {
            Encode(result, LowerChar(Decode(AText, i, length)));
        }
        i += length;
    }
    return result;
}

namespace {

std::string FormatReadError(const std::string& AText, const std::string& AFile, int ALine, int AColumn)
{
    std::string where = AFile;
    if (ALine > 0) {
        if (!where.empty())
            where += ':';
        where += std::to_string(ALine) + ':' + std::to_string(AColumn);
    }
    return where.empty() ? AText : where + ": " + AText;
}

}  // namespace

EReadError::EReadError(std::string AText, std::string AFile, int ALine, int AColumn, std::string APath)
    : EFilerError(FormatReadError(AText, AFile, ALine, AColumn)), FText(std::move(AText)), FFile(std::move(AFile)),
      FLine(ALine), FColumn(AColumn), FPath(std::move(APath))
{
}

std::string IntToStr(long long AValue) { return std::to_string(AValue); }

long long StrToInt(std::string_view AText)
{
    long long value = 0;
    const char* first = AText.data();
    const char* last = first + AText.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        throw EConvertError("'" + std::string(AText) + "' is not a valid integer value");
    return value;
}

std::string ExtractFilePath(std::string_view APath)
{
#ifdef _WIN32
    constexpr std::string_view separators = "\\:";
#else
    constexpr std::string_view separators = "/";
#endif
    const std::size_t last = APath.find_last_of(separators);
    return last == std::string_view::npos ? std::string() : std::string(APath.substr(0, last + 1));
}

std::string ExecutablePath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace vcl
