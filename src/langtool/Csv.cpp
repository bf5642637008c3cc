/*
 * Turns translators' CSV bytes into records, and lists of fields back into CSV text. Input goes
 * through CsvToUtf8 first and its result through ParseCsv, which takes the text as UTF-8 and
 * checks no encoding itself; CsvRecord goes the opposite way, one record a call. The functions
 * share no state beyond a constant code page table. Both readers stop at the first fault with
 * ECsvError, so a caller gets the whole result or none.
 */
#include "langtool/Csv.h"

#include <array>

#include "vcl/core/SysUtils.h"

namespace langtool {

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page defines no character.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string CsvToUtf8(std::string_view AText, TCsvEncoding AEncoding)
{
    std::string result;
    result.reserve(AText.size());
    int line = 1;
    std::size_t i = 0;
    // Skipping the mark's three bytes keeps them out of the first field, where they would spoil
    // the first column name of a header.
    if (AEncoding == TCsvEncoding::Utf8 && AText.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < AText.size()) {
        const auto byte = static_cast<unsigned char>(AText[i]);
        if (byte == 0)
            throw ECsvError(line, "the file holds a NUL byte; it is no text");
        if (byte == '\n')
            ++line;
        if (AEncoding == TCsvEncoding::Utf8) {
            char32_t code;
            // Only the length matters here: the checked bytes are copied as they stand, and a
            // length of 0 marks a malformed sequence.
            const std::size_t length = vcl::DecodeUtf8(AText, i, code);
            if (length == 0)
                throw ECsvError(line, "the text is not valid UTF-8 (byte 0x" +
                                          std::string(1, "0123456789ABCDEF"[byte >> 4]) +
                                          std::string(1, "0123456789ABCDEF"[byte & 15]) +
                                          "); is the file in cp1252? Then give --encoding cp1252");
            result.append(AText.substr(i, length));
            i += length;
            continue;
        }
        if (byte < 0x80) {
            result += char(byte);
        } else if (byte < 0xA0) {
            // Byte 0x80 takes entry 0 and becomes U+20AC, three bytes in UTF-8; byte 0x81 takes
            // entry 1, which is 0, and raises.
            const char16_t c = kCp1252High[byte - 0x80];
            if (c == 0)
                throw ECsvError(line, "the byte 0x" + std::string(1, "0123456789ABCDEF"[byte >> 4]) +
                                          std::string(1, "0123456789ABCDEF"[byte & 15]) + " is no character of cp1252");
            vcl::EncodeUtf8(result, c);
        } else {
            // From 0xA0 up the code page and Unicode share their numbers: 0xE9 is U+00E9 and comes
            // out as the bytes C3 A9.
            vcl::EncodeUtf8(result, byte);
        }
        ++i;
    }
    return result;
}

std::vector<TCsvRecord> ParseCsv(std::string_view AText)
{
    std::vector<TCsvRecord> records;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = AText.size();
    // The end of the text counts as a line end, so the last record needs no line break. A CR
    // counts only with an LF after it.
    const auto atLineEnd = [&](std::size_t k) {
        return k >= n || AText[k] == '\n' || (AText[k] == '\r' && k + 1 < n && AText[k + 1] == '\n');
    };
    while (i < n) {
        TCsvRecord record;
        record.Line = line;
        // Tells a line that holds just "", a record of one empty field, from a blank line, which
        // is dropped below.
        bool quotedAny = false;
        for (;;) {
            std::string field;
            if (i < n && AText[i] == '"') {
                quotedAny = true;
                // An unclosed field swallows the rest of the text, so the error names the line
                // where the field opened.
                const int startLine = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        throw ECsvError(startLine, "a quoted field is never closed");
                    const char c = AText[i];
                    if (c == '"') {
                        if (i + 1 < n && AText[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A line break inside quotes stays in the field but is still counted, so that
                    // the Line of later records stays right.
                    if (c == '\n')
                        ++line;
                    field += c;
                    ++i;
                }
                if (i < n && AText[i] != ',' && !atLineEnd(i))
                    throw ECsvError(line, "text after the closing quote of a field; a quote inside a field is "
                                          "written as two quotes");
            } else {
                while (i < n && AText[i] != ',' && !atLineEnd(i)) {
                    if (AText[i] == '"')
                        throw ECsvError(line, "a quote inside an unquoted field; put the field in quotes and "
                                              "write the quote twice");
                    // At a CRLF the loop has already stopped, so a CR met here stands alone.
                    if (AText[i] == '\r')
                        throw ECsvError(line, "a carriage return that ends no line");
                    field += AText[i];
                    ++i;
                }
            }
            record.Fields.push_back(std::move(field));
            // A comma promises another field: a line "a," gives two, the second empty, even at the
            // end of the text.
            if (i < n && AText[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // The record's end: CRLF, LF or the end of the text.
        if (i < n)
            i += AText[i] == '\r' ? 2 : 1;
        ++line;
        const bool emptyLine = record.Fields.size() == 1 && record.Fields[0].empty() && !quotedAny;
        if (!emptyLine)
            records.push_back(std::move(record));
    }
    return records;
}

std::string CsvRecord(const std::vector<std::string>& AFields)
{
    std::string out;
    for (std::size_t i = 0; i < AFields.size(); ++i) {
        const std::string& field = AFields[i];
        if (i > 0)
            out += ',';
        const auto space = [](char c) { return c == ' ' || c == '\t'; };
        // A lone CR needs quotes too, since ParseCsv refuses it outside them. The test for an
        // empty field must come before front() and back(), which need at least one character.
        const bool quoted = field.find_first_of(",\"\r\n") != std::string::npos ||
                            (!field.empty() && (space(field.front()) || space(field.back())));
        if (!quoted) {
            out += field;
            continue;
        }
        out += '"';
        for (char c : field) {
            // Doubling the quote makes the field a "b" come out as "a ""b""".
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out + "\r\n";
}

}  // namespace langtool
