// Answers for the language picker (TFormLanguage) that a headless run
// shows: a test installs them as THeadlessWidgetSet::ModalResponder.
#pragma once

#include <functional>
#include <string>

#include "vcl/controls/Forms.h"
#include "vcl/widgetset/WidgetSet.h"

namespace testing_support {

// Checks the radio button of APicker, a TFormLanguage, captioned
// ALanguage; checks none when ALanguage is empty or no button carries it.
void CheckLanguage(vcl::TCustomForm& APicker, const std::string& ALanguage);

// A responder that checks ALanguage in the picker, as CheckLanguage does,
// and ends it with AResult.
std::function<vcl::TModalResult(vcl::TCustomForm&)> PickLanguage(std::string ALanguage,
                                                                 vcl::TModalResult AResult = vcl::mrOk);

}  // namespace testing_support
