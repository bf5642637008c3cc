// Internal to the Qt widget set; not interface.
//
// The data grid: TQtWSDBGrid shows a TCustomDBGrid as a QTableView over
// TGridModel, a table model of the grid's data set. Columns are the grid's
// columns (titled with the fields' DisplayLabel), rows the data set's
// records; the vertical header is the indicator column. Rows are read on
// demand by moving the data set's cursor with its controls disabled and
// putting it back, so a large table costs no more than the rows shown.
// A cell edited in place is written through Edit, SetAsString and Post;
// the editor takes at most the field's Size characters. Ctrl+Del deletes
// the current record through the grid (which asks first); Insert, and Down
// on the last row, start a new record; Esc cancels the record's edit.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>
#include <QVector>

#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/qt/QtWSControls_p.h"
#include "vcl/qt/QtWSStdCtrls_p.h"

namespace vcl::qt {

class TQtWSDBGrid;

class TGridModel : public QAbstractTableModel {
public:
    TGridModel(TQtWSDBGrid& APeer, QObject* AParent) : QAbstractTableModel(AParent), FPeer(APeer) {}

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;

    // Reads columns and the record count again and forgets every row.
    void Reload();
    // Forgets the rows read; the count is read again (true when it changed).
    bool Refresh();
    // The row of the current record, -1 for none.
    int CurrentRow() const;

private:
    TCustomDBGrid& Grid() const;
    // The text of column AColumn in row ARow, reading rows around it when
    // they are not known yet.
    QString Cell(int ARow, int AColumn) const;
    void FetchAround(int ARow) const;

    TQtWSDBGrid& FPeer;
    int FRows = 0;
    int FColumns = 0;
    mutable QHash<int, QVector<QString>> FCache;
};

class TGridView : public QTableView {
public:
    TGridView(TQtWSDBGrid& APeer, QWidget* AParent) : QTableView(AParent), FPeer(APeer) {}
    bool Syncing = false;  // the peer moves the current cell itself

protected:
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    TQtWSDBGrid& FPeer;
};

class TQtWSDBGrid : public TQtControlPeer {
public:
    explicit TQtWSDBGrid(TCustomDBGrid& AGrid) : TQtControlPeer(AGrid) {}

    TCustomDBGrid& Grid() const { return static_cast<TCustomDBGrid&>(Control()); }

    // From the view and the model.
    void UserMovedTo(int ARow);
    void UserDelete();
    void UserCancel();
    // Insert starts a new record before the current one; Down on the last
    // row appends one (AAppend).
    void UserInsert(bool AAppend);
    // Focus left the grid: with dgCancelOnExit a new record nothing was
    // typed into goes.
    void UserLeft();
    bool WriteCell(int ARow, int AColumn, const QString& AText);

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateFont() override;
    void UpdateColor() override;
    void UpdateLayout() override;
    void UpdateData() override;
    void UpdateState() override;

private:
    TGridView* View() const { return static_cast<TGridView*>(Widget()); }
    TGridModel* Model() const;
    void ApplyOptions();
    void SizeColumns();
    void SyncCurrent();

    bool FInWrite = false;
    bool FResetPending = false;
};

// The navigator's buttons show what they do.
class TQtWSNavButton : public TQtWSSpeedButton {
public:
    explicit TQtWSNavButton(TNavButton& AButton) : TQtWSSpeedButton(AButton) {}

protected:
    void UpdateCaption() override;
};

}  // namespace vcl::qt
