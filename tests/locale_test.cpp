// Language names and codes by the three-letter codes of a table's columns,
// from the build's locale library (Qt's QLocale), or none without one.
#include <gtest/gtest.h>

#include "vcl/locale/Locale.h"

using namespace vcl;

TEST(Locale, ThreeLetterCodesGiveTheLanguagesOwnName)
{
    struct TCase {
        const char* Column;
        const char* Code;  // nullptr: not a language
        const char* NativeName;
        const char* EnglishName;
    };
    const TCase cases[] = {
        {"SWE", "sv", "svenska", "Swedish"},
        {"FIN", "fi", "suomi", "Finnish"},
        {"DEU", "de", "Deutsch", "German"},
        {"GER", "de", "Deutsch", "German"},  // bibliographic and terminological
        {"FRA", "fr", "fran\xC3\xA7" "ais", "French"},
        {"FRE", "fr", "fran\xC3\xA7" "ais", "French"},
        {"ENG", "en", "English", "English"},  // not "American English"
        {"SPA", "es", "espa\xC3\xB1ol", "Spanish"},  // not "... de España"
        {"NLD", "nl", "Nederlands", "Dutch"},  // not Flemish
        {"swe", "sv", "svenska", "Swedish"},  // any case
        {"XXX", nullptr, "", ""},
        {"SV", nullptr, "", ""},  // two letters name no column language
        {"ENGL", nullptr, "", ""},
        {"", nullptr, "", ""},
        {"S\xC3\x96", nullptr, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Column);
        const std::optional<TLanguageInfo> language = FindLanguage(c.Column);
        if (!EASIER_QT_LOCALE || !c.Code) {
            // Without a locale library a column shows as it is named.
            EXPECT_FALSE(language.has_value());
            EXPECT_EQ(LanguageName(c.Column), c.Column);
            continue;
        }
        ASSERT_TRUE(language.has_value());
        EXPECT_EQ(language->Code, c.Code);
        EXPECT_EQ(language->NativeName, c.NativeName);
        EXPECT_EQ(language->EnglishName, c.EnglishName);
        EXPECT_EQ(LanguageName(c.Column), c.NativeName);
        EXPECT_EQ(FindLanguage(c.Column)->NativeName, c.NativeName);  // the second answer, remembered
    }
}
