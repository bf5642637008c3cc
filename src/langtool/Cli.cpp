// langtool's driver: finds the command, prints help and the version,
// parses the command's options with CLI11, runs it and maps every error
// to its message and exit status.
//
//   help           the overview, one command's full help
//   errors         CLI11's parse errors and the commands' in one voice
//   Main           the driver
//   table options  --database, --table, languages
#include "langtool/Cli.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

#include "vcl/db/DbTables.h"

#ifndef EASIER_VERSION
#error "EASIER_VERSION is the project's version, defined by the build"
#endif

namespace langtool {

namespace {

// ---------------------------------------------------------------------------
// help

constexpr std::string_view kExitStatuses =
    "  0  success\n"
    "  1  done, and the answer is no (see each command)\n"
    "  2  bad usage: the command line is wrong; nothing was read or written\n"
    "  3  a folder, file, table, index, language or component the command needs\n"
    "     is missing, unreadable or faulty, a table to create exists already, or\n"
    "     a write failed; nothing was changed\n";

constexpr std::string_view kConventions =
    "Options take their value as '--name value' or '--name=value', before or\n"
    "after the arguments; '--' ends the options, so that an argument may start\n"
    "with '-'. '-h' or '--help' anywhere prints the command's full help.\n";

// The match is exact and case-sensitive. Main calls this both for the word after 'help' and for
// the command to run, and treats nullptr as an unknown name.
const TCommand* FindCommand(std::string_view AName)
{
    for (const TCommand* command : Commands())
        if (command->Name == AName)
            return command;
    return nullptr;
}

void PrintOverview(std::ostream& AOut)
{
    AOut << "usage: langtool COMMAND [OPTIONS] [ARGUMENTS]\n"
            "       langtool --version\n"
            "\n"
            "Makes and fills translation tables, looks texts up in them, and reads,\n"
            "prints, translates and checks form descriptions without a screen.\n"
            "\n"
            "commands:\n";
    // The longest name sets the column where the summaries start. With a longest name of 9
    // characters, a name of 6 gets 9 + 3 - 6 = 6 spaces and the longest gets 3. No name exceeds
    // width, so the unsigned subtraction cannot wrap.
    std::size_t width = 0;
    for (const TCommand* command : Commands())
        width = std::max(width, command->Name.size());
    for (const TCommand* command : Commands())
        AOut << "  " << command->Name << std::string(width + 3 - command->Name.size(), ' ') << command->Summary
             << '\n';
    AOut << "\n'langtool COMMAND --help' describes one command.\n\n"
         << kConventions << "\nexit status, for every command:\n"
         << kExitStatuses;
}

// One command's full help: usage, what it does, its arguments and
// options as declared, the exit statuses.
class THelpFormatter : public CLI::Formatter {
public:
    // Only a reference to ACommand is kept, so the command must outlive the formatter and the app
    // that holds it.
    explicit THelpFormatter(const TCommand& ACommand) : FCommand(ACommand) { column_width(22); }

    // Replaces CLI11's whole page. The name and mode arguments are ignored, because the usage line
    // and the text come from FCommand; CLI11 supplies only the options, in the order they were
    // declared.
    std::string make_help(const CLI::App* AApp, std::string, CLI::AppFormatMode) const override
    {
        std::ostringstream out;
        out << "usage: langtool " << FCommand.Usage << "\n\n" << FCommand.Help << '\n';
        const std::vector<const CLI::Option*> options = AApp->get_options();
        // A first pass looks for arguments so that a command without them gets no empty
        // "arguments:" heading.
        bool positionals = false;
        for (const CLI::Option* option : options)
            positionals = positionals || option->get_positional();
        if (positionals) {
            out << "arguments:\n";
            for (const CLI::Option* option : options)
                if (option->get_positional())
                    out << make_option(option, true);
            out << '\n';
        }
        out << "options:\n";
        for (const CLI::Option* option : options)
            if (!option->get_positional())
                out << make_option(option, false);
        out << "\nexit status:\n  0  success\n";
        if (!FCommand.StatusNo.empty())
            out << "  1  " << FCommand.StatusNo << '\n';
        // The shared table is cut at its status 2 line, since 0 and the command's own meaning of 1
        // are already printed above. The search relies on that line starting with "  2": if
        // kExitStatuses were reworded so that nothing matched, substr would throw.
        out << kExitStatuses.substr(kExitStatuses.find("  2"));
        return out.str();
    }

