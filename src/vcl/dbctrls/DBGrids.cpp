/*
 * Connects a grid to a data set. A data link receives the data set's notifications and passes them
 * to the grid's peer as Layout or Data changes, while the grid's own setters report through
 * PeerChanged. Columns are not stored: ColumnCount and ColumnField walk the data set's fields on
 * each call, so an index holds only until a field's visibility or the field list changes.
 */
#include "vcl/dbctrls/DBGrids.h"

#include "vcl/controls/Dialogs.h"
#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TCustomDBGrid

// Tells the grid's peer what changed in the data set: its fields and
// their titles (Layout) or its records (Data).
class TCustomDBGrid::TGridDataLink : public TDataLink {
public:
    // Holds a plain reference, so the link must not outlive its grid.
    explicit TGridDataLink(TCustomDBGrid& AGrid) : FGrid(AGrid) {}

protected:
    // Layout rather than Data, because the columns come from the data set's fields, which can
    // differ once it opens or closes.
    void ActiveChanged() override { Tell(TChange::Layout); }
    void LayoutChanged() override { Tell(TChange::Layout); }
    void DataSetChanged() override { Tell(TChange::Data); }
    void DataSetScrolled(int) override { Tell(TChange::Data); }
    void RecordChanged(TField*) override { Tell(TChange::Data); }
    void EditingChanged() override { Tell(TChange::Data); }

private:
    void Tell(TChange AChange)
    {
        // Without a peer the notification is dropped, not queued.
        if (TWSPeer* peer = FGrid.Peer())
            peer->Changed(AChange);
    }

    TCustomDBGrid& FGrid;
};

VCL_BEGIN_CLASS(TCustomDBGrid)
VCL_END_CLASS()
VCL_REGISTER(TCustomDBGrid);

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner), FDataLink(std::make_unique<TGridDataLink>(*this)), FTitleFont(std::make_unique<TFont>())
{
    // SetTitleFont only assigns to this font and notifies nobody itself, so the peer learns of
    // font changes through this hook.
    FTitleFont->OnChange = [this] { PeerChanged(TChange::Font); };
}

// Members die in reverse order of declaration, which would destroy FTitleFont before the link.
// Resetting here removes the link while the whole grid still exists; afterwards DataSource() and
// DataSet() must not be called, as they dereference FDataLink.
TCustomDBGrid::~TCustomDBGrid() { FDataLink.reset(); }

void TCustomDBGrid::SetDataSource(TDataSource* ASource)
{
    if (ASource == DataSource())
        return;
    FDataLink->SetDataSource(ASource);
    PeerChanged(TChange::Layout);
}

void TCustomDBGrid::SetOptions(TDBGridOptions AValue)
{
    if (ChangeValue(FOptions, AValue))
        PeerChanged(TChange::Layout);
}

void TCustomDBGrid::SetReadOnly(bool AValue)
{
    if (ChangeValue(FReadOnly, AValue))
        PeerChanged(TChange::State);
}

int TCustomDBGrid::ColumnCount() const
{
    TDataSet* dataSet = DataSet();
    if (!dataSet)
        return 0;
    int count = 0;
    for (int i = 0, n = dataSet->FieldCount(); i < n; ++i)
        if (dataSet->Fields(i)->Visible())
            ++count;
    return count;
}

TField* TCustomDBGrid::ColumnField(int AIndex) const
{
    if (TDataSet* dataSet = DataSet()) {
        int column = 0;
        for (int i = 0, n = dataSet->FieldCount(); i < n; ++i) {
            TField* field = dataSet->Fields(i);
            // The && keeps column from advancing on hidden fields. With fields visible, hidden,
            // visible and AIndex 1, the first compares 0, the second is skipped and the third
            // compares 1 and is returned.
            if (field->Visible() && column++ == AIndex)
                return field;
        }
    }
    // Reached without a data set, for a negative index and for one at or above ColumnCount().
    throw EListError("Column index out of bounds (" + std::to_string(AIndex) + ")");
}

bool TCustomDBGrid::CanEditCells() const
{
    TDataSet* dataSet = DataSet();
    return FOptions.Contains(dgEditing) && !FReadOnly && !FDataLink->ReadOnly() && FDataLink->Active() && dataSet &&
           dataSet->CanModify();
}

bool TCustomDBGrid::DeleteRecord()
{
    TDataSet* dataSet = DataSet();
    // Tested before the question, so the user is not asked to confirm a deletion that cannot
    // happen.
    if (!FDataLink->Active() || !dataSet || dataSet->IsEmpty() || !dataSet->CanModify())
        return false;
    if (FOptions.Contains(dgConfirmDelete) &&
        MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) != mrOk)
        return false;
    dataSet->Delete();
    return true;
}

// The default declared for Options and the initial FOptions share one constant. The false given
// for ReadOnly is written separately and must be kept equal to FReadOnly's initial value.
VCL_BEGIN_CLASS(TDBGrid)
    VCL_PUBLISH(Align)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)
    VCL_PUBLISH_D(Color, clWindow)
    VCL_PROP_COMP(DataSource, TDataSource)
    VCL_PUBLISH(Enabled)
    VCL_PROP_IDENT(FixedColor, ColorInfo, clBtnFace)
    VCL_PUBLISH(Font)
    VCL_PROP_SET_D(Options, DBGridOptionInfo, DefaultDBGridOptions.Bits())
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_BOOL(ReadOnly, false)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PROP_OBJ(TitleFont)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Anchors)
    VCL_PUBLISH(BiDiMode)
    VCL_PUBLISH(BorderSpacing)
    VCL_PUBLISH(Constraints)
    VCL_PUBLISH(DragCursor)
    VCL_PUBLISH(DragKind)
    VCL_PUBLISH(DragMode)
    VCL_PUBLISH(ImeMode)
    VCL_PUBLISH(ImeName)
    VCL_PUBLISH(Margins)
    VCL_PUBLISH(AlignWithMargins)
    VCL_PUBLISH(ParentBiDiMode)
    VCL_PUBLISH_D(ParentColor, false)
    VCL_PUBLISH(ParentShowHint)
    VCL_PUBLISH(StyleElements)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TDBGrid);

void RegisterDBGrids()
{
    RegisterClasses({&TCustomDBGrid::StaticClass(), &TDBGrid::StaticClass()});
}

}  // namespace vcl
