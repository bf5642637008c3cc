// Db: fields, the engine-independent part of data sets, data links and
// data sources.
//
//   TField and its kinds     values through the data set's record buffers
//   TDataSet                 opening, fields, cursor, editing, key buffer
//   notification             TDataSet -> TDataSource -> TDataLink
#include "vcl/db/Db.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vcl {

namespace {

// Without a precision, std::to_chars writes the shortest text that reads back as the same double,
// so 0.1 gives 0.1 and not a long tail of digits. The point is the decimal sign whatever the
// locale.
std::string FloatToText(double AValue)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, AValue);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// A missing value (null pointer) and a stored null (std::monostate) both come out as empty text,
// so a caller that must tell null from an empty string has to use IsNull.
std::string DataToText(const TFieldData* AData)
{
    if (!AData)
        return {};
    if (const auto* text = std::get_if<std::string>(AData))
        return *text;
    if (const auto* integer = std::get_if<std::int64_t>(AData))
        return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(AData))
        return FloatToText(*real);
    return {};
}

// Falls back to the component name for a field that has no column name yet, so that messages can
// still point at it.
std::string FieldTitle(const TField& AField)
{
    return "'" + (AField.FieldName().empty() ? AField.Name() : AField.FieldName()) + "'";
}

std::string DataSetTitle(const TDataSet& ADataSet)
{
    return ADataSet.Name().empty() ? std::string("the data set") : ADataSet.Name();
}

}  // namespace

// ---------------------------------------------------------------------------
// TField

VCL_BEGIN_CLASS(TField)
    VCL_PROP_STR_STORED(DisplayLabel, IsDisplayLabelStored)
    VCL_PROP_INT_STORED(DisplayWidth, IsDisplayWidthStored)
    VCL_PROP_STR(FieldName)
    VCL_PROP_BOOL(ReadOnly, false)
    VCL_PROP_BOOL(Visible, true)
VCL_END_CLASS()

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// RemoveField takes this field out of FFields. The loops in TDataSet that delete fields count on
// that to shrink the list.
TField::~TField()
{
    if (FDataSet)
        FDataSet->RemoveField(this);
}

void TField::SetFieldName(const std::string& AName)
{
    // Open binds the field to its column once, through InternalBindField. A new name on an open
    // data set would leave the field bound to the old column.
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError("Cannot rename field " + FieldTitle(*this) + " of the open " + DataSetTitle(*FDataSet));
    FFieldName = ShortString(AName);
    LayoutChanged();
}

void TField::SetDisplayLabel(const std::string& ALabel)
{
    std::string label = ShortString(ALabel);
    if (label == FDisplayLabel)
        return;
    FDisplayLabel = std::move(label);
    LayoutChanged();
}

void TField::SetDisplayWidth(int AWidth)
{
    // A negative width is stored as 0.
    FDisplayWidth = std::max(AWidth, 0);
    LayoutChanged();
}

void TField::SetVisible(bool AVisible)
{
    if (ChangeValue(FVisible, AVisible))
        LayoutChanged();
}

void TField::SetSize(int ASize)
{
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError("Cannot resize field " + FieldTitle(*this) + " of the open " + DataSetTitle(*FDataSet));
    if (ASize < 0)
        throw EDatabaseError("Field " + FieldTitle(*this) + " cannot have the size " + std::to_string(ASize));
    FSize = ASize;
}

void TField::SetDataSet(TDataSet* ADataSet)
{
    // Leaving early matters: removing and adding the field again would move it to the end of the
    // field order.
    if (ADataSet == FDataSet)
        return;
    // Both data sets must be closed, since Open sizes the record buffers by the number of fields
    // and hands out the slots. A field that joins later has no slot.
    if ((FDataSet && FDataSet->Active()) || (ADataSet && ADataSet->Active()))
        throw EDatabaseError("Cannot move field " + FieldTitle(*this) + " while its data set is open");
    if (FDataSet)
        FDataSet->RemoveField(this);
    if (ADataSet)
        ADataSet->AddField(this);
}

// The position in the field order, or -1 without a data set. It is not the buffer slot: MoveField
// can change this number while FBufferIndex stays as Open set it.
int TField::Index() const
{
    if (!FDataSet)
        return -1;
    const auto& fields = FDataSet->FFields;
    return static_cast<int>(std::find(fields.begin(), fields.end(), this) - fields.begin());
}

void TField::SetIndex(int AIndex)
{
    if (FDataSet)
        FDataSet->MoveField(this, AIndex);
}

// A null pointer means there is no value to look at: no data set, no slot, or no current record. A
// null column is a valid pointer to std::monostate instead. The pointer leads into the data set's
// own buffers, so do not keep it across a cursor move, an edit or a close.
const TFieldData* TField::Data() const { return FDataSet ? FDataSet->FieldData(*this) : nullptr; }

void TField::SetData(TFieldData AValue)
{
    if (!FDataSet)
        throw EDatabaseError("Field " + FieldTitle(*this) + " belongs to no data set");
    FDataSet->SetFieldData(*this, std::move(AValue));
}

void TField::SetDataText(std::string_view AText)
{
    if (!FDataSet)
        throw EDatabaseError("Field " + FieldTitle(*this) + " belongs to no data set");
    FDataSet->SetFieldText(*this, AText);
}

bool TField::IsNull() const
{
    const TFieldData* data = Data();
    return !data || std::holds_alternative<std::monostate>(*data);
}

