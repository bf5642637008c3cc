// Table files looked at and changed from outside the table layer, through
// plain SQLite connections of their own, as another program would.
#pragma once

#include <string>

namespace testing_support {

// Runs ASql (one or more statements) on APath, creating the file when it
// is missing; raises std::runtime_error with SQLite's message.
void ExecSql(const std::string& APath, const std::string& ASql);

// The first column of every row ASql gives, as text ("<null>" for NULL),
// rows joined by '|'; "<cannot open>" for a missing file and "<message>"
// for SQLite's error, so that a comparison shows what went wrong.
std::string QuerySql(const std::string& APath, const std::string& ASql);

// The one integer ASql answers on APath; raises std::runtime_error with
// what it answered instead.
long long QueryInteger(const std::string& APath, const std::string& ASql);

}  // namespace testing_support
