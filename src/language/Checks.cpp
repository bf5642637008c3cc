// The checks of translations.
//
//   RecordRun              the run, watched slot by slot
//   text helpers           accelerators, placeholders, blanks, endings
//   the checks             one function per kind of finding
//   CheckTexts, CheckCase  the entries
#include "language/Checks.h"

#include <algorithm>
#include <map>
#include <utility>

#include "language/TextSlots.h"
#include "language/Translation_p.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/controls/Tabs.h"

namespace language {

using namespace vcl;

// The lambda below fills texts while Execute runs and reads each control through its slot at that
// moment. It holds references to this function's locals, so it must be uninstalled before they go
// out of scope.
std::vector<TCheckedText> RecordRun(TLanguageDialog& ADialog, TComponent* ARoot, bool* AExecuted)
{
    std::vector<TCheckedText> texts;
    // Where each slot of the run went in texts, for ReadsResultOf.
    std::map<int, int> recorded;
    // The observer that was set before is kept for putting back, but it is not called during this
    // run, because the lambda does not forward to it.
    detail::TRunObserver previous = detail::SetRunObserver([&](const detail::TSlotOutcome& AOutcome) {
        const TTextSlot& slot = AOutcome.Slot;
        TCheckedText text;
        text.Component = slot.Component;
        text.Property = slot.Property;
        text.Path = slot.Path;
        // Slots are numbered by the run, entries by their place in texts, and the two can differ.
        // If slot 5 was stored as texts[3], a slot with ReadsResultOf 5 gets 3 here. When the
        // earlier slot was not recorded, the field stays -1 and the text counts as independent.
        if (slot.ReadsResultOf >= 0)
            if (auto found = recorded.find(slot.ReadsResultOf); found != recorded.end())
                text.ReadsResultOf = found->second;
        text.Source = AOutcome.Text;
        text.Key = AOutcome.Key;
        text.Found = AOutcome.Found;
        text.Translation = AOutcome.Translation;
        text.Shown = slot.Get();
        // Taken before the push_back, so the size is exactly the index this entry is about to get.
        recorded[AOutcome.Index] = static_cast<int>(texts.size());
        texts.push_back(std::move(text));
    });
    // The observer goes whatever the run does.
    struct TRestore {
        // A reference to previous, which therefore has to be declared before restore so that it is
        // still alive when the destructor moves it back.
        detail::TRunObserver& Previous;
        ~TRestore() { detail::SetRunObserver(std::move(Previous)); }
    } restore{previous};
    const bool executed = ADialog.Execute(ARoot);
    if (AExecuted)
        *AExecuted = executed;
    if (!executed)
        texts.clear();
    return texts;
}

namespace {

// ---------------------------------------------------------------------------
// Text helpers

// AText in double quotes on one line: line breaks and tabs escaped, cut
// after 60 characters.
std::string Quote(std::string_view AText)
{
    // The cut comes before the escaping, so the limit applies to the text's own characters: 60
    // line breaks still print as 120 characters.
    std::string shown = CutToChars(AText, 60);
    std::string out = "\"";
    for (char c : shown) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    // Both sizes are in bytes, so they differ only when something was really cut off.
    if (shown.size() < AText.size())
        out += "...";
    return out + "\"";
}

std::string Join(const std::vector<std::string>& AItems)
{
    if (AItems.empty())
        return "none";
    std::string out;
    for (const std::string& item : AItems)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

bool IsDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }
bool IsBlank(char AChar) { return AChar == ' ' || AChar == '\t'; }

// A text of nothing but blanks counts in full here and in TrailingBlanks: two spaces give 2 from
// both.
std::size_t LeadingBlanks(std::string_view AText)
{
    std::size_t n = 0;
    while (n < AText.size() && IsBlank(AText[n]))
        ++n;
    return n;
}

std::size_t TrailingBlanks(std::string_view AText)
{
    std::size_t n = 0;
    // The test of n against the size comes first; it keeps the unsigned index from wrapping on an
    // empty or all-blank text.
    while (n < AText.size() && IsBlank(AText[AText.size() - 1 - n]))
        ++n;
    return n;
}

// A text's ending punctuation, trailing blanks aside: "...", ":", "!",
// "?" (the ellipsis character and the full-width forms count as these),
// or empty.
std::string Ending(std::string_view AText)
{
    // AText is a view passed by value, so only this local view shrinks. "Name: " is then seen as
    // "Name:" and yields ":".
    AText.remove_suffix(TrailingBlanks(AText));
    static constexpr std::pair<std::string_view, std::string_view> endings[] = {
        {"...", "..."},          {"\xE2\x80\xA6", "..."},  // U+2026
        {":", ":"},              {"\xEF\xBC\x9A", ":"},    // U+FF1A
        {"!", "!"},              {"\xEF\xBC\x81", "!"},    // U+FF01
        {"?", "?"},              {"\xEF\xBC\x9F", "?"},    // U+FF1F
    };
    // Only the last mark counts: "Really?!" gives "!". A single full stop is not in the table and
    // gives an empty result, so adding or dropping one is no difference.
    for (auto [written, ending] : endings)
        if (AText.size() >= written.size() && AText.substr(AText.size() - written.size()) == written)
            return std::string(ending);
    return {};
}

std::string Plural(std::size_t ACount, const char* AWord)
{
    return std::to_string(ACount) + " " + AWord + (ACount == 1 ? "" : "s");
}

// printf's and Format's conversions.
bool IsConversion(char AChar)
{
    return std::string_view("diouxXeEfFgGaAcspnm").find(AChar) != std::string_view::npos;
}

// The length of the printf or Format placeholder at AText[AAt] ('%'), 0
// when none; AIndexed tells whether it names its argument.
std::size_t PrintfPlaceholder(std::string_view AText, std::size_t AAt, bool& AIndexed)
{
    // i moves over the optional parts in their fixed order: index, flags, width, precision,
    // length, then the conversion letter. For "%-5.2f" it passes '-', "5", ".2" and stops at 'f',
    // giving length 6. Every part but the letter may be missing.
    std::size_t i = AAt + 1;
    const auto digitsFrom = [&](std::size_t AFrom) {
        std::size_t j = AFrom;
        while (j < AText.size() && IsDigit(AText[j]))
            ++j;
        return j;
    };
    AIndexed = false;
    // An argument index: "1$" (POSIX) or "0:" (Format).
    if (std::size_t j = digitsFrom(i); j > i && j < AText.size() && (AText[j] == '$' || AText[j] == ':')) {
        // Digits without '$' or ':' after them do not get here. They leave i where it was and are
        // read again below as flags and width, so "%5d" still takes the next argument.
        AIndexed = true;
        i = j + 1;
    }
    // The blank is not among these flags, so the percent sign in "50% done" is not taken for a
    // placeholder "% d".
    while (i < AText.size() && std::string_view("-+#0'").find(AText[i]) != std::string_view::npos)
        ++i;
    if (i < AText.size() && AText[i] == '*')
        ++i;
    else
        i = digitsFrom(i);
    if (i < AText.size() && AText[i] == '.') {
        ++i;
        if (i < AText.size() && AText[i] == '*')
            ++i;
        else
            i = digitsFrom(i);
    }
    // The doubled forms must come before the single ones: with "h" tried first, "%hhd" would stop
    // at the second 'h' and be rejected. i never exceeds the size here, which substr needs in
    // order not to throw.
    for (std::string_view length : {"hh", "ll", "h", "l", "L", "q", "j", "z", "t"})
        if (AText.substr(i, length.size()) == length) {
            i += length.size();
            break;
        }
    // Without a conversion letter the whole attempt fails, even if an index was read. "%1: " sets
    // AIndexed and still returns 0, so the flag means something only with a length above 0.
    if (i < AText.size() && IsConversion(AText[i]))
        return i + 1 - AAt;
    return 0;
}

// The length of Qt's placeholder at AText[AAt] ('%'): "%1" to "%99", also
// "%L1"; 0 when none.
std::size_t QtPlaceholder(std::string_view AText, std::size_t AAt)
{
    std::size_t i = AAt + 1;
    if (i < AText.size() && AText[i] == 'L')
        ++i;
    const std::size_t digits = i;
    // At most two digits are taken: "%123" is "%12" followed by a plain "3".
    while (i < AText.size() && IsDigit(AText[i]) && i - digits < 2)
        ++i;
    // A leading zero is refused, so neither "%0" nor "%01" counts.
    if (i == digits || AText[digits] == '0')
        return 0;
    return i - AAt;
}

// The placeholders of AText in order (APositional: those that take the
// next argument, whose order matters) and sorted (ANamed: those that name
// theirs).
void SplitPlaceholders(std::string_view AText, std::vector<std::string>& APositional, std::vector<std::string>& ANamed)
{
    for (std::size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] != '%')
            continue;
        // Both characters are stepped over, so the second '%' cannot start a placeholder: "%%d"
        // contains none.
        if (i + 1 < AText.size() && AText[i + 1] == '%') {
            ++i;
            continue;
        }
        bool indexed = false;
        // The printf form is tried first and Qt's only when it fails. "%1 of" has no conversion
        // letter after the 1 and falls through to Qt's "%1", while "%1d" is taken as printf's with
        // a width of 1.
        std::size_t length = PrintfPlaceholder(AText, i, indexed);
        if (length == 0) {
            length = QtPlaceholder(AText, i);
            indexed = true;
        }
        if (length == 0)
            continue;
        (indexed ? ANamed : APositional).emplace_back(AText.substr(i, length));
        // One less than the length, because the loop's own increment adds the last step.
        i += length - 1;
    }
    // Sorting lets a translation move the named ones about: "%1 of %2" and "%2 of %1" compare
    // equal. Repeats stay in the list, so using "%1" twice instead of once is a difference.
    std::sort(ANamed.begin(), ANamed.end());
}

