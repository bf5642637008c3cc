/*
 * Passes message boxes and common dialogs to the widget set, which does the showing, and keeps the
 * state that goes in and comes back. Execute is the shared path: it hands the dialog object itself
 * to the widget set, so results are read from that object afterwards. For file dialogs the widget
 * set calls Accept, which stores the choice before asking whether the dialog may close. The rest
 * turns text into values: filter strings into names and masks, and custom colour lines into
 * colours and back. The property tables publish the fields for each class.
 */
#include "vcl/controls/Dialogs.h"

#include <cstdio>

namespace vcl {

TModalResult MessageDlg(std::string_view AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, int AHelpContext)
{
    return WidgetSet().MessageDlg(AMessage, AType, AButtons, AHelpContext);
}

// The modal result is dropped, since OK is the only button offered.
void ShowMessage(std::string_view AMessage) { MessageDlg(AMessage, mtCustom, TMsgDlgButtons{mbOK}, 0); }

VCL_BEGIN_CLASS(TCommonDialog)
    VCL_PROP_BOOL(Ctl3D, true)
    VCL_PROP_EVENT(OnClose)
    VCL_PROP_EVENT(OnShow)
VCL_END_CLASS()
VCL_REGISTER(TCommonDialog);

bool TCommonDialog::Execute()
{
    // The handler runs before the widget set reads the dialog, so properties it changes still
    // count.
    FOnShow(this);
    const bool accepted = WidgetSet().ExecuteDialog(*this);
    FOnClose(this);
    return accepted;
}

VCL_BEGIN_CLASS(TFontDialog)
    VCL_PROP_OBJ(Font)
    VCL_PROP_INT(MinFontSize)
    VCL_PROP_INT(MaxFontSize)
    VCL_PROP_SET_D(Options, FontDialogOptionInfo, (TFontDialogOptions{fdEffects}.Bits()))
    VCL_PROP_INT_D(HelpContext, 0)
VCL_END_CLASS()
VCL_REGISTER(TFontDialog);

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

// ---------------------------------------------------------------------------
// File dialogs

std::vector<TFileFilter> FileFilters(std::string_view AFilter)
{
    // Split at every bar, keeping empty parts so that names and masks stay paired by position. An
    // empty filter gives one empty part and therefore no entries.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t bar = AFilter.find('|', start);
        parts.push_back(AFilter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    std::vector<TFileFilter> filters;
    // Names sit at even positions and masks at odd ones. "Text|*.txt; *.md|All" has three parts,
    // so only Text is returned, with masks "*.txt" and "*.md".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFileFilter filter{std::string(parts[i]), {}};
        const std::string_view masks = parts[i + 1];
        // The last mask sets end to the size, so start becomes size + 1 and the loop ends. After a
        // trailing semicolon start equals the size, giving one more pass whose empty mask is
        // dropped.
        for (std::size_t start = 0; start <= masks.size();) {
            std::size_t end = masks.find(';', start);
            if (end == std::string_view::npos)
                end = masks.size();
            std::string_view mask = masks.substr(start, end - start);
            while (!mask.empty() && mask.front() == ' ')
                mask.remove_prefix(1);
            while (!mask.empty() && mask.back() == ' ')
                mask.remove_suffix(1);
            if (!mask.empty())
                filter.Masks.emplace_back(mask);
            start = end + 1;
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

// The defaults given here repeat the field initialisers in the header, so change both together.
VCL_BEGIN_CLASS(TOpenDialog)
    VCL_PROP_STR(DefaultExt)
    VCL_PROP_ENUM(FileEditStyle, FileEditStyleInfo, fsEdit)
    VCL_PROP_STR(FileName)
    VCL_PROP_STR(Filter)
    VCL_PROP_INT_D(FilterIndex, 1)
    VCL_PROP_STR(InitialDir)
    VCL_PROP_SET_D(Options, OpenOptionInfo, DefaultOpenOptions.Bits())
    VCL_PROP_SET_D(OptionsEx, OpenOptionExInfo, 0)
    VCL_PROP_STR(Title)
    VCL_PROP_INT_D(HelpContext, 0)
    VCL_PROP_EVENT(OnCanClose)
    VCL_PROP_EVENT(OnFolderChange)
    VCL_PROP_EVENT(OnSelectionChange)
    VCL_PROP_EVENT(OnTypeChange)
VCL_END_CLASS()
VCL_REGISTER(TOpenDialog);

VCL_BEGIN_CLASS(TSaveDialog)
VCL_END_CLASS()
VCL_REGISTER(TSaveDialog);

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

namespace {

// The extension of APath without its dot: what follows the last dot of
// its last part, empty when that has none.
std::string_view ExtensionOf(std::string_view APath)
{
    // Cutting the directories off first keeps a dot in a folder name from counting: "a.b/file" has
    // no extension.
    const std::size_t slash = APath.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? APath : APath.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

bool TOpenDialog::Accept(const std::vector<std::string>& AFiles, int AFilterIndex)
{
    // Everything is stored before OnCanClose runs, so a handler sees the new choice. A refusal
    // doesn't restore the former values.
    FFiles->SetStrings(AFiles);
    FFileName = AFiles.empty() ? std::string() : AFiles.front();
    FFilterIndex = AFilterIndex;
    std::string_view wanted = FDefaultExt;
    // ExtensionOf answers without the dot, so ".txt" and "txt" must compare alike as DefaultExt.
    if (!wanted.empty() && wanted.front() == '.')
        wanted.remove_prefix(1);
    // Worked out afresh on each call, so an earlier answer can't linger. With DefaultExt "txt",
    // "a.TXT" clears the option, while "a.md" or a name without extension sets it.
    if (!wanted.empty() && !SameText(ExtensionOf(FFileName), wanted))
        FOptions.Include(ofExtensionDifferent);
    else
        FOptions.Exclude(ofExtensionDifferent);
    bool canClose = true;
    FOnCanClose(this, canClose);
    return canClose;
}

// ---------------------------------------------------------------------------
// Colour dialogs

VCL_BEGIN_CLASS(TColorDialog)
    VCL_PROP_IDENT(Color, ColorInfo, clBlack)
    VCL_PROP_OBJ(CustomColors)
    VCL_PROP_SET_D(Options, ColorDialogOptionInfo, 0)
    VCL_PROP_INT_D(HelpContext, 0)
VCL_END_CLASS()
VCL_REGISTER(TColorDialog);

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>())
{
}

TColorDialog::~TColorDialog() = default;

namespace {

// AIndex must be 0 to 15, giving ColorA to ColorP; both callers check the range first.
std::string CustomColorName(int AIndex) { return std::string("Color") + char('A' + AIndex); }

// The line of FCustomColors that names AName (case-insensitive), or -1.
int IndexOfName(const TStrings& AList, std::string_view AName)
{
    for (int i = 0; i < AList.Count(); ++i) {
        const std::string line = AList.Get(i);
        const std::size_t equals = line.find('=');
        // Lines without an equals sign are skipped, and the first of several lines with the same
        // name wins.
        if (equals != std::string::npos && SameText(std::string_view(line).substr(0, equals), AName))
            return i;
    }
    return -1;
}

}  // namespace

std::optional<TColor> TColorDialog::CustomColor(int AIndex) const
{
    if (AIndex < 0 || AIndex >= CustomColorCount)
        return std::nullopt;
    const int line = IndexOfName(*FCustomColors, CustomColorName(AIndex));
    if (line < 0)
        return std::nullopt;
    const std::string text = FCustomColors->Get(line);
    // IndexOfName only returns lines that hold an equals sign, so find succeeds here.
    const std::string_view value = std::string_view(text).substr(text.find('=') + 1);
    // Eight hexadecimal digits fill the 32 bits of color; a ninth would push the top ones out.
    if (value.empty() || value.size() > 8)
        return std::nullopt;
    std::uint32_t color = 0;
    for (char c : value) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        color = color * 16 + std::uint32_t(digit);
    }
    return static_cast<TColor>(color);
}

void TColorDialog::SetCustomColor(int AIndex, TColor AColor)
{
    if (AIndex < 0 || AIndex >= CustomColorCount)
        return;
    char value[16];
    // Six digits is the minimum width, not a limit: 255 becomes "0000FF", and a value with high
    // bits set takes up to eight, which CustomColor still reads.
    std::snprintf(value, sizeof value, "%06X", static_cast<unsigned>(AColor));
    const std::string name = CustomColorName(AIndex);
    const std::string line = name + "=" + value;
    const int index = IndexOfName(*FCustomColors, name);
    if (index < 0)
        FCustomColors->Add(line);
    else if (FCustomColors->Get(index) != line)
        FCustomColors->Put(index, line);
}

void RegisterDialogs()
{
    RegisterClasses({&TCommonDialog::StaticClass(), &TFontDialog::StaticClass(), &TOpenDialog::StaticClass(),
                     &TSaveDialog::StaticClass(),
                     &TColorDialog::StaticClass()});
}

}  // namespace vcl
