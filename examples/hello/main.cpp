// hello: a program of one's own on the Easier framework. Its form comes up
// as designed, in English; "File" > "Language..." (or the button) lets the
// user pick a language and relabels the whole form through the table
// HELLO beside the program.
//
//   hello                     runs it
//   hello --language CODE     comes up in that language (SWE, DEU, FRA)
//   hello --screenshot FILE   shows the form, saves it as a PNG, ends
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <language/Language.h>
#include <vcl/Framework.h>
#include <vcl/qt/QtScreenshot.h>
#include <vcl/qt/QtWidgetSet.h>

#include "Hello.h"

namespace {

constexpr std::string_view kUsage = "usage: hello [--language CODE] [--screenshot FILE]\n";

hello::THelloForm* HelloForm = nullptr;

}  // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    std::string language;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--language" && i + 1 < argc) {
            language = argv[++i];
            continue;
        }
        if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
            continue;
        }
        std::cerr << "hello: unexpected argument '" << arg << "'\n" << kUsage;
        return 2;
    }

    // The widget set first, then every class a description may name: the
    // framework's, the translation unit's (the picker), the program's own.
    vcl::SetWidgetSet(std::make_unique<vcl::TQtWidgetSet>(argc, argv));
    vcl::RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    hello::RegisterHelloUnit();

    int status = 0;
    try {
        vcl::Application->CreateForm(HelloForm);
        HelloForm->StartLanguage = language;
        if (!screenshot.empty())
            vcl::SaveFormImageWhenShown(*HelloForm, screenshot, [&](bool ASaved) {
                if (ASaved)
                    std::cout << screenshot << '\n';
                else
                    std::cerr << "hello: cannot save the screenshot to " << screenshot << '\n';
                status = ASaved ? 0 : 1;
                vcl::Application->Terminate();
            });
        vcl::Application->Run();
    } catch (const vcl::Exception& e) {
        vcl::Application->HandleException(e);
        status = 1;
    }
    vcl::Application->DestroyComponents();
    return status;
}
