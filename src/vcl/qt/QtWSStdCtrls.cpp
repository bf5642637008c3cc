// Peers of the standard controls: labels, buttons, check boxes, radio
// buttons, group boxes, edits, speed buttons, memos, list boxes and combo
// boxes.
#include "vcl/qt/QtWSStdCtrls_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "vcl/qt/QtGraphics_p.h"

namespace vcl::qt {

// Turns "&Save && E&xit" into "Save & Exit": a single ampersand goes and the character after it
// stays, a doubled one becomes one. An ampersand at the very end is dropped.
QString StripAccelerators(const QString& ACaption)
{
    QString out;
    out.reserve(ACaption.size());
    for (qsizetype i = 0; i < ACaption.size(); ++i) {
        if (ACaption[i] == u'&') {
            if (i + 1 < ACaption.size() && ACaption[i + 1] == u'&')
                out += u'&';
            // Steps onto the character after the ampersand. If that is the second of a pair, the
            // test below keeps it from being added twice.
            ++i;
            if (i < ACaption.size() && ACaption[i] != u'&')
                out += ACaption[i];
            continue;
        }
        out += ACaption[i];
    }
    return out;
}

namespace {

Qt::Alignment HorizontalOf(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taLeftJustify: return Qt::AlignLeft;
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    }
    // Reached only by a value outside the enumeration.
    return Qt::AlignLeft;
}

// The whole control takes clicks, not only its box and its text.
template <class B>
class TWholeButton : public B {
public:
    using B::B;

protected:
    // Qt asks this to decide whether a press or release counts as a click; the check box and radio
    // button of Qt accept only their box and text.
    bool hitButton(const QPoint& APos) const override { return this->rect().contains(APos); }
};

// The caption on the left of the box for taLeftJustify.
void SetCaptionSide(QWidget* AWidget, TLeftRight ASide)
{
    // Qt puts the box at the side where reading starts, so the right-to-left direction moves it to
    // the right and leaves the caption on the left.
    AWidget->setLayoutDirection(ASide == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

}  // namespace

// ---------------------------------------------------------------------------
// Labels

QWidget* TQtWSLabel::CreateWidget(QWidget* AParent)
{
    auto* label = new QLabel(AParent);
    // Otherwise QLabel guesses the format, and a caption such as "<b>x</b>" would show as bold
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void TQtWSLabel::UpdateCaption()
{
    QString caption = ToQString(Label().Caption());
    // A QLabel without a buddy shows ampersands as they are, so they are taken out here. With
    // ShowAccelChar off they belong to the text and stay.
    static_cast<QLabel*>(Widget())->setText(Label().ShowAccelChar() ? StripAccelerators(caption) : caption);
    // The size hint depends on the text, so an auto-sized label may need another size now.
    UpdateBounds();
}

void TQtWSLabel::UpdateState()
{
    auto* label = static_cast<QLabel*>(Widget());
    label->setAlignment(HorizontalOf(Label().Alignment()) | Qt::AlignTop);
    label->setWordWrap(Label().WordWrap());
    UpdateBounds();
}

void TQtWSLabel::UpdateColor()
{
    if (Label().Transparent())
        Widget()->setAutoFillBackground(false);
    else
        FillBackground(Widget());
}

void TQtWSLabel::UpdateBounds()
{
    // The model measures no text: an auto-sized label shows its whole
    // caption even where its stored width is too small for this font.
    int width = Label().Width();
    int height = Label().Height();
    // Grows but never shrinks: a stored width of 60 with a hint of 74 gives 74, a stored 100 stays
    // 100. A wrapping label keeps its stored size. The model is not told of the wider size.
    if (Label().AutoSize() && !Label().WordWrap()) {
        QSize hint = Widget()->sizeHint();
        width = std::max(width, hint.width());
        height = std::max(height, hint.height());
    }
    Widget()->setGeometry(Label().Left(), Label().Top(), width, height);
}

// ---------------------------------------------------------------------------
// Buttons

QWidget* TQtWSButton::CreateWidget(QWidget* AParent)
{
    auto* button = new QPushButton(AParent);
    // In a dialog, Qt would otherwise make a button the default one when it gets the focus,
    // against what the model's Default says.
    button->setAutoDefault(false);
    // The button is also the context object, so the connection ends with the widget.
    QObject::connect(button, &QPushButton::clicked, button, [this] { Guarded([this] { Button().Click(); }); });
    return button;
}

void TQtWSButton::UpdateCaption() { static_cast<QPushButton*>(Widget())->setText(ToQString(Button().Caption())); }

void TQtWSButton::UpdateState()
{
    auto* button = static_cast<QPushButton*>(Widget());
    // Enter and Esc are the form's to handle; the default button is drawn
    // as such.
    button->setDefault(Button().Default());
    // Only a TBitBtn gets an icon; a plain button leaves here with its default state set.
    if (auto* bitBtn = dynamic_cast<TBitBtn*>(&Button())) {
        static constexpr QStyle::StandardPixmap icons[] = {
            QStyle::SP_CustomBase,          // bkCustom: none
            QStyle::SP_DialogOkButton,      QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton,
            QStyle::SP_DialogYesButton,     QStyle::SP_DialogNoButton,     QStyle::SP_DialogCloseButton,
            QStyle::SP_DialogAbortButton,   QStyle::SP_DialogRetryButton,  QStyle::SP_DialogIgnoreButton,
            QStyle::SP_DialogYesToAllButton,
        };
        // The table is indexed by Kind, so its order must follow TBitBtnKind. A kind added after
        // bkAll needs an icon and a new bound here.
        static_assert(std::size(icons) == bkAll + 1, "one icon per TBitBtnKind");
        TBitBtnKind kind = bitBtn->Kind();
        // bkCustom takes an empty icon, which also clears the one of an earlier kind; the first
        // entry of the table only holds its place.
        button->setIcon(kind == bkCustom ? QIcon() : button->style()->standardIcon(icons[kind], nullptr, button));
    }
}

// ---------------------------------------------------------------------------
// Check boxes

QWidget* TQtWSCheckBox::CreateWidget(QWidget* AParent)
{
    auto* box = new TWholeButton<QCheckBox>(AParent);
    // Qt has already moved its box on; the model takes the step and the
    // box is set back to what the model holds.
    QObject::connect(box, &QCheckBox::clicked, box,
                     [this] { WriteToModel(TChange::State, [this] { CheckBox().Toggle(); }); });
    return box;
}

void TQtWSCheckBox::UpdateCaption() { static_cast<QCheckBox*>(Widget())->setText(ToQString(CheckBox().Caption())); }

void TQtWSCheckBox::UpdateState()
{
    auto* box = static_cast<QCheckBox*>(Widget());
    // Keeps the box's signals from listeners while the model's state is written to it.
    QSignalBlocker blocker(box);
    // A grayed state set by the program counts as well, even where the user cannot reach it by
    // clicking because AllowGrayed is off.
    box->setTristate(CheckBox().AllowGrayed() || CheckBox().State() == cbGrayed);
    // Indexed by the model's state, so the order must match that enumeration. A plain cast would
    // not do: Qt::Checked is 2 and Qt::PartiallyChecked is 1.
    static constexpr Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    box->setCheckState(states[CheckBox().State()]);
    SetCaptionSide(box, CheckBox().Alignment());
}

// ---------------------------------------------------------------------------
// Radio buttons

QWidget* TQtWSRadioButton::CreateWidget(QWidget* AParent)
{
    auto* radio = new TWholeButton<QRadioButton>(AParent);
    // The model keeps one checked button per parent; Qt's own exclusivity
    // could not show a group with none checked.
    radio->setAutoExclusive(false);
    // Without Qt's exclusivity a click on a checked button unchecks it on screen. The model is
    // told true either way, and its state is what shows afterwards.
    QObject::connect(radio, &QRadioButton::clicked, radio,
                     [this] { WriteToModel(TChange::State, [this] { Radio().SetChecked(true); }); });
    return radio;
}

void TQtWSRadioButton::UpdateCaption() { static_cast<QRadioButton*>(Widget())->setText(ToQString(Radio().Caption())); }

void TQtWSRadioButton::UpdateState()
{
    auto* radio = static_cast<QRadioButton*>(Widget());
    QSignalBlocker blocker(radio);
    radio->setChecked(Radio().Checked());
    SetCaptionSide(radio, Radio().Alignment());
}

// ---------------------------------------------------------------------------
// Group boxes

QWidget* TQtWSGroupBox::CreateWidget(QWidget* AParent) { return new QGroupBox(AParent); }

void TQtWSGroupBox::UpdateCaption() { static_cast<QGroupBox*>(Widget())->setTitle(ToQString(Control().Caption())); }

void TQtWSGroupBox::UpdateColor() { FillBackground(Widget()); }

// ---------------------------------------------------------------------------
// Edits

QWidget* TQtWSEdit::CreateWidget(QWidget* AParent)
{
    auto* edit = new QLineEdit(AParent);
    // The model may cut the text; the edit then shows the cut one.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& AText) {
        WriteToModel(TChange::Caption, [&] { Edit().SetText(FromQString(AText)); });
    });
    return edit;
}

void TQtWSEdit::UpdateCaption()
{
    auto* edit = static_cast<QLineEdit*>(Widget());
    QString text = ToQString(Edit().Text());
    // setText moves the cursor to the end and drops the selection, so an equal text is left alone;
    // otherwise typing in the middle of a line would lose its place.
    if (edit->text() != text) {
        QSignalBlocker blocker(edit);
        edit->setText(text);
    }
}

void TQtWSEdit::UpdateState()
{
    auto* edit = static_cast<QLineEdit*>(Widget());
    edit->setReadOnly(Edit().ReadOnly());
    edit->setFrame(Edit().BorderStyle() != bsNone);
    // A MaxLength of 0 means no limit in the model; 32767 is QLineEdit's own default. A MaxLength
    // of 10 is passed on as 10.
    edit->setMaxLength(Edit().MaxLength() > 0 ? Edit().MaxLength() : 32767);
}

void TQtWSEdit::UpdateColor()
{
    QPalette palette = Widget()->palette();
    // Base is the ground behind the text. The palette is a copy of the widget's own, so its other
    // colours stay.
    palette.setColor(QPalette::Base, ToQColor(Control().Color()));
    Widget()->setPalette(palette);
}

// ---------------------------------------------------------------------------
// Speed buttons

QWidget* TQtWSSpeedButton::CreateWidget(QWidget* AParent)
{
    auto* button = new QToolButton(AParent);
    button->setAutoRaise(true);
    // Qt has already flipped a checkable button when this runs. The model decides what a click
    // does to Down, and the button then shows that.
    QObject::connect(button, &QToolButton::clicked, button,
                     [this] { WriteToModel(TChange::State, [this] { Button().Click(); }); });
    return button;
}

void TQtWSSpeedButton::UpdateCaption() { static_cast<QToolButton*>(Widget())->setText(ToQString(Button().Caption())); }

void TQtWSSpeedButton::UpdateState()
{
    auto* button = static_cast<QToolButton*>(Widget());
    QSignalBlocker blocker(button);
    // Comes before setChecked, which Qt ignores on a button that is not checkable. A GroupIndex of
    // 0 makes a plain button that does not stay down.
    button->setCheckable(Button().GroupIndex() != 0);
    button->setChecked(Button().Down());
}

// ---------------------------------------------------------------------------
// Memos

namespace {

// The lines a memo's text splits into, as the model splits it.
std::vector<std::string> LinesOf(const QString& AText)
{
    // Uses the model's own list class, so both sides of a comparison are split by the same rules.
    TStringList lines;
    lines.SetText(FromQString(AText));
    return lines.ToVector();
}

void SetBaseColor(QWidget* AWidget, TColor AColor)
{
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Base, ToQColor(AColor));
    AWidget->setPalette(palette);
}

Qt::ScrollBarPolicy Policy(bool AAlways, bool AAuto)
{
    // Always wins over auto; with neither, the bar stays hidden.
    return AAlways ? Qt::ScrollBarAlwaysOn : AAuto ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

}  // namespace

QWidget* TQtWSMemo::CreateWidget(QWidget* AParent)
{
    auto* edit = new QPlainTextEdit(AParent);
    // Unlike an edit's textEdited, textChanged also comes from changes by the program. Comparing
    // the lines first keeps a change that leaves them equal from being written to the model.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit] {
        const std::vector<std::string> lines = LinesOf(edit->toPlainText());
        if (lines != Memo().Lines()->ToVector())
            WriteToModel(TChange::Items, [&] { Memo().Lines()->SetStrings(lines); });
    });
    return edit;
}

