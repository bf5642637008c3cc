/*
 * Decodes, checks, cuts and case-maps UTF-8 text, and adds integer conversion, path helpers and
 * the wording of read errors. Most of the text functions walk a string by the length DecodeUtf8
 * returns, and each decides for itself what becomes of a byte for which that length is 0: it is
 * counted, kept, replaced or refused. IsValidUtf8 goes another way, through a table built at
 * compile time, and has to accept exactly the sequences DecodeUtf8 accepts. Letters beyond ASCII
 * are classed and mapped through one shared locale, set up on first use.
 */
#include "vcl/core/SysUtils.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <cwctype>
#include <locale>

namespace vcl {

namespace {

// Length of the character at AText[i]: a well-formed sequence, or one
// byte that is not UTF-8.
std::size_t SequenceLength(std::string_view AText, std::size_t i)
{
    // The code point is dropped; only the length matters here. The result is never 0, or the loops
    // in CutToChars and CharCount would not end.
    char32_t code;
    const std::size_t length = DecodeUtf8(AText, i, code);
    return length ? length : 1;
}

// A UTF-8 locale, looked up once: towlower and towupper under it give the
// Unicode simple mappings.
const std::locale& Utf8Locale()
{
    // The names are tried in order, as systems differ in which they have; std::locale throws
    // runtime_error for one it does not know. The classic locale always exists, so a locale is
    // returned in any case.
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return std::locale::classic();
    }();
    return locale;
}

char32_t LowerChar(char32_t c)
{
    // ASCII is answered without the locale, so its result does not depend on which locale was
    // found.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return static_cast<char32_t>(std::tolower(static_cast<wchar_t>(c), Utf8Locale()));
}

char32_t UpperChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return static_cast<char32_t>(std::toupper(static_cast<wchar_t>(c), Utf8Locale()));
}

}  // namespace

bool IsIdentLetter(char32_t ACode)
{
    if (ACode < 0x80)
        return (ACode >= 'A' && ACode <= 'Z') || (ACode >= 'a' && ACode <= 'z') || ACode == '_';
    return std::isalpha(static_cast<wchar_t>(ACode), Utf8Locale());
}

bool IsValidIdent(std::string_view AText)
{
    if (AText.empty())
        return false;
    for (std::size_t i = 0; i < AText.size();) {
        char32_t code;
        const std::size_t length = DecodeUtf8(AText, i, code);
        // The length is tested first, because code is not set when decoding fails. A digit passes
        // only after the first character: "x1" is a name, "1x" is not.
        if (length == 0 || !(IsIdentLetter(code) || (i > 0 && code >= '0' && code <= '9')))
            return false;
        i += length;
    }
    return true;
}

namespace {

// AText with each character mapped by AMap; invalid bytes kept.
template <class Map>
std::string MapChars(std::string_view AText, Map AMap)
{
    std::string result;
    // Only a first guess at the size: a mapped character may take more or fewer bytes than the one
    // it replaces.
    result.reserve(AText.size());
    for (std::size_t i = 0; i < AText.size();) {
        char32_t code;
        const std::size_t length = DecodeUtf8(AText, i, code);
        if (length == 0) {
            result += AText[i++];  // not UTF-8: keep the byte
            continue;
        }
        EncodeUtf8(result, AMap(code));
        i += length;
    }
    return result;
}

}  // namespace

// AIndex must be less than AText.size(), since the lead byte is read before any check of the
// length. ACode is written only on success, so callers must look at the result before using it.
std::size_t DecodeUtf8(std::string_view AText, std::size_t AIndex, char32_t& ACode)
{
    // The cast matters where char is signed: a byte such as 0xE2 would be negative there and fail
    // the range tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(AText[AIndex + k]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t code;
    if (lead < 0x80)
        return ACode = lead, 1;
    // C0 and C1 could start only overlong forms, and F5 and up only code points past U+10FFFF, so
    // they fall through to 0 along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    else
        return 0;
    // Must come before the loop, which would otherwise read past the end of a sequence that is cut
    // off.
    if (AIndex + length > AText.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(k) & 0x3F);
    }
    // The least code point for each length, indexed by the length itself, so the first two entries
    // are filler. E0 80 80 decodes to 0, which is below 0x800 and so refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    ACode = code;
    return length;
}

// The reverse of DecodeUtf8: 0x20AC becomes E2 82 AC. The code point is not checked, so a
// surrogate passed in would come out as three bytes that DecodeUtf8 refuses.
void EncodeUtf8(std::string& AOut, char32_t c)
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

