// Languages through Qt Core's QLocale (the Unicode CLDR's data); no widgets,
// no application object needed.
#include <QLocale>
#include <QString>
#include <map>
#include <mutex>

#include "vcl/locale/Locale.h"

namespace vcl {

namespace {

std::string ToUtf8(const QString& AText) { return AText.toUtf8().toStdString(); }

// The language's own name without a country: CLDR names the default
// locale of some languages by their country ("American English", "español
// de España"); the plain name is then the shortest name of another of the
// language's locales that the qualified one contains.
QString NativeName(QLocale::Language ALanguage)
{
    const QString qualified = QLocale(ALanguage).nativeLanguageName();
    QString plain = qualified;
    for (const QLocale& locale : QLocale::matchingLocales(ALanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString name = locale.nativeLanguageName();
        if (!name.isEmpty() && name.size() < plain.size() && qualified.contains(name))
            plain = name;
    }
    return plain;
}

std::optional<TLanguageInfo> Look(std::string_view ACode)
{
    if (ACode.size() != 3)
        return std::nullopt;
    const QLocale::Language language = QLocale::codeToLanguage(
        QString::fromUtf8(ACode.data(), static_cast<qsizetype>(ACode.size())), QLocale::ISO639Part2);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return std::nullopt;
    TLanguageInfo info;
    info.Code = ToUtf8(QLocale::languageToCode(language, QLocale::ISO639Part1));
    info.NativeName = ToUtf8(NativeName(language));
    info.EnglishName = ToUtf8(QLocale::languageToString(language));
    if (info.NativeName.empty())
        info.NativeName = info.EnglishName;
    return info;
}

}  // namespace

std::optional<TLanguageInfo> FindLanguage(std::string_view ACode)
{
    // Finding a name reads every locale of the language: once per code.
    static std::mutex mutex;
    static std::map<std::string, std::optional<TLanguageInfo>, std::less<>> known;
    const std::lock_guard lock(mutex);
    auto it = known.find(ACode);
    if (it == known.end())
        it = known.emplace(std::string(ACode), Look(ACode)).first;
    return it->second;
}

std::string LanguageName(std::string_view ACode)
{
    const std::optional<TLanguageInfo> language = FindLanguage(ACode);
    return language ? language->NativeName : std::string(ACode);
}

}  // namespace vcl
