/*
 * Builds forms from text, runs the translation dialog over them and reads the results back as
 * plain strings. The constructor registers the classes and writes the STRINGS table; after that a
 * test usually goes from ReadForm through Translate to Text. Each dialog belongs to its form and
 * points at the table in the fixture's own folder, so tests share no table files.
 * ExpectRunReleased checks afterwards that a run has let go of its tables.
 */
#include "support/LanguageFixture.h"

#include "language/Translation_p.h"
#include "support/TranslationTables.h"
#include "vcl/Framework.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"

namespace testing_support {

using namespace vcl;

namespace {

// Every plain key K translates to "K sv" and "K fi"; so does "K sv", so
// that a text translated twice shows it.
const char* const kKeys[] = {"Form", "Hint", "Label", "Panel", "Button", "Radio", "Check", "Group", "Grid",
                             "As", "Be", "One", "Two", "First", "In fact", "It", "Language", "N", "\xC3\x84r"};

TRows TableRows()
{
    TRows rows;
    for (const char* key : kKeys) {
        const std::string k = key;
        // "Form" gives the rows Form, Form sv, Form fi and Form sv, Form sv sv, Form sv fi. A
        // second pass over "Form sv" would thus find a match and show up as "Form sv sv".
        rows.push_back({k, k + " sv", k + " fi"});
        rows.push_back({k + " sv", k + " sv sv", k + " sv fi"});
    }
    // The edge cases: an empty key that has translations, a key whose translations are empty, one
    // whose translations are NULL, and texts with an ampersand or UTF-8 letters.
    rows.push_back({"", "Empty sv", "Empty fi"});
    rows.push_back({"Blank", "", ""});
    rows.push_back({"Null", "<null>", "<null>"});
    rows.push_back({"Name", "Namn", "Nimi"});
    rows.push_back({"&Help", "&Hj\xC3\xA4lp", "&Ohje"});
    return rows;
}

}  // namespace

TLanguageFixture::TLanguageFixture()
{
    // GoogleTest builds a new fixture for each test, so both registrations run again every time
    // and must bear repeating.
    RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    MakeTranslationTable(FFolder.Folder(), "STRINGS", {"ENG", "SWE", "FIN"}, TableRows());
}

std::unique_ptr<TForm> TLanguageFixture::ReadForm(const std::string& ABody, const std::string& AFormProperties)
{
    const std::string text = "object Form1: TForm\n" + AFormProperties + ABody + "end\n";
    TReadOptions options;
    options.FileName = "test.dfm";
    options.BindEvents = false;
    std::unique_ptr<TComponent> root = CreateComponent(text, nullptr, options);
    auto* form = dynamic_cast<TForm*>(root.get());
    EXPECT_NE(form, nullptr);
    // root and form point to the same object, so root has to let go before form's new owner takes
    // it; otherwise it would be deleted twice.
    root.release();
    return std::unique_ptr<TForm>(form);
}

language::TLanguageDialog& TLanguageFixture::Dialog(TForm& AForm, language::TControlTypeOptions AOptions)
{
    // The form owns the dialog and frees it, so the reference returned is good only while AForm
    // lives.
    auto* dialog = new language::TLanguageDialog(&AForm);
    dialog->SetDatabase(FFolder.Folder());
    dialog->SetTable("STRINGS");
    dialog->SetLanguage("SWE");
    dialog->SetOptions(AOptions);
    return *dialog;
}

bool TLanguageFixture::Translate(TForm& AForm, language::TControlTypeOptions AOptions, TComponent* ARoot)
{
    // Each call adds another dialog to the form; a test that needs to keep hold of one uses Dialog
    // instead.
    return Dialog(AForm, AOptions).Execute(ARoot ? ARoot : &AForm);
}

std::string TLanguageFixture::Text(TComponent& AForm, const std::string& APath)
{
    // "Panel1.Caption" splits at 6 into the component "Panel1" and the property "Caption". Without
    // a dot the form itself is asked for the property APath.
    const std::size_t dot = APath.find('.');
    TComponent* component = dot == std::string::npos ? &AForm : AForm.FindComponent(APath.substr(0, dot));
    if (!component) {
        ADD_FAILURE() << "no component for " << APath;
        return {};
    }
    const std::string property = dot == std::string::npos ? APath : APath.substr(dot + 1);
    if (auto* control = dynamic_cast<TControl*>(component)) {
        if (property == "Caption")
            return control->Caption();
        if (property == "Hint")
            return control->Hint();
    }
    // Anything but a control's Caption and Hint is looked up by name in the class's property
    // table, and only strings and string lists have a text form. Other kinds fail the test and
    // answer an empty text.
    const TMemberInfo* info = component->ClassType().FindProperty(property);
    if (!info) {
        ADD_FAILURE() << "no property " << APath;
        return {};
    }
    if (info->Kind == TTypeKind::String)
        return std::get<std::string>(info->Get(*component));
    if (info->Kind == TTypeKind::Class)
        if (auto* list = dynamic_cast<TStrings*>(info->Object(*component))) {
            std::string joined;
            for (int i = 0; i < list->Count(); ++i)
                joined += (i ? "|" : "") + list->Get(i);
            return joined;
        }
    ADD_FAILURE() << "not a text: " << APath;
    return {};
}

void TLanguageFixture::ExpectRunReleased(TComponent& AOwner)
{
    const auto& state = language::detail::RunState();
    EXPECT_EQ(state.TranslationTable, nullptr);
    EXPECT_EQ(state.LanguageColumns, nullptr);
    EXPECT_FALSE(state.Running);
    // A table made for the run with AOwner as its owner would still be among its components.
    for (int i = 0; i < AOwner.ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TTable*>(AOwner.Components(i)), nullptr) << "a table is left in the owner";
}

}  // namespace testing_support
