// Db: data sets, fields and the data-source links that data-aware controls
// follow. The engine behind a data set is a subclass (DbTables: TTable).
//
//   TDataSetState     dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey
//   TFieldType        the kinds of value a field holds
//   TField            one column of a data set; TStringField, TIntegerField,
//                     TFloatField, TBooleanField
//   TDataSet          fields, cursor, editing, key buffer, notification
//   TDataLink         what a data-aware control holds to hear of changes
//   TDataSource       joins data links to a data set
//   RegisterDbClasses registers the classes of this unit (safe twice)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vcl/core/Classes.h"

namespace vcl {

class TDataSet;
class TDataSource;
class TDataLink;

enum TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey };

VCL_ENUM_INFO(DataSetStateInfo, "TDataSetState",
              {dsInactive, "dsInactive"}, {dsBrowse, "dsBrowse"}, {dsEdit, "dsEdit"}, {dsInsert, "dsInsert"},
              {dsSetKey, "dsSetKey"});

enum TFieldType : std::uint8_t { ftUnknown, ftString, ftInteger, ftFloat, ftBoolean };

// What a data set tells its data sources (and they their links).
enum class TDataEvent : std::uint8_t {
    deFieldChange,     // a field of the current record was set (Info: the field)
    deRecordChange,    // the current record's values changed as a whole
    deDataSetChange,   // records changed: after Post, Cancel, Delete, a key search, an opening
    deDataSetScroll,   // the cursor moved (Info: the distance)
    deLayoutChange,    // fields came, went, or changed how they show
    deUpdateRecord,    // controls are asked to write their pending edits
    deUpdateState,     // the state changed (opened, closed, editing or not)
};

// A value as a record holds it: null, integer, real or text (UTF-8).
using TFieldData = std::variant<std::monostate, std::int64_t, double, std::string>;

// ---------------------------------------------------------------------------
// Fields

class TField : public TComponent {
    VCL_CLASS(TField, TComponent)

    explicit TField(TComponent* AOwner);
    ~TField() override;

    virtual TFieldType DataType() const { return ftUnknown; }

    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& AName);  // raises EDatabaseError on an open data set
    // The title a grid shows; the field name while none was set.
    const std::string& DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const std::string& ALabel);
    bool IsDisplayLabelStored() const { return !FDisplayLabel.empty() && FDisplayLabel != FFieldName; }
    // Width in characters a grid gives the field; Size for text fields until set.
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int AWidth);
    bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AVisible);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly) { FReadOnly = AReadOnly; }
    // Size in characters (text fields); 0 for the others.
    int Size() const { return FSize; }
    void SetSize(int ASize);  // raises EDatabaseError on an open data set

    TDataSet* DataSet() const { return FDataSet; }
    // Attaches the field to ADataSet (its last field) or detaches it
    // (nullptr). Raises EDatabaseError when either data set is open.
    void SetDataSet(TDataSet* ADataSet);
    // Place among the data set's fields, from 0; -1 when unattached.
    int Index() const;
    void SetIndex(int AIndex);
    // Column number in the table, from 1, while the data set is open; else 0.
    int FieldNo() const { return FFieldNo; }

    // The value of the current record (of the edit buffer while editing,
    // of the search key in dsSetKey). A closed data set reads as null.
    bool IsNull() const;
    virtual std::string AsString() const;
    // Writes the value; raises EDatabaseError unless the data set is in
    // dsEdit, dsInsert or dsSetKey, or when the field is read-only.
    virtual void SetAsString(const std::string& AText);
    virtual std::int64_t AsInteger() const;  // raises EConvertError for a text that is no number
    virtual void SetAsInteger(std::int64_t AValue);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool AValue);
    // The text a control shows.
    virtual std::string DisplayText() const { return AsString(); }
    // The text AData reads as in this field (nullptr: no value), as
    // AsString gives it for the current record.
    virtual std::string TextOf(const TFieldData* AData) const;
    void Clear();  // sets null

    // Stored inside their data set in form descriptions.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* AParent) override;  // raises EReadError for no data set

protected:
    virtual int DefaultDisplayWidth() const { return 10; }
    // The raw value, nullptr when there is none to read.
    const TFieldData* Data() const;
    void SetData(TFieldData AValue);
    // SetData with a text, copied into the buffer's own text where the
    // slot holds one already (a key written search after search keeps
    // its storage).
    void SetDataText(std::string_view AText);

