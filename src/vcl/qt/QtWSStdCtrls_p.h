// Internal to the Qt widget set; not interface.
//
// Peers of the standard controls (StdCtrls, Buttons):
//   TQtWSLabel        TCustomLabel      QLabel
//   TQtWSButton       TButton, TBitBtn  QPushButton (kinds with standard icons)
//   TQtWSCheckBox     TCustomCheckBox   QCheckBox (also TDBCheckBox)
//   TQtWSRadioButton  TRadioButton      QRadioButton, one group per parent
//   TQtWSGroupBox     TCustomGroupBox   QGroupBox (also radio groups)
//   TQtWSEdit         TCustomEdit       QLineEdit
//   TQtWSSpeedButton  TSpeedButton      QToolButton
//   TQtWSMemo         TCustomMemo       QPlainTextEdit
//   TQtWSListBox      TCustomListBox    QListWidget
//   TQtWSComboBox     TCustomComboBox   QComboBox, editable but for the lists
#pragma once

#include "vcl/controls/Buttons.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/qt/QtWSControls_p.h"

class QAbstractButton;

namespace vcl::qt {

// A caption with the classic accelerator marks removed ("&Help" -> "Help",
// "&&" -> "&").
QString StripAccelerators(const QString& ACaption);

class TQtWSLabel : public TQtControlPeer {
public:
    explicit TQtWSLabel(TCustomLabel& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;
    void UpdateColor() override;
    void UpdateBounds() override;

private:
    TCustomLabel& Label() const { return static_cast<TCustomLabel&>(Control()); }
};

class TQtWSButton : public TQtControlPeer {
public:
    explicit TQtWSButton(TButton& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;

private:
    TButton& Button() const { return static_cast<TButton&>(Control()); }
};

class TQtWSCheckBox : public TQtControlPeer {
public:
    explicit TQtWSCheckBox(TCustomCheckBox& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;

private:
    TCustomCheckBox& CheckBox() const { return static_cast<TCustomCheckBox&>(Control()); }
};

class TQtWSRadioButton : public TQtControlPeer {
public:
    explicit TQtWSRadioButton(TRadioButton& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;

private:
    TRadioButton& Radio() const { return static_cast<TRadioButton&>(Control()); }
};

class TQtWSGroupBox : public TQtControlPeer {
public:
    explicit TQtWSGroupBox(TCustomGroupBox& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateColor() override;
};

class TQtWSEdit : public TQtControlPeer {
public:
    explicit TQtWSEdit(TCustomEdit& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TCustomEdit& Edit() const { return static_cast<TCustomEdit&>(Control()); }
};

class TQtWSSpeedButton : public TQtControlPeer {
public:
    explicit TQtWSSpeedButton(TSpeedButton& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;

private:
    TSpeedButton& Button() const { return static_cast<TSpeedButton&>(Control()); }
};

class TQtWSMemo : public TQtControlPeer {
public:
    explicit TQtWSMemo(TCustomMemo& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateItems() override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TCustomMemo& Memo() const { return static_cast<TCustomMemo&>(Control()); }
};

class TQtWSListBox : public TQtControlPeer {
public:
    explicit TQtWSListBox(TCustomListBox& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateItems() override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TCustomListBox& ListBox() const { return static_cast<TCustomListBox&>(Control()); }
};

class TQtWSComboBox : public TQtControlPeer {
public:
    explicit TQtWSComboBox(TCustomComboBox& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateItems() override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TCustomComboBox& ComboBox() const { return static_cast<TCustomComboBox&>(Control()); }
};

}  // namespace vcl::qt
