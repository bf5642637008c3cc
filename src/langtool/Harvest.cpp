// langtool harvest: the texts a translation run would look up in forms,
// listed as CSV with where each stands and its property path, or added to
// a translation table as new rows.
//
//   TFormTexts     the forms' texts, the producer the commands share
//   list           the texts as CSV
//   into a table   the texts the table lacks, as new rows
//   harvest        the command
#include "langtool/Harvest.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "langtool/Commands.h"
#include "langtool/Csv.h"
#include "language/Language.h"
#include "language/TextSlots.h"
#include "vcl/db/DbTables.h"

namespace langtool {

// ---------------------------------------------------------------------------
// TFormTexts

TFormTexts::TFormTexts(const std::vector<std::string>& AForms, const TFormReading& AReading, std::ostream& AKept)
{
    // Every form is read before the first walk: a slot of one form may show a component of
    // another, and SlotLocation can find that one only when its file is in FFiles already.
    for (const std::string& form : AForms) {
        FFiles.push_back(ReadForm(form, AReading));
        ReportKept(AKept, FFiles.back());
    }
    for (const TFormFile& file : FFiles) {
        // Each form is walked by its own dialog's rules, so the same kind of control may give
        // texts in one form and none in another.
        language::TControlTypeOptions options = language::AllControlTypeOptions;
        if (const language::TLanguageDialog* dialog = FormDialog(*file.Root))
            options = dialog->Options();
        // Paths are wanted here, unlike in TTextChanges, because each entry carries its slot's
        // Path.
        const std::vector<language::TTextSlot> slots = language::CollectTextSlots(file.Root.get(), options);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // The key is the text in the form a run looks up, which may differ from what the
            // property holds; it is the key that is listed and stored.
            std::string key = language::SlotKey(slots[i], slots[i].Get());
            if (language::IsLookedUp(slots[i], key))
                FTexts.push_back({std::move(key), SlotLocation(file, slots, i, FFiles), slots[i].Path});
        }
    }
}

// Keeps the first appearance of each text and drops empty ones: File, Open, File and an empty text
// give File, Open. The set only remembers what was seen; the vector keeps the order of the walk,
// which becomes the order of new rows.
std::vector<std::string> TFormTexts::Distinct() const
{
    std::vector<std::string> texts;
    std::set<std::string> seen;
    for (const TFormText& text : FTexts)
        if (!text.Text.empty() && seen.insert(text.Text).second)
            texts.push_back(text.Text);
    return texts;
}

// The one language the forms agree on, or EFailed naming two forms that differ. AOption is the
// caller's own option name, put into the message so that the user knows what to give instead.
std::string TFormTexts::NativeLanguage(const std::string& AOption) const
{
    // A form without a dialog counts with the language a new dialog starts with, so it can
    // disagree with a form that sets another.
    const language::TLanguageDialog defaults(nullptr);
    std::string language;
    std::string first;
    for (const TFormFile& file : FFiles) {
        const language::TLanguageDialog* dialog = FormDialog(*file.Root);
        const std::string& native = (dialog ? *dialog : defaults).NativeLanguage();
        const std::string path = file.Source ? file.Source->FileName() : std::string();
        if (language.empty()) {
            language = native;
            first = path;
        } else if (native != language) {
            throw EFailed("the forms are in different languages (" + first + ": NativeLanguage " + language + ", " +
                          path + ": " + native + "); give the language of their texts with " + AOption);
        }
    }
    // With no forms at all the default of a new dialog is the answer; AddFormsArgument allows that
    // when ARequired is false.
    return language.empty() ? defaults.NativeLanguage() : language;
}

void AddFormsArgument(CLI::App& ACommand, std::vector<std::string>& AForms, TFormReading& AReading, bool ARequired)
{
    CLI::Option* forms = ACommand.add_option("FORM", AForms, ARequired ? "the form descriptions, one or more"
                                                                       : "form descriptions, none or more");
    if (ARequired)
        forms->required();
    AddFormReadingOptions(ACommand, AReading);
}