    // An argument that accepts several values is shown with "..." after its name. An option shows
    // all its names, short and long.
    std::string make_option_name(const CLI::Option* AOption, bool APositional) const override
    {
        if (APositional)
            return AOption->get_name(true) + (AOption->get_items_expected_max() > 1 ? "..." : "");
        std::string names = AOption->get_name(false, true);
        // CLI11 joins the names with bare commas, so "-h,--help" becomes "-h, --help". The search
        // resumes two characters on, past the comma and the inserted space.
        for (std::size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma + 2))
            names.insert(comma + 1, " ");
        return names;
    }

    // Prints only the value's name, as in "--table NAME", and leaves out the notes CLI11 would
    // add, such as REQUIRED. A flag has a type size of 0 and shows nothing.
    std::string make_option_opts(const CLI::Option* AOption) const override
    {
        return !AOption->get_positional() && AOption->get_type_size_max() > 0 ? " " + AOption->get_type_name()
                                                                               : std::string();
    }

private:
    const TCommand& FCommand;
};

// ---------------------------------------------------------------------------
// errors

// The option of AApp whose name (with dashes) is AName, or nullptr.
const CLI::Option* FindOption(const CLI::App& AApp, const std::string& AName)
{
    for (const CLI::Option* option : AApp.get_options())
        if (option->check_name(AName))
            return option;
    return nullptr;
}

// The name of the value an option takes ("DIR"), for messages; empty for
// a flag or an argument.
std::string ValueName(const CLI::App& AApp, const std::string& AName)
{
    // CheckValuesGiven reads the empty result as "takes no value", so an unknown name, an argument
    // and a flag must all give it.
    const CLI::Option* option = FindOption(AApp, AName);
    if (!option || option->get_positional() || option->get_type_size_max() == 0)
        return {};
    return option->get_type_name();
}

// The message of a CLI11 parse error, in the tool's words.
std::string UsageMessage(const CLI::App& AApp, const CLI::ParseError& AError)
{
    // The kind of error is known from its class, but the option's name has to be cut out of
    // CLI11's English text. If that wording changes, the tests below stop matching and the general
    // message at the end is used instead.
    const std::string what = AError.what();
    if (dynamic_cast<const CLI::RequiredError*>(&AError)) {
        // "--table is required" becomes "the option --table NAME is missing", while "TEXT is
        // required" becomes "the argument TEXT is missing"; the leading dash decides between them.
        const std::string suffix = " is required";
        if (what.size() > suffix.size() && what.ends_with(suffix)) {
            const std::string name = what.substr(0, what.size() - suffix.size());
            const std::string value = ValueName(AApp, name);
            return (name.starts_with("-") ? "the option " : "the argument ") + name +
                   (value.empty() ? "" : " " + value) + " is missing";
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&AError)) {
        // These messages begin with the option's name and a colon. "received" marks a count above
        // what the option allows, "missing" a count below it.
        const std::string name = what.substr(0, what.find(':'));
        if (what.find("received") != std::string::npos)
            return name + " is given more than once";
        if (what.find("missing") != std::string::npos)
            return name + " needs a value (" + ValueName(AApp, name) + ")";
    }
    std::string message = what;
    // A capital is lowered only when a small letter follows, so "The" becomes "the" while an
    // abbreviation in capitals or a leading "--name" stays as it is. The casts are needed because
    // islower and tolower are undefined for negative char values.
    if (!message.empty() && message.size() > 1 && std::islower(static_cast<unsigned char>(message[1])))
        message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    return message;
}

// The first argument the command did not take, as a message; empty when
// it took all.
std::string ExtraArgument(const CLI::App& AApp)
{
    // Main allows extras, so whatever CLI11 could not place is collected here instead of raising
    // an error. A "--" among them is only the separator and must not be reported.
    std::vector<std::string> extras = AApp.remaining();
    std::erase(extras, "--");
    if (extras.empty())
        return {};
    const std::string& extra = extras.front();
    // A lone "-" counts as an argument, not an option. Anything from '=' on is dropped, so "-x=1"
    // is reported as '-x', and the hint about '--' appears only if the command takes arguments at
    // all.
    if (extra.size() > 1 && extra[0] == '-') {
        bool positionals = false;
        for (const CLI::Option* option : AApp.get_options())
            positionals = positionals || option->get_positional();
        return "unknown option '" + extra.substr(0, extra.find('=')) + "'" +
               (positionals ? " (an argument that starts with '-' goes after '--')" : "");
    }
    return "unexpected argument '" + extra + "'";
}

// An error with a place prints as "FILE:LINE: message", without the tool's name; others start with
// "langtool COMMAND:". Only bad usage gets the pointer to the help. The status is returned so that
// Main can pass it straight on as the exit status.
int Report(std::string_view ACommand, const ECommandError& AError)
{
    if (!AError.Where().empty())
        std::cerr << AError.Where() << ": " << AError.Message();
    else
        std::cerr << "langtool " << ACommand << ": " << AError.Message();
    if (AError.Status() == esUsage)
        std::cerr << "; see 'langtool " << ACommand << " --help'";
    std::cerr << '\n';
    return AError.Status();
}

// Raises EUsage when an option of AApp that takes a value is followed by
// nothing or by another of its options (CLI11 would take that as the
// value). AArgs: the command's arguments as given.
void CheckValuesGiven(const CLI::App& AApp, const std::vector<std::string>& AArgs)
{
    // Only options the command declares count, so a value that merely starts with a dash, such as
    // "-5", is accepted. The part before '=' is compared, which also catches "--table
    // --database=x".
    const auto isOption = [&](const std::string& AArg) {
        return AArg == "-h" || AArg == "--help" ||
               (AArg.starts_with("-") && FindOption(AApp, AArg.substr(0, AArg.find('='))));
    };
    for (std::size_t i = 0; i < AArgs.size() && AArgs[i] != "--"; ++i) {
        const std::string& arg = AArgs[i];
        // Skips plain arguments, flags, and options that carry their value after '='. Unknown
        // options are skipped too, and ExtraArgument reports those after the parse.
        if (!arg.starts_with("-") || arg.find('=') != std::string::npos || ValueName(AApp, arg).empty())
            continue;
        if (i + 1 == AArgs.size() || AArgs[i + 1] == "--" || isOption(AArgs[i + 1]))
            throw EUsage(arg + " needs a value (" + ValueName(AApp, arg) + ")");
        // Steps over the value so that it is not examined as an option itself. In "--table texts
        // --database d" the loop visits positions 0 and 2 only.
        ++i;
    }
}

// Splits each "--name=value" before "--" into "--name" and "value", so that
// both forms read the same everywhere, an empty value included.
std::vector<std::string> SplitOptionValues(const std::vector<std::string>& AArgs)
{
    std::vector<std::string> args;
    bool options = true;
    for (const std::string& arg : AArgs) {
        if (arg == "--")
            options = false;
        const std::size_t equals = arg.find('=');
        // Only the first '=' splits, so "--database=host=a" gives "--database" and "host=a", and
        // "--from=" gives "--from" and an empty string. Requiring equals > 2 leaves "--=x" whole,
        // as it has no name.
        if (options && arg.starts_with("--") && equals != std::string::npos && equals > 2) {
            args.push_back(arg.substr(0, equals));
            args.push_back(arg.substr(equals + 1));
        } else {
            args.push_back(arg);
        }
    }
    return args;
}

// The search stops at "--", so that "-h" can still be given as a text after it. The words are not
// matched with options here: "--table -h" asks for help and is not a missing value.
bool AsksForHelp(const std::vector<std::string>& AArgs)
{
    for (const std::string& arg : AArgs) {
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "--help")
            return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Main

int Main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no command the overview goes to std::cerr with status 2; when it is asked for, it goes
    // to std::cout with status 0.
    if (args.empty()) {
        PrintOverview(std::cerr);
        return esUsage;
    }
    // Recognised only as the first word. The output line relies on EASIER_VERSION being a string
    // literal, which the compiler joins with its neighbours.
    if (args[0] == "--version") {
        std::cout << "langtool " EASIER_VERSION "\n";
        return esSuccess;
    }
    // Must be computed before "help" is erased below: "help lookup" shrinks to "lookup", which no
    // longer shows that help was wanted.
    const bool help = args[0] == "help" || AsksForHelp(args);
    if (args[0] == "help" || args[0] == "-h" || args[0] == "--help") {
        // "help lookup" goes on as the command "lookup" with help set. If no known command
        // follows, the overview is printed and the status is still 0.
        if (args.size() > 1 && FindCommand(args[1])) {
            args.erase(args.begin());
        } else {
            PrintOverview(std::cout);
            return esSuccess;
        }
    }
    const TCommand* command = FindCommand(args[0]);
    if (!command) {
        std::string names;
        for (const TCommand* known : Commands())
            names += (names.empty() ? "" : ", ") + std::string(known->Name);
        std::cerr << "langtool: " << (args[0].starts_with("-") ? "unknown option '" : "unknown command '") << args[0]
                  << "'; the commands are " << names << "; see 'langtool --help'\n";
        return esUsage;
    }

    CLI::App app(std::string(command->Summary), "langtool " + std::string(command->Name));
    app.set_help_flag("-h,--help", "print this help and exit");
    // Without this CLI11 would raise its own error for unknown words; ExtraArgument words them
    // instead.
    app.allow_extras();
    app.formatter(std::make_shared<THelpFormatter>(*command));
    // Define has to come before the help is printed, since the formatter lists what it declares.
    // The returned run must wait until the parse has filled in the values.
    const TRun run = command->Define(app);
    if (help) {
        std::cout << app.help();
        return esSuccess;
    }

    try {
        // Works on the arguments as typed, because after the split "--from=" could no longer be
        // told from an option without a value. It must precede the parse, where CLI11 might take
        // the next option as the value.
        CheckValuesGiven(app, {args.begin() + 1, args.end()});
        const std::vector<std::string> split = SplitOptionValues({args.begin() + 1, args.end()});
        // This overload of parse takes its arguments from the back of the vector, so they must be
        // handed over in reverse order.
        std::vector<std::string> reversed(split.rbegin(), split.rend());
        app.parse(reversed);
        if (const std::string extra = ExtraArgument(app); !extra.empty())
            throw EUsage(extra);
    } catch (const CLI::ParseError& e) {
        // A stray word is reported ahead of the parse error because it is often the cause: a
        // mistyped "--tabel" also leaves the required "--table" missing, and naming the typo helps
        // more.
        const std::string extra = ExtraArgument(app);
        return Report(command->Name, EUsage(extra.empty() ? UsageMessage(app, e) : extra));
    } catch (const ECommandError& e) {
        return Report(command->Name, e);
    }

    try {
        const int status = run();
        // Buffered output may fail only when it is flushed. Checking the stream here turns a full
        // disk or a closed output into status 3 instead of a success with lost results.
        std::cout.flush();
        if (!std::cout)
            throw EFailed("cannot write the output");
        // The run's own status passes through unchanged; this is how a command answers 1.
        return status;
    } catch (const ECommandError& e) {
        return Report(command->Name, e);
    } catch (const vcl::EReadError& e) {
        std::cerr << e.what() << '\n';  // file:line:col: message
        return esFailed;
    } catch (const vcl::Exception& e) {
        return Report(command->Name, EFailed(Reason(e.Message())));
    } catch (const std::exception& e) {
        return Report(command->Name, EFailed(e.what()));
    }
}

// ---------------------------------------------------------------------------
// table options

std::string Reason(const std::string& AMessage)
{
    // "Table not found" becomes "table not found", while "ENG is missing" and "I/O error" stay, as
    // their second character is not a small letter. Empty and one-letter messages are returned
    // unchanged.
    std::string reason = AMessage;
    if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) &&
        std::islower(static_cast<unsigned char>(reason[1])))
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

