// The program's stored descriptions are in normal form: reading one and
// writing it back gives it again, byte for byte. The demo form's class is
// not registered here, so its description reads into a plain TForm.
#include <gtest/gtest.h>

#include "language/FormLanguage.h"
#include "vcl/Framework.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

TEST(StoredDescriptions, AreInNormalForm)
{
    THeadlessScope headless;
    RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    ASSERT_EQ(GetClass("TForm1"), nullptr);

    const std::string demo = ReadFile(EASIER_SOURCE_DIR "/src/chanlang/forms/Chanlang.dfm");
    TReadOptions options;
    options.BindEvents = false;
    options.FallbackRootClass = &TForm::StaticClass();
    auto root = CreateComponent(demo, nullptr, options);
    EXPECT_EQ(WriteComponent(*root, "TForm1"), demo);

    const std::string picker = ReadFile(EASIER_SOURCE_DIR "/src/language/FormLanguage.dfm");
    language::TFormLanguage form(nullptr);
    EXPECT_EQ(WriteComponent(form), picker);
}