namespace {

// ---------------------------------------------------------------------------
// list

void ListTexts(const TFormTexts& AForms)
{
    // Empty texts are listed too when the run looks them up, and repeats stay, each with its own
    // place; Distinct is for the table.
    std::string out = CsvRecord({"text", "location", "path"});
    for (const TFormText& text : AForms.Texts())
        out += CsvRecord({text.Text, text.Location.ToString(), text.Path});
    std::cout << out;
    // Output may sit in a buffer until flushed, so the stream is tested after the flush; before
    // it, a full disk could go unnoticed.
    std::cout.flush();
    if (!std::cout)
        throw EFailed("cannot write the list to standard output");
}

// ---------------------------------------------------------------------------
// into a table

struct THarvestOptions {
    std::vector<std::string> Forms;
    TFormReading Reading;
    TTableOptions Table;
    // Empty means the forms' own NativeLanguage, which must then be the same in all of them.
    std::string Language;
    // Both flags are filled in when the command runs, from how often the options were given, so
    // that a missing option differs from an empty value.
    bool DatabaseGiven = false;
    bool TableGiven = false;
};

// Adds each text of AForms that the table's ALanguage column lacks as a new
// row, its other cells empty; in one transaction, so that the table gets
// every new row or none.
void HarvestIntoTable(const TFormTexts& AForms, const THarvestOptions& AOptions, const std::string& ALanguage)
{
    vcl::TTable table(nullptr);
    // The table is named, its languages checked and then opened, all before the transaction
    // starts, so a failure up to here has nothing to roll back.
    SetTable(table, AOptions.Table);
    CheckLanguage(table, TableLanguages(table), ALanguage);
    OpenTable(table, ALanguage);
    vcl::TField* source = table.FieldByName(ALanguage);

    const std::vector<std::string> distinct = AForms.Distinct();
    std::size_t added = 0;
    table.StartTransaction();
    try {
        for (const std::string& text : distinct) {
            // Finding the text makes a repeated harvest add nothing. Distinct has removed repeats
            // within this run.
            if (table.FindKey({text}))
                continue;
            // The limit is in characters, not bytes: with a Size of 30, a text of 31 characters
            // stops the harvest, and rows posted before it are rolled back.
            if (source->DataType() == vcl::ftString &&
                vcl::CharCount(text) > static_cast<std::size_t>(source->Size())) {
                // Distinct keeps no places, so the first slot with this text is looked up again
                // for the message.
                std::string where;
                for (const TFormText& slot : AForms.Texts())
                    if (slot.Text == text && where.empty())
                        where = slot.Location.ToString();
                throw EFailed("the text has " + std::to_string(vcl::CharCount(text)) + " characters; the " +
                                  ALanguage + " column of " + table.TableName() + " holds " +
                                  std::to_string(source->Size()) + "; nothing was added",
                              where);
            }
            table.Append();
            // Every field is emptied before the source text is set; the other order would wipe the
            // text as well.
            for (int i = 0; i < table.FieldCount(); ++i)
                table.Fields(i)->SetAsString({});
            source->SetAsString(text);
            table.Post();
            ++added;
        }
        table.Commit();
    } catch (const ECommandError&) {
        // This error goes on unchanged, keeping its own message and place; others are wrapped
        // below to say that nothing was added.
        table.Rollback();
        throw;
    } catch (const vcl::Exception& e) {
        table.Rollback();
        throw EFailed(Reason(e.Message()) + "; nothing was added");
    }

    // Counts non-empty texts with their repeats. With 12 texts, 9 of them different and 4 rows
    // added, the line reports 9 - 4 = 5 there already.
    std::size_t seen = 0;
    for (const TFormText& text : AForms.Texts())
        seen += text.Text.empty() ? 0 : 1;
    std::cerr << "langtool harvest: " << seen << (seen == 1 ? " text" : " texts") << " in "
              << AOptions.Forms.size() << (AOptions.Forms.size() == 1 ? " form" : " forms") << ", "
              << distinct.size() << " different; " << added << (added == 1 ? " row" : " rows") << " added to "
              << table.TableName() << " (" << ALanguage << "), " << distinct.size() - added << " there already\n";
}

// ---------------------------------------------------------------------------
// harvest

int RunHarvest(const THarvestOptions& AOptions)
{
    // Either option alone is enough to mean a table, so that one without the other is reported
    // instead of falling back to the list. These checks come before any form is read.
    const bool intoTable = AOptions.DatabaseGiven || AOptions.TableGiven;
    if (AOptions.DatabaseGiven != AOptions.TableGiven)
        throw EUsage("--database and --table go together: both name the table to add the texts to");
    if (!intoTable && !AOptions.Language.empty())
        throw EUsage("--language names the table's column to add to; give --database and --table too");
    const TFormTexts forms(AOptions.Forms, AOptions.Reading, std::cerr);
    if (!intoTable) {
        ListTexts(forms);
        return esSuccess;
    }
    // A given --language skips the comparison of the forms' languages, which is how forms that
    // disagree can still be harvested.
    const std::string language = AOptions.Language.empty() ? forms.NativeLanguage("--language") : AOptions.Language;
    HarvestIntoTable(forms, AOptions, language);
    return esSuccess;
}

TRun DefineHarvest(CLI::App& ACommand)
{
    // The parser writes into these options after this function has returned, so the returned run
    // shares their ownership and keeps them alive.
    auto options = std::make_shared<THarvestOptions>();
    AddFormsArgument(ACommand, options->Forms, options->Reading, true);
    AddTableOptions(ACommand, options->Table, false);
    ACommand.add_option("--language", options->Language,
                        "the table's column the forms' texts are in (the\nforms' NativeLanguage when not given)")
        ->type_name("LANG");
    // The options are looked up now, but their counts are read inside the run, since nothing has
    // been parsed yet. The pointers belong to ACommand, which must outlive the run.
    const CLI::Option* database = ACommand.get_option("--database");
    const CLI::Option* table = ACommand.get_option("--table");
    return [options, database, table] {
        options->DatabaseGiven = database->count() > 0;
        options->TableGiven = table->count() > 0;
        return RunHarvest(*options);
    };
}

}  // namespace