// ---------------------------------------------------------------------------
// The checks

void Warn(std::vector<TCheckWarning>& AWarnings, TCheck ACheck, const TCheckedText& AText, std::string AMessage,
          const TCheckedText* AOther = nullptr)
{
    // The addresses of AText and AOther are stored, so both must be elements that outlive the
    // warnings, not temporaries.
    AWarnings.push_back({ACheck, &AText, AOther, std::move(AMessage)});
}

void CheckFit(std::vector<TCheckWarning>& AWarnings, const TCheckedText& AText, const TTextMeasure& AMeasure)
{
    // A text read from an earlier one is measured there.
    if (AText.ReadsResultOf >= 0 || !AText.Component || !AMeasure)
        return;
    // What the control shows is measured, not the table's translation, so texts the table lacks
    // are covered too. A measure that returns no value yields no warning.
    const std::optional<TTextFit> fit = AMeasure(*AText.Component, AText.Property, AText.Shown);
    if (fit && !fit->Fits())
        Warn(AWarnings, TCheck::Fit, AText,
             "text does not fit: " + Quote(AText.Shown) + " is " + Plural(static_cast<std::size_t>(fit->Width), "pixel") +
                 " wide, its room " + std::to_string(fit->Room));
}

// The checks that compare a text with the translation the table gave.
void CheckTranslation(std::vector<TCheckWarning>& AWarnings, const TCheckedText& AText)
{
    if (!AText.Found)
        return;
    const std::string& source = AText.Source;
    const std::string& translation = AText.Translation;
    if (const int a = AcceleratorCount(source), b = AcceleratorCount(translation); a != b)
        Warn(AWarnings, TCheck::AcceleratorCount, AText,
             "accelerators differ: " + Quote(source) + " marks " + std::to_string(a) + ", its translation " +
                 Quote(translation) + " " + std::to_string(b));

    std::vector<std::string> sourceOrdered, sourceNamed, translationOrdered, translationNamed;
    SplitPlaceholders(source, sourceOrdered, sourceNamed);
    SplitPlaceholders(translation, translationOrdered, translationNamed);
    // The positional lists must match in order, since "%s of %d" turned into "%d of %s" would hand
    // each conversion the wrong argument.
    if (sourceOrdered != translationOrdered || sourceNamed != translationNamed)
        Warn(AWarnings, TCheck::Placeholders, AText,
             "placeholders differ: " + Quote(source) + " has " + Join(Placeholders(source)) + ", its translation " +
                 Quote(translation) + " " + Join(Placeholders(translation)));

    // At most one warning about blanks per text: when both ends differ, only the leading side is
    // reported.
    if (LeadingBlanks(source) != LeadingBlanks(translation))
        Warn(AWarnings, TCheck::Blanks, AText,
             "leading blanks differ: " + Plural(LeadingBlanks(source), "blank") + " before " + Quote(source) + ", " +
                 std::to_string(LeadingBlanks(translation)) + " before its translation " + Quote(translation));
    else if (TrailingBlanks(source) != TrailingBlanks(translation))
        Warn(AWarnings, TCheck::Blanks, AText,
             "trailing blanks differ: " + Plural(TrailingBlanks(source), "blank") + " after " + Quote(source) + ", " +
                 std::to_string(TrailingBlanks(translation)) + " after its translation " + Quote(translation));

    if (const std::string a = Ending(source), b = Ending(translation); a != b)
        Warn(AWarnings, TCheck::Punctuation, AText,
             "ending punctuation differs: " + Quote(source) + " ends with " + (a.empty() ? "none" : "'" + a + "'") +
                 ", its translation " + Quote(translation) + " with " + (b.empty() ? "none" : "'" + b + "'"));

    // A translation of exactly ShortStringMax characters still passes.
    if (const std::size_t length = CharCount(translation); length > ShortStringMax)
        Warn(AWarnings, TCheck::Length, AText,
             "translation too long: " + Quote(translation) + " has " + std::to_string(length) +
                 " characters; a text keeps " + std::to_string(ShortStringMax) + ", the rest is cut");
}

