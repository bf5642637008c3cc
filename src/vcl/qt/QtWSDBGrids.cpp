// The data grid on a table view, and the navigator's buttons.
#include "vcl/qt/QtWSDBGrids_p.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include "vcl/qt/QtGraphics_p.h"

namespace vcl::qt {

namespace {

// Rows read around the one asked for, and the most kept at a time.
constexpr int FetchBefore = 16;
// Each miss reads a block of 64 records that starts 16 rows above the row asked for, so scrolling
// either way finds its neighbours already read.
constexpr int FetchBlock = 64;
// Counted in rows and tested before a fetch, not after it.
constexpr int CacheLimit = 4096;

// Refuses a text of more than FMax characters (not UTF-16 units).
class TSizeValidator : public QValidator {
public:
    TSizeValidator(int AMax, QObject* AParent) : QValidator(AParent), FMax(AMax) {}
    State validate(QString& AInput, int&) const override
    {
        // Counts code points, so a character outside the basic plane counts once although it takes
        // two UTF-16 units. With FMax 3, two letters and an emoji pass (four units, three
        // characters). Invalid makes the line edit refuse the keystroke.
        return AInput.toUcs4().size() <= FMax ? Acceptable : Invalid;
    }

private:
    int FMax;
};

// Supplies just the cell's line edit. The base class fills it from the model's EditRole and hands
// the result back through TGridModel::setData, which ends in TQtWSDBGrid::WriteCell.
class TGridDelegate : public QStyledItemDelegate {
public:
    TGridDelegate(TQtWSDBGrid& APeer, QObject* AParent) : QStyledItemDelegate(AParent), FPeer(APeer) {}

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
    {
        auto* editor = new QLineEdit(AParent);
        editor->setFrame(false);
        try {
            TField* field = FPeer.Grid().ColumnField(AIndex.column());
            // A string field of size 0 gets no limit. The validator is owned by the editor and
            // goes with it.
            if (field->DataType() == ftString && field->Size() > 0)
                editor->setValidator(new TSizeValidator(field->Size(), editor));
        } catch (const Exception&) {
            // The column went meanwhile; the edit will find out.
        }
        return editor;
    }

private:
    TQtWSDBGrid& FPeer;
};

// The grid's data set, or nullptr unless both it and the grid's data link are active. Callers take
// nullptr as "no records" and must test for it.
TDataSet* OpenDataSet(const TCustomDBGrid& AGrid)
{
    TDataSet* dataSet = AGrid.DataSet();
    return dataSet && dataSet->Active() && AGrid.DataLink().Active() ? dataSet : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table model

TCustomDBGrid& TGridModel::Grid() const { return FPeer.Grid(); }

// Answers from the stored count, not from the data set: a view may see its row count change only
// between beginResetModel and endResetModel. A valid parent is a cell, and cells have no children.
int TGridModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FRows; }

int TGridModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FColumns; }

// The view row of the data set's current record, or -1 without an open data set. RecNo counts from
// 1 and rows from 0. A record being inserted is shown after the existing ones: with 10 records it
// is row 10, the eleventh.
int TGridModel::CurrentRow() const
{
    TDataSet* dataSet = OpenDataSet(Grid());
    if (!dataSet)
        return -1;
    if (dataSet->State() == dsInsert)
        return dataSet->RecordCount();
    return dataSet->RecNo() - 1;
}

// Takes the grid's shape anew within a model reset. The reset drops the view's current cell, so
// callers follow it with SyncCurrent.
void TGridModel::Reload()
{
    beginResetModel();
    FCache.clear();
    FColumns = 0;
    FRows = 0;
    try {
        // Columns are counted first, so that when counting the records fails the column titles
        // still show.
        FColumns = Grid().ColumnCount();
        if (TDataSet* dataSet = OpenDataSet(Grid()))
            FRows = dataSet->RecordCount() + (dataSet->State() == dsInsert ? 1 : 0);
    } catch (const Exception&) {
        // An engine that cannot count shows no rows.
    }
    endResetModel();
}

// Drops the cached texts and compares the shape. When it is unchanged the views are told to
// repaint, and selection and scroll position survive. True means the shape differs; nothing has
// been announced then, and the caller must run Reload.
bool TGridModel::Refresh()
{
    FCache.clear();
    int rows = 0;
    int columns = 0;
    try {
        columns = Grid().ColumnCount();
        if (TDataSet* dataSet = OpenDataSet(Grid()))
            rows = dataSet->RecordCount() + (dataSet->State() == dsInsert ? 1 : 0);
    } catch (const Exception&) {
    }
    if (rows != FRows || columns != FColumns)
        return true;
    if (FRows > 0 && FColumns > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, FColumns - 1));
    // The indicator in the row header follows the current record and its state, so it is repainted
    // too.
    if (FRows > 0)
        emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
    return false;
}

