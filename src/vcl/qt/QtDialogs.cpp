// The common dialogs through Qt's dialogs.
#include "vcl/qt/QtDialogs_p.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>

#include <string>
#include <vector>

#include "vcl/controls/Dialogs.h"
#include "vcl/qt/QtGraphics_p.h"
#include "vcl/qt/QtWSControls_p.h"
#include "vcl/qt/QtWidgetSet_p.h"

namespace vcl::qt {

// Runs the dialog on a copy of the model's font and writes back only after an accept, so a cancel
// leaves the model's font as it was. The changes go into the TFont that ADialog owns, one setter
// at a time.
bool ExecuteFontDialog(TFontDialog& ADialog)
{
    TFont& font = *ADialog.Font();
    QFontDialog dialog(ToQFont(font), DialogParent());
    dialog.setObjectName(QStringLiteral("FontDialog"));
    QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
    if (ADialog.Options().Contains(fdFixedPitchOnly))
        options |= QFontDialog::MonospacedFonts;
    if (ADialog.Options().Contains(fdScalableOnly) || ADialog.Options().Contains(fdTrueTypeOnly))
        options |= QFontDialog::ScalableFonts;
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    // A face shown for a classic name keeps that name.
    const QString family = chosen.family();
    // The comparison is with the family shown, not the name stored. With the name "Arial" the
    // dialog opens on "DejaVu Sans"; if the user changes only the size, the chosen family equals
    // FontFamily("Arial") and the name stays "Arial". Comparing with the stored name would turn it
    // into "DejaVu Sans" on each accept.
    if (family != FontFamily(font.Name()))
        font.SetName(FromQString(family));
    // pixelSize() is -1 for a font whose size was set in points; QFontInfo then gives the pixel
    // size of the font really used.
    const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize() : QFontInfo(chosen).pixelSize();
    // A negative height means a pixel size, so 16 pixels are stored as -16. A positive 16 would be
    // read as a cell height and give a smaller font.
    font.SetHeight(-pixels);
    TFontStyles style;
    if (chosen.bold())
        style.Include(fsBold);
    if (chosen.italic())
        style.Include(fsItalic);
    if (chosen.underline())
        style.Include(fsUnderline);
    if (chosen.strikeOut())
        style.Include(fsStrikeOut);
    font.SetStyle(style);
    return true;
}

namespace {

// A file dialog that lets the model see, and refuse, what the user
// accepts: the files go into the model first, then OnCanClose decides.
class TModelFileDialog : public QFileDialog {
public:
    TModelFileDialog(TOpenDialog& AModel, QWidget* AParent) : QFileDialog(AParent), FModel(AModel) {}

    // The name filters given to Qt, and the names it shows for them.
    QStringList Filters;
    QStringList Names;

    // The model's index (from 1) of a filter Qt names, or 0. Qt names the
    // chosen filter as it shows it or as it was given, by version.
    int FilterIndexOf(const QString& AFilter) const
    {
        // The full text is tried first, then the bare name: "Text (*.txt)" is found in Filters,
        // "Text" in Names. A miss leaves -1, which the added 1 turns into 0. Both lists must keep
        // the order of the model's filters.
        qsizetype index = Filters.indexOf(AFilter);
        if (index < 0)
            index = Names.indexOf(AFilter.trimmed());
        return static_cast<int>(index + 1);
    }