private:
    friend class TDataSet;
    void LayoutChanged();

    std::string FFieldName;
    std::string FDisplayLabel;
    int FDisplayWidth = 0;
    int FSize = 0;
    bool FVisible = true;
    bool FReadOnly = false;
    TDataSet* FDataSet = nullptr;
    int FFieldNo = 0;       // column number while open
    int FBufferIndex = -1;  // slot in the data set's record buffers while open
};

// A text of at most Size characters (default 20).
class TStringField : public TField {
    VCL_CLASS(TStringField, TField)

    explicit TStringField(TComponent* AOwner);
    TFieldType DataType() const override { return ftString; }
    std::string TextOf(const TFieldData* AData) const override;
    // Keeps at most Size characters: a longer text is cut at a character boundary.
    void SetAsString(const std::string& AText) override;

protected:
    int DefaultDisplayWidth() const override { return Size(); }
};

class TIntegerField : public TField {
    VCL_CLASS(TIntegerField, TField)

    explicit TIntegerField(TComponent* AOwner) : TField(AOwner) {}
    TFieldType DataType() const override { return ftInteger; }
    void SetAsString(const std::string& AText) override;  // empty: null; raises EConvertError

protected:
    int DefaultDisplayWidth() const override { return 11; }
};

class TFloatField : public TField {
    VCL_CLASS(TFloatField, TField)

    explicit TFloatField(TComponent* AOwner) : TField(AOwner) {}
    TFieldType DataType() const override { return ftFloat; }
    void SetAsString(const std::string& AText) override;  // empty: null; raises EConvertError
    double AsFloat() const;
    void SetAsFloat(double AValue);
};

// Reads and writes "True" / "False"; stored as 1 / 0.
class TBooleanField : public TField {
    VCL_CLASS(TBooleanField, TField)

    explicit TBooleanField(TComponent* AOwner) : TField(AOwner) {}
    TFieldType DataType() const override { return ftBoolean; }
    std::string TextOf(const TFieldData* AData) const override;
    void SetAsString(const std::string& AText) override;  // True/False/1/0/empty; raises EConvertError

protected:
    int DefaultDisplayWidth() const override { return 5; }
};

// ---------------------------------------------------------------------------
// Data sets

// A column as the engine declares it.
struct TFieldDef {
    std::string Name;
    std::string DeclaredType;  // as the schema spells it, for messages
    TFieldType DataType = ftUnknown;
    int Size = 0;  // characters, text columns only
};

// The slots of a record that a key search reads, as the bits of a mask:
// bit i for slot i. Slots from SlotMaskWidth on have no bit and are always
// read.
inline constexpr std::size_t SlotMaskWidth = 64;
// Whether AMask asks for slot ASlot.
constexpr bool InSlotMask(std::uint64_t AMask, std::size_t ASlot)
{
    return ASlot >= SlotMaskWidth || ((AMask >> ASlot) & 1) != 0;
}
// The mask of every slot of a record of ACount slots.
constexpr std::uint64_t SlotMaskOf(std::size_t ACount)
{
    return ACount >= SlotMaskWidth ? ~std::uint64_t{0} : (std::uint64_t{1} << ACount) - 1;
}

class TDataSet : public TComponent {
    VCL_CLASS(TDataSet, TComponent)

    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    bool Active() const { return FState != dsInactive; }
    // Opens or closes. While a description is read the value is kept and
    // applied in Loaded.
    void SetActive(bool AActive);
    // Opens the data set. Without persistent fields it makes one field per
    // column (owned by the data set, freed on closing); with them it checks
    // each against its column by name, type and size. Raises EDatabaseError.
    void Open();
    // Posts a pending edit (see CheckBrowseMode), then closes.
    void Close();
    TDataSetState State() const { return FState; }

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField* Fields(int AIndex) const;  // raises EListError out of range
    TField* FindField(std::string_view AName) const;  // case-insensitive; nullptr if none
    TField* FieldByName(std::string_view AName) const;  // raises EDatabaseError
    // Clears AList, then adds every field name in field order. A closed
    // data set with no fields lists the columns of its table.
    void GetFieldNames(TStrings& AList);
    // True while the fields were made by opening rather than persistent.
    bool DefaultFields() const { return FDefaultFields; }

