// langtool's table commands: create, import and lookup.
//
//   create         a translation table, one text column and index per language
//   import         CSV rows into it, all or none
//   lookup         one text from one language into another, as a run does it
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "langtool/Commands.h"
#include "langtool/Csv.h"
#include "vcl/db/DbTables.h"

namespace langtool {

namespace {

// Width of each language column made by create.
constexpr int kTextSize = 255;

// A language code: one to three upper-case letters, as runs compare them.
bool IsLanguageCode(std::string_view ACode)
{
    // The test for an empty code is needed because all_of is true for an empty range. "SWE"
    // passes; "swe" and "SWED" do not, nor does " SWE" from a list with a space after its comma.
    return !ACode.empty() && ACode.size() <= 3 &&
           std::all_of(ACode.begin(), ACode.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Splits at each comma and keeps empty pieces, so that CheckCodes can refuse them instead of their
// vanishing here. An empty list gives no codes at all.
std::vector<std::string> SplitCodes(const std::string& AList)
{
    std::vector<std::string> codes;
    std::stringstream stream(AList);
    std::string code;
    while (std::getline(stream, code, ','))
        codes.push_back(code);
    // getline yields no empty piece after a final comma, so it is added by hand: "ENG,SWE," gives
    // ENG, SWE and an empty code, which CheckCodes then refuses.
    if (!AList.empty() && AList.back() == ',')
        codes.emplace_back();
    return codes;
}

// Throws EUsage at the first bad code, with AWhere naming the option in the message. When it
// returns there is at least one code, each is well formed and no two are equal, which RunCreate
// relies on for its column and index names.
void CheckCodes(const std::vector<std::string>& ACodes, const char* AWhere)
{
    if (ACodes.empty())
        throw EUsage(std::string("no languages in ") + AWhere);
    for (std::size_t i = 0; i < ACodes.size(); ++i) {
        if (!IsLanguageCode(ACodes[i]))
            throw EUsage("'" + ACodes[i] + "' in " + AWhere + " is no language code (one to three letters A-Z)");
        // Compares with the earlier codes only, so each pair is looked at once: in ENG,SWE,ENG the
        // repeat is found at i = 2, k = 0.
        for (std::size_t k = 0; k < i; ++k)
            if (ACodes[k] == ACodes[i])
                throw EUsage("the language " + ACodes[i] + " is given twice in " + AWhere);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// create

namespace {

struct TCreateOptions {
    TTableOptions Table;
    // The list as typed, still one string; RunCreate splits and checks it.
    std::string Languages;
};

// The codes are checked before the table is named or made, so a bad list creates nothing. A
// refusal by the database comes out as EFailed with the reason it gave.
int RunCreate(const TCreateOptions& AOptions)
{
    const std::vector<std::string> codes = SplitCodes(AOptions.Languages);
    CheckCodes(codes, "--languages");
    vcl::TTable table(nullptr);
    SetTable(table, AOptions.Table);
    vcl::TTableDef def;
    def.Name = table.TableName();
    for (const std::string& code : codes) {
        // The order of the codes becomes the order of the columns, and status takes the first
        // column as its source language by default. For a table Texts the code ENG gives the
        // column ENG and the index Texts_ENG over that column alone.
        def.Fields.push_back({code, {}, vcl::ftString, kTextSize});
        def.Indexes.push_back({def.Name + "_" + code, {code}});
    }
    try {
        vcl::CreateTable(table.DatabaseName(), def);
    } catch (const vcl::EDatabaseError& e) {
        // The hint is chosen by the words of the message. A message worded differently is still
        // reported, only without the hint.
        const std::string message = Reason(e.Message());
        throw EFailed(message.find("already exists") == std::string::npos
                          ? message
                          : message + " (choose another --table, or remove that table first)");
    }
    std::cerr << "langtool create: " << table.DisplayName() << " with " << codes.size() << " languages\n";
    return esSuccess;
}

TRun DefineCreate(CLI::App& ACommand)
{
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned. The returned lambda shares ownership, so the fields live until the command runs; a
    // plain local struct would be gone by then.
    auto options = std::make_shared<TCreateOptions>();
    AddTableOptions(ACommand, options->Table);
    ACommand.add_option("--languages", options->Languages, "the language codes, one column each, in order")
        ->required()
        ->type_name("ENG,SWE,...");
    return [options] { return RunCreate(*options); };
}

}  // namespace

const TCommand kCreate = {
    "create",
    "create --database DIR|URI --table NAME --languages ENG,SWE,...",
    "make a translation table: a column and an index per language",
    "Makes the translation table NAME in the folder DIR (the file NAME.db), or\n"
    "on the PostgreSQL server URI names (postgresql://host/db, service=texts):\n"
    "one text column of 255 characters per language, in the order given, and\n"
    "for each language the index NAME_<code> that lookups from that language\n"
    "use; on a server also the change counter NAME$changes that repeated runs\n"
    "read. The folder must exist; an existing table is never overwritten.\n"
    "A language code is one to three letters A-Z (ENG, SWE, FIN, DEU, FRA).\n",
    {},
    DefineCreate,
};

// ---------------------------------------------------------------------------
// import

namespace {

// One set of options serves both kinds of file: From and To belong to PO files, Encoding to CSV
// files. RunImport refuses an option given for the wrong kind.
struct TImportOptions {
    TTableOptions Table;
    // Stays empty when not given, rather than holding "utf-8", so that a PO import can tell an
    // explicit --encoding from the default.
    std::string Encoding;
    std::string From;
    std::string To;
    std::string File;
};

int RunImport(const TImportOptions& AOptions)
{
    // The file's name alone decides its kind, before the file is opened. Everything after this
    // branch is for CSV.
    if (IsPoFileName(AOptions.File)) {
        if (!AOptions.Encoding.empty())
            throw EUsage("--encoding is for CSV files; a PO file names its charset in its header");
        return ImportPoFile(AOptions.File, AOptions.Table, AOptions.From, AOptions.To);
    }
    if (!AOptions.From.empty() || !AOptions.To.empty())
        throw EUsage("--from and --to are for PO files; a CSV file names its columns in its header row");
    const std::string encodingName = AOptions.Encoding.empty() ? "utf-8" : AOptions.Encoding;
    TCsvEncoding encoding;
    // SameText ignores case, so "UTF-8" and "Windows-1252" are accepted as well.
    if (vcl::SameText(encodingName, "utf-8") || vcl::SameText(encodingName, "utf8"))
        encoding = TCsvEncoding::Utf8;
    else if (vcl::SameText(encodingName, "cp1252") || vcl::SameText(encodingName, "windows-1252"))
        encoding = TCsvEncoding::Cp1252;
    else
        throw EUsage("unknown encoding '" + encodingName + "' (utf-8 or cp1252)");
    const std::string& csvPath = AOptions.File;

    vcl::TTable table(nullptr);
    SetTable(table, AOptions.Table);
    OpenTable(table);

    // Binary mode passes the bytes on unchanged, line breaks included, so that decoding and
    // parsing see the file as it is.
    std::ifstream file(csvPath, std::ios::binary);
    if (!file)
        throw EFailed("cannot read " + csvPath + ": " + std::strerror(errno));
    std::stringstream content;
    content << file.rdbuf();

    // Everything is checked before the first row is written.
    const auto refuse = [&](int ALine, const std::string& AReason) {
        return EFailed(AReason + "; nothing was imported",
                       ALine > 0 ? csvPath + ":" + std::to_string(ALine) : csvPath);
    };
    std::vector<TCsvRecord> records;
    try {
        records = ParseCsv(CsvToUtf8(content.str(), encoding));
    } catch (const ECsvError& e) {
        throw refuse(e.Line(), e.Reason());
    }
    if (records.empty())
        throw refuse(0, "the file is empty; it needs a header row of language codes");
    const TCsvRecord& header = records.front();
    // Runs parallel to the header: cell c of each record goes into fields[c]. The header's order
    // may therefore differ from the table's.
    std::vector<vcl::TField*> fields;
    for (const std::string& code : header.Fields) {
        vcl::TField* field = nullptr;
        for (int i = 0; i < table.FieldCount(); ++i)
            if (table.Fields(i)->FieldName() == code)
                field = table.Fields(i);
        if (!field)
            throw refuse(header.Line, "'" + code + "' is no column of table " + table.TableName());
        // A column named twice would be set twice in each row, the later cell replacing the
        // earlier one.
        if (std::find(fields.begin(), fields.end(), field) != fields.end())
            throw refuse(header.Line, "the column " + code + " is named twice");
        fields.push_back(field);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TCsvRecord& record = records[r];
        // This check has to come before the loop below, which indexes the record's cells by the
        // header's count.
        if (record.Fields.size() != fields.size())
            throw refuse(record.Line, std::to_string(record.Fields.size()) + " fields, but the header has " +
                                          std::to_string(fields.size()));
        for (std::size_t c = 0; c < fields.size(); ++c)
            if (fields[c]->DataType() == vcl::ftString &&
                vcl::CharCount(record.Fields[c]) > static_cast<std::size_t>(fields[c]->Size()))
                throw refuse(record.Line, "the " + header.Fields[c] + " text has " +
                                              std::to_string(vcl::CharCount(record.Fields[c])) +
                                              " characters; the column holds " + std::to_string(fields[c]->Size()));
    }

    // One transaction holds all the rows, so an error at a late row also takes back those already
    // posted.
    table.StartTransaction();
    // Declared outside the try block so that the handler can tell which record failed. It starts
    // at 1 because record 0 is the header.
    std::size_t r = 1;
    try {
        for (; r < records.size(); ++r) {
            table.Append();
            // Only the columns named in the header are set; the table's other columns get no value
            // here.
            for (std::size_t c = 0; c < fields.size(); ++c)
                fields[c]->SetAsString(records[r].Fields[c]);
            table.Post();
        }
        table.Commit();
    } catch (const vcl::Exception& e) {
        table.Rollback();
        // When Commit fails the loop has already ended and r equals records.size(), so it is held
        // to the last record. With a header and three rows r is 4 and the line of records[3] is
        // named.
        throw refuse(records[std::min(r, records.size() - 1)].Line, e.Message());
    }
    std::cerr << "langtool import: " << records.size() - 1 << " rows into " << table.DisplayName() << '\n';
    return esSuccess;
}

TRun DefineImport(CLI::App& ACommand)
{
    auto options = std::make_shared<TImportOptions>();
    ACommand.add_option("FILE", options->File, "the CSV file, or the PO file (.po, .pot)")->required();
    AddTableOptions(ACommand, options->Table);
    ACommand.add_option("--from", options->From, "PO: the language of the msgid texts")->type_name("LANG");
    ACommand.add_option("--to", options->To, "PO: the language of the msgstr texts")->type_name("LANG");
    ACommand.add_option("--encoding", options->Encoding, "CSV: the file's encoding, utf-8 (the default)\nor cp1252")
        ->type_name("NAME");
    return [options] { return RunImport(*options); };
}

}  // namespace

const TCommand kImport = {
    "import",
    "import FILE.csv --database DIR|URI --table NAME [--encoding utf-8|cp1252]\n"
    "       langtool import FILE.po --database DIR|URI --table NAME --from LANG --to LANG",
    "add CSV rows, or a PO file's translations, to a table; all or nothing",
    "A CSV file adds its rows to the table. Its first row names the columns\n"
    "(language codes, in any order, each once); each further row is one new row\n"
    "of the table, a blank cell an empty text. CSV as RFC 4180: fields in double\n"
    "quotes may hold commas, line breaks and \"\" for a quote; CRLF or LF; a\n"
    "UTF-8 byte-order mark is skipped.\n"
    "\n"
    "A PO file (as 'langtool export' writes it, translated in any PO editor)\n"
    "puts each entry's msgstr into the --to column of the row whose --from text\n"
    "is its msgid, or into a new row when there is none. Fuzzy entries are not\n"
    "taken, untranslated ones leave the cell as it is, obsolete ones (#~) are\n"
    "ignored; contexts (msgctxt) are not kept. An entry with plural forms, two\n"
    "entries of one msgid with different translations, or a file whose\n"
    "Language is not that of --to is refused.\n"
    "\n"
    "A file with an error anywhere imports nothing and names its line\n"
    "(FILE:LINE: ...).\n",
    {},
    DefineImport,
};

// ---------------------------------------------------------------------------
// lookup

namespace {

struct TLookupOptions {
    TTableOptions Table;
    std::string From;
    std::string To;
    std::string Text;
};

// Prints the translation on stdout and a miss on stderr, so a script can take stdout as the
// answer. A miss returns esNo, while an empty cell counts as found and prints an empty line.
int RunLookup(const TLookupOptions& AOptions)
{
    // The same steps as a translation run: the index of the language the
    // text is in, the target column by its number.
    vcl::TTable table(nullptr);
    SetTable(table, AOptions.Table);
    // Both languages are checked before the table is opened, since OpenTable is given the source
    // language to choose the index by.
    const std::vector<std::string> languages = TableLanguages(table);
    CheckLanguage(table, languages, AOptions.From);
    CheckLanguage(table, languages, AOptions.To);
    OpenTable(table, AOptions.From);
    // The position in the list serves as the field number below, so the list must be in column
    // order. CheckLanguage has already vetted --to.
    const int target =
        static_cast<int>(std::find(languages.begin(), languages.end(), AOptions.To) - languages.begin());
    // SetKey, the assignment and GotoKey belong together in this order: after SetKey the value
    // assigned goes into the search key and not into a row, and GotoKey then moves to the row that
    // matches it.
    table.SetKey();
    table.IndexFields(0)->SetAsString(AOptions.Text);
    if (!table.GotoKey()) {
        std::cerr << "langtool lookup: '" << AOptions.Text << "' is not among the " << AOptions.From << " texts of "
                  << table.DisplayName() << '\n';
        return esNo;
    }
    std::cout << table.Fields(target)->AsString() << '\n';
    return esSuccess;
}

TRun DefineLookup(CLI::App& ACommand)
{
    auto options = std::make_shared<TLookupOptions>();
    ACommand.add_option("TEXT", options->Text, "the text, exactly as a form shows it")->required();
    AddTableOptions(ACommand, options->Table);
    ACommand.add_option("--from", options->From, "the language TEXT is in")->required()->type_name("LANG");
    ACommand.add_option("--to", options->To, "the language to translate it into")->required()->type_name("LANG");
    return [options] { return RunLookup(*options); };
}

}  // namespace

const TCommand kLookup = {
    "lookup",
    "lookup TEXT --database DIR|URI --table NAME --from LANG --to LANG",
    "translate one text as a translation run does",
    "Finds TEXT among the LANG texts of the table, through the index\n"
    "NAME_<LANG> as a translation run does (texts compare exactly), and prints\n"
    "the same row's text in the language --to (an empty line when that cell\n"
    "is empty).\n",
    "TEXT is not among the texts of the language --from",
    DefineLookup,
};

}  // namespace langtool