std::string TField::AsString() const { return TextOf(Data()); }

std::string TField::TextOf(const TFieldData* AData) const { return DataToText(AData); }

void TField::SetAsString(const std::string& AText) { SetDataText(AText); }

// Null and empty text count as 0. A real is rounded to the nearest integer with halves away from
// zero, so 2.5 gives 3 and -2.5 gives -3.
std::int64_t TField::AsInteger() const
{
    const TFieldData* data = Data();
    if (!data)
        return 0;
    if (const auto* integer = std::get_if<std::int64_t>(data))
        return *integer;
    if (const auto* real = std::get_if<double>(data))
        return static_cast<std::int64_t>(std::llround(*real));
    if (const auto* text = std::get_if<std::string>(data))
        return text->empty() ? 0 : StrToInt(*text);
    return 0;
}

// The number travels as decimal text through SetAsString, so the parsing and checks there apply to
// it as well.
void TField::SetAsInteger(std::int64_t AValue) { SetAsString(std::to_string(AValue)); }

// Text counts as true when it is True in any case or exactly 1; other text reads as false without
// an error. TBooleanField::SetAsString is stricter and throws on text it does not know.
bool TField::AsBoolean() const
{
    const TFieldData* data = Data();
    if (!data)
        return false;
    if (const auto* integer = std::get_if<std::int64_t>(data))
        return *integer != 0;
    if (const auto* real = std::get_if<double>(data))
        return *real != 0;
    if (const auto* text = std::get_if<std::string>(data))
        return SameText(*text, "True") || *text == "1";
    return false;
}

void TField::SetAsBoolean(bool AValue) { SetAsString(AValue ? "True" : "False"); }

void TField::Clear() { SetData(std::monostate{}); }

TComponent* TField::GetParentComponent() const { return FDataSet; }

void TField::SetParentComponent(TComponent* AParent)
{
    // The cast yields null both for a null parent and for one that is no data set, which is why
    // the message below tests AParent again.
    auto* dataSet = dynamic_cast<TDataSet*>(AParent);
    if (!dataSet)
        throw EReadError("A " + ClassName() + " can only be placed inside a data set, not inside a " +
                         (AParent ? AParent->ClassName() : std::string("nothing")));
    SetDataSet(dataSet);
}

void TField::LayoutChanged()
{
    if (FDataSet)
        FDataSet->DataEvent(TDataEvent::deLayoutChange);
}

// ---------------------------------------------------------------------------
// Field kinds

VCL_BEGIN_CLASS(TStringField)
    VCL_PROP_INT_D(Size, 20)
VCL_END_CLASS()
VCL_REGISTER(TStringField);

// The 20 here matches the one given for Size in the property table above; change both together.
// Fields that Open makes get their size from the field definition instead.
TStringField::TStringField(TComponent* AOwner) : TField(AOwner) { SetSize(20); }

// Limits what is shown to Size characters. The stored value is left whole, and data that is not
// text goes to the base conversion uncut.
std::string TStringField::TextOf(const TFieldData* AData) const
{
    const auto* text = AData ? std::get_if<std::string>(AData) : nullptr;
    if (!text)
        return TField::TextOf(AData);
    // A text of at most Size bytes has at most Size characters.
    if (text->size() <= static_cast<std::size_t>(Size()))
        return *text;
    return CutToChars(*text, static_cast<std::size_t>(Size()));
}

void TStringField::SetAsString(const std::string& AText)
{
    // The cheap byte count settles the common case. With Size 20, a text of 20 bytes is taken as
    // it is, while one of 25 bytes may still hold 20 characters or fewer, so CutToChars has to
    // count them.
    if (AText.size() <= static_cast<std::size_t>(Size()))
        SetDataText(AText);
    else
        SetDataText(CutToChars(AText, static_cast<std::size_t>(Size())));
}

VCL_BEGIN_CLASS(TIntegerField)
VCL_END_CLASS()
VCL_REGISTER(TIntegerField);

// Empty text stores null, not 0, so clearing an edit control clears the field.
void TIntegerField::SetAsString(const std::string& AText)
{
    if (AText.empty())
        SetData(std::monostate{});
    else
        SetData(static_cast<std::int64_t>(StrToInt(AText)));
}

VCL_BEGIN_CLASS(TFloatField)
VCL_END_CLASS()
VCL_REGISTER(TFloatField);

// Parses the text as a whole and stores it last, so text that fails leaves the field as it was.
// Empty text stores null.
void TFloatField::SetAsString(const std::string& AText)
{
    if (AText.empty()) {
        SetData(std::monostate{});
        return;
    }
    double value = 0;
    const char* first = AText.data();
    const char* last = first + AText.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // std::from_chars stops at the first character it cannot use, and the test on end turns such a
    // partial match into an error: 1.5x stops at the x, and 1,5 stops at the comma because the
    // locale plays no part.
    if (error != std::errc() || end != last)
        throw EConvertError("'" + AText + "' is not a valid floating point value");
    SetData(value);
}

// Null reads as 0. Text must be a number from its first to its last character, otherwise
// EConvertError is thrown.
double TFloatField::AsFloat() const
{
    const TFieldData* data = Data();
    if (!data)
        return 0;
    if (const auto* real = std::get_if<double>(data))
        return *real;
    if (const auto* integer = std::get_if<std::int64_t>(data))
        return static_cast<double>(*integer);
    if (const auto* text = std::get_if<std::string>(data)) {
        double value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error != std::errc() || end != text->data() + text->size())
            throw EConvertError("'" + *text + "' is not a valid floating point value");
        return value;
    }
    return 0;
}

