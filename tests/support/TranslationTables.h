// Translation tables for tests, written straight through SQLite: one text
// column per language and one index <Table>_<code> per language.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

using TRows = std::vector<std::vector<std::string>>;

// Creates <AFolder><ATable>.db. An empty cell is stored as an empty text;
// the cell "<null>" as NULL. AIndexed lists the languages that get an
// index (all when empty). Each column is a CHAR(AColumnSize).
void MakeTranslationTable(const std::string& AFolder, const std::string& ATable,
                          const std::vector<std::string>& ALanguages, const TRows& ARows,
                          const std::vector<std::string>& AIndexed = {}, int AColumnSize = 255);

// Every row of <AFolder><ATable>.db in storage order, every column, NULL as
// "<null>". Raises std::runtime_error when the table cannot be read.
TRows ReadTranslationTable(const std::string& AFolder, const std::string& ATable);

}  // namespace testing_support
