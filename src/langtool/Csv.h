// CSV as translators exchange it (RFC 4180): fields separated by commas,
// records ended by CRLF or LF, a field in double quotes may hold commas,
// line breaks and "" for a quote. Texts come out as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/SysUtils.h"

namespace langtool {

enum class TCsvEncoding { Utf8, Cp1252 };

// A malformed input: Line() is the line (from 1) where the fault is.
class ECsvError : public vcl::Exception {
public:
    ECsvError(int ALine, const std::string& AReason)
        : vcl::Exception("line " + std::to_string(ALine) + ": " + AReason), FLine(ALine), FReason(AReason) {}
    int Line() const { return FLine; }
    const std::string& Reason() const { return FReason; }

private:
    int FLine;
    std::string FReason;
};

struct TCsvRecord {
    int Line = 0;  // where the record starts
    std::vector<std::string> Fields;
};

// AText as UTF-8: checked when it claims to be UTF-8 (a leading byte-order
// mark is dropped), converted from Windows-1252 otherwise. Raises
// ECsvError for a byte sequence that is no character.
std::string CsvToUtf8(std::string_view AText, TCsvEncoding AEncoding);

// Every record of AText (already UTF-8), empty lines left out. Raises
// ECsvError for a quote inside an unquoted field, text after a closing
// quote, or a quoted field that is never closed.
std::vector<TCsvRecord> ParseCsv(std::string_view AText);

// AFields as one record ended by CRLF: a field is quoted ("" for a quote)
// when it holds a comma, a quote or a line break, or starts or ends with
// white space, so that ParseCsv gives it back as it is.
std::string CsvRecord(const std::vector<std::string>& AFields);

}  // namespace langtool