void TFloatField::SetAsFloat(double AValue) { SetData(AValue); }

VCL_BEGIN_CLASS(TBooleanField)
VCL_END_CLASS()
VCL_REGISTER(TBooleanField);

std::string TBooleanField::TextOf(const TFieldData* AData) const
{
    if (!AData || std::holds_alternative<std::monostate>(*AData))
        return {};
    if (const auto* integer = std::get_if<std::int64_t>(AData))
        return *integer != 0 ? "True" : "False";
    if (const auto* real = std::get_if<double>(AData))
        return *real != 0 ? "True" : "False";
    // Null, integer and real are dealt with above, so text is what remains. A further alternative
    // in TFieldData would need its own branch, since std::get throws when the variant holds
    // something else.
    const std::string& text = std::get<std::string>(*AData);
    return SameText(text, "True") || text == "1" ? "True" : "False";
}

// Stores the integers 1 and 0 whatever spelling was given, and null for empty text.
void TBooleanField::SetAsString(const std::string& AText)
{
    if (AText.empty())
        SetData(std::monostate{});
    else if (SameText(AText, "True") || AText == "1")
        SetData(std::int64_t{1});
    else if (SameText(AText, "False") || AText == "0")
        SetData(std::int64_t{0});
    else
        throw EConvertError("'" + AText + "' is not a valid boolean value");
}

// ---------------------------------------------------------------------------
// TDataSet

VCL_BEGIN_CLASS(TDataSet)
    VCL_PROP_BOOL(Active, false)
VCL_END_CLASS()

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    // The engine class has closed already (CloseForDestroy); what is left
    // is to let go of the fields and the data sources.
    FState = dsInactive;
    // SetDataSet(nullptr) calls back into RemoveDataSource, which shortens the list and so ends
    // the loop.
    while (!FDataSources.empty())
        FDataSources.back()->SetDataSet(nullptr);
    // Fields owned by this data set are deleted. Those owned by another component, such as a form,
    // are detached and live on until their owner frees them.
    while (!FFields.empty()) {
        TField* field = FFields.back();
        if (field->Owner() == this)
            delete field;  // leaves FFields itself
        else
            RemoveField(field);
    }
}

void TDataSet::SetActive(bool AActive)
{
    // While the component is being streamed in, its fields and other properties may not have been
    // read yet, so the wish to open is kept for Loaded.
    if (Loading()) {
        FStreamedActive = AActive;
        return;
    }
    if (AActive)
        Open();
    else
        Close();
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    if (FStreamedActive) {
        // Cleared before Open, so that an opening that throws is not tried again by a later
        // Loaded.
        FStreamedActive = false;
        Open();
    }
}

// Opens in a fixed order: the engine opens, fields are made if there are none, the fields are
// bound and given slots, the buffers are sized, and the first record is read. The state changes
// last, so links that become active find buffers and flags in place. On failure the steps are
// undone and the data set stays inactive.
void TDataSet::Open()
{
    if (Active())
        return;
    // Definitions left from an earlier opening would otherwise be made into fields a second time.
    FFieldDefs.clear();
    // Fields that exist before the opening are used as they are and no default ones are added. The
    // answer is kept in FDefaultFields, by which DoClose knows whether to delete the fields again.
    const bool madeFields = FFields.empty();
    try {
        InternalOpen();
        if (madeFields) {
            for (const TFieldDef& def : FFieldDefs) {
                TField* field = nullptr;
                switch (def.DataType) {
                case ftString: field = new TStringField(this); break;
                case ftInteger: field = new TIntegerField(this); break;
                case ftFloat: field = new TFloatField(this); break;
                case ftBoolean: field = new TBooleanField(this); break;
                case ftUnknown: field = new TField(this); break;
                }
                // Set directly in the members, so the column name is not put through ShortString
                // as SetFieldName would do. Kinds other than string get the size 0.
                field->FFieldName = def.Name;
                field->FSize = def.DataType == ftString ? def.Size : 0;
                AddField(field);
            }
        }
        FDefaultFields = madeFields;
        FBufferColumns.clear();
        for (std::size_t i = 0; i < FFields.size(); ++i) {
            TField* field = FFields[i];
            field->FFieldNo = InternalBindField(*field);
            // The slot is fixed here from the field order at opening, and FBufferColumns[slot]
            // holds the column number for it. Moving a field later changes the order but not its
            // slot.
            field->FBufferIndex = static_cast<int>(i);
            FBufferColumns.push_back(field->FFieldNo);
        }
        FCurrent.assign(FFields.size(), TFieldData{});
        FKeyBuffer.assign(FFields.size(), TFieldData{});
        FKeyGiven.assign(FFields.size(), 0);
        InternalPrepare();
        FHasRecord = InternalFirst();
        FMissing = 0;
        // With all bits set, the first search counts each column as read, so GotoKeyBuffer then
        // marks none as missing.
        FReadSinceSearch = ~std::uint64_t{0};
        InternalEndOpen();
    } catch (...) {
        try {
            InternalClose();
        } catch (...) {
            // NOTE: the opening's own error is the one to report; a failure
            // to close what it half opened must not take its place.
        }
        // The buffers are of no use after a failed opening. A field without a slot reads as having
        // no value.
        for (TField* field : FFields) {
            field->FFieldNo = 0;
            field->FBufferIndex = -1;
        }
        // Deleting a field removes it from FFields, which ends the loop. All fields in the list
        // were made above, as it was empty before.
        if (madeFields)
            while (!FFields.empty())
                delete FFields.back();
        FDefaultFields = false;
        FBufferColumns.clear();
        throw;
    }
    FBof = true;
    // An empty data set is at its beginning and at its end at once.
    FEof = !FHasRecord;
    FModified = false;
    SetState(dsBrowse);
}

