#include "langtool/FormFiles.h"

#include "language/Language.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/stream/Stream.h"

namespace langtool {

namespace {

// Form classes of a program read their own compiled-in description when
// created; the tool reads every form as a plain TForm instead.
const vcl::TClassInfo* PlainFormForForms(const vcl::TClassInfo* AKnown)
{
    if (!AKnown || AKnown->InheritsFrom(vcl::TCustomForm::StaticClass()))
        return &vcl::TForm::StaticClass();
    return AKnown;
}

}  // namespace

std::unique_ptr<vcl::TComponent> ReadFormFile(const std::string& APath, std::string& AClassName)
{
    vcl::RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    vcl::TReadOptions options;
    options.FileName = APath;
    options.BindEvents = false;
    options.FallbackRootClass = &vcl::TForm::StaticClass();
    options.RootClass = PlainFormForForms;
    return vcl::CreateComponent(vcl::ReadFile(APath), nullptr, options, &AClassName);
}

std::string WriteForm(vcl::TComponent& ARoot, const std::string& AClassName)
{
    return vcl::WriteComponent(ARoot, ARoot.ClassName() == AClassName ? std::string() : AClassName);
}

}  // namespace langtool