    // QDialog closes through done(), so returning without the base call keeps the dialog open for
    // another choice. A cancel skips the model and goes straight to the base.
    void done(int AResult) override
    {
        if (AResult == QDialog::Accepted) {
            std::vector<std::string> files;
            for (const QString& file : selectedFiles())
                files.push_back(FromQString(file));
            const int index = FilterIndexOf(selectedNameFilter());
            bool canClose = true;
            // A filter that is not found (0) leaves the model's current index in force.
            Guarded([&] { canClose = FModel.Accept(files, index > 0 ? index : FModel.FilterIndex()); });
            if (!canClose)
                return;
        }
        QFileDialog::done(AResult);
    }

private:
    TOpenDialog& FModel;
};

}  // namespace

bool ExecuteFileDialog(TOpenDialog& ADialog)
{
    TModelFileDialog dialog(ADialog, DialogParent());
    const bool saving = ADialog.Saving();
    dialog.setObjectName(saving ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    // A filter's name is shown as the form has it; Qt reads the masks from
    // the parentheses added after it, which it does not show.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    if (!ADialog.Title().empty())
        dialog.setWindowTitle(ToQString(ADialog.Title()));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const TOpenOptions options = ADialog.Options();
    // The order decides: saving allows a name that does not exist yet whatever the other options
    // say, and multiple selection comes before ofFileMustExist, so it takes existing files only.
    if (saving)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (options.Contains(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (options.Contains(ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the model's: without ofOverwritePrompt the question is turned
    // off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.Contains(ofOverwritePrompt));
    if (options.Contains(ofForceShowHidden))
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    std::string suffix = ADialog.DefaultExt();
    // The extension may come with its dot: ".txt" becomes "txt". An empty one stays empty.
    if (!suffix.empty() && suffix.front() == '.')
        suffix.erase(0, 1);
    dialog.setDefaultSuffix(ToQString(suffix));

    for (const TFileFilter& filter : FileFilters(ADialog.Filter())) {
        QStringList masks;
        for (const std::string& mask : filter.Masks)
            masks << ToQString(mask);
        // The name "Text files" with the masks "*.txt" and "*.log" becomes "Text files (*.txt
        // *.log)".
        dialog.Filters << ToQString(filter.Name) + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
                              QLatin1Char(')');
        dialog.Names << ToQString(filter.Name).trimmed();
    }
    if (!dialog.Filters.isEmpty()) {
        dialog.setNameFilters(dialog.Filters);
        const int index = ADialog.FilterIndex();
        // The model counts filters from 1, the list from 0. An index outside the list, such as 0,
        // selects nothing here and leaves Qt's own choice.
        if (index >= 1 && index <= dialog.Filters.size())
            dialog.selectNameFilter(dialog.Filters[index - 1]);
    }
    if (!ADialog.InitialDir().empty())
        dialog.setDirectory(ToQString(ADialog.InitialDir()));
    // Selected after the directory is set, since a file name with an absolute path moves the
    // dialog to that file's directory.
    if (!ADialog.FileName().empty())
        dialog.selectFile(ToQString(ADialog.FileName()));

    // The signals are connected only after the setup above, so that choosing the initial filter,
    // directory and file raises none of the model's events.
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                     [&] { Guarded([&] { ADialog.OnFolderChange()(&ADialog); }); });
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                     [&] { Guarded([&] { ADialog.OnSelectionChange()(&ADialog); }); });
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& AFilter) {
        const int index = dialog.FilterIndexOf(AFilter);
        if (index == 0)
            return;
        // The index is set before the event runs, so that a handler reads the new filter from the
        // model.
        Guarded([&] {
            ADialog.SetFilterIndex(index);
            ADialog.OnTypeChange()(&ADialog);
        });
    });
    // On an accept, done() has already passed the files and the filter to the model, so nothing is
    // left to copy here.
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// Packs red into the lowest byte, the reverse of Qt's own QRgb order, and drops the alpha: red
// 255, green 128, blue 0 gives 0x0080FF. ToQColor unpacks the same layout.
TColor FromQColor(const QColor& AColor)
{
    return static_cast<TColor>(AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16));
}

}  // namespace

bool ExecuteColorDialog(TColorDialog& ADialog)
{
    for (int i = 0; i < TColorDialog::CustomColorCount; ++i)
        QColorDialog::setCustomColor(i, ToQColor(ADialog.CustomColor(i).value_or(clWhite)));
    QColorDialog dialog(ToQColor(ADialog.Color()), DialogParent());
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ADialog.SetColor(FromQColor(dialog.selectedColor()));
    for (int i = 0; i < TColorDialog::CustomColorCount; ++i) {
        const QColor custom = QColorDialog::customColor(i);
        // White stands for an unset slot on the way in, so a white slot the model does not have
        // stays unset. A slot it does have is written even when the user made it white.
        if (ADialog.CustomColor(i) || custom.rgb() != qRgb(255, 255, 255))
            ADialog.SetCustomColor(i, FromQColor(custom));
    }
    return true;
}

}  // namespace vcl::qt