// Pending changes are posted first. If that throws, the data set stays open with the edit still in
// progress.
void TDataSet::Close()
{
    if (!Active())
        return;
    CheckBrowseMode();
    DoClose();
}

// For the destructor of an engine class, which must call it while its own InternalClose can still
// be reached; in ~TDataSet the derived part is gone. A pending edit is dropped, not posted.
void TDataSet::CloseForDestroy() noexcept
{
    if (Active())
        DoClose();
}

void TDataSet::DoClose() noexcept
{
    try {
        InternalClose();
    } catch (...) {
        // NOTE: closing never fails its caller (destructors close too); the
        // engine lets go of its handles however it ends, and the data set
        // goes inactive all the same.
    }
    // Taking the slots away makes FieldData return null and WritableSlot refuse, so no field
    // reaches into the buffers cleared below.
    for (TField* field : FFields) {
        field->FFieldNo = 0;
        field->FBufferIndex = -1;
    }
    FBufferColumns.clear();
    FCurrent.clear();
    FEditBuffer.clear();
    FChanged.clear();
    FKeyBuffer.clear();
    FKeyGiven.clear();
    FHasRecord = false;
    FBof = FEof = true;
    FModified = false;
    if (FState != dsInactive) {
        // The state is set before the event because the data sources ask State() when they hear of
        // it. SetState is not used here, since an exception from a link has to be caught inside
        // this noexcept function.
        FState = dsInactive;
        try {
            DataEvent(TDataEvent::deUpdateState);
        } catch (...) {
            // NOTE: a link that fails as it hears of the close must not
            // leave the data set half closed; the rest of it still goes.
        }
    }
    // The links are inactive now and do not hear the fields go.
    if (FDefaultFields) {
        FDefaultFields = false;
        // Runs from the back because each delete takes its field out of FFields: with three fields
        // the indexes 2, 1, 0 stay valid, whereas counting up would skip some.
        for (std::size_t i = FFields.size(); i-- > 0;)
            if (FFields[i]->Owner() == this)
                delete FFields[i];
    }
}

TField* TDataSet::Fields(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FieldCount())
        throw EListError("Field index out of bounds (" + std::to_string(AIndex) + ") in " + DataSetTitle(*this) +
                         " with " + std::to_string(FieldCount()) + " fields");
    return FFields[static_cast<std::size_t>(AIndex)];
}

// Names are compared without regard to case, and the first match in field order wins. Returns null
// when there is none, where FieldByName throws.
TField* TDataSet::FindField(std::string_view AName) const
{
    for (TField* field : FFields)
        if (SameText(field->FieldName(), AName))
            return field;
    return nullptr;
}

TField* TDataSet::FieldByName(std::string_view AName) const
{
    if (TField* field = FindField(AName))
        return field;
    throw EDatabaseError("Field '" + std::string(AName) + "' not found in " + DataSetTitle(*this));
}

void TDataSet::GetFieldNames(TStrings& AList)
{
    AList.BeginUpdate();
    try {
        AList.Clear();
        // A closed data set without fields has to ask the engine for its columns. Otherwise the
        // fields answer, in their present order.
        if (FFields.empty() && !Active()) {
            for (const std::string& name : InternalColumnNames())
                AList.Add(name);
        } else {
            for (const TField* field : FFields)
                AList.Add(field->FieldName());
        }
    } catch (...) {
        // BeginUpdate must be paired with EndUpdate on failure too, or the list would stay locked
        // against updates.
        AList.EndUpdate();
        throw;
    }
    AList.EndUpdate();
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on the closed " + DataSetTitle(*this));
}

void TDataSet::CheckInactive() const
{
    if (Active())
        throw EDatabaseError("Cannot perform this operation on the open " + DataSetTitle(*this));
}

// Setting the state it already has sends nothing, so callers need not test first.
void TDataSet::SetState(TDataSetState AState)
{
    if (ChangeValue(FState, AState))
        DataEvent(TDataEvent::deUpdateState);
}

// ---------------------------------------------------------------------------
// Cursor

void TDataSet::First()
{
    CheckActive();
    // Settles a pending edit before the cursor leaves the record, and may throw if the post fails.
    // The other cursor moves do the same.
    CheckBrowseMode();
    FHasRecord = InternalFirst();
    // Zero declares the slots of FCurrent as filled, so InternalFirst has to leave a whole record
    // there. The same holds for the other engine calls that are followed by this reset.
    FMissing = 0;
    FBof = true;
    FEof = !FHasRecord;
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    FHasRecord = InternalLast();
    FMissing = 0;
    FEof = true;
    FBof = !FHasRecord;
    DataEvent(TDataEvent::deDataSetChange);
}

