/*
 * Measures a text meant for a component's property against the space the control has for it.
 * MeasureTextFit picks the rule by property name and control class, turns the caption into what is
 * painted where "&" marks an accelerator, and subtracts the frame around the text. The result
 * pairs the width of the widest line with the room left; controls and properties without a rule
 * give no result.
 */
#include "vcl/controls/TextFit.h"

#include <algorithm>
#include <charconv>

#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"

namespace vcl {

namespace {

// "Items[2]" -> 2 for AList "Items"; -1 for anything else.
int ListIndex(std::string_view AProperty, std::string_view AList)
{
    // The shortest match is the list name plus three characters: "[", one digit and "]". "Items[]"
    // is therefore already too short.
    if (AProperty.size() < AList.size() + 3 || AProperty.substr(0, AList.size()) != AList ||
        AProperty[AList.size()] != '[' || AProperty.back() != ']')
        return -1;
    const std::string_view digits = AProperty.substr(AList.size() + 1, AProperty.size() - AList.size() - 2);
    int index = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Rejects numbers too large for an int as well as trailing characters, as in "Items[2x]". A
    // minus sign does parse, so callers test for index < 0 and not just for -1.
    if (error != std::errc() || end != digits.data() + digits.size())
        return -1;
    return index;
}

// The widest line of AText ("\r\n" or "\n" between lines).
int WidestLine(const TFont& AFont, std::string_view AText)
{
    int widest = 0;
    for (;;) {
        const std::size_t end = AText.find('\n');
        // For the last line end is npos, and substr then takes all that remains.
        std::string_view line = AText.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        widest = std::max(widest, WidgetSet().TextWidth(AFont, line));
        if (end == std::string_view::npos)
            return widest;
        AText.remove_prefix(end + 1);
    }
}

TTextFit Fit(const TControl& AControl, std::string_view AText, int ARoom)
{
    // A frame wider than the control would make the room negative; it counts as 0.
    return {WidestLine(*AControl.Font(), AText), std::max(0, ARoom)};
}

int Frame(TTextFrame AFrame, const TControl& AControl) { return WidgetSet().FrameWidth(AFrame, *AControl.Font()); }

}  // namespace

// Gives the caption as painted, without accelerator marks: "&File" becomes "File" and "Save &&
// Exit" becomes "Save & Exit". A lone "&" at the end is dropped.
std::string DisplayedText(std::string_view ACaption)
{
    std::string out;
    out.reserve(ACaption.size());
    for (std::size_t i = 0; i < ACaption.size(); ++i) {
        if (ACaption[i] == '&') {
            if (i + 1 < ACaption.size() && ACaption[i + 1] == '&')
                out += '&';
            // Steps onto the character after the mark. A second "&" was already written above, so
            // it is passed over here; otherwise "&&" would come out twice.
            ++i;
            if (i < ACaption.size() && ACaption[i] != '&')
                out += ACaption[i];
            continue;
        }
        out += ACaption[i];
    }
    return out;
}

// The first matching class decides, and a Caption that matches none ends the search there. An
// empty result means that no measurement applies, not that the text fits.
std::optional<TTextFit> MeasureTextFit(const TComponent& AComponent, std::string_view AProperty,
                                       std::string_view AText)
{
    const auto* control = dynamic_cast<const TControl*>(&AComponent);
    if (!control)
        return std::nullopt;
    if (AProperty == "Caption") {
        if (const auto* label = dynamic_cast<const TCustomLabel*>(control)) {
            // A label that sizes itself or wraps its text has no fixed width for a line to be held
            // against.
            if (label->AutoSize() || label->WordWrap())
                return std::nullopt;
            return Fit(*label, label->ShowAccelChar() ? DisplayedText(AText) : std::string(AText), label->Width());
        }
        if (const auto* button = dynamic_cast<const TButton*>(control)) {
            int room = button->Width() - Frame(TTextFrame::PushButton, *button);
            // A bitmap button of a kind other than bkCustom also gives up room for its glyph.
            if (const auto* bitBtn = dynamic_cast<const TBitBtn*>(button); bitBtn && bitBtn->Kind() != bkCustom)
                room -= Frame(TTextFrame::ButtonGlyph, *button);
            return Fit(*button, DisplayedText(AText), room);
        }
        if (dynamic_cast<const TCustomCheckBox*>(control))
            return Fit(*control, DisplayedText(AText), control->Width() - Frame(TTextFrame::CheckBox, *control));
        if (dynamic_cast<const TRadioButton*>(control))
            return Fit(*control, DisplayedText(AText), control->Width() - Frame(TTextFrame::RadioButton, *control));
        if (dynamic_cast<const TCustomGroupBox*>(control))
            return Fit(*control, DisplayedText(AText), control->Width() - Frame(TTextFrame::GroupBoxTitle, *control));
        // A panel paints its caption as it stands, inside its bevels.
        if (const auto* panel = dynamic_cast<const TCustomPanel*>(control))
            return Fit(*panel, AText, panel->AlignRect().Width());
        return std::nullopt;
    }
    if (const auto* group = dynamic_cast<const TCustomRadioGroup*>(control)) {
        const int index = ListIndex(AProperty, "Items");
        // Only indexes of existing buttons can be measured, because the width and font come from
        // the button itself and not from the group.
        if (index < 0 || index >= group->ButtonCount())
            return std::nullopt;
        const TGroupButton& button = *group->Buttons(index);
        return Fit(button, DisplayedText(AText), button.Width() - Frame(TTextFrame::RadioButton, button));
    }
    if (const auto* header = dynamic_cast<const THeader*>(control)) {
        const int index = ListIndex(AProperty, "Sections");
        if (index < 0 || index >= header->Sections()->Count())
            return std::nullopt;
        // Section texts are measured as they stand, with "&" counted as an ordinary character,
        // against the width of their own section.
        return Fit(*header, AText, header->SectionWidth(index) - Frame(TTextFrame::HeaderSection, *header));
    }
    return std::nullopt;
}

}  // namespace vcl
