// A fixture for translation tests: a headless widget set, a translation
// table STRINGS (ENG, SWE, FIN) in a temporary folder, and forms read from
// small descriptions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "language/Language.h"
#include "support/TempFolder.h"
#include "vcl/controls/Forms.h"
#include "vcl/widgetset/Headless.h"

namespace testing_support {

class TLanguageFixture : public ::testing::Test {
protected:
    TLanguageFixture();

    // Reads "object Form1: TForm" + AFormProperties + ABody + "end".
    std::unique_ptr<vcl::TForm> ReadForm(const std::string& ABody, const std::string& AFormProperties = {});
    // A dialog owned by AForm, pointed at the fixture's table, from ENG
    // into SWE without the picker.
    language::TLanguageDialog& Dialog(vcl::TForm& AForm, language::TControlTypeOptions AOptions);
    // Dialog(...).Execute(ARoot, or the form when null).
    bool Translate(vcl::TForm& AForm, language::TControlTypeOptions AOptions, vcl::TComponent* ARoot = nullptr);
    // The text at APath: "Caption" (the form's), "Panel1.Caption", or a list
    // ("Header1.Sections") as its entries joined by '|'.
    static std::string Text(vcl::TComponent& AForm, const std::string& APath);
    // No table, column list or run left behind.
    static void ExpectRunReleased(vcl::TComponent& AOwner);

    vcl::THeadlessScope FHeadless;
    TTempFolder FFolder;
};

}  // namespace testing_support