// Returns the signed distance really moved, which is shorter than asked when an end gets in the
// way.
int TDataSet::MoveBy(int ADistance)
{
    CheckActive();
    CheckBrowseMode();
    if (ADistance == 0)
        return 0;
    if (!FHasRecord) {
        FBof = FEof = true;
        return 0;
    }
    const int moved = InternalMoveBy(ADistance);
    FMissing = 0;
    if (ADistance > 0) {
        FBof = false;
        // Falling short of the distance is what marks an end: asked for 10 and moved 3, Eof is
        // set. Moving exactly onto the last record leaves it false until the next step fails.
        FEof = moved < ADistance;
    } else {
        FEof = false;
        // Both numbers are negative here: asked for -5 and moved -2, -2 > -5 sets Bof.
        FBof = moved > ADistance;
    }
    DataEvent(TDataEvent::deDataSetScroll, moved);
    return moved;
}

// While inserting, the new record counts, even if there is no other.
bool TDataSet::IsEmpty() const { return !FHasRecord && FState != dsInsert; }

int TDataSet::RecNo()
{
    if (!Active())
        return 0;
    // A record being inserted has no place yet and is numbered after the last: with 5 records it
    // is 6.
    if (FState == dsInsert)
        return RecordCount() + 1;
    return FHasRecord ? InternalRecNo() : 0;
}

void TDataSet::SetRecNo(int ARecNo)
{
    CheckActive();
    CheckBrowseMode();
    const int count = RecordCount();
    // Must come before the clamp, as std::clamp needs an upper bound not below the lower one.
    if (count == 0)
        return;
    // With 5 records, 0 becomes 1 and 9 becomes 5.
    ARecNo = std::clamp(ARecNo, 1, count);
    FHasRecord = InternalSetRecNo(ARecNo);
    FMissing = 0;
    FBof = FEof = !FHasRecord;
    DataEvent(TDataEvent::deDataSetChange);
}

int TDataSet::RecordCount() { return Active() ? InternalRecordCount() : 0; }

// Fills ARows with a block of records as display text and returns how many the engine delivered.
// The engine's records are laid out by buffer slot, while the texts follow the field order, so
// moved fields come out in their new places. A pending edit is not posted first.
int TDataSet::ReadRecordTexts(int AFirstRecNo, int ACount, std::vector<std::vector<std::string>>& ARows)
{
    CheckActive();
    ARows.clear();
    if (ACount <= 0 || AFirstRecNo < 1)
        return 0;
    std::vector<std::vector<TFieldData>> records;
    InternalReadRecords(AFirstRecNo, ACount, records);
    ARows.reserve(records.size());
    for (const std::vector<TFieldData>& record : records) {
        std::vector<std::string>& texts = ARows.emplace_back();
        texts.reserve(FFields.size());
        for (const TField* field : FFields)
            texts.push_back(field->FBufferIndex >= 0
                                ? field->TextOf(&record[static_cast<std::size_t>(field->FBufferIndex)])
                                : std::string());
    }
    return static_cast<int>(ARows.size());
}

// ---------------------------------------------------------------------------
// Editing

void TDataSet::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (FState == dsSetKey)
        EndSetKey();
    if (!CanModify())
        throw EDatabaseError("Cannot modify the read-only " + DataSetTitle(*this));
    if (!FHasRecord) {
        Insert();
        return;
    }
    // After a search FCurrent may hold some columns only. The rest must be loaded before the copy
    // below, or the edit would start from values of an earlier record.
    if (FMissing) {
        InternalLoadRecord();
        FMissing = 0;
    }
    // Editing works on a copy, so Cancel can simply drop it and FCurrent still has the old values.
    FEditBuffer = FCurrent;
    FChanged.assign(FFields.size(), false);
    FModified = false;
    SetState(dsEdit);
    DataEvent(TDataEvent::deRecordChange);
}

void TDataSet::Insert()
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        throw EDatabaseError("Cannot modify the read-only " + DataSetTitle(*this));
    // FCurrent and FHasRecord are left alone, so Cancel returns to the record that was current
    // before.
    FEditBuffer.assign(FFields.size(), TFieldData{});
    FChanged.assign(FFields.size(), false);
    FModified = false;
    SetState(dsInsert);
    DataEvent(TDataEvent::deDataSetChange);
}

// Same as Insert: no position is passed to the engine in either case.
void TDataSet::Append() { Insert(); }

// During an insert this just discards the new record and deletes nothing stored. During an edit
// the changes are dropped first and then the record itself is deleted.
void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FState == dsEdit)
        Cancel();
    if (FState == dsSetKey)
        EndSetKey();
    if (!FHasRecord)
        throw EDatabaseError("Cannot delete from the empty " + DataSetTitle(*this));
    if (!CanModify())
        throw EDatabaseError("Cannot modify the read-only " + DataSetTitle(*this));
    FHasRecord = InternalDelete();
    FMissing = 0;
    FBof = FEof = !FHasRecord;
    DataEvent(TDataEvent::deDataSetChange);
}

