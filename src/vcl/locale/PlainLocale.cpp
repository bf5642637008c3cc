// Languages without a locale library (a build without Qt): none is known,
// and a column's name is shown as it is.
#include "vcl/locale/Locale.h"

namespace vcl {

std::optional<TLanguageInfo> FindLanguage(std::string_view) { return std::nullopt; }

std::string LanguageName(std::string_view ACode) { return std::string(ACode); }

}  // namespace vcl
