// workstation --database DB --table NAME TEXT...: a program with a form of
// labels captioned TEXT... and its own TLanguageDialog over the table, as
// one workstation of several sharing it. Reads commands from stdin, one a
// line, fields separated by tabs, and answers each with one line:
//
//   run LANG                   Execute into LANG: "ok" and the labels'
//                              captions, or "failed" and the messages shown
//   set FROM KEY COLUMN TEXT   the row whose FROM text is KEY gets TEXT in
//                              COLUMN, through a TTable: "ok" or "error" and
//                              the message
//   append TEXT...             a new row, its cells in column order
//   reset                      the labels get their first captions back
//                              (the component keeps its current language)
//
// End of input ends it.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "language/Language.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DbTables.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

namespace {

std::vector<std::string> Split(const std::string& ALine)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = ALine.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(ALine.substr(start, tab - start));
    fields.push_back(ALine.substr(start));
    return fields;
}

// Opens ATable named by ADatabase and AName on AIndex (or none).
void Open(TTable& ATable, const std::string& ADatabase, const std::string& AName, const std::string& AIndex)
{
    ATable.SetDatabaseName(ADatabase);
    ATable.SetTableName(AName);
    ATable.SetIndexName(AIndex);
    ATable.Open();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string database, table;
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--database" && i + 1 < argc)
            database = argv[++i];
        else if (arg == "--table" && i + 1 < argc)
            table = argv[++i];
        else
            texts.push_back(arg);
    }
    THeadlessScope headless;
    RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    TForm form(nullptr);
    std::vector<TLabel*> labels;
    for (const std::string& text : texts) {
        auto* label = new TLabel(&form);
        label->SetCaption(text);
        label->SetParent(&form);
        labels.push_back(label);
    }
    auto* dialog = new language::TLanguageDialog(&form);
    dialog->SetDatabase(database);
    dialog->SetTable(table);

    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> command = Split(line);
        std::string answer;
        try {
            if (command[0] == "run" && command.size() == 2) {
                headless->ClearRecords();
                dialog->SetLanguage(command[1]);
                if (dialog->Execute(&form)) {
                    answer = "ok";
                    for (const TLabel* label : labels)
                        answer += "\t" + label->Caption();
                } else {
                    answer = "failed";
                    for (const auto& message : headless->Messages())
                        answer += "\t" + message.Text;
                }
            } else if (command[0] == "set" && command.size() == 5) {
                TTable rows(nullptr);
                Open(rows, database, table, table + "_" + command[1]);
                if (!rows.FindKey({command[2]}))
                    throw EDatabaseError("no row holds " + command[2]);
                rows.Edit();
                rows.FieldByName(command[3])->SetAsString(command[4]);
                rows.Post();
                answer = "ok";
            } else if (command[0] == "reset" && command.size() == 1) {
                for (std::size_t i = 0; i < labels.size(); ++i)
                    labels[i]->SetCaption(texts[i]);
                answer = "ok";
            } else if (command[0] == "append" && command.size() >= 2) {
                TTable rows(nullptr);
                Open(rows, database, table, {});
                rows.Append();
                for (std::size_t i = 1; i < command.size(); ++i)
                    rows.Fields(static_cast<int>(i - 1))->SetAsString(command[i]);
                rows.Post();
                answer = "ok";
            } else {
                answer = "error\tunknown command";
            }
        } catch (const Exception& e) {
            answer = "error\t" + e.Message();
        }
        std::cout << answer << std::endl;
    }
    return 0;
}
