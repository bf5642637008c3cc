/*
 * Answers the language picker without a user: the wanted language is ticked among the form's radio
 * buttons, and a modal result is handed back as if a button had closed it.
 */
#include "support/Picker.h"

#include "language/FormLanguage.h"
#include "vcl/controls/StdCtrls.h"

namespace testing_support {

using namespace vcl;

void CheckLanguage(TCustomForm& APicker, const std::string& ALanguage)
{
    if (ALanguage.empty())
        return;
    // With a language given, a form of another class throws std::bad_cast here.
    TScrollBox& box = *dynamic_cast<language::TFormLanguage&>(APicker).ScrollBoxLanguages;
    for (int i = 0; i < box.ControlCount(); ++i)
        if (auto* button = dynamic_cast<TRadioButton*>(box.Controls(i)); button && button->Caption() == ALanguage)
            button->SetChecked(true);
}

std::function<TModalResult(TCustomForm&)> PickLanguage(std::string ALanguage, TModalResult AResult)
{
    return [ALanguage = std::move(ALanguage), AResult](TCustomForm& APicker) {
        CheckLanguage(APicker, ALanguage);
        return AResult;
    };
}

}  // namespace testing_support
