// PO files through libgettextpo.
//
//   problems       the library's error handler, collecting what it reports
//   lines          where each entry's msgid stands
//   charsets       texts of another charset converted through iconv
//   ReadPoFile     the file as entries
//   WritePoFile    entries as a file
//   output         files written whole or not at all
//   sanitizers     the library's own leaks, told to the leak checker
#include "langtool/Po.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gettext-po.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "langtool/Cli.h"
#include "vcl/core/SysUtils.h"

namespace langtool {

namespace {

// ---------------------------------------------------------------------------
// problems

struct TProblem {
    std::string File;
    int Line = 0;  // 0: none
    std::string Text;
    // The earlier entry a problem refers to (the first definition of a
    // duplicate), or nullptr.
    po_message_t Earlier = nullptr;
};

// What the library reported during the one call in progress. NOTE: the
// library's handlers take no context, so this is global; the tool calls
// the library from one thread only.
std::vector<TProblem>* GProblems = nullptr;

// The library's own words, one line.
std::string OneLine(const char* AText)
{
    std::string text = AText ? AText : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

int LineOf(std::size_t ALine) { return ALine == static_cast<std::size_t>(-1) ? 0 : static_cast<int>(ALine); }

void Report(int ASeverity, const char* AFile, std::size_t ALine, const char* AText, po_message_t AEarlier)
{
    if (ASeverity != PO_SEVERITY_WARNING && GProblems)
        GProblems->push_back({AFile ? AFile : "", AFile ? LineOf(ALine) : 0, OneLine(AText), AEarlier});
    // NOTE: the library must not go on after a fatal error; leaving it by
    // an exception (through its frames, which have unwind tables on every
    // platform the project builds for) abandons what it had allocated, in a
    // program about to report the error and end.
    if (ASeverity == PO_SEVERITY_FATAL_ERROR)
        throw EFailed(OneLine(AText), AFile ? std::string(AFile) : std::string());
}

void XError(int ASeverity, po_message_t, const char* AFile, std::size_t ALine, std::size_t, int, const char* AText)
{
    Report(ASeverity, AFile, ALine, AText, nullptr);
}

// Two places: the library names the second by its entry (a duplicate's
// first definition) or by its file and line.
void XError2(int ASeverity, po_message_t, const char* AFile1, std::size_t ALine1, std::size_t, int, const char* AText1,
             po_message_t AMessage2, const char* AFile2, std::size_t ALine2, std::size_t, int, const char*)
{
    std::string text = OneLine(AText1);
    if (AFile2 && *AFile2 && LineOf(ALine2) > 0)
        text += " (and at " + std::string(AFile2) + ":" + std::to_string(LineOf(ALine2)) + ")";
    Report(ASeverity, AFile1, ALine1, text.c_str(), AMessage2);
}

const po_xerror_handler kHandler = {XError, XError2};

// Collects the problems of the calls made during its life.
class TProblems {
public:
    TProblems() { GProblems = &FList; }
    ~TProblems() { GProblems = nullptr; }
    TProblems(const TProblems&) = delete;
    TProblems& operator=(const TProblems&) = delete;

    const std::vector<TProblem>& List() const { return FList; }

    // Raises the first problem as EFailed, AEarlierLine the line of the
    // entry it refers to (0: none known).
    void Raise(const std::string& AFile, int AEarlierLine = 0) const
    {
        if (FList.empty())
            return;
        const TProblem& first = FList.front();
        const std::string file = first.File.empty() ? AFile : first.File;
        std::string text = first.Text;
        if (AEarlierLine > 0)
            text += "; the first is at line " + std::to_string(AEarlierLine);
        throw EFailed(text, first.Line > 0 ? file + ":" + std::to_string(first.Line) : file);
    }

private:
    std::vector<TProblem> FList;
};

struct TFileDeleter {
    void operator()(po_file_t AFile) const { po_file_free(AFile); }
};
using TPoFilePtr = std::unique_ptr<struct po_file, TFileDeleter>;

struct TIteratorDeleter {
    void operator()(po_message_iterator_t AIterator) const { po_message_iterator_free(AIterator); }
};
using TIteratorPtr = std::unique_ptr<struct po_message_iterator, TIteratorDeleter>;

// ---------------------------------------------------------------------------
// lines

// The line of each msgid keyword of a live entry, in file order: the
// library answers the entries but not where they stand. Every entry has
// exactly one msgid; obsolete ones stand in "#~" comments and previous
// ones in "#|" comments, which are skipped, and a string never spans a
// line break, so a line whose first word is msgid starts one.
std::vector<int> MsgidLines(const std::string& ABytes)
{
    std::vector<int> lines;
    std::istringstream in(ABytes);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 5, "msgid") != 0)
            continue;
        const char next = start + 5 < line.size() ? line[start + 5] : '\0';
        if (next == ' ' || next == '\t' || next == '"')
            lines.push_back(number);
    }
    return lines;
}