std::string CutToChars(std::string_view AText, std::size_t AMaxChars)
{
    std::size_t i = 0;
    // Moves by whole sequences, so the cut falls between characters: two characters of "aé€" are 1
    // + 2 = 3 bytes.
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

namespace {

// Well-formed UTF-8 as a shift-based automaton: each state is a bit offset
// (a multiple of 6), and Utf8Rows[byte] >> state holds the next state in
// its low six bits. The second byte's ranges after E0, ED, F0 and F4 shut
// out overlong forms, surrogates and code points past U+10FFFF, as
// DecodeUtf8 does. Error is state 0, which every row keeps at 0.
enum : std::uint8_t { kUtf8Error, kUtf8Accept, kUtf8Tail1, kUtf8Tail2, kUtf8Tail3, kUtf8AfterE0, kUtf8AfterED,
                      // kUtf8States is the number of states. Nine of them use 54 of a row's 64
                      // bits, and a tenth is the last that would fit.
                      kUtf8AfterF0, kUtf8AfterF4, kUtf8States };

constexpr std::uint8_t Utf8Next(std::uint8_t AState, unsigned AByte)
{
    const bool tail = (AByte & 0xC0) == 0x80;
    switch (AState) {
    case kUtf8Accept:
        if (AByte < 0x80)
            return kUtf8Accept;
        if (AByte >= 0xC2 && AByte <= 0xDF)
            return kUtf8Tail1;
        if (AByte == 0xE0)
            return kUtf8AfterE0;
        // E0 and ED are tested before the range E1 to EF, which contains ED and would let
        // surrogates through.
        if (AByte == 0xED)
            return kUtf8AfterED;
        if (AByte >= 0xE1 && AByte <= 0xEF)
            return kUtf8Tail2;
        if (AByte == 0xF0)
            return kUtf8AfterF0;
        if (AByte >= 0xF1 && AByte <= 0xF3)
            return kUtf8Tail3;
        if (AByte == 0xF4)
            return kUtf8AfterF4;
        return kUtf8Error;
    // The tail states count down the continuation bytes still due, and the last one leads back to
    // accept.
    case kUtf8Tail1: return tail ? kUtf8Accept : kUtf8Error;
    case kUtf8Tail2: return tail ? kUtf8Tail1 : kUtf8Error;
    case kUtf8Tail3: return tail ? kUtf8Tail2 : kUtf8Error;
    // The bounds in these four states match the code point limits: E0 A0 80 is U+0800, ED 9F BF is
    // U+D7FF, F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF.
    case kUtf8AfterE0: return AByte >= 0xA0 && AByte <= 0xBF ? kUtf8Tail1 : kUtf8Error;
    case kUtf8AfterED: return AByte >= 0x80 && AByte <= 0x9F ? kUtf8Tail1 : kUtf8Error;
    case kUtf8AfterF0: return AByte >= 0x90 && AByte <= 0xBF ? kUtf8Tail2 : kUtf8Error;
    case kUtf8AfterF4: return AByte >= 0x80 && AByte <= 0x8F ? kUtf8Tail2 : kUtf8Error;
    default: return kUtf8Error;
    }
}

// For the byte 0x41 only the accept state has a way on, back to itself, so its row is 6 << 6 =
// 384; shifted right by 6 it gives 6, the accept offset again.
constexpr std::array<std::uint64_t, 256> Utf8Rows = [] {
    std::array<std::uint64_t, 256> rows{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (std::uint8_t state = 0; state < kUtf8States; ++state)
            rows[byte] |= std::uint64_t{Utf8Next(state, byte) * 6u} << (state * 6u);
    return rows;
}();

}  // namespace

bool IsValidUtf8(std::string_view AText)
{
    // Leading ASCII eight bytes at a time; the rest through the automaton,
    // one shift per byte and no branch on the text.
    const auto* p = reinterpret_cast<const unsigned char*>(AText.data());
    const unsigned char* const end = p + AText.size();
    std::uint64_t chunk;
    // The size is tested before the copy, so nothing past the end is read. A chunk with any high
    // bit set is left for the automaton, which can start in accept because only whole characters
    // were skipped.
    while (end - p >= 8 && (std::memcpy(&chunk, p, 8), (chunk & 0x8080808080808080ull) == 0))
        p += 8;
    std::uint64_t state = kUtf8Accept * 6u;
    // The bits above the low six are leftovers of other states' entries, hence the mask at each
    // use.
    for (; p < end; ++p)
        state = Utf8Rows[*p] >> (state & 63);
    // A text that ends inside a sequence stops in another state and is refused; an empty one is
    // accepted.
    return (state & 63) == kUtf8Accept * 6u;
}

std::string ValidUtf8(std::string_view AText)
{
    std::string result;
    result.reserve(AText.size());
    char32_t code;
    for (std::size_t i = 0; i < AText.size();) {
        const std::size_t length = DecodeUtf8(AText, i, code);
        if (length == 0) {
            // One replacement for each bad byte, not for each broken sequence: a final E2 82
            // without its third byte gives two.
            EncodeUtf8(result, 0xFFFD);
            ++i;
        } else {
            result.append(AText.substr(i, length));
            i += length;
        }
    }
    return result;
}

std::string UpperCase(std::string_view AText)
{
    std::string result(AText);
    // Safe on UTF-8 bytes taken singly, since those of a longer sequence are all 0x80 or above and
    // cannot fall within a-z.
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return result;
}

std::string AnsiLowerCase(std::string_view AText) { return MapChars(AText, LowerChar); }

std::string AnsiUpperCase(std::string_view AText) { return MapChars(AText, UpperChar); }

namespace {

std::string FormatReadError(const std::string& AText, const std::string& AFile, int ALine, int AColumn)
{
    std::string where = AFile;
    // The column appears only together with a line; without a line both are left out.
    if (ALine > 0) {
        if (!where.empty())
            where += ':';
        where += std::to_string(ALine) + ':' + std::to_string(AColumn);
    }
    return where.empty() ? AText : where + ": " + AText;
}

}  // namespace

// The base is initialised before the members, so the message is built while AText and AFile still
// hold their values; only then are they moved from.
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
    // from_chars takes a minus sign but not a plus, so a leading plus is stepped over here.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be the number: "12a" stops before the end, and " 7" fails because
    // from_chars skips no blanks. A value out of range is reported through error.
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
    // The separator is kept, so a file name can be appended directly: "/usr/bin/app" gives
    // "/usr/bin/".
    const std::size_t last = APath.find_last_of(separators);
    return last == std::string_view::npos ? std::string() : std::string(APath.substr(0, last + 1));
}

std::string ExecutablePath()
{
    std::error_code error;
    // On Linux this link leads to the running program's file. The overload with an error code does
    // not throw when the link cannot be read, and the result is then empty.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace vcl