// Asks the links for their unsaved input, then hands the edit buffer to the engine. An edit that
// changed nothing ends without a write, whereas an insert is written even if no field was set. In
// the key state it only leaves that state.
void TDataSet::Post()
{
    CheckActive();
    if (FState == dsSetKey) {
        EndSetKey();
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(DataSetTitle(*this) + " is not in edit or insert mode");
    UpdateRecord();
    if (FState == dsEdit && !FModified) {
        SetState(dsBrowse);
        return;
    }
    // If the engine refuses, the exception leaves from here with state, buffer and change flags
    // untouched, so the user can correct the input and post again or cancel.
    InternalPost(FState == dsInsert, FEditBuffer, FChanged);
    FMissing = 0;
    FHasRecord = true;
    FBof = FEof = false;
    FModified = false;
    FEditBuffer.clear();
    FChanged.clear();
    SetState(dsBrowse);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Cancel()
{
    if (FState == dsSetKey) {
        EndSetKey();
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        return;
    FEditBuffer.clear();
    FChanged.clear();
    FModified = false;
    SetState(dsBrowse);
    DataEvent(TDataEvent::deDataSetChange);
}

// Brings the data set back to browsing before another operation. Changes are posted; an edit or
// insert without any is cancelled, so an untouched new record vanishes here although an explicit
// Post would store it.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    switch (FState) {
    case dsEdit:
    case dsInsert:
        // Must come before the test of FModified, because input still sitting in a control sets
        // that flag only when its link writes it to the field.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        EndSetKey();
        break;
    default:
        break;
    }
}

void TDataSet::UpdateRecord()
{
    if (FState == dsEdit || FState == dsInsert || FState == dsSetKey)
        DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    FHasRecord = InternalRefresh();
    FMissing = 0;
    // While a record remains, Bof and Eof keep their values.
    if (!FHasRecord)
        FBof = FEof = true;
    DataEvent(TDataEvent::deDataSetChange);
}

// ---------------------------------------------------------------------------
// Key buffer

void TDataSet::BeginSetKey()
{
    CheckActive();
    if (FState != dsBrowse)
        CheckBrowseMode();
    // Resets the marks, not the values. Old values stay in FKeyBuffer so that SetFieldText can
    // reuse their storage; FieldData shows them as null and GotoKeyBuffer wipes those not given
    // again.
    std::fill(FKeyGiven.begin(), FKeyGiven.end(), std::uint8_t{0});
    SetState(dsSetKey);
}

void TDataSet::EndSetKey()
{
    if (FState == dsSetKey)
        SetState(dsBrowse);
}

// Searches for the key and makes the match current. Called while browsing, it repeats the search
// with the last key, as the marks are kept. If nothing is found, Bof, Eof and the read mask stay
// unchanged and no change event is sent.
bool TDataSet::GotoKeyBuffer()
{
    CheckActive();
    if (FState != dsSetKey && FState != dsBrowse)
        CheckBrowseMode();
    EndSetKey();
    // The engine searches the slots that hold a value: those not written
    // since SetKey are null.
    for (std::size_t i = 0; i < FKeyBuffer.size(); ++i)
        if (!FKeyGiven[i] && !std::holds_alternative<std::monostate>(FKeyBuffer[i]))
            FKeyBuffer[i] = std::monostate{};
    // One bit per slot read since the last successful search. It tells the engine which columns
    // are wanted, so a loop that reads a few columns need not load the others.
    const std::uint64_t slots = FReadSinceSearch;
    if (!InternalGotoKey(FKeyBuffer, slots))
        return false;
    // Columns not asked for are marked as missing and loaded when first read: with 5 fields of
    // which slots 0 and 2 were read, slots is 00101 and FMissing becomes 11010. From SlotMaskWidth
    // fields on, nothing is marked, so the engine must deliver the whole record.
    FMissing = FCurrent.size() >= SlotMaskWidth ? 0 : ~slots & SlotMaskOf(FCurrent.size());
    // Counting starts afresh, so the next search asks for what is read from this record on.
    FReadSinceSearch = 0;
    FHasRecord = true;
    FBof = FEof = false;
    DataEvent(TDataEvent::deDataSetChange);
    return true;
}

// ---------------------------------------------------------------------------
// Record buffers

const TFieldData* TDataSet::FieldData(const TField& AField) const
{
    const int slot = AField.FBufferIndex;
    if (slot < 0)
        return nullptr;
    const auto index = static_cast<std::size_t>(slot);
    switch (FState) {
    case dsBrowse:
        if (!FHasRecord)
            return nullptr;
        if (index < SlotMaskWidth) {
            const std::uint64_t bit = std::uint64_t{1} << index;
            // Noted before the missing test, so a column that had to be loaded late is asked for
            // at once by the next search.
            FReadSinceSearch |= bit;
            if (FMissing & bit) {
                // Loads the whole record, hence the mask is cleared entirely. If loading throws,
                // the mask stays and the next read tries again.
                const_cast<TDataSet*>(this)->InternalLoadRecord();
                FMissing = 0;
            }
        }
        return &FCurrent[index];
    case dsEdit:
    case dsInsert: return &FEditBuffer[index];
    case dsSetKey: {
        // Stands in for key slots not written since BeginSetKey, whose old values are still in the
        // buffer.
        static const TFieldData null;
        return FKeyGiven[index] ? &FKeyBuffer[index] : &null;
    }
    case dsInactive: break;
    }
    return nullptr;
}

// Finds the slot to write to, or throws if the state does not allow writing. Callers must follow
// the write with FieldWritten, which sets the marks and sends the event.
TFieldData& TDataSet::WritableSlot(TField& AField)
{
    if (!Active())
        throw EDatabaseError("Cannot write field " + FieldTitle(AField) + ": " + DataSetTitle(*this) + " is closed");
    const int slot = AField.FBufferIndex;
    if (slot < 0)
        throw EDatabaseError("Field " + FieldTitle(AField) + " is not bound to a column");
    const auto index = static_cast<std::size_t>(slot);
    switch (FState) {
    // ReadOnly is not asked here: entering a search key does not change the record.
    case dsSetKey: return FKeyBuffer[index];
    case dsEdit:
    case dsInsert:
        if (AField.ReadOnly())
            throw EDatabaseError("Field " + FieldTitle(AField) + " cannot be modified");
        return FEditBuffer[index];
    default:
        throw EDatabaseError(DataSetTitle(*this) + " is not in edit or insert mode");
    }
}

void TDataSet::FieldWritten(TField& AField)
{
    const auto index = static_cast<std::size_t>(AField.FBufferIndex);
    // A key value is no change to the record, so neither FModified nor the links are touched.
    if (FState == dsSetKey) {
        FKeyGiven[index] = 1;
        return;
    }
    FChanged[index] = true;
    FModified = true;
    // The field's address travels as an integer; TDataLink::DataEvent casts it back.
    DataEvent(TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(&AField));
}

void TDataSet::SetFieldData(TField& AField, TFieldData AValue)
{
    WritableSlot(AField) = std::move(AValue);
    FieldWritten(AField);
}

void TDataSet::SetFieldText(TField& AField, std::string_view AText)
{
    TFieldData& slot = WritableSlot(AField);
    // Assigning to a string already in the slot can reuse its memory, which spares an allocation
    // when values are set over and over.
    if (auto* text = std::get_if<std::string>(&slot))
        text->assign(AText);
    else
        slot.emplace<std::string>(AText);
    FieldWritten(AField);
}

void TDataSet::AddField(TField* AField)
{
    FFields.push_back(AField);
    AField->FDataSet = this;
    DataEvent(TDataEvent::deLayoutChange);
}

void TDataSet::RemoveField(TField* AField)
{
    auto it = std::find(FFields.begin(), FFields.end(), AField);
    if (it == FFields.end())
        return;
    // The other fields keep their FBufferIndex, so removing one from an open data set does not
    // shift the buffers.
    FFields.erase(it);
    AField->FDataSet = nullptr;
    AField->FFieldNo = 0;
    AField->FBufferIndex = -1;
    if (!Destroying()) {
        try {
            DataEvent(TDataEvent::deLayoutChange);
        } catch (...) {
            // NOTE: a field's destructor removes it, and lets nothing
            // escape; a link that fails here hears of the layout again at
            // the next change.
        }
    }
}

void TDataSet::MoveField(TField* AField, int AIndex)
{
    auto it = std::find(FFields.begin(), FFields.end(), AField);
    if (it == FFields.end())
        return;
    FFields.erase(it);
    // Clamped after the removal, so the index is the final position: of 4 fields 3 are left, and
    // an index of 9 becomes 3, the end.
    AIndex = std::clamp(AIndex, 0, FieldCount());
    FFields.insert(FFields.begin() + AIndex, AField);
    DataEvent(TDataEvent::deLayoutChange);
}

// ---------------------------------------------------------------------------
// Notification

void TDataSet::DisableControls() { ++FDisableCount; }

void TDataSet::EnableControls()
{
    // Calls may be nested, and only the one that brings the count to 0 goes on. A call without a
    // matching DisableControls is ignored.
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    DataEvent(TDataEvent::deUpdateState);
    const bool layout = FLayoutChangedWhileDisabled;
    // Cleared before the event goes out, so that a layout change recorded while a listener has the
    // controls disabled again is not lost.
    FLayoutChangedWhileDisabled = false;
    // One event stands for all those held back; a layout change outranks a change of data.
    DataEvent(layout ? TDataEvent::deLayoutChange : TDataEvent::deDataSetChange);
}

void TDataSet::DataEvent(TDataEvent AEvent, std::intptr_t AInfo)
{
    if (FDataSources.empty())
        return;
    // State changes must get through so that links know whether they are active, and record
    // updates so that Post still collects input from the controls. Of the rest, only the fact of a
    // layout change is remembered.
    if (FDisableCount > 0 && AEvent != TDataEvent::deUpdateState && AEvent != TDataEvent::deUpdateRecord) {
        if (AEvent == TDataEvent::deLayoutChange)
            FLayoutChangedWhileDisabled = true;
        return;
    }
    // A handler may add or remove data sources, so the loop runs over a copy. The search in the
    // live list skips sources that went away meanwhile, comparing the pointer without following
    // it.
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(AEvent, AInfo);
}

void TDataSet::AddDataSource(TDataSource* ASource)
{
    if (std::find(FDataSources.begin(), FDataSources.end(), ASource) == FDataSources.end())
        FDataSources.push_back(ASource);
}

void TDataSet::RemoveDataSource(TDataSource* ASource)
{
    std::erase(FDataSources, ASource);
}

void TDataSet::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    // Works on a copy, so AProc may change the field list.
    for (TField* field : std::vector<TField*>(FFields))
        if (field->Owner() == ARoot)
            AProc(field);
}

