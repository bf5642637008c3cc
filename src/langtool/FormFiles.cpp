#include "langtool/FormFiles.h"

#include <CLI/CLI.hpp>
#include <map>
#include <ostream>

#include "langtool/Cli.h"
#include "language/Language.h"
#include "language/TextSlots.h"
#include "vcl/Framework.h"
#include "vcl/controls/Controls.h"
#include "vcl/controls/Forms.h"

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

// Stands in for an object of a class the tool does not know that holds
// others: a plain container, so that the controls inside it are read,
// placed and walked. It has no texts of its own (no rule applies to it),
// and the properties written for it stay in the file as they are. An
// inline frame's stand-in owns what is read inside it, as the frame would.
class TStandIn : public vcl::TCustomControl {
    VCL_CLASS(TStandIn, vcl::TCustomControl)

    TStandIn(vcl::TComponent* AOwner, bool AOwnsChildren) : vcl::TCustomControl(AOwner), FOwnsChildren(AOwnsChildren)
    {
    }
    vcl::TComponent* GetChildOwner() override { return FOwnsChildren ? this : nullptr; }

private:
    bool FOwnsChildren;
};

}  // namespace

VCL_BEGIN_CLASS(TStandIn)
VCL_END_CLASS()

namespace {

void RegisterToolClasses()
{
    vcl::RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
}

vcl::TReadOptions ToolReadOptions(const std::string& APath)
{
    vcl::TReadOptions options;
    options.FileName = APath;
    options.BindEvents = false;
    options.FallbackRootClass = &vcl::TForm::StaticClass();
    options.RootClass = PlainFormForForms;
    return options;
}

}  // namespace

void AddFormReadingOptions(CLI::App& ACommand, TFormReading& AReading, bool AEncodingOnly)
{
    ACommand.add_option("--encoding", AReading.Encoding,
                        "the code page of a form that is not UTF-8 (default\nCP1252; any name iconv knows: CP1251, "
                        "ISO-8859-2 ...)")
        ->type_name("NAME");
    if (AEncodingOnly)
        return;
    ACommand.add_flag("--strict", AReading.Strict,
                      "read as the program does: an unknown class or\nproperty is an error, not kept as written");
    ACommand.add_option("--class", AReading.Classes,
                        "read objects of class NAME, which the tool does not\nknow, as KNOWN (TRzButton=TButton); "
                        "repeatable")
        ->type_name("NAME=KNOWN");
}

std::vector<vcl::TClassAlias> ClassAliases(const std::vector<std::string>& AValues)
{
    RegisterToolClasses();
    std::vector<vcl::TClassAlias> aliases;
    for (const std::string& value : AValues) {
        const std::size_t equals = value.find('=');
        const std::string name = value.substr(0, equals);
        const std::string known = equals == std::string::npos ? std::string() : value.substr(equals + 1);
        if (!vcl::IsValidIdent(name) || !vcl::IsValidIdent(known))
            throw EUsage("--class " + value + ": expected NAME=KNOWN, two class names (TRzButton=TButton)");
        const vcl::TClassInfo* cls = vcl::GetClass(known);
        if (!cls || !cls->Create || !cls->InheritsFrom(vcl::TComponent::StaticClass()))
            throw EUsage("--class " + value + ": the tool has no component class " + known);
        aliases.push_back({name, cls});
    }
    return aliases;
}

TFormFile ReadForm(const std::string& APath, const TFormReading& AReading)
{
    RegisterToolClasses();
    TFormFile file;
    vcl::TReadOptions options = ToolReadOptions(APath);
    options.ClassAliases = ClassAliases(AReading.Classes);
    options.Mode = AReading.Strict ? vcl::TReadMode::Strict : vcl::TReadMode::Tolerant;
    options.CreateStandIn = [](vcl::TComponent* AOwner, bool AOwnsChildren) -> vcl::TComponent* {
        return new TStandIn(AOwner, AOwnsChildren);
    };
    options.SourceMap = &file.Map;
    options.Kept = &file.Kept;
    file.Source = vcl::TFormSource::Load(APath, AReading.Encoding);
    file.Root = vcl::CreateComponent(file.Source, nullptr, options, &file.ClassName);
    return file;
}

void ReportKept(std::ostream& AOut, const TFormFile& AFile)
{
    struct TUnknownClass {
        const vcl::EReadError* First = nullptr;
        std::size_t Count = 0;
    };
    std::map<std::string, TUnknownClass> classes;  // by the message naming the class
    std::vector<const vcl::EReadError*> others;
    for (const vcl::EReadError& kept : AFile.Kept) {
        if (kept.Text().rfind("unknown class '", 0) == 0) {
            TUnknownClass& entry = classes[kept.Text()];
            if (!entry.First)
                entry.First = &kept;
            ++entry.Count;
        } else {
            others.push_back(&kept);
        }
    }
    for (const auto& [text, entry] : classes) {
        const std::string name = text.substr(15, text.size() - 16);
        AOut << entry.First->what() << ": kept as written, with " << entry.Count
             << (entry.Count == 1 ? " object" : " objects") << " of that class (--class " << name
             << "=KNOWN reads them as a class the tool has)\n";
    }
    if (!others.empty()) {
        AOut << others.front()->what() << ": kept as written";
        if (others.size() > 1)
            AOut << ", and " << others.size() - 1 << " more value" << (others.size() == 2 ? "" : "s")
                 << " the tool cannot apply";
        AOut << '\n';
    }
}

