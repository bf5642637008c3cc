// DBGrids: the data grid over a data source (on Grids' TCustomGrid).
//
//   TCustomDBGrid  a grid whose columns are the visible fields of its data
//                  source's data set and whose rows are its records
//   TDBGrid        the published data grid
#pragma once

#include <cstdint>
#include <memory>

#include "vcl/controls/Grids.h"
#include "vcl/db/Db.h"

namespace vcl {

// The options of both classic designers: the first ones the model uses
// (editing, titles, indicator, resizing, lines, tabs, row selection,
// confirmed deletes); the others are kept for the widget set.
enum TDBGridOption : std::uint8_t {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect,
    dgTitleClick,
    dgTitleHotTrack,
    dgColumnMove,
    dgHeaderHotTracking,
    dgHeaderPushedLook,
    dgPersistentMultiSelect,
    dgAutoSizeColumns,
    dgAnyButtonCanSelect,
    dgDisableDelete,
    dgDisableInsert,
    dgCellHints,
    dgTruncCellHints,
    dgCellEllipsis,
    dgRowHighlight,
    dgThumbTracking,
    dgDblClickAutoSize,
    dgDisplayMemoText,
};
using TDBGridOptions = TSet<TDBGridOption, std::uint32_t>;
VCL_ENUM_INFO(DBGridOptionInfo, "TDBGridOption",
              {dgEditing, "dgEditing"}, {dgAlwaysShowEditor, "dgAlwaysShowEditor"}, {dgTitles, "dgTitles"},
              {dgIndicator, "dgIndicator"}, {dgColumnResize, "dgColumnResize"}, {dgColLines, "dgColLines"},
              {dgRowLines, "dgRowLines"}, {dgTabs, "dgTabs"}, {dgRowSelect, "dgRowSelect"},
              {dgAlwaysShowSelection, "dgAlwaysShowSelection"}, {dgConfirmDelete, "dgConfirmDelete"},
              {dgCancelOnExit, "dgCancelOnExit"}, {dgMultiSelect, "dgMultiSelect"}, {dgTitleClick, "dgTitleClick"},
              {dgTitleHotTrack, "dgTitleHotTrack"}, {dgColumnMove, "dgColumnMove"},
              {dgHeaderHotTracking, "dgHeaderHotTracking"}, {dgHeaderPushedLook, "dgHeaderPushedLook"},
              {dgPersistentMultiSelect, "dgPersistentMultiSelect"}, {dgAutoSizeColumns, "dgAutoSizeColumns"},
              {dgAnyButtonCanSelect, "dgAnyButtonCanSelect"}, {dgDisableDelete, "dgDisableDelete"},
              {dgDisableInsert, "dgDisableInsert"}, {dgCellHints, "dgCellHints"},
              {dgTruncCellHints, "dgTruncCellHints"}, {dgCellEllipsis, "dgCellEllipsis"},
              {dgRowHighlight, "dgRowHighlight"}, {dgThumbTracking, "dgThumbTracking"},
              {dgDblClickAutoSize, "dgDblClickAutoSize"}, {dgDisplayMemoText, "dgDisplayMemoText"});
// The options a new grid has (the declared default).
inline constexpr TDBGridOptions DefaultDBGridOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                                                     dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};

class TCustomDBGrid : public TCustomGrid {
    VCL_CLASS(TCustomDBGrid, TCustomGrid)

    explicit TCustomDBGrid(TComponent* AOwner);
    ~TCustomDBGrid() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* ASource);
    TDataLink& DataLink() const { return *FDataLink; }
    TDataSet* DataSet() const { return FDataLink->DataSet(); }
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions AValue);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    // The font of the column titles.
    TFont* TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(const TFont* AFont) { if (AFont) FTitleFont->Assign(*AFont); }

    // The columns: the visible fields of the data source's data set, in
    // field order: its persistent fields (also while it is closed), or else
    // the fields of the open data set. None without a data set.
    int ColumnCount() const;
    TField* ColumnField(int AIndex) const;  // raises EListError

    // Whether the user may edit cells: dgEditing, not ReadOnly, and a data
    // set that can be modified.
    bool CanEditCells() const;
    // Deletes the current record, asking first ("Delete record?", OK and
    // Cancel) with dgConfirmDelete; false when not asked through or there
    // is nothing to delete. Raises what the data set raises.
    bool DeleteRecord();

private:
    class TGridDataLink;
    std::unique_ptr<TDataLink> FDataLink;
    std::unique_ptr<TFont> FTitleFont;
    TDBGridOptions FOptions = DefaultDBGridOptions;
    bool FReadOnly = false;
};

class TDBGrid : public TCustomDBGrid {
    VCL_CLASS(TDBGrid, TCustomDBGrid)
    using TCustomDBGrid::TCustomDBGrid;
};

// Registers the classes of this unit (safe to call twice).
void RegisterDBGrids();

}  // namespace vcl
