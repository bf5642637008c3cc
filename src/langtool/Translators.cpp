// langtool's commands for translators' files and progress: export (PO or
// CSV), the PO side of import, and status.
//
//   table texts    the table as translation runs read it
//   export         a PO (or CSV) file of the table's texts in two languages
//   import         a translated PO file into the table, all or nothing
//   status         how much of each language is translated
#include <CLI/CLI.hpp>
#include <algorithm>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <unordered_map>

#include "langtool/Commands.h"
#include "langtool/Csv.h"
#include "langtool/Harvest.h"
#include "langtool/Po.h"
#include "vcl/db/DbTables.h"
#include "vcl/locale/Locale.h"

namespace langtool {

namespace {

// ---------------------------------------------------------------------------
// table texts

// The table as translation runs read it: each source text once, in table
// order, with the texts of the first row that holds it, the row a lookup
// through the source language's index finds.
struct TTableTexts {
    std::vector<std::string> Languages;
    int From = 0;  // the source language's column
    std::vector<std::string> Sources;
    // Rows[i] belongs to Sources[i], and its cells follow the order of Languages. Index maps a
    // source text to that same i, so the three must grow together.
    std::vector<std::vector<std::string>> Rows;  // per source, by column
    std::unordered_map<std::string, std::size_t> Index;  // source -> position