// The group within which AText's accelerator must be unique: the parent of
// a control or menu item for its caption, the control for the entries of
// its list of buttons, tabs or pages. Null: AText shows no accelerator.
std::pair<const void*, std::string> AcceleratorGroup(const TCheckedText& AText)
{
    // A text taken over from an earlier entry is left to that entry, so that one clash is not
    // reported twice.
    if (AText.ReadsResultOf >= 0 || !AText.Component)
        return {};
    if (AText.Property == "Caption") {
        // An item without a parent gives a null group, which CheckClashes skips.
        if (auto* item = dynamic_cast<TMenuItem*>(AText.Component))
            return {item->Parent(), "menu"};
        auto* control = dynamic_cast<TControl*>(AText.Component);
        if (!control || !control->Parent() || dynamic_cast<TCustomPanel*>(control))
            return {};
        if (auto* label = dynamic_cast<TCustomLabel*>(control); label && !label->ShowAccelChar())
            return {};
        // The word beside the pointer is part of the group, so menu items, controls and list
        // entries stay apart even where the pointer is the same.
        return {control->Parent(), "controls"};
    }
    for (const char* list : {"Items[", "Tabs[", "Pages["})
        if (AText.Property.rfind(list, 0) == 0)
            return {AText.Component, list};
    return {};
}