// ---------------------------------------------------------------------------
// charsets

// The charset of a header's Content-Type, upper case; empty when none is
// named (or a template's placeholder "CHARSET").
std::string HeaderCharset(const std::string& AHeader)
{
    const std::string type = PoHeaderField(AHeader, "Content-Type");
    const std::size_t at = vcl::UpperCase(type).find("CHARSET=");
    if (at == std::string::npos)
        return {};
    std::string charset = vcl::UpperCase(type.substr(at + 8));
    charset = charset.substr(0, charset.find_first_of(" ;\t"));
    return charset == "CHARSET" ? std::string() : charset;
}

bool IsUtf8Name(const std::string& ACharset)
{
    return ACharset.empty() || ACharset == "UTF-8" || ACharset == "UTF8" || ACharset == "ASCII" ||
           ACharset == "US-ASCII";
}

class TConverter {
public:
    explicit TConverter(const std::string& ACharset) : FCharset(ACharset)
    {
        if (!IsUtf8Name(ACharset))
            FIconv = ::iconv_open("UTF-8", ACharset.c_str());
    }
    ~TConverter()
    {
        if (FIconv != kNone)
            ::iconv_close(FIconv);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool Known() const { return IsUtf8Name(FCharset) || FIconv != kNone; }

    // AText as UTF-8; nothing when it is not of the charset.
    std::optional<std::string> ToUtf8(const std::string& AText)
    {
        if (FIconv == kNone)
            return vcl::IsValidUtf8(AText) ? std::optional<std::string>(AText) : std::nullopt;
        ::iconv(FIconv, nullptr, nullptr, nullptr, nullptr);
        std::string out(AText.size() * 4 + 8, '\0');
        char* in = const_cast<char*>(AText.data());
        std::size_t inLeft = AText.size();
        char* put = out.data();
        std::size_t outLeft = out.size();
        if (::iconv(FIconv, &in, &inLeft, &put, &outLeft) == static_cast<std::size_t>(-1) ||
            ::iconv(FIconv, nullptr, nullptr, &put, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    std::string FCharset;
    iconv_t FIconv = kNone;
};

std::vector<std::string> SplitLines(const char* AText)
{
    std::vector<std::string> lines;
    std::istringstream in(AText ? AText : "");
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string ReadBytes(const std::string& APath)
{
    std::error_code error;
    if (std::filesystem::is_directory(APath, error))
        throw EFailed("cannot read " + APath + ": it is a folder");
    std::ifstream in(APath, std::ios::binary);
    if (!in)
        throw EFailed("cannot read " + APath + ": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// ReadPoFile

TPoFile ReadPoFile(const std::string& APath)
{
    const std::string bytes = ReadBytes(APath);
    TProblems problems;
    TPoFilePtr file(po_file_read(APath.c_str(), &kHandler));
    if (!file)
        throw EFailed("cannot read " + APath + ": " + std::strerror(errno));

    // The entries in file order, each with the line of its msgid: the n-th
    // live entry stands at the n-th msgid line, except that an entry the
    // library refused (a duplicate) is in the lines but not in the file.
    std::vector<po_message_t> messages;
    TIteratorPtr iterator(po_message_iterator(file.get(), nullptr));
    while (po_message_t message = po_next_message(iterator.get()))
        messages.push_back(message);
    std::vector<int> lines = MsgidLines(bytes);
    for (const TProblem& problem : problems.List())
        if (problem.Earlier && problem.Line > 0)
            std::erase(lines, problem.Line);
    std::size_t liveCount = 0;
    for (po_message_t message : messages)
        liveCount += po_message_is_obsolete(message) ? 0 : 1;
    std::vector<int> messageLines(messages.size(), 0);
    if (liveCount == lines.size())
        for (std::size_t i = 0, live = 0; i < messages.size(); ++i)
            if (!po_message_is_obsolete(messages[i]))
                messageLines[i] = lines[live++];

    if (!problems.List().empty()) {
        int earlierLine = 0;
        if (const po_message_t earlier = problems.List().front().Earlier)
            for (std::size_t i = 0; i < messages.size(); ++i)
                if (messages[i] == earlier)
                    earlierLine = messageLines[i];
        problems.Raise(APath, earlierLine);
    }

    TPoFile result;
    // The header is the entry of the empty msgid without a context. NOTE:
    // not through po_file_domain_header, whose answer some versions of the
    // library allocate and others do not.
    for (const po_message_t message : messages)
        if (!po_message_is_obsolete(message) && !po_message_msgctxt(message) && !*po_message_msgid(message)) {
            result.Header = po_message_msgstr(message);
            break;
        }
    TConverter converter(HeaderCharset(result.Header));
    if (!converter.Known())
        throw EFailed("the header names the charset " + HeaderCharset(result.Header) + ", which iconv does not know",
                      APath);

    for (std::size_t i = 0; i < messages.size(); ++i) {
        const po_message_t message = messages[i];
        TPoEntry entry;
        entry.Obsolete = po_message_is_obsolete(message) != 0;
        entry.Line = messageLines[i];
        const auto text = [&](const char* AText, const char* AWhat) {
            const std::optional<std::string> utf8 = converter.ToUtf8(AText ? AText : "");
            if (!utf8)
                throw EFailed(std::string("the ") + AWhat + " is not " +
                                  (IsUtf8Name(HeaderCharset(result.Header)) ? std::string("valid UTF-8")
                                                                            : "of the charset " +
                                                                                  HeaderCharset(result.Header)),
                              entry.Line > 0 ? APath + ":" + std::to_string(entry.Line) : APath);
            return *utf8;
        };
        entry.Source = text(po_message_msgid(message), "msgid");
        if (!entry.Obsolete && entry.Source.empty() && !po_message_msgctxt(message))
            continue;  // the header
        if (const char* context = po_message_msgctxt(message))
            entry.Context = text(context, "msgctxt");
        entry.Translation = text(po_message_msgstr(message), "msgstr");
        entry.Plural = po_message_msgid_plural(message) != nullptr;
        if (entry.Plural)
            entry.Translation = text(po_message_msgstr_plural(message, 0), "msgstr[0]");
        entry.Fuzzy = po_message_is_fuzzy(message) != 0;
        for (int k = 0; po_filepos_t position = po_message_filepos(message, k); ++k)
            entry.References.emplace_back(text(po_filepos_file(position), "reference"),
                                          LineOf(po_filepos_start_line(position)));
        // NOTE: the library's answer is a copy it leaves to the caller in
        // some versions and keeps in others: not freed (see sanitizers).
        for (const std::string& note : SplitLines(po_message_extracted_comments(message)))
            entry.Notes.push_back(text(note.c_str(), "comment"));
        result.Entries.push_back(std::move(entry));
    }
    return result;
}

// ---------------------------------------------------------------------------
// WritePoFile

namespace {

// A file beside APath (or in the temporary folder for "-") that the
// output is written to first.
class TScratchFile {
public:
    explicit TScratchFile(const std::string& APath)
    {
        std::filesystem::path folder = APath == "-" ? std::filesystem::temp_directory_path()
                                                    : std::filesystem::path(APath).parent_path();
        if (folder.empty())
            folder = ".";
        std::string pattern = (folder / ".langtool-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw EFailed("cannot write " + (APath == "-" ? std::string("the output") : APath) + ": " +
                          std::strerror(errno));
        ::close(fd);
        FPath = pattern;
    }
    ~TScratchFile()
    {
        if (!FPath.empty())
            ::unlink(FPath.c_str());
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    const std::string& Path() const { return FPath; }

    // Puts the scratch file's bytes where APath says.
    void Commit(const std::string& APath)
    {
        if (APath == "-") {
            std::cout << ReadBytes(FPath);
            return;
        }
        ::chmod(FPath.c_str(), 0644 & ~CurrentUmask());
        if (std::rename(FPath.c_str(), APath.c_str()) != 0)
            throw EFailed("cannot write " + APath + ": " + std::strerror(errno));
        FPath.clear();
    }

private:
    static mode_t CurrentUmask()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }
    std::string FPath;
};

}  // namespace

void WritePoFile(const TPoFile& AFile, const std::string& APath)
{
    TPoFilePtr file(po_file_create());
    {
        TIteratorPtr iterator(po_message_iterator(file.get(), nullptr));
        po_message_t header = po_message_create();
        po_message_set_msgid(header, "");
        po_message_set_msgstr(header, AFile.Header.c_str());
        po_message_insert(iterator.get(), header);
        for (const TPoEntry& entry : AFile.Entries) {
            po_message_t message = po_message_create();
            if (entry.Context)
                po_message_set_msgctxt(message, entry.Context->c_str());
            po_message_set_msgid(message, entry.Source.c_str());
            po_message_set_msgstr(message, entry.Translation.c_str());
            po_message_set_fuzzy(message, entry.Fuzzy ? 1 : 0);
            po_message_set_obsolete(message, entry.Obsolete ? 1 : 0);
            std::string notes;
            for (const std::string& note : entry.Notes)
                notes += note + '\n';
            po_message_set_extracted_comments(message, notes.c_str());
            for (const auto& [where, line] : entry.References)
                po_message_add_filepos(message, where.c_str(), line > 0 ? static_cast<std::size_t>(line)
                                                                        : static_cast<std::size_t>(-1));
            po_message_insert(iterator.get(), message);
        }
    }
    TScratchFile scratch(APath);
    TProblems problems;
    po_file_write(file.get(), scratch.Path().c_str(), &kHandler);
    problems.Raise(APath == "-" ? std::string("the output") : APath);
    scratch.Commit(APath);
}

std::string PoHeaderField(const std::string& AHeader, const std::string& AField)
{
    char* value = po_header_field(AHeader.c_str(), AField.c_str());
    if (!value)
        return {};
    std::string result = value;
    std::free(value);
    const std::size_t begin = result.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return result.substr(begin, result.find_last_not_of(" \t") - begin + 1);
}

void WriteOutput(const std::string& APath, const std::string& ABytes)
{
    if (APath == "-") {
        std::cout << ABytes;
        return;
    }
    TScratchFile scratch(APath);
    {
        std::ofstream out(scratch.Path(), std::ios::binary | std::ios::trunc);
        out << ABytes;
        out.flush();
        if (!out)
            throw EFailed("cannot write " + APath + ": " + std::strerror(errno));
    }
    scratch.Commit(APath);
}

}  // namespace langtool

// ---------------------------------------------------------------------------
// sanitizers

#if defined(__SANITIZE_ADDRESS__)
#define LANGTOOL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANGTOOL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef LANGTOOL_ADDRESS_SANITIZER
// NOTE: libgettextpo (0.21) leaks by design where no caller can help it:
// its PO grammar keeps strings it read (a comment's, a token at a syntax
// error), and po_message_extracted_comments answers a joined copy that the
// caller cannot free, since other versions answer their own storage. The
// leak checker is told of exactly those, in every program that links this
// file (langtool and its tests). The library has no frame pointers, so
// only a full unwind of each allocation shows where it comes from.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgettextpo_po_gram_parse\n"
           "leak:libgettextpo_string_list_join\n";
}
#endif