    // Returns null for a text the table does not hold. The pointer goes into Rows and is valid
    // only as long as Rows is not changed.
    const std::vector<std::string>* Find(const std::string& ASource) const
    {
        const auto it = Index.find(ASource);
        return it == Index.end() ? nullptr : &Rows[it->second];
    }
};

// Gives the size of the list for a code that is not in it, which is no valid column. Callers check
// the code against the table's languages first.
int ColumnOf(const std::vector<std::string>& ALanguages, const std::string& ACode)
{
    return static_cast<int>(std::find(ALanguages.begin(), ALanguages.end(), ACode) - ALanguages.begin());
}

// Reads the table that ATable names, ALanguages its columns: every row once,
// in one read transaction. Empty source texts are left out.
TTableTexts ReadTableTexts(vcl::TTable& ATable, const std::vector<std::string>& ALanguages, const std::string& AFrom)
{
    TTableTexts texts;
    texts.Languages = ALanguages;
    texts.From = ColumnOf(ALanguages, AFrom);
    // Opened without a language, unlike in a lookup, so that the rows come in the table's own
    // order and not in that of a source index.
    OpenTable(ATable);
    const vcl::TTable::TReadBatch batch(ATable);
    std::vector<vcl::TField*> fields;
    for (const std::string& language : ALanguages)
        fields.push_back(ATable.FieldByName(language));
    for (ATable.First(); !ATable.Eof(); ATable.Next()) {
        std::string source = fields[static_cast<std::size_t>(texts.From)]->AsString();
        // The first row that holds a text wins. If "Open" stands in rows 2 and 5, row 5 is skipped
        // even when row 2 has no translation and row 5 has one.
        if (source.empty() || texts.Index.count(source))
            continue;
        std::vector<std::string> row;
        for (vcl::TField* field : fields)
            row.push_back(field->AsString());
        // The size before the push is the new text's position: the third distinct text gets 2. The
        // index copies the text as its key, so this must come before source is moved away.
        texts.Index.emplace(source, texts.Sources.size());
        texts.Sources.push_back(std::move(source));
        texts.Rows.push_back(std::move(row));
    }
    return texts;
}

// The language options every translators' command takes.
struct TLanguagePair {
    std::string From;
    std::string To;
};

// The table's languages, with AFrom and ATo (when given) among them and
// different from each other.
std::vector<std::string> CheckedLanguages(vcl::TTable& ATable, const std::string& AFrom, const std::string& ATo = {})
{
    // --from must always be a language of the table. --to is checked only when given, and then it
    // must differ from --from; callers that need it have to see to it that it is not empty.
    const std::vector<std::string> languages = TableLanguages(ATable);
    CheckLanguage(ATable, languages, AFrom);
    if (!ATo.empty()) {
        CheckLanguage(ATable, languages, ATo);
        if (ATo == AFrom)
            throw EUsage("--from and --to name the same language " + AFrom);
    }
    return languages;
}

// "sv (svenska)" for messages, or the code alone.
std::string Described(const std::string& ACode)
{
    const std::optional<vcl::TLanguageInfo> language = vcl::FindLanguage(ACode);
    return language ? ACode + " (" + language->NativeName + ")" : ACode;
}

// Plural(1, "text", "texts") gives "1 text"; every other count, 0 included, takes the second form.
std::string Plural(std::size_t ACount, const std::string& AOne, const std::string& AMany)
{
    return std::to_string(ACount) + " " + (ACount == 1 ? AOne : AMany);
}

// The PO Language of the column ACode: the language's two-letter code, its
// three-letter code in lower case where it has none (as gettext allows),
// empty for a code the locale library does not know.
std::string PoLanguage(const std::string& ACode)
{
    const std::optional<vcl::TLanguageInfo> language = vcl::FindLanguage(ACode);
    if (!language)
        return {};
    return language->Code.empty() ? vcl::AnsiLowerCase(ACode) : language->Code;
}

// The test for an empty text comes first because front() and back() are undefined on an empty
// string.
bool StartsWithNewline(const std::string& AText) { return !AText.empty() && AText.front() == '\n'; }
bool EndsWithNewline(const std::string& AText) { return !AText.empty() && AText.back() == '\n'; }

// ---------------------------------------------------------------------------
// export

struct TExportOptions {
    TTableOptions Table;
    TLanguagePair Languages;
    std::vector<std::string> Forms;
    TFormReading Reading;
    // Holds "-" for standard output until --output replaces it.
    std::string Output = "-";
    std::string Format = "po";
};

// The current time as PO headers write it: "2024-05-01 14:03+0200".
std::string PoDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The text takes 21 characters and its closing NUL, so 32 bytes leave room to spare.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M%z", &local);
    return text;
}

// Builds the header as "Name: value" lines, each ended by a line break, as the msgstr of a PO
// file's first entry holds them. The Language line is left out when the locale library does not
// know ATo, and RunExport says so in its report.
std::string PoHeader(const std::string& ATable, const std::string& ATo)
{
    std::string header = "Project-Id-Version: " + ATable + "\n";
    // Taken once so that both date fields show the same minute.
    const std::string date = PoDate();
    header += "POT-Creation-Date: " + date + "\nPO-Revision-Date: " + date + "\n";
    header += "Last-Translator: \nLanguage-Team: \n";
    if (const std::string language = PoLanguage(ATo); !language.empty())
        header += "Language: " + language + "\n";
    header += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n";
    header += "X-Generator: langtool " EASIER_VERSION "\n";
    return header;
}

// One text to export: its translation, and with forms where it stands.
struct TExported {
    std::string Source;
    std::string Translation;
    std::vector<std::pair<std::string, int>> References;  // FILE, LINE
    std::vector<std::string> Paths;
};

// Works in two steps: it gathers the distinct texts into one list, from the table or from the
// forms, and then turns that list into CSV or PO. The counts for the report are gathered on the
// way, and the report goes to stderr, so stdout can carry the file.
int RunExport(const TExportOptions& AOptions)
{
    // Checked before the table is read, since the later branches take whatever is not csv to be
    // po.
    if (AOptions.Format != "po" && AOptions.Format != "csv")
        throw EUsage("unknown format '" + AOptions.Format + "' (po or csv)");
    vcl::TTable table(nullptr);
    SetTable(table, AOptions.Table);
    const std::vector<std::string> languages =
        CheckedLanguages(table, AOptions.Languages.From, AOptions.Languages.To);
    const TTableTexts texts = ReadTableTexts(table, languages, AOptions.Languages.From);
    const std::size_t to = static_cast<std::size_t>(ColumnOf(languages, AOptions.Languages.To));

    // The table's texts, or with forms the forms' texts, each once.
    std::vector<TExported> exported;
    std::size_t notInTable = 0;
    if (AOptions.Forms.empty()) {
        for (std::size_t i = 0; i < texts.Sources.size(); ++i)
            exported.push_back({texts.Sources[i], texts.Rows[i][to], {}, {}});
    } else {
        const TFormTexts forms(AOptions.Forms, AOptions.Reading, std::cerr);
        std::unordered_map<std::string, std::size_t> at;
        for (const TFormText& text : forms.Texts()) {
            if (text.Text.empty())
                continue;
            // The size is the position the text gets if it is new. For a text seen before, emplace
            // changes nothing and returns its earlier position, so a caption used in three places
            // stays one entry with three references.
            const auto [it, added] = at.emplace(text.Text, exported.size());
            if (added) {
                const std::vector<std::string>* row = texts.Find(text.Text);
                // Counted under added, so a text missing from the table counts once however many
                // places it fills.
                notInTable += row ? 0 : 1;
                exported.push_back({text.Text, row ? (*row)[to] : std::string(), {}, {}});
            }
            // The reference is taken only after the push_back above, which may move the vector's
            // elements.
            TExported& entry = exported[it->second];
            entry.References.emplace_back(text.Location.File, text.Location.Line);
            // A path is noted once per text, while every place keeps its own reference. Texts at
            // the same path in two forms give two references and one note.
            if (std::find(entry.Paths.begin(), entry.Paths.end(), text.Path) == entry.Paths.end())
                entry.Paths.push_back(text.Path);
        }
    }

    std::size_t translated = 0;
    std::size_t fuzzy = 0;
    std::size_t skipped = 0;
    TPoFile po;
    po.Header = PoHeader(table.TableName(), AOptions.Languages.To);
    std::string csv = CsvRecord({AOptions.Languages.From, AOptions.Languages.To});
    for (TExported& text : exported) {
        if (AOptions.Format == "csv") {
            // CSV takes each text as it is: none is left out for a NUL or marked fuzzy, and a
            // translation counts as soon as it is not empty.
            csv += CsvRecord({text.Source, text.Translation});
            translated += text.Translation.empty() ? 0 : 1;
            continue;
        }
        // PO holds no NUL: such a text cannot be an entry.
        if (text.Source.find('\0') != std::string::npos || text.Translation.find('\0') != std::string::npos) {
            ++skipped;
            continue;
        }
        TPoEntry entry;
        // From here on the checks must read entry and no longer text, whose strings have been
        // moved out. The elements themselves stay in exported, so its size still serves the
        // report.
        entry.Source = std::move(text.Source);
        entry.Translation = std::move(text.Translation);
        entry.References = std::move(text.References);
        entry.Notes = std::move(text.Paths);
        // A translation that does not begin and end with a line break where
        // its source does is marked for the translator, as gettext's checks
        // require (a fuzzy entry is not checked, and not imported).
        entry.Fuzzy = !entry.Translation.empty() &&
                      (StartsWithNewline(entry.Source) != StartsWithNewline(entry.Translation) ||
                       EndsWithNewline(entry.Source) != EndsWithNewline(entry.Translation));
        // A source "\nName" with the translation "Namn" is fuzzy, with "\nNamn" it is not. An
        // empty translation is neither fuzzy nor translated, so the two counts never overlap.
        fuzzy += entry.Fuzzy ? 1 : 0;
        translated += !entry.Translation.empty() && !entry.Fuzzy ? 1 : 0;
        po.Entries.push_back(std::move(entry));
    }
    if (AOptions.Format == "csv")
        WriteOutput(AOptions.Output, csv);
    else
        WritePoFile(po, AOptions.Output);

    // Texts left out for a NUL are taken off, so the figure is the number of entries written: 40
    // texts with 1 skipped are reported as 39.
    std::string report = "langtool export: " + Plural(exported.size() - skipped, "text", "texts") + " of " +
                         (AOptions.Forms.empty() ? table.TableName()
                                                 : Plural(AOptions.Forms.size(), "form", "forms")) +
                         " from " + AOptions.Languages.From + " into " + AOptions.Languages.To + ", " +
                         std::to_string(translated) + " translated";
    if (notInTable)
        report += " (" + std::to_string(notInTable) + " not in " + table.TableName() + ")";
    if (fuzzy)
        report += ", " + Plural(fuzzy, "translation", "translations") +
                  " marked fuzzy (its line breaks at the start or end differ from the source's)";
    if (skipped)
        report += "; " + Plural(skipped, "text", "texts") + " left out: they hold a NUL character, which PO cannot";
    if (AOptions.Format == "po" && PoLanguage(AOptions.Languages.To).empty())
        report += "; the header names no Language: the locale library does not know " + AOptions.Languages.To;
    std::cerr << report << '\n';
    return esSuccess;
}

TRun DefineExport(CLI::App& ACommand)
{
    // Output and Format already hold their defaults in the struct; CLI11 writes to them only when
    // the option is given.
    auto options = std::make_shared<TExportOptions>();
    AddTableOptions(ACommand, options->Table);
    ACommand.add_option("--from", options->Languages.From, "the language translated from: the msgid texts")
        ->required()
        ->type_name("LANG");
    ACommand.add_option("--to", options->Languages.To, "the language translated into: the msgstr texts")
        ->required()
        ->type_name("LANG");
    ACommand.add_option("-o,--output", options->Output, "the file to write; '-' (the default) for\nstandard output")
        ->type_name("FILE");
    ACommand.add_option("--format", options->Format, "po (the default) or csv: the two columns\nas 'langtool import' reads them")
        ->type_name("po|csv");
    AddFormsArgument(ACommand, options->Forms, options->Reading, false);
    return [options] { return RunExport(*options); };
}

}  // namespace