void CheckClashes(std::vector<TCheckWarning>& AWarnings, const std::vector<TCheckedText>& ATexts)
{
    // (group, key) -> the first text that took the key.
    std::map<std::pair<std::pair<const void*, std::string>, std::string>, const TCheckedText*> taken;
    for (const TCheckedText& text : ATexts) {
        const auto group = AcceleratorGroup(text);
        if (!group.first || text.Shown == "-")
            continue;
        const std::string key = AcceleratorKey(text.Shown);
        if (key.empty())
            continue;
        // try_emplace keeps the first holder of a key. With "&Open", "&Option" and "&Other" in one
        // group, the second and the third are each reported against "&Open".
        auto [where, inserted] = taken.try_emplace({group, key}, &text);
        if (!inserted)
            Warn(AWarnings, TCheck::AcceleratorClash, text,
                 "accelerator '" + key + "' of " + Quote(text.Shown) + " is also that of " +
                     Quote(where->second->Shown) + " (" + where->second->Path + ")",
                 where->second);
    }
}

}  // namespace

int AcceleratorCount(std::string_view AText)
{
    int count = 0;
    // Stopping one short of the end means a final '&' marks nothing, and writing i + 1 keeps an
    // empty text from wrapping. "&&&x" counts 1: the first two are a pair, the third marks x.
    for (std::size_t i = 0; i + 1 < AText.size(); ++i) {
        if (AText[i] != '&')
            continue;
        if (AText[i + 1] != '&')
            ++count;
        ++i;  // "&&" is one drawn '&'; "&x" marks x
    }
    return count;
}