void TQtWSMemo::UpdateItems()
{
    auto* edit = static_cast<QPlainTextEdit*>(Widget());
    // Only a real change replaces the text, so the cursor stays where the
    // user types.
    if (LinesOf(edit->toPlainText()) == Memo().Lines()->ToVector())
        return;
    QString text = ToQString(Memo().Lines()->Text());
    // The newline after the last line would show as one more, empty line: "a\nb\n" is set as
    // "a\nb".
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Without it setPlainText would raise textChanged, and the text would go back to the model it
    // came from.
    QSignalBlocker blocker(edit);
    edit->setPlainText(text);
}

void TQtWSMemo::UpdateState()
{
    auto* edit = static_cast<QPlainTextEdit*>(Widget());
    edit->setReadOnly(Memo().ReadOnly());
    edit->setFrameShape(Memo().BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    edit->setLineWrapMode(Memo().WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // The two settings are opposites: a memo that wants tabs keeps the Tab key, another lets it
    // move the focus.
    edit->setTabChangesFocus(!Memo().WantTabs());
    const TScrollStyle bars = Memo().ScrollBars();
    // Each value is tested for both directions: ssBoth turns both bars on for good, while
    // ssAutoVertical gives a vertical bar when needed and no horizontal one.
    edit->setHorizontalScrollBarPolicy(Policy(bars == ssHorizontal || bars == ssBoth,
                                              bars == ssAutoHorizontal || bars == ssAutoBoth));
    edit->setVerticalScrollBarPolicy(Policy(bars == ssVertical || bars == ssBoth,
                                            bars == ssAutoVertical || bars == ssAutoBoth));
    edit->setPlaceholderText(ToQString(Memo().TextHint()));
}

void TQtWSMemo::UpdateColor() { SetBaseColor(Widget(), Control().Color()); }

// ---------------------------------------------------------------------------
// List boxes

QWidget* TQtWSListBox::CreateWidget(QWidget* AParent)
{
    auto* list = new QListWidget(AParent);
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int ARow) {
        // A row that the model already holds is no news and is not written again.
        if (ARow != ListBox().ItemIndex())
            WriteToModel(TChange::State, [&] { ListBox().Choose(ARow); });
    });
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, list] {
        // With single selection the handler above has already passed on the chosen row.
        if (!ListBox().MultiSelect())
            return;
        WriteToModel(TChange::State, [&] {
            // The signal does not say which rows changed, so all are copied. Both counts bound the
            // loop, since the widget and the model may differ in length for a while.
            for (int i = 0; i < list->count() && i < ListBox().Count(); ++i)
                ListBox().SetSelected(i, list->item(i)->isSelected());
        });
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [this] { Guarded([this] { ListBox().DblClick(); }); });
    return list;
}

