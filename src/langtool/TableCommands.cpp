// langtool's table commands: create, import and lookup.
//
//   options        --name value / --name=value, then positional arguments
//   create         a translation table, one text column and index per language
//   import         CSV rows into it, all or none
//   lookup         one text from one language into another, as a run does it
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "langtool/Commands.h"
#include "langtool/Csv.h"
#include "vcl/db/DbTables.h"

namespace langtool {

namespace {

// Width of each language column made by create.
constexpr int kTextSize = 255;

class EUsage : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// The options of one command: each --name takes one value.
struct TOptions {
    std::map<std::string, std::string, std::less<>> Values;
    std::vector<std::string> Positional;

    std::optional<std::string> Get(std::string_view AName) const
    {
        auto it = Values.find(AName);
        return it == Values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::string Required(std::string_view AName) const
    {
        auto value = Get(AName);
        if (!value)
            throw EUsage("--" + std::string(AName) + " is required");
        return *value;
    }
};

TOptions ParseOptions(TArgs AArgs, std::initializer_list<std::string_view> AKnown)
{
    TOptions options;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < AArgs.size(); ++i) {
        std::string_view arg = AArgs[i];
        if (optionsEnd || arg.size() < 2 || arg.substr(0, 2) != "--") {
            options.Positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        arg.remove_prefix(2);
        std::string name(arg.substr(0, arg.find('=')));
        if (std::find(AKnown.begin(), AKnown.end(), name) == AKnown.end())
            throw EUsage("unknown option --" + name);
        std::string value;
        if (arg.find('=') != std::string_view::npos) {
            value = std::string(arg.substr(arg.find('=') + 1));
        } else {
            if (i + 1 >= AArgs.size())
                throw EUsage("--" + name + " needs a value");
            value = std::string(AArgs[++i]);
        }
        if (options.Values.count(name))
            throw EUsage("--" + name + " is given twice");
        options.Values[name] = value;
    }
    return options;
}

// A table name makes a file name and index names: no folders, no extension.
std::string CheckTableName(const std::string& AName)
{
    if (AName.empty() || AName.find_first_of("/.") != std::string::npos || AName.find('\0') != std::string::npos)
        throw EUsage("the table name '" + AName + "' must be a plain name without folder or extension");
    return AName;
}

// A language code: one to three upper-case letters, as runs compare them.
bool IsLanguageCode(std::string_view ACode)
{
    return !ACode.empty() && ACode.size() <= 3 &&
           std::all_of(ACode.begin(), ACode.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::vector<std::string> SplitCodes(const std::string& AList)
{
    std::vector<std::string> codes;
    std::stringstream stream(AList);
    std::string code;
    while (std::getline(stream, code, ','))
        codes.push_back(code);
    if (!AList.empty() && AList.back() == ',')
        codes.emplace_back();
    return codes;
}

void CheckCodes(const std::vector<std::string>& ACodes, const char* AWhere)
{
    if (ACodes.empty())
        throw EUsage(std::string("no languages in ") + AWhere);
    for (std::size_t i = 0; i < ACodes.size(); ++i) {
        if (!IsLanguageCode(ACodes[i]))
            throw EUsage("'" + ACodes[i] + "' in " + AWhere + " is no language code (one to three letters A-Z)");
        for (std::size_t k = 0; k < i; ++k)
            if (ACodes[k] == ACodes[i])
                throw EUsage("the language " + ACodes[i] + " is given twice in " + AWhere);
    }
}

// Runs `body`, mapping errors to exit codes: 2 bad usage, AFailure for the
// framework's errors.
template <class F>
int Guard(const char* ACommand, int AFailure, F&& ABody)
{
    try {
        return ABody();
    } catch (const EUsage& e) {
        std::cerr << "langtool " << ACommand << ": " << e.Message() << "\n(see 'langtool " << ACommand
                  << " --help')\n";
        return 2;
    } catch (const vcl::Exception& e) {
        std::cerr << "langtool " << ACommand << ": " << e.Message() << '\n';
        return AFailure;
    } catch (const std::exception& e) {
        std::cerr << "langtool " << ACommand << ": " << e.what() << '\n';
        return AFailure;
    }
}

// "name" with every " doubled: how a name enters the DDL below.
std::string QuoteIdent(std::string_view AName)
{
    std::string result = "\"";
    for (char c : AName)
        result += c == '"' ? std::string("\"\"") : std::string(1, c);
    return result + '"';
}

// Runs one statement of DDL, built from quoted identifiers only, on a
// connection this command made itself; a text with more is refused.
void Exec(sqlite3* ADb, const std::string& ASql, const std::string& APath)
{
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(ADb, ASql.c_str(), static_cast<int>(ASql.size()), &stmt, &tail);
    if (rc == SQLITE_OK && tail && *tail)
        rc = SQLITE_MISUSE;
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw vcl::EDatabaseError("cannot create the table in " + APath + ": " + sqlite3_errmsg(ADb));
}

}  // namespace

// ---------------------------------------------------------------------------
// create

int Create(TArgs AArgs)
{
    return Guard("create", 1, [&] {
        const TOptions options = ParseOptions(AArgs, {"database", "table", "languages"});
        if (!options.Positional.empty())
            throw EUsage("unexpected argument '" + options.Positional[0] + "'");
        const std::string folder = options.Required("database");
        const std::string name = CheckTableName(options.Required("table"));
        const std::vector<std::string> codes = SplitCodes(options.Required("languages"));
        CheckCodes(codes, "--languages");

        vcl::TTable table(nullptr);
        table.SetDatabaseName(folder);
        table.SetTableName(name);
        const std::string path = table.TableFileName();
        struct stat info {};
        const std::string dir = path.substr(0, path.find_last_of('/') + 1);
        if (::stat(dir.empty() ? "." : dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw EUsage("the folder '" + folder + "' does not exist");
        // The file is made here, exclusively: an existing one (or a link) is
        // never overwritten.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                throw vcl::EDatabaseError(path + " already exists; it is not overwritten");
            throw vcl::EDatabaseError("cannot create " + path + ": " + std::strerror(errno));
        }
        ::close(fd);

        sqlite3* db = nullptr;
        try {
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
                throw vcl::EDatabaseError("cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
            sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
            sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr));
            sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
            std::string columns;
            for (const std::string& code : codes)
                columns += (columns.empty() ? "" : ", ") + QuoteIdent(code) + " CHAR(" +
                           std::to_string(kTextSize) + ")";
            std::vector<std::string> statements{"BEGIN",
                                                "CREATE TABLE " + QuoteIdent(name) + " (" + columns + ")"};
            for (const std::string& code : codes)
                statements.push_back("CREATE INDEX " + QuoteIdent(name + "_" + code) + " ON " + QuoteIdent(name) +
                                     " (" + QuoteIdent(code) + ")");
            statements.emplace_back("COMMIT");
            for (const std::string& sql : statements)
                Exec(db, sql, path);
            sqlite3_close(db);
        } catch (...) {
            sqlite3_close(db);
            ::unlink(path.c_str());
            throw;
        }
        std::cerr << "langtool create: " << path << " with " << codes.size() << " languages\n";
        return 0;
    });
}

// ---------------------------------------------------------------------------
// import

int Import(TArgs AArgs)
{
    return Guard("import", 1, [&]() -> int {
        const TOptions options = ParseOptions(AArgs, {"database", "table", "encoding"});
        if (options.Positional.size() != 1)
            throw EUsage(options.Positional.empty() ? "the CSV file is missing" : "give one CSV file");
        const std::string encodingName = options.Get("encoding").value_or("utf-8");
        TCsvEncoding encoding;
        if (vcl::SameText(encodingName, "utf-8") || vcl::SameText(encodingName, "utf8"))
            encoding = TCsvEncoding::Utf8;
        else if (vcl::SameText(encodingName, "cp1252") || vcl::SameText(encodingName, "windows-1252"))
            encoding = TCsvEncoding::Cp1252;
        else
            throw EUsage("unknown encoding '" + encodingName + "' (utf-8 or cp1252)");
        const std::string csvPath = options.Positional[0];

        vcl::TTable table(nullptr);
        table.SetDatabaseName(options.Required("database"));
        table.SetTableName(CheckTableName(options.Required("table")));
        try {
            table.Open();
        } catch (const vcl::Exception& e) {
            std::cerr << "langtool import: " << e.Message() << '\n';
            return 2;
        }

        std::ifstream file(csvPath, std::ios::binary);
        if (!file) {
            std::cerr << "langtool import: cannot read " << csvPath << '\n';
            return 2;
        }
        std::stringstream content;
        content << file.rdbuf();

        // Everything is checked before the first row is written.
        std::vector<TCsvRecord> records;
        try {
            records = ParseCsv(CsvToUtf8(content.str(), encoding));
        } catch (const ECsvError& e) {
            std::cerr << csvPath << ":" << e.Line() << ": " << e.Reason() << "; nothing was imported\n";
            return 1;
        }
        if (records.empty()) {
            std::cerr << csvPath << ": the file is empty; it needs a header row of language codes; nothing was imported\n";
            return 1;
        }
        const TCsvRecord& header = records.front();
        std::vector<vcl::TField*> fields;
        for (const std::string& code : header.Fields) {
            vcl::TField* field = nullptr;
            for (int i = 0; i < table.FieldCount(); ++i)
                if (table.Fields(i)->FieldName() == code)
                    field = table.Fields(i);
            if (!field) {
                std::cerr << csvPath << ":" << header.Line << ": '" << code << "' is no column of table "
                          << table.TableName() << "; nothing was imported\n";
                return 1;
            }
            if (std::find(fields.begin(), fields.end(), field) != fields.end()) {
                std::cerr << csvPath << ":" << header.Line << ": the column " << code
                          << " is named twice; nothing was imported\n";
                return 1;
            }
            fields.push_back(field);
        }
        for (std::size_t r = 1; r < records.size(); ++r) {
            const TCsvRecord& record = records[r];
            if (record.Fields.size() != fields.size()) {
                std::cerr << csvPath << ":" << record.Line << ": " << record.Fields.size() << " fields, but the header has "
                          << fields.size() << "; nothing was imported\n";
                return 1;
            }
            for (std::size_t c = 0; c < fields.size(); ++c)
                if (fields[c]->DataType() == vcl::ftString &&
                    vcl::CharCount(record.Fields[c]) > static_cast<std::size_t>(fields[c]->Size())) {
                    std::cerr << csvPath << ":" << record.Line << ": the " << header.Fields[c] << " text has "
                              << vcl::CharCount(record.Fields[c]) << " characters; the column holds "
                              << fields[c]->Size() << "; nothing was imported\n";
                    return 1;
                }
        }

        table.StartTransaction();
        std::size_t r = 1;
        try {
            for (; r < records.size(); ++r) {
                table.Append();
                for (std::size_t c = 0; c < fields.size(); ++c)
                    fields[c]->SetAsString(records[r].Fields[c]);
                table.Post();
            }
            table.Commit();
        } catch (const vcl::Exception& e) {
            table.Rollback();
            std::cerr << csvPath << ":" << records[std::min(r, records.size() - 1)].Line << ": " << e.Message()
                      << "; nothing was imported\n";
            return 1;
        }
        std::cerr << "langtool import: " << records.size() - 1 << " rows into " << table.TableFileName() << '\n';
        return 0;
    });
}

// ---------------------------------------------------------------------------
// lookup

int Lookup(TArgs AArgs)
{
    return Guard("lookup", 2, [&]() -> int {
        const TOptions options = ParseOptions(AArgs, {"database", "table", "from", "to"});
        if (options.Positional.size() != 1)
            throw EUsage(options.Positional.empty() ? "the text to look up is missing" : "give one text");
        const std::string name = options.Required("table");
        const std::string from = options.Required("from");
        const std::string to = options.Required("to");
        // The same steps as a translation run: the index of the language the
        // text is in, the target column by its number.
        vcl::TTable table(nullptr);
        table.SetDatabaseName(options.Required("database"));
        table.SetTableName(name);
        table.SetIndexName(name + "_" + from);
        table.Open();
        vcl::TStringList columns;
        table.GetFieldNames(columns);
        const int target = columns.IndexOf(to);
        if (target < 0) {
            std::string list;
            for (int i = 0; i < columns.Count(); ++i)
                list += (i ? ", " : "") + columns.Strings(i);
            throw EUsage("the table has no language " + to + " (it has " + list + ")");
        }
        table.SetKey();
        table.IndexFields(0)->SetAsString(options.Positional[0]);
        if (!table.GotoKey()) {
            std::cerr << "langtool lookup: '" << options.Positional[0] << "' is not among the " << from << " texts of "
                      << table.TableFileName() << '\n';
            return 1;
        }
        std::cout << table.Fields(target)->AsString() << '\n';
        return 0;
    });
}

}  // namespace langtool