    // Cursor. Eof is true after Next on the last record or when the data
    // set is empty; Bof after First or Prior on the first record.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to ADistance records; answers how far it moved.
    int MoveBy(int ADistance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const;
    // Number of the current record from 1; 0 when there is none. While
    // inserting, RecordCount() + 1.
    int RecNo();
    void SetRecNo(int ARecNo);  // clipped to 1..RecordCount
    int RecordCount();
    // Reads up to ACount records from record number AFirstRecNo (from 1),
    // each as the texts of its fields in field order (TextOf), without
    // moving the cursor or leaving the state: what a grid shows of the
    // records around the current one, also while it is edited. Answers the
    // records read; raises EDatabaseError on a closed data set.
    int ReadRecordTexts(int AFirstRecNo, int ACount, std::vector<std::vector<std::string>>& ARows);

    // Editing. Post writes through to the engine in one transaction and
    // re-reads the record; a failed Post raises EDatabaseError and keeps
    // the edit state and the values typed.
    // Whether records may be edited: open, and not read-only.
    virtual bool CanModify() const { return Active(); }
    bool Modified() const { return FModified; }
    void Edit();    // an empty data set goes into dsInsert instead
    void Insert();
    void Append();
    void Delete();  // raises EDatabaseError on an empty data set
    void Post();
    void Cancel();
    // Asks controls to write pending edits, then posts when modified and
    // cancels otherwise. Leaves the data set in dsBrowse.
    void CheckBrowseMode();
    // Asks the controls (deUpdateRecord) to write their pending edits.
    void UpdateRecord();
    // Re-reads the current record and the record count.
    void Refresh();

    // While disabled (counted), data sources hear nothing; enabling sends
    // one deDataSetChange (deLayoutChange if the layout changed meanwhile).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;
    void Loaded() override;

protected:
    // Engine hooks. TDataSet does the state checks and the notification;
    // the engine keeps the cursor. Record values go to CurrentRecord() in
    // field order (slot i is field i of the opening).

    // Opens the cursor and describes the columns (AppendFieldDef).
    virtual void InternalOpen() = 0;
    // Binds every field to its column: answers the column number (from 1)
    // of AField, or raises EDatabaseError naming the mismatch.
    virtual int InternalBindField(const TField& AField) = 0;
    // Called once the fields are bound, before the first record is read.
    virtual void InternalPrepare() {}
    // Called last when opening succeeded so far; may still raise.
    virtual void InternalEndOpen() {}
    virtual void InternalClose() = 0;
    // Cursor moves; each answers whether a record is current afterwards
    // and reads all of it into CurrentRecord(). InternalMoveBy answers the
    // distance moved.
    virtual bool InternalFirst() = 0;
    virtual bool InternalLast() = 0;
    virtual int InternalMoveBy(int ADistance) = 0;
    virtual bool InternalSetRecNo(int ARecNo) = 0;
    virtual int InternalRecNo() = 0;
    virtual int InternalRecordCount() = 0;
    virtual bool InternalRefresh() = 0;  // re-reads the current record
    // Writes the record: AChanged marks the slots to write. Positions the
    // cursor on the written record. Raises EDatabaseError.
    virtual void InternalPost(bool AInserting, const std::vector<TFieldData>& AValues,
                              const std::vector<bool>& AChanged) = 0;
    // Deletes the current record; the next one (else the prior) becomes current.
    virtual bool InternalDelete() = 0;
    // Reads up to ACount records from record AFirstRecNo into ARows (slots
    // as the record buffer's) without moving the cursor.
    virtual int InternalReadRecords(int AFirstRecNo, int ACount, std::vector<std::vector<TFieldData>>& ARows) = 0;
    // Column names of the table, for GetFieldNames on a closed data set.
    virtual std::vector<std::string> InternalColumnNames() { return {}; }
    // Runs the key search with the key buffer AKey (slots as the record
    // buffer's) and reads into the current record at least the slots in
    // ASlots (InSlotMask). Never raises.
    virtual bool InternalGotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots) = 0;
    // Reads every slot of the current record, after a key search that read
    // only some. Raises EDatabaseError.
    virtual void InternalLoadRecord() = 0;

    void AppendFieldDef(TFieldDef ADef) { FFieldDefs.push_back(std::move(ADef)); }
    const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
    // The record buffer the engine fills for the current record.
    std::vector<TFieldData>& CurrentRecord() { return FCurrent; }
    // Slots of the bound fields in buffer order: the column of each.
    const std::vector<int>& BufferColumns() const { return FBufferColumns; }