// CLI11 stores the parsed values through references to AOptions, so it must live until the line is
// parsed and the run has read it. The type names given here also appear in the help and in "needs
// a value (NAME)" messages.
void AddTableOptions(CLI::App& ACommand, TTableOptions& AOptions, bool ARequired)
{
    ACommand.add_option("--database", AOptions.Database,
                        "the folder that holds the table, with or\nwithout a trailing '/', or a PostgreSQL\n"
                        "connection URI or key/value string\n(postgresql://host/db, service=texts)")
        ->required(ARequired)
        ->type_name("DIR|URI");
    ACommand.add_option("--table", AOptions.Table, "the translation table: the file NAME.db in DIR,\nor the table NAME on the server")
        ->required(ARequired)
        ->type_name("NAME");
}

std::string DatabaseName(const std::string& ADatabase)
{
    // Reached by "--database=" or an empty quoted value, which count as given and so pass the
    // parser's required check.
    if (ADatabase.empty())
        throw EUsage("--database needs the folder that holds the table ('.' for this one) or a connection string");
    // The server is asked when the table is opened; its messages mask
    // the passwords.
    if (vcl::IsConnectionString(ADatabase))
        return ADatabase;
    struct stat info {};
    if (::stat(ADatabase.c_str(), &info) != 0) {
        // ENOTDIR means that a part of the path before the last is not a folder, so it is reported
        // like a missing one. Other failures, such as a denied permission, carry the system's
        // reason.
        if (errno == ENOENT || errno == ENOTDIR)
            throw EFailed("the folder '" + ADatabase +
                          "' does not exist; give the folder that holds the table with --database "
                          "(a new table's folder is not made: make it first)");
        throw EFailed("cannot reach the folder '" + ADatabase + "': " + std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode))
        throw EFailed("'" + ADatabase + "' is not a folder; --database names the folder that holds the table");
    // The result for a folder ends in a slash: "texts" becomes "texts/", and "texts/" stays as it
    // is.
    return ADatabase.ends_with('/') ? ADatabase : ADatabase + '/';
}