void TQtWSListBox::UpdateItems()
{
    auto* list = static_cast<QListWidget*>(Widget());
    QSignalBlocker blocker(list);
    const int count = ListBox().Count();
    // takeItem hands the item over to the caller, hence the delete. A list of 5 for a model of 3
    // loses rows 4 and 3, from the end, so the rows before them keep their numbers.
    while (list->count() > count)
        delete list->takeItem(list->count() - 1);
    for (int i = 0; i < count; ++i) {
        const QString text = ToQString(ListBox().Items()->Get(i));
        if (i < list->count())
            list->item(i)->setText(text);
        else
            list->addItem(text);
    }
    // Removing rows may have moved Qt's current row or selection with the signals blocked; the
    // model's are set again.
    UpdateState();
}

void TQtWSListBox::UpdateState()
{
    auto* list = static_cast<QListWidget*>(Widget());
    QSignalBlocker blocker(list);
    const TCustomListBox& box = ListBox();
    // ExtendedSelect matters only together with MultiSelect.
    list->setSelectionMode(!box.MultiSelect()     ? QAbstractItemView::SingleSelection
                           : box.ExtendedSelect() ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::MultiSelection);
    list->setFrameShape(box.BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // Columns: the entries flow down, then into the next column.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(box.Columns() > 0);
    // NoUpdate moves the current row without selecting it. The loop below then sets each row
    // either way, so an old selection does not linger.
    list->setCurrentRow(box.ItemIndex(), QItemSelectionModel::NoUpdate);
    for (int i = 0; i < list->count() && i < box.Count(); ++i)
        list->item(i)->setSelected(box.Selected(i));
}

void TQtWSListBox::UpdateColor() { SetBaseColor(Widget(), Control().Color()); }

// ---------------------------------------------------------------------------
// Combo boxes

QWidget* TQtWSComboBox::CreateWidget(QWidget* AParent)
{
    auto* combo = new QComboBox(AParent);
    // By default Qt adds a typed text to the entries on Enter, which the model would not know of.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // activated comes only from the user's choice, even of the entry already shown; setting the
    // index from the model does not raise it.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int AIndex) {
        WriteToModel(TChange::State, [&] { ComboBox().Choose(AIndex); });
    });
    return combo;
}