std::string AcceleratorKey(std::string_view AText)
{
    for (std::size_t i = 0; i + 1 < AText.size(); ++i) {
        if (AText[i] != '&')
            continue;
        if (AText[i + 1] != '&') {
            char32_t code = 0;
            // Only the length is used, so that a letter of several UTF-8 bytes is taken whole
            // instead of by its first byte.
            const std::size_t length = DecodeUtf8(AText, i + 1, code);
            return AnsiLowerCase(AText.substr(i + 1, length));
        }
        ++i;
    }
    return {};
}

std::vector<std::string> Placeholders(std::string_view AText)
{
    std::vector<std::string> ordered, named;
    SplitPlaceholders(AText, ordered, named);
    // The result is not in text order: "%2 %s %1" gives "%s", "%1", "%2".
    ordered.insert(ordered.end(), named.begin(), named.end());
    return ordered;
}

std::vector<TCheckWarning> CheckTexts(const std::vector<TCheckedText>& ATexts, const TTextMeasure& AMeasure)
{
    std::vector<TCheckWarning> warnings;
    for (const TCheckedText& text : ATexts) {
        CheckFit(warnings, text, AMeasure);
        CheckTranslation(warnings, text);
    }
    // Clashes need all the texts, so their warnings land at the end and the sort moves them to
    // their places. Comparing Text pointers works because they all point into the one vector
    // ATexts; the stable sort keeps fit, translation and clash findings of one text in that order.
    CheckClashes(warnings, ATexts);
    // In the order of the texts.
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const TCheckWarning& a, const TCheckWarning& b) { return a.Text < b.Text; });
    return warnings;
}

std::vector<TCheckWarning> CheckCase(const std::vector<const TCheckedText*>& ATexts)
{
    std::vector<TCheckWarning> warnings;
    std::map<std::string, const TCheckedText*> firstOf;  // lower-cased key -> first text found
    for (const TCheckedText* text : ATexts) {
        if (!text->Found || text->Key.empty())
            continue;
        // Each later text is compared with the first of its spelling group only, not with the ones
        // between.
        auto [first, inserted] = firstOf.try_emplace(AnsiLowerCase(text->Key), text);
        if (inserted || first->second->Key == text->Key)
            continue;
        // Translations that follow the case of their keys are accepted: "File" as "Datei" and
        // "FILE" as "DATEI" pass, but "FILE" as "Akte" is reported.
        if (AnsiLowerCase(first->second->Translation) != AnsiLowerCase(text->Translation))
            Warn(warnings, TCheck::Case, *text,
                 Quote(text->Key) + " differs only in case from " + Quote(first->second->Key) + " (" +
                     first->second->Path + ") but translates to " + Quote(text->Translation) + ", not " +
                     Quote(first->second->Translation),
                 first->second);
    }
    return warnings;
}

}  // namespace language