const std::string& CheckTableName(const std::string& AName)
{
    // Any slash or dot is refused, so "../x" and "texts.db" both fail. The NUL needs its own
    // search because the "/." literal ends at its terminator and cannot include one. The returned
    // reference is AName itself and lives only as long as it does.
    if (AName.empty() || AName.find_first_of("/.") != std::string::npos || AName.find('\0') != std::string::npos)
        throw EUsage("the table name '" + AName + "' must be a plain name, without folder or extension");
    return AName;
}

void SetTable(vcl::TTable& ATable, const TTableOptions& AOptions)
{
    // Both checks finish before the first setter is called, so ATable is unchanged if either
    // raises. A bad name is reported before the folder is looked at.
    const std::string& name = CheckTableName(AOptions.Table);
    ATable.SetDatabaseName(DatabaseName(AOptions.Database));
    ATable.SetTableName(name);
}

// Each column counts as a language, and the table's column order is kept. ATable must already have
// its database and table names, as SetTable gives them.
std::vector<std::string> TableLanguages(vcl::TTable& ATable)
{
    vcl::TStringList columns;
    try {
        ATable.GetFieldNames(columns);
    } catch (const vcl::EDatabaseError& e) {
        throw EFailed(Reason(e.Message()) +
                      "; check --database and --table (a new table is made with 'langtool create')");
    }
    std::vector<std::string> languages;
    for (int i = 0; i < columns.Count(); ++i)
        languages.push_back(columns.Strings(i));
    return languages;
}