void TQtWSComboBox::UpdateCaption()
{
    auto* combo = static_cast<QComboBox*>(Widget());
    if (!combo->isEditable())
        return;  // the chosen entry shows
    const QString text = ToQString(ComboBox().Text());
    // Equal texts are left alone, so the cursor stays where the user types.
    if (combo->currentText() != text) {
        QSignalBlocker blocker(combo);
        combo->setEditText(text);
    }
}

void TQtWSComboBox::UpdateItems()
{
    auto* combo = static_cast<QComboBox*>(Widget());
    {
        QSignalBlocker blocker(combo);
        const int count = ComboBox().Items()->Count();
        // Surplus entries go from the end and the others are changed in place, rather than
        // clearing the list. If the current entry is among those removed, UpdateState sets the
        // model's index again.
        while (combo->count() > count)
            combo->removeItem(combo->count() - 1);
        for (int i = 0; i < count; ++i) {
            const QString text = ToQString(ComboBox().Items()->Get(i));
            if (i < combo->count())
                combo->setItemText(i, text);
            else
                combo->addItem(text);
        }
    }
    UpdateState();
}

void TQtWSComboBox::UpdateState()
{
    auto* combo = static_cast<QComboBox*>(Widget());
    {
        QSignalBlocker blocker(combo);
        const bool editable = ComboBox().Editable();
        // Acts only on a change. Qt makes a new line edit each time the combo becomes editable and
        // deletes it when that ends, so each line gets one connection; connecting at every update
        // would write each keystroke several times.
        if (combo->isEditable() != editable) {
            combo->setEditable(editable);
            if (editable) {
                // The line's typing reaches the model as the user's.
                QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this](const QString& AText) {
                    WriteToModel(TChange::Caption, [&] { ComboBox().TextEdited(FromQString(AText)); });
                });
            }
        }
        // AutoComplete completes the line with the first entry it begins.
        if (editable && ComboBox().AutoComplete() != (combo->completer() != nullptr)) {
            // An editable combo starts with a completer of Qt's own, which AutoComplete simply
            // keeps. One is made here only when AutoComplete comes on after the completer was
            // removed, and nullptr removes it.
            auto* completer = ComboBox().AutoComplete() ? new QCompleter(combo->model(), combo) : nullptr;
            if (completer)
                completer->setCompletionMode(QCompleter::InlineCompletion);
            combo->setCompleter(completer);
        }
        combo->setMaxVisibleItems(ComboBox().DropDownCount());
        // There is a line edit only while the combo is editable. As in an edit, 0 means no limit.
        if (QLineEdit* line = combo->lineEdit())
            line->setMaxLength(ComboBox().MaxLength() > 0 ? ComboBox().MaxLength() : 32767);
        combo->setCurrentIndex(ComboBox().ItemIndex());
    }
    // Setting the index also replaces an editable combo's text with the entry's, or empties it for
    // -1. The model's text therefore goes in last: with index -1 and the text "abc", "abc" shows.
    UpdateCaption();
}

void TQtWSComboBox::UpdateColor() { SetBaseColor(Widget(), Control().Color()); }

}  // namespace vcl::qt
