// The demo program as if it lay in a folder of its own, for the tests of
// its form, headless or on the Qt widget set. Only tests that link the
// demo's forms include this.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "chanlang/forms/Chanlang.h"
#include "language/Language.h"
#include "support/TempFolder.h"
#include "vcl/Framework.h"

namespace testing_support {

// While it lives: the framework's, the translation unit's and the demo's
// classes registered, copies of AFiles from the build's program folder (the
// demo tables, its help file) in Folder, and the application's program
// path in that folder. It frees Form (the one created through it, or by a
// test into it), then clears the program path and the help file.
struct TDemoFolder {
    explicit TDemoFolder(std::initializer_list<const char*> AFiles)
    {
        vcl::RegisterFrameworkClasses();
        language::RegisterLanguageUnit();
        chanlang::RegisterChanlangUnit();
        for (const char* file : AFiles)
            std::filesystem::copy_file(std::filesystem::path(EASIER_BINARY_DIR "/bin") / file, Folder.Path() / file);
        vcl::Application->SetExeName(Folder.Folder() + "chanlang");
    }
    ~TDemoFolder()
    {
        delete Form;
        vcl::Application->SetExeName("");
        vcl::Application->SetHelpFile("");
    }
    TDemoFolder(const TDemoFolder&) = delete;
    TDemoFolder& operator=(const TDemoFolder&) = delete;

    // Creates the main form as the program does, into Form; the program
    // taken to lie at AExeName (default: chanlang in Folder).
    chanlang::TForm1& CreateForm(const std::string& AExeName = {})
    {
        if (!AExeName.empty())
            vcl::Application->SetExeName(AExeName);
        vcl::Application->CreateForm(Form);
        return *Form;
    }
    // The path of AName in Folder.
    std::string File(const std::string& AName) const { return (Folder.Path() / AName).string(); }

    TTempFolder Folder;
    chanlang::TForm1* Form = nullptr;
};

}  // namespace testing_support