language::TLanguageDialog* FormDialog(vcl::TComponent& ARoot)
{
    for (int i = 0; i < ARoot.ComponentCount(); ++i)
        if (auto* dialog = dynamic_cast<language::TLanguageDialog*>(ARoot.Components(i)))
            return dialog;
    return nullptr;
}

vcl::TSourceLocation SlotLocation(const TFormFile& AFile, const std::vector<language::TTextSlot>& ASlots,
                                  std::size_t AIndex, const std::vector<TFormFile>& AAlso)
{
    // Where AComponent's AProperty stands in the file that holds it.
    const auto locate = [&](const vcl::TComponent& AComponent,
                            std::string_view AProperty) -> std::optional<vcl::TSourceLocation> {
        if (AFile.Map.Contains(AComponent))
            return AFile.Map.Locate(AComponent, AProperty);
        for (const TFormFile& other : AAlso)
            if (other.Map.Contains(AComponent))
                return other.Map.Locate(AComponent, AProperty);
        return std::nullopt;
    };
    const language::TTextSlot& slot = ASlots[AIndex];
    if (std::optional<vcl::TSourceLocation> where = locate(*slot.Component, slot.Property))
        return *where;
    if (slot.ReadsResultOf >= 0 && static_cast<std::size_t>(slot.ReadsResultOf) < AIndex)
        return SlotLocation(AFile, ASlots, static_cast<std::size_t>(slot.ReadsResultOf), AAlso);
    for (const vcl::TComponent* around = slot.Component->GetParentComponent(); around;
         around = around->GetParentComponent())
        if (std::optional<vcl::TSourceLocation> where = locate(*around, "Name")) {
            where->Literal = false;
            return *where;
        }
    vcl::TSourceLocation root = AFile.Map.Locate(*AFile.Root, "Name").value_or(vcl::TSourceLocation{});
    root.Literal = false;
    return root;
}

// Both walks go without paths: a path is made only for a text that cannot
// be written (SlotPath), and a walk over a large form spares one string per
// slot.
TTextChanges::TTextChanges(vcl::TComponent& ARoot)
{
    const std::vector<language::TTextSlot> slots =
        language::CollectTextSlots(&ARoot, language::AllControlTypeOptions, /*AWithPaths=*/false);
    FTaken.reserve(slots.size());
    for (const language::TTextSlot& slot : slots)
        FTaken.push_back({slot.Component, slot.Property, slot.Get()});
}

const std::string* TTextChanges::TakenFor(std::size_t AIndex, const language::TTextSlot& ASlot) const
{
    // A run changes texts, not the shape of what holds them: mostly slot i
    // is the one taken at i. A storage reached twice (a field that two
    // grids show) was taken twice at the same moment, so either answer
    // holds its text.
    if (AIndex < FTaken.size() && FTaken[AIndex].Component == ASlot.Component &&
        FTaken[AIndex].Property == ASlot.Property)
        return &FTaken[AIndex].Text;
    if (FByStorage.empty()) {
        FByStorage.reserve(FTaken.size());
        for (std::size_t i = 0; i < FTaken.size(); ++i)
            FByStorage.emplace(TStorage(FTaken[i].Component, FTaken[i].Property), i);
    }
    const auto found = FByStorage.find(TStorage(ASlot.Component, ASlot.Property));
    return found == FByStorage.end() ? nullptr : &FTaken[found->second].Text;
}

std::string TTextChanges::Edit(const TFormFile& AFile, std::ostream& AProblems) const
{
    vcl::TSourceEdit edit(AFile.Map);
    const std::vector<language::TTextSlot> slots =
        language::CollectTextSlots(AFile.Root.get(), language::AllControlTypeOptions, /*AWithPaths=*/false);
    edit.Reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const language::TTextSlot& slot = slots[i];
        const std::string* before = TakenFor(i, slot);
        if (!before)
            continue;
        const std::string now = slot.Get();
        if (*before == now)
            continue;
        // A component the file does not hold is made by its container (a
        // radio group's buttons): it follows what the file stores.
        const vcl::TEditResult result = edit.SetText(*slot.Component, slot.Property, now);
        if (result == vcl::TEditResult::Inherited || result == vcl::TEditResult::NotStored) {
            const std::optional<vcl::TSourceLocation> where = AFile.Map.Locate(*slot.Component, slot.Property);
            AProblems << (where ? where->ToString() + ": " : std::string()) << "not written: "
                      << language::SlotPath(slot) << ": "
                      << (result == vcl::TEditResult::Inherited
                              ? "the object is inherited; its text is in the description it derives from"
                              : "the file stores no such entry")
                      << '\n';
        }
    }
    return edit.Result();
}

std::unique_ptr<vcl::TComponent> ReadFormFile(const std::string& APath, std::string& AClassName,
                                              const std::string& AEncoding)
{
    RegisterToolClasses();
    return vcl::CreateComponent(vcl::TFormSource::Load(APath, AEncoding), nullptr, ToolReadOptions(APath),
                                &AClassName);
}

std::string WriteForm(vcl::TComponent& ARoot, const std::string& AClassName)
{
    return vcl::WriteComponent(ARoot, ARoot.ClassName() == AClassName ? std::string() : AClassName);
}

}  // namespace langtool
