// Languages by their three-letter codes, the names of a translation
// table's columns: the two-letter code and the language's own name, from
// the locale library the build has (Qt's QLocale, in src/vcl/qt/core), or
// from none (the plain fallback, in a build without Qt), never from a list
// of our own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

struct TLanguageInfo {
    std::string Code;         // ISO 639-1: "sv"; empty for a language that has no two-letter code
    std::string NativeName;   // the language's name in itself: "svenska", "Deutsch", "English"
    std::string EnglishName;  // "Swedish"
};

// The language whose ISO 639-2 code, bibliographic or terminological, in
// any case, is ACode ("SWE", "GER" and "DEU"); nothing for a text that is
// no such code, or names a language the locale library does not know. A
// build without a locale library knows none. Safe to call from any thread.
std::optional<TLanguageInfo> FindLanguage(std::string_view ACode);

// The name to show for the column ACode: the language's own name, or ACode
// itself where none is known.
std::string LanguageName(std::string_view ACode);

}  // namespace vcl
