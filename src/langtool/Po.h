// PO files, the translators' exchange format, read and written through
// libgettextpo, the gettext project's own library: no PO syntax is parsed
// or written here.
//
//   TPoEntry      one entry: context, texts, flags, comments, its line
//   TPoFile       the header and the entries of one file
//   ReadPoFile    a file read, its texts as UTF-8
//   WritePoFile   a file written whole or not at all
//   header        the header's fields
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace langtool {

struct TPoEntry {
    std::optional<std::string> Context;  // msgctxt
    std::string Source;                  // msgid
    std::string Translation;             // msgstr; empty: untranslated
    bool Fuzzy = false;
    bool Obsolete = false;               // #~
    bool Plural = false;                 // it has msgid_plural
    // The line of its msgid in the file; 0 when not known (an obsolete
    // entry, or a file whose entries could not be placed).
    int Line = 0;
    // #: references, FILE and LINE (0: none).
    std::vector<std::pair<std::string, int>> References;
    // #. comments, one line each.
    std::vector<std::string> Notes;
};

struct TPoFile {
    // The header entry's text: "Field: value\n" lines.
    std::string Header;
    // In file order, the header left out.
    std::vector<TPoEntry> Entries;
};

// Reads the PO file APath. Its texts come out as UTF-8, converted through
// iconv from the charset its header names. Raises EFailed for a file that
// cannot be read, at FILE:LINE for the first error the library finds
// (a syntax error, a duplicate entry), a charset iconv does not know or a
// text that is not of the file's charset.
TPoFile ReadPoFile(const std::string& APath);

// Writes AFile to APath ("-": standard output) through libgettextpo, in
// UTF-8: whole or not at all (a file is written beside APath and renamed
// over it). Raises EFailed.
void WritePoFile(const TPoFile& AFile, const std::string& APath);

// The value of the header field AField ("Language"), or empty.
std::string PoHeaderField(const std::string& AHeader, const std::string& AField);

// Writes ABytes to APath ("-": standard output), whole or not at all.
// Raises EFailed.
void WriteOutput(const std::string& APath, const std::string& ABytes);

}  // namespace langtool
