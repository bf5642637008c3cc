// langtool's command line: one parser (CLI11), one table of commands, one
// table of exit statuses, and what the commands share.
//
//   TExitStatus    the exit statuses of every command
//   ECommandError  an error that ends a command: its message and status
//   TCommand       one command: name, usage, help, its options and its run
//   table options  --database and --table, checked once for every command
//   language codes checked and listed in one voice
//
// A command's Define declares its options on the CLI11 command it is given
// and answers its run, which reads them once the line is parsed. Errors
// leave the run as ECommandError (or as the framework's exceptions, which
// become status 3); the driver prints them as
//   langtool COMMAND: what was wrong; what to do
// or, for a fault at a place in a file, in the compiler's style
//   FILE:LINE[:COLUMN]: what was wrong
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/SysUtils.h"

namespace CLI {
class App;
}

namespace vcl {
class TTable;
}

namespace langtool {

// The exit statuses, the same for every command (`langtool --help` lists
// them). 0, 1 and 2 keep the meanings scripts have relied on.
enum TExitStatus : int {
    esSuccess = 0,
    // The command did its work and the answer is no: a text not found, a
    // translation run that failed.
    esNo = 1,
    // The command line is wrong: an unknown command or option, an option
    // missing or given twice, an argument too many, a value of the wrong
    // form. Nothing was read or written.
    esUsage = 2,
    // The command could not do its work: a folder, file, table, index,
    // language or component it needs is missing, unreadable or faulty, a
    // table to create exists already, or a write failed. Nothing was changed.
    esFailed = 3,
};

// An error that ends a command. AWhere, when given, is a place in a file
// ("FILE:LINE" or "FILE:LINE:COLUMN") and the message is printed after it.
class ECommandError : public vcl::Exception {
public:
    ECommandError(TExitStatus AStatus, const std::string& AMessage, std::string AWhere = {})
        : vcl::Exception(AMessage), FStatus(AStatus), FWhere(std::move(AWhere)) {}
    TExitStatus Status() const { return FStatus; }
    const std::string& Where() const { return FWhere; }

private:
    TExitStatus FStatus;
    std::string FWhere;
};

// Bad usage (status 2); the driver adds where to find the command's help.
inline ECommandError EUsage(const std::string& AMessage) { return ECommandError(esUsage, AMessage); }
// The command could not do its work (status 3).
inline ECommandError EFailed(const std::string& AMessage, std::string AWhere = {})
{
    return ECommandError(esFailed, AMessage, std::move(AWhere));
}

using TRun = std::function<int()>;

struct TCommand {
    std::string_view Name;
    // The command line after "langtool ", options with their values named:
    // "lookup --database DIR --table NAME --from LANG --to LANG TEXT".
    std::string_view Usage;
    // One line in the list of commands.
    std::string_view Summary;
    // Paragraphs of `langtool NAME --help` between the usage and the options.
    std::string_view Help;
    // What exit status 1 means for this command; empty when it is not used.
    std::string_view StatusNo;
    // Declares the command's arguments and options on ACommand and answers
    // its run, which reads their values once the command line is parsed.
    TRun (*Define)(CLI::App& ACommand);
};

// Every command, in the order `langtool --help` lists them.
const std::vector<const TCommand*>& Commands();

// Parses the command line, runs the command it names and answers the exit
// status. Messages go to std::cerr, results to std::cout.
int Main(int argc, char** argv);

// ---------------------------------------------------------------------------
// Options the table commands share

struct TTableOptions {
    std::string Database;  // as given
    std::string Table;
};

// Declares --database DIR|URI and --table NAME, both required unless
// ARequired is false.
void AddTableOptions(CLI::App& ACommand, TTableOptions& AOptions, bool ARequired = true);

// The database name that --database ADatabase gives the table layer, the
// one resolution every command uses: a PostgreSQL connection string
// (vcl::IsConnectionString) as it is, else a folder, with or without its
// trailing separator, which must exist (nothing is created). Raises
// EUsage when empty, EFailed when the folder is missing or is no folder.
std::string DatabaseName(const std::string& ADatabase);

// A table name makes a file name and index names: a plain name, without
// folder or extension. Raises EUsage otherwise.
const std::string& CheckTableName(const std::string& AName);

// Points ATable at the table AOptions name (closed, no index): the folder
// checked (DatabaseName), the name checked (CheckTableName).
void SetTable(vcl::TTable& ATable, const TTableOptions& AOptions);

// The columns of the table that ATable names, read without opening it.
// Raises EFailed naming the table when it cannot be read, with what to do.
std::vector<std::string> TableLanguages(vcl::TTable& ATable);

// Raises EFailed "the table NAME has no language CODE (it has ...)" unless
// ALanguages holds ACode.
void CheckLanguage(const vcl::TTable& ATable, const std::vector<std::string>& ALanguages, const std::string& ACode);

// Opens ATable (already named) with the index <Table>_<ALanguage> when
// ALanguage is not empty. Raises EFailed with the table layer's reason and
// what to do.
void OpenTable(vcl::TTable& ATable, const std::string& ALanguage = {});

// The framework's message AMessage as part of one of the tool's sentences:
// its first letter in lower case unless it starts a name.
std::string Reason(const std::string& AMessage);

// "ENG, SWE, FIN".
std::string JoinNames(const std::vector<std::string>& ANames);

}  // namespace langtool