// The extern declaration in Commands.h gives this constant external linkage; without that include
// a const at namespace scope would be local to its source file and Commands() could not link to
// it.
const TCommand kHarvest = {
    "harvest",
    "harvest FORM... [--database DIR|URI --table NAME [--language LANG]]\n"
    "                        [--strict] [--encoding NAME] [--class NAME=KNOWN ...]",
    "list the texts a translation run looks up in forms, or add them to a table",
    "Takes every text a translation run of each FORM would look up: each text\n"
    "once per property, in the order the run looks them up, by the rules of the\n"
    "form's own TLanguageDialog (every rule when it has none).\n"
    "\n"
    "Without --database it lists them as CSV on standard output (RFC 4180,\n"
    "UTF-8, CRLF) with the header text,location,path: the text as the run looks\n"
    "it up (a grid's column title in its normalised form), FILE:LINE:COL of its\n"
    "literal in FORM (of its object when FORM stores none, as for an empty label\n"
    "caption), and the property's path (Form1.Panel1.Button1.Caption,\n"
    "Form1.RadioGroup1.Items[2]).\n"
    "\n"
    "With --database and --table it adds each text that the table's column\n"
    "LANG does not hold yet as a new row, its other languages empty, for\n"
    "translators to fill in (langtool export, a PO editor, langtool import).\n"
    "LANG is the forms' NativeLanguage unless --language names it. All rows or\n"
    "none, in one transaction; a second harvest of the same forms adds nothing.\n"
    "Standard error tells how many texts it saw and how many rows it added.\n"
    "\n"
    "The forms are read together: a form that names another's component\n"
    "(DataSource = DataModule1.DataSource1) finds it when that form is among\n"
    "them, and the texts it shows from there (a grid's titles) are located in\n"
    "that form's file. They are read as translate reads them: tolerantly,\n"
    "unless --strict.\n"
    "Standard error names what was kept as written.\n",
    {},
    DefineHarvest,
};

}  // namespace langtool