// ---------------------------------------------------------------------------
// TDataLink

TDataLink::~TDataLink()
{
    // UpdateState is not called: the derived part of the link is already destroyed, so its
    // handlers could no longer run.
    if (FDataSource)
        FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* ASource)
{
    if (ASource == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = ASource;
    if (FDataSource)
        FDataSource->AddLink(this);
    UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

bool TDataLink::Active() const { return FActive; }

void TDataLink::SetReadOnly(bool AReadOnly)
{
    FReadOnly = AReadOnly;
    UpdateState();
}

// The answer is current because the state change runs through at once: the data source puts the
// data set into edit mode, its state event comes back to UpdateState, and that sets FEditing.
bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // UpdateData writes to the field, which sends events back to this link. The flag stops it from
    // being entered again, and DataEvent uses it to ignore the field change the link caused
    // itself.
    if (FUpdating)
        return;
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

// Compares the state of the source with what the link last knew and calls the handlers just for
// differences. Opening reports ActiveChanged before EditingChanged, closing the other way round.
// The members are set before each call, so a handler sees the new values.
void TDataLink::UpdateState()
{
    const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
    const bool active = state != dsInactive;
    if (active != FActive) {
        FActive = active;
        if (!active && FEditing) {
            FEditing = false;
            EditingChanged();
        }
        ActiveChanged();
    }
    const bool editing = active && !FReadOnly && (state == dsEdit || state == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent AEvent, std::intptr_t AInfo)
{
    if (AEvent == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    // An inactive link hears of state changes alone, so the handlers below can count on an open
    // data set.
    if (!FActive)
        return;
    switch (AEvent) {
    case TDataEvent::deFieldChange:
        if (!FUpdating)
            RecordChanged(reinterpret_cast<TField*>(AInfo));
        break;
    case TDataEvent::deRecordChange: RecordChanged(nullptr); break;
    case TDataEvent::deDataSetChange: DataSetChanged(); break;
    case TDataEvent::deDataSetScroll: DataSetScrolled(static_cast<int>(AInfo)); break;
    case TDataEvent::deLayoutChange: LayoutChanged(); break;
    case TDataEvent::deUpdateRecord: UpdateRecord(); break;
    case TDataEvent::deUpdateState: break;
    }
}

// ---------------------------------------------------------------------------
// TDataSource

VCL_BEGIN_CLASS(TDataSource)
    VCL_PROP_BOOL(AutoEdit, true)
    VCL_PROP_COMP(DataSet, TDataSet)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_EVENT(OnDataChange)
    VCL_PROP_EVENT(OnStateChange)
VCL_END_CLASS()
VCL_REGISTER(TDataSource);

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    while (!FLinks.empty()) {
        TDataLink* link = FLinks.back();
        FLinks.pop_back();
        // Detached before UpdateState, so the link finds no source, turns inactive, and later does
        // not call back into this destroyed object.
        link->FDataSource = nullptr;
        link->UpdateState();
    }
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ADataSet)
{
    if (ADataSet == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    FDataSet = ADataSet;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        // Asks to be told when the data set is freed; Notification then drops the pointer.
        FreeNotification(FDataSet);
    }
    DataEvent(TDataEvent::deUpdateState, 0);
}

void TDataSource::SetEnabled(bool AEnabled)
{
    // A disabled source reports dsInactive through State(), so its links go inactive although the
    // data set stays open.
    if (ChangeValue(FEnabled, AEnabled))
        DataEvent(TDataEvent::deUpdateState, 0);
}

TDataSetState TDataSource::State() const { return FDataSet && FEnabled ? FDataSet->State() : dsInactive; }

void TDataSource::Edit()
{
    // The state can be dsBrowse only with a data set present and the source enabled, so the
    // pointer needs no test of its own.
    if (FAutoEdit && State() == dsBrowse)
        FDataSet->Edit();
}

TDataLink* TDataSource::Links(int AIndex) const
{
    if (AIndex < 0 || AIndex >= LinkCount())
        throw EListError("Link index out of bounds (" + std::to_string(AIndex) + ")");
    return FLinks[static_cast<std::size_t>(AIndex)];
}

void TDataSource::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FDataSet) {
        FDataSet->RemoveDataSource(this);
        FDataSet = nullptr;
        DataEvent(TDataEvent::deUpdateState, 0);
    }
}

void TDataSource::DataEvent(TDataEvent AEvent, std::intptr_t AInfo)
{
    if (AEvent == TDataEvent::deUpdateState) {
        const TDataSetState state = State();
        // FState holds the state last passed on. Repeated events, such as the one EnableControls
        // sends as a matter of course, end here.
        if (!ChangeValue(FState, state))
            return;
        NotifyLinks(AEvent, AInfo);
        FOnStateChange(this);
        return;
    }
    if (!FEnabled)
        return;
    NotifyLinks(AEvent, AInfo);
    // An update request collects input from the links and reports no change, so it raises no
    // OnDataChange.
    if (AEvent != TDataEvent::deUpdateRecord)
        FOnDataChange(this);
}

void TDataSource::NotifyLinks(TDataEvent AEvent, std::intptr_t AInfo)
{
    // A handler may free or detach links, so this takes the same precaution as
    // TDataSet::DataEvent: loop over a copy and check the live list.
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->DataEvent(AEvent, AInfo);
}

void TDataSource::AddLink(TDataLink* ALink)
{
    if (std::find(FLinks.begin(), FLinks.end(), ALink) == FLinks.end())
        FLinks.push_back(ALink);
}

void TDataSource::RemoveLink(TDataLink* ALink) { std::erase(FLinks, ALink); }

}  // namespace vcl