const TCommand kExport = {
    "export",
    "export --database DIR|URI --table NAME --from LANG --to LANG [FORM...]\n"
    "                       [-o FILE] [--format po|csv] [--strict] [--encoding NAME] [--class NAME=KNOWN ...]",
    "write a PO file (or CSV) for translators",
    "Writes texts in the language --from, each once, as a PO file for\n"
    "translators' tools (Poedit, Lokalize, Weblate, Virtaal, Qt Linguist): one\n"
    "entry per text, its msgstr the table's translation into --to or empty.\n"
    "Without FORM the texts are the table's; with forms they are the texts\n"
    "translation runs of those forms look up (as 'langtool harvest' lists them),\n"
    "each entry with a '#: FILE:LINE' reference and a '#.' comment with the\n"
    "property path for every place the text fills, whether the table holds it\n"
    "or not.\n"
    "\n"
    "The header names the language (Language: its two-letter code), UTF-8 and\n"
    "this tool. 'msgfmt --check' accepts every file written. A translation\n"
    "whose line breaks at its start or end differ from its source's is marked\n"
    "fuzzy. With --format csv the same two columns are written as CSV, with a\n"
    "header row of the two language codes, as 'langtool import' reads it.\n"
    "\n"
    "The file is written whole or not at all.\n",
    {},
    DefineExport,
};