// Reads a block of records into the cache without moving the data set's current record through
// SetRecNo. Rows it could not read stay out of the cache, so the next request for them tries
// again.
void TGridModel::FetchAround(int ARow) const
{
    TDataSet* dataSet = OpenDataSet(Grid());
    if (!dataSet)
        return;
    // The whole cache goes rather than its oldest rows; what is on screen is read again when it is
    // painted.
    if (FCache.size() > CacheLimit)
        FCache.clear();
    try {
        // The fields' places among the data set's fields, column by column.
        QVector<int> fieldOfColumn;
        for (int column = 0; column < FColumns; ++column)
            fieldOfColumn << Grid().ColumnField(column)->Index();
        // Row 100 gives start 84, so records 85 to 148 are asked for and kept as rows 84 to 147.
        // Row 5 gives start 0.
        const int start = std::max(0, ARow - FetchBefore);
        std::vector<std::vector<std::string>> records;
        dataSet->ReadRecordTexts(start + 1, FetchBlock, records);
        for (std::size_t i = 0; i < records.size(); ++i) {
            QVector<QString> cells;
            cells.reserve(FColumns);
            // The record's texts come in the data set's field order, which the grid's columns need
            // not follow. A field without a text in the record gives an empty cell.
            for (int field : fieldOfColumn)
                cells << (field >= 0 && static_cast<std::size_t>(field) < records[i].size()
                              ? ToQString(records[i][static_cast<std::size_t>(field)])
                              : QString());
            FCache.insert(start + static_cast<int>(i), cells);
        }
    } catch (const Exception&) {
        // Rows that cannot be read stay empty.
    }
}

QString TGridModel::Cell(int ARow, int AColumn) const
{
    TDataSet* dataSet = OpenDataSet(Grid());
    if (!dataSet || AColumn >= FColumns)
        return {};
    try {
        // The current record is read from its fields, not from the cache, so that values being
        // edited but not yet posted are shown.
        if (ARow == CurrentRow())
            return ToQString(Grid().ColumnField(AColumn)->DisplayText());
        auto found = FCache.constFind(ARow);
        if (found == FCache.constEnd()) {
            FetchAround(ARow);
            // The fetch may have changed the hash, which makes the earlier iterator unusable, so
            // the row is looked up again.
            found = FCache.constFind(ARow);
        }
        if (found != FCache.constEnd() && AColumn < found->size())
            return found->at(AColumn);
    } catch (const Exception&) {
    }
    return {};
}

QVariant TGridModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
        return {};
    return Cell(AIndex.row(), AIndex.column());
}

QVariant TGridModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // Column headers carry the fields' labels; what follows this branch serves the row headers.
    if (AOrientation == Qt::Horizontal) {
        if (ARole == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        if (ARole != Qt::DisplayRole || ASection >= FColumns)
            return {};
        try {
            return ToQString(Grid().ColumnField(ASection)->DisplayLabel());
        } catch (const Exception&) {
            return {};
        }
    }
    // The indicator: the current record, being edited or inserted.
    if (ARole != Qt::DisplayRole || ASection != CurrentRow())
        return {};
    TDataSet* dataSet = OpenDataSet(Grid());
    if (!dataSet)
        return {};
    switch (dataSet->State()) {
    case dsEdit: return QStringLiteral("I");
    case dsInsert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& AIndex) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(AIndex);
    if (!AIndex.isValid())
        return flags;
    try {
        // Editable cells need both the grid's consent and a field that is not read-only. A column
        // whose field cannot be had stays not editable.
        if (Grid().CanEditCells() && !Grid().ColumnField(AIndex.column())->ReadOnly())
            flags |= Qt::ItemIsEditable;
    } catch (const Exception&) {
    }
    return flags;
}

