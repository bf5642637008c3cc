// Peers of the standard controls: labels, buttons, check boxes, radio
// buttons, group boxes, edits and speed buttons.
#include "vcl/qt/QtWSStdCtrls_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "vcl/qt/QtGraphics_p.h"

namespace vcl::qt {

QString StripAccelerators(const QString& ACaption)
{
    QString out;
    out.reserve(ACaption.size());
    for (qsizetype i = 0; i < ACaption.size(); ++i) {
        if (ACaption[i] == u'&') {
            if (i + 1 < ACaption.size() && ACaption[i + 1] == u'&')
                out += u'&';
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
    return Qt::AlignLeft;
}

// The whole control takes clicks, not only its box and its text.
template <class B>
class TWholeButton : public B {
public:
    using B::B;

protected:
    bool hitButton(const QPoint& APos) const override { return this->rect().contains(APos); }
};

// The caption on the left of the box for taLeftJustify.
void SetCaptionSide(QWidget* AWidget, TLeftRight ASide)
{
    AWidget->setLayoutDirection(ASide == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

}  // namespace

// ---------------------------------------------------------------------------
// Labels

QWidget* TQtWSLabel::CreateWidget(QWidget* AParent)
{
    auto* label = new QLabel(AParent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void TQtWSLabel::UpdateCaption()
{
    QString caption = ToQString(Label().Caption());
    static_cast<QLabel*>(Widget())->setText(Label().ShowAccelChar() ? StripAccelerators(caption) : caption);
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
    button->setAutoDefault(false);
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
    if (auto* bitBtn = dynamic_cast<TBitBtn*>(&Button())) {
        static constexpr QStyle::StandardPixmap icons[] = {
            QStyle::SP_CustomBase,          // bkCustom: none
            QStyle::SP_DialogOkButton,      QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton,
            QStyle::SP_DialogYesButton,     QStyle::SP_DialogNoButton,     QStyle::SP_DialogCloseButton,
            QStyle::SP_DialogAbortButton,   QStyle::SP_DialogRetryButton,  QStyle::SP_DialogIgnoreButton,
            QStyle::SP_DialogYesToAllButton,
        };
        static_assert(std::size(icons) == bkAll + 1, "one icon per TBitBtnKind");
        TBitBtnKind kind = bitBtn->Kind();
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
    QSignalBlocker blocker(box);
    box->setTristate(CheckBox().AllowGrayed() || CheckBox().State() == cbGrayed);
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
    edit->setMaxLength(Edit().MaxLength() > 0 ? Edit().MaxLength() : 32767);
}

void TQtWSEdit::UpdateColor()
{
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Base, ToQColor(Control().Color()));
    Widget()->setPalette(palette);
}

// ---------------------------------------------------------------------------
// Speed buttons

QWidget* TQtWSSpeedButton::CreateWidget(QWidget* AParent)
{
    auto* button = new QToolButton(AParent);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, button,
                     [this] { WriteToModel(TChange::State, [this] { Button().Click(); }); });
    return button;
}

void TQtWSSpeedButton::UpdateCaption() { static_cast<QToolButton*>(Widget())->setText(ToQString(Button().Caption())); }

void TQtWSSpeedButton::UpdateState()
{
    auto* button = static_cast<QToolButton*>(Widget());
    QSignalBlocker blocker(button);
    button->setCheckable(Button().GroupIndex() != 0);
    button->setChecked(Button().Down());
}

}  // namespace vcl::qt