    void CheckActive() const;
    void CheckInactive() const;
    void SetState(TDataSetState AState);
    // Enters dsSetKey with a cleared key buffer (EndSetKey leaves it).
    void BeginSetKey();
    void EndSetKey();
    // Leaves dsSetKey and searches the key buffer; the record found becomes
    // current. False, with the cursor unchanged, when none is found.
    bool GotoKeyBuffer();
    void DataEvent(TDataEvent AEvent, std::intptr_t AInfo = 0);
    // Closes without posting, for destructors of engine classes.
    void CloseForDestroy() noexcept;

private:
    friend class TField;
    friend class TDataSource;
    void AddField(TField* AField);
    void RemoveField(TField* AField);
    void MoveField(TField* AField, int AIndex);
    const TFieldData* FieldData(const TField& AField) const;
    void SetFieldData(TField& AField, TFieldData AValue);
    void SetFieldText(TField& AField, std::string_view AText);
    // The buffer slot that a write to AField goes to, after the checks of
    // SetFieldData; raises as it does. FieldWritten then marks the slot
    // written: a key slot given, an edited one changed (its links told).
    TFieldData& WritableSlot(TField& AField);
    void FieldWritten(TField& AField);
    void AddDataSource(TDataSource* ASource);
    void RemoveDataSource(TDataSource* ASource);
    void DoClose() noexcept;

    TDataSetState FState = dsInactive;
    std::vector<TField*> FFields;
    bool FDefaultFields = false;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<int> FBufferColumns;
    std::vector<TFieldData> FCurrent;     // the current record
    std::vector<TFieldData> FEditBuffer;  // dsEdit, dsInsert
    std::vector<bool> FChanged;           // slots written while editing
    // dsSetKey: the key, and which of its slots were written since SetKey.
    // A slot not written reads as null; it keeps its text's storage for
    // the next key, and is cleared only when a search goes without it.
    std::vector<TFieldData> FKeyBuffer;
    std::vector<std::uint8_t> FKeyGiven;
    // A key search reads only the slots read since the previous search
    // that found a record: a run of lookups then reads just the column it
    // uses. FMissing marks slots not read yet; reading one reads them all.
    mutable std::uint64_t FMissing = 0;
    mutable std::uint64_t FReadSinceSearch = ~std::uint64_t{0};
    bool FHasRecord = false;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    bool FStreamedActive = false;
    int FDisableCount = 0;
    bool FLayoutChangedWhileDisabled = false;
    std::vector<TDataSource*> FDataSources;
};

// ---------------------------------------------------------------------------
// Data links and data sources

// A data-aware control's connection to a data source. The overridable
// methods are called by the data source when its data set changes.
class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();  // leaves its data source

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* ASource);
    TDataSet* DataSet() const;
    // A data source that is enabled, with an open data set.
    bool Active() const;
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly);
    // Puts the data set into dsEdit through the data source when it allows
    // automatic editing; answers Editing(). Raises what Edit raises.
    bool Edit();
    // Asks this link to write its pending edit (UpdateData) now.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*ADistance*/) { DataSetChanged(); }
    // AField: the field that changed, nullptr for the whole record.
    virtual void RecordChanged(TField* /*AField*/) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void EditingChanged() {}
    // Writes the control's pending edit into its field.
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent AEvent, std::intptr_t AInfo);
    void UpdateState();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

class TDataSource : public TComponent {
    VCL_CLASS(TDataSource, TComponent)

    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* ADataSet);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool AAutoEdit) { FAutoEdit = AAutoEdit; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled);
    // The data set's state; dsInactive without a data set or when disabled.
    TDataSetState State() const;
    // Puts the data set into dsEdit when AutoEdit allows it and it browses.
    void Edit();

    const TNotifyEvent& OnStateChange() const { return FOnStateChange; }
    void SetOnStateChange(const TNotifyEvent& AEvent) { FOnStateChange = AEvent; }
    const TNotifyEvent& OnDataChange() const { return FOnDataChange; }
    void SetOnDataChange(const TNotifyEvent& AEvent) { FOnDataChange = AEvent; }

    int LinkCount() const { return static_cast<int>(FLinks.size()); }
    TDataLink* Links(int AIndex) const;  // raises EListError

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent AEvent, std::intptr_t AInfo);
    void AddLink(TDataLink* ALink);
    void RemoveLink(TDataLink* ALink);
    void NotifyLinks(TDataEvent AEvent, std::intptr_t AInfo);

    TDataSet* FDataSet = nullptr;
    bool FAutoEdit = true;
    bool FEnabled = true;
    TDataSetState FState = dsInactive;
    TNotifyEvent FOnStateChange;
    TNotifyEvent FOnDataChange;
    std::vector<TDataLink*> FLinks;
};

// Registers TStringField, TIntegerField, TFloatField, TBooleanField,
// TTable and TDataSource (safe to call twice).
void RegisterDbClasses();

}  // namespace vcl