bool TGridModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (!AIndex.isValid() || ARole != Qt::EditRole)
        return false;
    // Emits no dataChanged itself: WriteCell ends in UpdateData, whose Refresh or Reload tells the
    // view.
    return FPeer.WriteCell(AIndex.row(), AIndex.column(), AValue.toString());
}

// ---------------------------------------------------------------------------
// The view

void TGridView::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    QTableView::currentChanged(ACurrent, APrevious);
    // Moving within a row leaves the data set alone. Syncing is set while SyncCurrent moves the
    // cell to match the data set, which must not come back as a user's move.
    if (!Syncing && ACurrent.isValid() && (!APrevious.isValid() || ACurrent.row() != APrevious.row()))
        FPeer.UserMovedTo(ACurrent.row());
}

void TGridView::keyPressEvent(QKeyEvent* AEvent)
{
    // Tested before the plain keys below, which exclude Ctrl.
    if (AEvent->key() == Qt::Key_Delete && (AEvent->modifiers() & Qt::ControlModifier)) {
        AEvent->accept();
        FPeer.UserDelete();
        return;
    }
    // The keypad modifier is ignored, so Insert and Down on the numeric keypad work as well.
    const bool plain = (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && state() != EditingState && FPeer.Grid().CanEditCells()) {
        TDataSet* dataSet = OpenDataSet(FPeer.Grid());
        const bool browsing = dataSet && dataSet->State() == dsBrowse;
        if (AEvent->key() == Qt::Key_Insert && browsing) {
            AEvent->accept();
            FPeer.UserInsert(false);
            return;
        }
        // Down on the last row appends. It also does so in an empty grid: the invalid current
        // index has row -1, which equals 0 - 1.
        if (AEvent->key() == Qt::Key_Down && browsing && currentIndex().row() == model()->rowCount() - 1) {
            AEvent->accept();
            FPeer.UserInsert(true);
            return;
        }
    }
    // While a cell editor is open, Escape is left to the base class and the editor. Here it
    // cancels the whole record, and outside edit or insert it falls through.
    if (AEvent->key() == Qt::Key_Escape && state() != EditingState) {
        TDataSet* dataSet = OpenDataSet(FPeer.Grid());
        if (dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) {
            AEvent->accept();
            FPeer.UserCancel();
            return;
        }
    }
    QTableView::keyPressEvent(AEvent);
}

void TGridView::focusOutEvent(QFocusEvent* AEvent)
{
    QTableView::focusOutEvent(AEvent);
    // The cell editor lies inside the grid: focus has not left it.
    QWidget* focus = QApplication::focusWidget();
    // No focus widget at all also counts as having left.
    if (!focus || !isAncestorOf(focus))
        FPeer.UserLeft();
}

// ---------------------------------------------------------------------------
// The peer