void CheckLanguage(const vcl::TTable& ATable, const std::vector<std::string>& ALanguages, const std::string& ACode)
{
    // The comparison is exact, so "eng" does not match "ENG". The message lists the codes that
    // would have worked.
    if (std::find(ALanguages.begin(), ALanguages.end(), ACode) == ALanguages.end())
        throw EFailed("the table " + ATable.TableName() + " has no language " + ACode + " (it has " +
                      JoinNames(ALanguages) + ")");
}

void OpenTable(vcl::TTable& ATable, const std::string& ALanguage)
{
    // For the table "texts" and the language "SWE" the index is "texts_SWE". It is set before
    // Open, and with no language the index name is left as it was.
    if (!ALanguage.empty())
        ATable.SetIndexName(ATable.TableName() + "_" + ALanguage);
    try {
        ATable.Open();
    } catch (const vcl::EDatabaseError& e) {
        // The advice follows the request: with a language a missing index is a likely cause,
        // without one only the database or the table name can be checked.
        throw EFailed(Reason(e.Message()) +
                      (ALanguage.empty() ? std::string("; check --database and --table")
                                         : "; each language needs its index " + ATable.TableName() +
                                               "_<language>, as 'langtool create' makes them"));
    }
}

// An empty list gives an empty string. The comma depends on the text gathered so far, so no
// separator comes before the first name.
std::string JoinNames(const std::vector<std::string>& ANames)
{
    std::string joined;
    for (const std::string& name : ANames)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

}  // namespace langtool