// ---------------------------------------------------------------------------
// import of a PO file

namespace {

// An entry to write: its translation and where it stands.
struct TTake {
    std::string Translation;
    // The entry's line in the PO file, kept so that a later entry that contradicts this one can
    // name it.
    int Line = 0;
};

}  // namespace

bool IsPoFileName(const std::string& APath)
{
    // Compares in upper case, so "sv.Po" and "texts.POT" count as PO files too. RunImport uses
    // this to choose between the two kinds of import.
    const std::string name = vcl::UpperCase(APath);
    return name.ends_with(".PO") || name.ends_with(".POT");
}

// Reads and checks the whole file first and gathers what to write in takes and order; only then
// does it open one transaction and write. Any refusal before that leaves the table as it was, and
// an error while writing is rolled back.
int ImportPoFile(const std::string& APath, const TTableOptions& ATable, const std::string& AFrom,
                 const std::string& ATo)
{
    if (AFrom.empty() || ATo.empty())
        throw EUsage("a PO file needs --from (the language of its msgid texts) and --to (of its msgstr texts)");
    vcl::TTable table(nullptr);
    SetTable(table, ATable);
    // Called for its checks alone; the list it returns is not needed, as the fields are found by
    // name below.
    CheckedLanguages(table, AFrom, ATo);

    const auto where = [&](int ALine) { return ALine > 0 ? APath + ":" + std::to_string(ALine) : APath; };
    const auto refuse = [&](int ALine, const std::string& AReason) {
        return EFailed(AReason + "; nothing was imported", where(ALine));
    };
    TPoFile po;
    try {
        po = ReadPoFile(APath);
    } catch (const ECommandError& e) {
        // An error without a place is passed on as it is. One that names a place in the file gets
        // the words that nothing was imported, as the refusals here have.
        if (e.Where().empty())
            throw;
        throw EFailed(e.Message() + "; nothing was imported", e.Where());
    }
    // A file in another language than --to is refused before anything.
    const std::string fileLanguage = PoHeaderField(po.Header, "Language");
    const std::string target = PoLanguage(ATo);
    // Compared only when both sides are known: a file without a Language field, or a --to the
    // locale library does not know, is let through.
    if (!fileLanguage.empty() && !target.empty()) {
        // Cuts the region, script or charset and compares the language alone: "sv_SE" and "sv-FI"
        // both become "sv". Without such a mark find_first_of gives npos and the whole code stays.
        const std::string code = vcl::AnsiLowerCase(fileLanguage.substr(0, fileLanguage.find_first_of("_@.-")));
        if (code != target)
            throw refuse(0, "the file's language is " + fileLanguage + ", but --to " + Described(ATo) + " is " +
                                target + "; give the --to of the file's language");
    }

    // Opened by the index of the source language, because FindKey below searches the columns of
    // the current index.
    OpenTable(table, AFrom);
    vcl::TField* fromField = table.FieldByName(AFrom);
    vcl::TField* toField = table.FieldByName(ATo);
    // Applies to string fields only and counts characters, as the column's size does. Both texts
    // of an entry are checked, since the source may have to go into a new row.
    const auto checkSize = [&](const vcl::TField* AField, const std::string& AText, int ALine) {
        if (AField->DataType() == vcl::ftString && vcl::CharCount(AText) > static_cast<std::size_t>(AField->Size()))
            throw refuse(ALine, "the " + AField->FieldName() + " text has " + std::to_string(vcl::CharCount(AText)) +
                                    " characters; the column holds " + std::to_string(AField->Size()));
    };

    // Everything is checked before the first row is written.
    std::size_t fuzzy = 0;
    std::size_t untranslated = 0;
    std::size_t obsolete = 0;
    // A map sorts by key, so this list keeps the file's order. New rows are then appended in the
    // order the translator's file has them.
    std::vector<std::string> order;
    std::map<std::string, TTake> takes;
    for (const TPoEntry& entry : po.Entries) {
        // The order of these tests decides what is refused. An obsolete entry is passed over
        // whatever else it holds, while a plural entry is refused even when it is fuzzy or
        // untranslated.
        if (entry.Obsolete) {
            ++obsolete;
            continue;
        }
        if (entry.Plural)
            throw refuse(entry.Line, "\"" + entry.Source +
                                         "\" has plural forms (msgid_plural); a translation table holds one text "
                                         "per language, so plural entries cannot be imported");
        if (entry.Fuzzy) {
            ++fuzzy;
            continue;
        }
        // Tested before the empty msgid, so an entry with neither text is counted as untranslated
        // and not refused.
        if (entry.Translation.empty()) {
            ++untranslated;
            continue;
        }
        if (entry.Source.empty())
            throw refuse(entry.Line, "an entry with an empty msgid (in a context) has no text to look up");
        checkSize(fromField, entry.Source, entry.Line);
        checkSize(toField, entry.Translation, entry.Line);
        // emplace keeps the first entry for a text. A later one with the same translation merges
        // into it silently, and one with another translation is refused with both lines named.
        const auto [it, added] = takes.emplace(entry.Source, TTake{entry.Translation, entry.Line});
        if (added) {
            order.push_back(entry.Source);
        } else if (it->second.Translation != entry.Translation) {
            throw refuse(entry.Line, "\"" + entry.Source + "\" is translated here as \"" + entry.Translation +
                                         "\" and at line " + std::to_string(it->second.Line) + " as \"" +
                                         it->second.Translation +
                                         "\"; a translation table holds one translation per text (contexts are "
                                         "not kept): give both the same translation");
        }
    }

    std::size_t added = 0;
    std::size_t changed = 0;
    // One transaction covers every edit and new row; the counts are reported only after Commit has
    // succeeded.
    table.StartTransaction();
    try {
        for (const std::string& source : order) {
            const std::string& translation = takes[source].Translation;
            // On success the table stands on the row found, and toField reads and writes that row.
            if (table.FindKey({source})) {
                // A row that already has this translation is not written and falls under "as they
                // were" in the report.
                if (toField->AsString() == translation)
                    continue;
                table.Edit();
                toField->SetAsString(translation);
                table.Post();
                ++changed;
            } else {
                // The loop below blanks every column, the source and target among them, so those
                // two are set after it and not before.
                table.Append();
                // A new row's other languages are empty texts, as a CSV
                // import's blank cells are.
                for (int i = 0; i < table.FieldCount(); ++i)
                    table.Fields(i)->SetAsString({});
                fromField->SetAsString(source);
                toField->SetAsString(translation);
                table.Post();
                ++added;
            }
        }
        table.Commit();
    } catch (const vcl::Exception& e) {
        table.Rollback();
        throw refuse(0, Reason(e.Message()));
    }

    // The last figure is what remains of the distinct texts: with 10 texts, 3 changed and 2 new
    // rows, 5 were as they were. Repeated entries do not count, because order holds each text
    // once.
    std::string report = "langtool import: " + APath + ": " + Plural(order.size(), "translation", "translations") +
                         " into " + ATo + " of " + table.TableName() + " (" + std::to_string(changed) +
                         " changed, " + Plural(added, "new row", "new rows") + ", " +
                         std::to_string(order.size() - changed - added) + " as they were)";
    if (fuzzy)
        report += "; " + Plural(fuzzy, "fuzzy entry", "fuzzy entries") + " not taken";
    if (untranslated)
        report += "; " + std::to_string(untranslated) + " untranslated";
    if (obsolete)
        report += "; " + Plural(obsolete, "obsolete entry", "obsolete entries") + " ignored";
    std::cerr << report << '\n';
    return esSuccess;
}