QWidget* TQtWSDBGrid::CreateWidget(QWidget* AParent)
{
    auto* view = new TGridView(*this, AParent);
    // The view owns neither a model nor a delegate it is given, so both get it as their parent and
    // are deleted with it.
    view->setModel(new TGridModel(*this, view));
    view->setItemDelegate(new TGridDelegate(*this, view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->setHighlightSections(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    return view;
}

TGridModel* TQtWSDBGrid::Model() const { return static_cast<TGridModel*>(View()->model()); }

// Row height and column widths are measured in the fonts, so both are worked out again here. A
// cell font 15 pixels high gives rows of 21.
void TQtWSDBGrid::UpdateFont()
{
    TQtControlPeer::UpdateFont();
    TGridView* view = View();
    view->horizontalHeader()->setFont(ToQFont(*Grid().TitleFont()));
    const int rowHeight = view->fontMetrics().height() + 6;
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->verticalHeader()->setMinimumSectionSize(rowHeight);
    SizeColumns();
}

void TQtWSDBGrid::UpdateColor()
{
    QPalette palette = View()->palette();
    palette.setColor(QPalette::Base, ToQColor(Grid().Color()));
    View()->setPalette(palette);
}

// Brings the view in line with the grid's options. Also run on each data change, as whether cells
// can be edited may change with the data set's state.
void TQtWSDBGrid::ApplyOptions()
{
    TGridView* view = View();
    const TDBGridOptions options = Grid().Options();
    view->horizontalHeader()->setVisible(options.Contains(dgTitles));
    view->verticalHeader()->setVisible(options.Contains(dgIndicator));
    // The table view has one switch for both directions, so either option turns on all the lines.
    view->setShowGrid(options.Contains(dgColLines) || options.Contains(dgRowLines));
    view->horizontalHeader()->setSectionResizeMode(options.Contains(dgColumnResize) ? QHeaderView::Interactive
                                                                                    : QHeaderView::Fixed);
    view->setSelectionBehavior(options.Contains(dgRowSelect) ? QAbstractItemView::SelectRows
                                                             : QAbstractItemView::SelectItems);
    view->setTabKeyNavigation(options.Contains(dgTabs));
    view->setEditTriggers(Grid().CanEditCells() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                      QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
    view->setFrameShape(Grid().BorderStyle() == bsSingle ? QFrame::Box : QFrame::NoFrame);
}

// Sets each column to the wider of its field's display width and its title, replacing widths the
// user has dragged.
void TQtWSDBGrid::SizeColumns()
{
    TGridView* view = View();
    TGridModel* model = Model();
    if (!model)
        return;
    const QFontMetrics cells = view->fontMetrics();
    const QFontMetrics titles(view->horizontalHeader()->font());
    for (int column = 0; column < model->columnCount(); ++column) {
        try {
            TField* field = Grid().ColumnField(column);
            // With a display width of 10, a zero 7 pixels wide and a title of 70 pixels, this is
            // max(78, 86) = 86.
            const int width = std::max(field->DisplayWidth() * cells.horizontalAdvance(QLatin1Char('0')) + 8,
                                       titles.horizontalAdvance(ToQString(field->DisplayLabel())) + 16);
            view->setColumnWidth(column, width);
        } catch (const Exception&) {
        }
    }
}

void TQtWSDBGrid::UpdateLayout()
{
    ApplyOptions();
    // The order matters: SizeColumns runs over the columns Reload has counted, and SyncCurrent
    // restores the current cell the reset has dropped.
    Model()->Reload();
    SizeColumns();
    SyncCurrent();
}

void TQtWSDBGrid::UpdateState() { ApplyOptions(); }

void TQtWSDBGrid::UpdateData()
{
    // Editing may have started or ended: the editor follows.
    ApplyOptions();
    // Refresh has already repainted when it returns false; true leaves the reset to be done here.
    if (Model()->Refresh()) {
        if (FInWrite) {
            // Not while the view is writing a cell into the model.
            if (!FResetPending) {
                // Several changes during one write share a single reset.
                FResetPending = true;
                std::weak_ptr<int> life = Life();
                // Runs from the event loop, after the view's call to setData has returned. The
                // view as context drops the timer if the view goes first, and life covers the peer
                // that this points to.
                QTimer::singleShot(0, View(), [this, life] {
                    if (life.expired())
                        return;
                    FResetPending = false;
                    Model()->Reload();
                    SyncCurrent();
                });
            }
            return;
        }
        Model()->Reload();
    }
    SyncCurrent();
}

// Moves the view's current cell to the data set's record, keeping the column. Nothing moves when
// there is no such row, or when the view is already on it.
void TQtWSDBGrid::SyncCurrent()
{
    TGridView* view = View();
    TGridModel* model = Model();
    const int row = model->CurrentRow();
    if (row < 0 || row >= model->rowCount() || model->columnCount() == 0)
        return;
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    const int column = current.isValid() ? current.column() : 0;
    // Keeps currentChanged from sending this move back to the data set through UserMovedTo.
    view->Syncing = true;
    view->setCurrentIndex(model->index(row, column));
    view->Syncing = false;
}

void TQtWSDBGrid::UserMovedTo(int ARow)
{
    TDataSet* dataSet = OpenDataSet(Grid());
    if (!dataSet || ARow == Model()->CurrentRow())
        return;
    // WriteToModel ends in UpdateData, so if the data set did not go to the record, SyncCurrent
    // takes the view back to where it is.
    WriteToModel(TChange::Data, [&] { dataSet->SetRecNo(ARow + 1); });
}

void TQtWSDBGrid::UserDelete()
{
    WriteToModel(TChange::Data, [this] { Grid().DeleteRecord(); });
}

void TQtWSDBGrid::UserCancel()
{
    if (TDataSet* dataSet = OpenDataSet(Grid()))
        WriteToModel(TChange::Data, [dataSet] { dataSet->Cancel(); });
}

void TQtWSDBGrid::UserInsert(bool AAppend)
{
    if (TDataSet* dataSet = OpenDataSet(Grid()))
        WriteToModel(TChange::Data, [&] {
            // Either way the new record shows as the grid's last row while it is being inserted,
            // as CurrentRow places it there.
            if (AAppend)
                dataSet->Append();
            else
                dataSet->Insert();
        });
}

void TQtWSDBGrid::UserLeft()
{
    TDataSet* dataSet = OpenDataSet(Grid());
    // Drops a new record the user left without typing anything into it; a modified one is kept.
    if (dataSet && Grid().Options().Contains(dgCancelOnExit) && dataSet->State() == dsInsert && !dataSet->Modified())
        WriteToModel(TChange::Data, [dataSet] { dataSet->Cancel(); });
}

bool TQtWSDBGrid::WriteCell(int ARow, int AColumn, const QString& AText)
{
    TDataSet* dataSet = OpenDataSet(Grid());
    if (!dataSet)
        return false;
    bool written = false;
    std::weak_ptr<int> life = Life();
    // Stays set through the update at the end of WriteToModel, so that a changed row count puts
    // the reset off instead of resetting the model beneath the view's own call.
    FInWrite = true;
    WriteToModel(TChange::Data, [&] {
        TField* field = Grid().ColumnField(AColumn);
        // Moving comes before editing, as Edit works on the current record. A record being
        // inserted is already the current row, so no move is made for it.
        if (ARow != Model()->CurrentRow())
            dataSet->SetRecNo(ARow + 1);
        // Leaves the lambda only; written stays false, and the view learns that the cell was not
        // taken.
        if (!Grid().DataLink().Edit())
            return;
        field->SetAsString(FromQString(AText));
        // Each cell is posted at once. If this or an earlier step throws a framework exception,
        // Guarded reports it and written stays false.
        dataSet->Post();
        written = true;
    });
    // The write may have destroyed the peer, and then its members must not be touched.
    if (!life.expired())
        FInWrite = false;
    return written;
}

// ---------------------------------------------------------------------------
// Navigator buttons

void TQtWSNavButton::UpdateCaption()
{
    // Indexed by the button's Index, so the order must follow the navigator's buttons: Index 4
    // shows the plus sign. The assertion below checks the count, not the order.
    static constexpr const char* symbols[] = {
        "|\u25C0", "\u25C0", "\u25B6", "\u25B6|", "+", "\u2212", "\u25B2", "\u2713", "\u2717", "\u21BB",
    };
    static_assert(std::size(symbols) == NavButtonCount, "one symbol per navigator button");
    auto& button = static_cast<TNavButton&>(Control());
    static_cast<QToolButton*>(Widget())->setText(QString::fromUtf8(symbols[button.Index()]));
}

}  // namespace vcl::qt
