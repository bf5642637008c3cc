// The demo program "Easier": its main form comes up translated from
// English into Swedish; the pop-up command "Language" translates any
// control into the language chosen.
//
//   chanlang                     runs the demo
//   chanlang --language CODE     comes up in that language instead (ENG: as designed)
//   chanlang --screenshot FILE   shows the form, saves it as a PNG, ends
//   chanlang --first-frame       ends once the translated form has painted (start-up timing)
//   chanlang --translator        the translator's mode: texts not found are added to the
//                                table, the pop-up edits translations, cut texts are outlined
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "chanlang/forms/Chanlang.h"
#include "vcl/Framework.h"
#include "vcl/qt/QtScreenshot.h"
#include "vcl/qt/QtWidgetSet.h"

namespace {

constexpr std::string_view kUsage =
    "usage: chanlang [--language CODE] [--translator] [--screenshot FILE | --first-frame]\n";

}  // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    std::string language;
    bool firstFrame = false;
    bool translator = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
            continue;
        }
        if (arg == "--first-frame") {
            firstFrame = true;
            continue;
        }
        if (arg == "--translator") {
            translator = true;
            continue;
        }
        if (arg == "--language" && i + 1 < argc) {
            language = argv[++i];
            continue;
        }
        std::cerr << "chanlang: unexpected argument '" << arg << "'\n" << kUsage;
        return 2;
    }

    // The framework, with the notebook module, then the translation unit,
    // register the classes the stored descriptions name.
    vcl::SetWidgetSet(std::make_unique<vcl::TQtWidgetSet>(argc, argv));
    vcl::RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    chanlang::RegisterChanlangUnit();

    int status = 0;
    try {
        vcl::Application->CreateForm(chanlang::Form1);
        vcl::Application->SetHelpFile("Lumera.hlp");
        if (!language.empty())
            chanlang::Form1->LanguageDialog1->SetLanguage(language);
        chanlang::Form1->SetTranslatorMode(translator);
        if (!screenshot.empty())
            vcl::SaveFormImageWhenShown(*chanlang::Form1, screenshot, [&](bool ASaved) {
                if (ASaved)
                    std::cout << screenshot << '\n';
                else
                    std::cerr << "chanlang: cannot save the screenshot to " << screenshot << '\n';
                status = ASaved ? 0 : 1;
                vcl::Application->Terminate();
            });
        if (firstFrame) {
            // Shown here rather than by Run, so that its window exists to
            // watch; Run then finds it visible.
            chanlang::Form1->Show();
            vcl::WhenFirstPainted(*chanlang::Form1, [] { vcl::Application->Terminate(); });
        }
        vcl::Application->Run();
    } catch (const vcl::Exception& e) {
        vcl::Application->HandleException(e);
        status = 1;
    }
    vcl::Application->DestroyComponents();
    return status;
}