// ---------------------------------------------------------------------------
// status

namespace {

struct TStatusOptions {
    TTableOptions Table;
    std::string From;
    std::string Missing;
    std::vector<std::string> Forms;
    TFormReading Reading;
};

// "95%", rounded down: 100% only when every text is translated.
std::string Percent(std::size_t ADone, std::size_t ATotal)
{
    // An empty total counts as complete, which also avoids a division by zero. Integer division
    // drops the rest: 199 of 200 is 19900 / 200 = 99, so it shows 99%.
    return std::to_string(ATotal == 0 ? 100 : ADone * 100 / ATotal) + "%";
}

// AText on one line, in double quotes, with C's escapes.
std::string Quoted(const std::string& AText)
{
    // Bytes without a case of their own are copied as they are, so UTF-8 text stays readable.
    // Escaping line breaks keeps each text on one line of the list.
    std::string quoted = "\"";
    for (const char c : AText) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        case '\0': quoted += "\\0"; break;
        default: quoted += c;
        }
    }
    return quoted + "\"";
}

// Counts over one list of distinct texts, from the table or from the forms, and looks each up in
// the table's texts. With --missing it lists the gaps and returns esNo when there are some;
// otherwise it prints a line per language and returns esSuccess.
int RunStatus(const TStatusOptions& AOptions)
{
    vcl::TTable table(nullptr);
    SetTable(table, AOptions.Table);
    const std::vector<std::string> all = TableLanguages(table);
    // Engaged only when forms were named; the code below tests it to tell the two sources of texts
    // apart.
    std::optional<TFormTexts> forms;
    if (!AOptions.Forms.empty())
        forms.emplace(AOptions.Forms, AOptions.Reading, std::cerr);
    // An explicit --from wins, then the forms' own native language, then the table's first column.
    const std::string from = !AOptions.From.empty() ? AOptions.From
                             : forms                ? forms->NativeLanguage("--from")
                                                    : all.front();
    // Also needed when --from was not given, since the language the forms name need not be a
    // column of this table.
    CheckLanguage(table, all, from);
    if (!AOptions.Missing.empty()) {
        CheckLanguage(table, all, AOptions.Missing);
        if (AOptions.Missing == from)
            throw EUsage("--missing names the source language " + from + "; name a language translated into");
    }
    // Takes the same list the column numbers below are counted in, so a position in all is also a
    // position in each row.
    const TTableTexts texts = ReadTableTexts(table, all, from);
    // The texts counted: the table's, or the forms'.
    const std::vector<std::string> sources = forms ? forms->Distinct() : texts.Sources;
    // A text the table does not hold counts as untranslated, the same as one whose cell is empty.
    // The null test must come before the cell is read.
    const auto translated = [&](const std::string& ASource, std::size_t AColumn) {
        const std::vector<std::string>* row = texts.Find(ASource);
        return row && !(*row)[AColumn].empty();
    };

    if (!AOptions.Missing.empty()) {
        const std::size_t column = static_cast<std::size_t>(ColumnOf(all, AOptions.Missing));
        // Counts distinct texts, whereas the list for forms has a line for each place. One missing
        // caption used in three places prints three lines and counts as 1.
        std::size_t missing = 0;
        for (const std::string& source : sources)
            missing += translated(source, column) ? 0 : 1;
        if (forms) {
            // Every place a missing text stands, in the compiler's style.
            for (const TFormText& text : forms->Texts())
                if (!text.Text.empty() && !translated(text.Text, column))
                    std::cout << text.Location.ToString() << ": " << Quoted(text.Text) << ' ' << text.Path << '\n';
        } else {
            for (const std::string& source : sources)
                if (!translated(source, column))
                    std::cout << Quoted(source) << '\n';
        }
        // The summary goes to stderr, so stdout holds nothing but the list.
        std::cerr << "langtool status: " << missing << " of " << sources.size() << " " << from
                  << (forms ? " texts of the forms" : " texts") << " have no " << AOptions.Missing
                  << " translation\n";
        return missing == 0 ? esSuccess : esNo;
    }

    if (forms) {
        // Counts the texts that have a row at all, translated or not; the rest cannot be
        // translated into any language until rows are added.
        std::size_t held = 0;
        for (const std::string& source : sources)
            held += texts.Find(source) ? 1 : 0;
        std::cout << Plural(AOptions.Forms.size(), "form", "forms") << ": " << Plural(sources.size(), "text", "texts")
                  << " in " << Described(from) << ", " << held << " of them in " << table.TableName() << '\n';
    } else {
        std::cout << table.TableName() << ": " << Plural(sources.size(), "text", "texts") << " in "
                  << Described(from) << '\n';
    }
    // Measured in characters, as bytes would misalign native names with letters outside ASCII. The
    // longest name gets two spaces after it: with a width of 13, a name of 9 characters gets 13 +
    // 2 - 9 = 6.
    std::size_t width = 0;
    for (const std::string& language : all)
        width = std::max(width, vcl::CharCount(Described(language)));
    for (std::size_t column = 0; column < all.size(); ++column) {
        // The source language is left out, since its texts are what the others are measured
        // against.
        if (all[column] == from)
            continue;
        std::size_t done = 0;
        for (const std::string& source : sources)
            done += translated(source, column) ? 1 : 0;
        const std::string name = Described(all[column]);
        std::cout << "  " << name << std::string(width + 2 - vcl::CharCount(name), ' ') << done << " of "
                  << sources.size() << " translated, " << Percent(done, sources.size()) << '\n';
    }
    return esSuccess;
}

TRun DefineStatus(CLI::App& ACommand)
{
    auto options = std::make_shared<TStatusOptions>();
    AddTableOptions(ACommand, options->Table);
    // Not required here, unlike in export: an empty From makes RunStatus choose the language
    // itself.
    ACommand.add_option("--from", options->From,
                        "the language translated from (the forms'\nNativeLanguage, else the table's first column)")
        ->type_name("LANG");
    ACommand.add_option("--missing", options->Missing,
                        "list the texts that have no translation into\nLANG instead, with their places in the forms")
        ->type_name("LANG");
    AddFormsArgument(ACommand, options->Forms, options->Reading, false);
    return [options] { return RunStatus(*options); };
}

}  // namespace

const TCommand kStatus = {
    "status",
    "status --database DIR|URI --table NAME [--from LANG] [--missing LANG] [FORM...]\n"
    "                       [--strict] [--encoding NAME] [--class NAME=KNOWN ...]",
    "show how much of each language is translated",
    "Prints one line per language of the table: how many of the texts in the\n"
    "language --from have a translation into it, of how many, and the share.\n"
    "A text is translated into a language when the row a translation run finds\n"
    "for it (the first that holds it) has a text in that language's column.\n"
    "\n"
    "Without FORM the texts are the table's. With forms they are the texts\n"
    "translation runs of those forms look up (as 'langtool harvest' lists them),\n"
    "each once, so that the figures tell what the forms still miss; --from is\n"
    "then the forms' NativeLanguage unless given.\n"
    "\n"
    "With --missing LANG it lists instead the texts that have no translation\n"
    "into LANG, quoted with C's escapes: one a line, or with forms one line per\n"
    "place, as FILE:LINE:COL: \"text\" PATH.\n",
    "--missing: some texts have no translation",
    DefineStatus,
};

}  // namespace langtool
