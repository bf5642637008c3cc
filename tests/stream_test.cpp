// Reading and writing form descriptions with small test-only classes:
// golden pairs (description in, normal form out), the builder's errors with
// their positions, round trips, the writer's storage rules, event binding,
// references, and that a failed read leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "vcl/stream/Stream.h"

using namespace vcl;

namespace {

// ---------------------------------------------------------------------------
// Test classes

int gLive = 0;                      // test components alive now
// Menus and menu items keep the inherited Loaded and add nothing here, so the expected lists skip
// them. Unnamed controls are entered by class name. SetUp clears the list, but a test that reads
// more than once sees the names of all its reads in a row.
std::vector<std::string> gLoaded;   // names, in the order Loaded ran

// Counts by being a member: the count rises when the enclosing object is constructed and falls
// when it is destroyed, also when that happens while an exception unwinds a half-finished read.
// Copying is deleted because a copied counter would lower gLive without having raised it. A
// TTestMenu adds two, one for itself and one for its embedded root item. Fonts and collection
// items carry no counter.
struct TLiveCount {
    TLiveCount() { ++gLive; }
    ~TLiveCount() { --gLive; }
    TLiveCount(const TLiveCount&) = delete;
    TLiveCount& operator=(const TLiveCount&) = delete;
};

enum class TTestAlign { taNone, taTop, taBottom, taClient };
// The numbers must match the enumerator values, since the tables turn values into names and names
// into values. A value missing here, such as 9, cannot be written, and the error messages list the
// names in this order.
VCL_ENUM_INFO(TestAlignInfo, "TTestAlign", {0, "taNone"}, {1, "taTop"}, {2, "taBottom"}, {3, "taClient"});
enum class TTestStyle { tsBold, tsItalic, tsUnderline };
using TTestStyles = TSet<TTestStyle>;
// For a set the number is the member's bit position: tsBold is bit 0, tsItalic bit 1, tsUnderline
// bit 2. The set [tsBold, tsItalic] therefore has the bits 3, and members are written in this
// order whatever order they were read in.
VCL_ENUM_INFO(TestStyleInfo, "TTestStyles", {0, "tsBold"}, {1, "tsItalic"}, {2, "tsUnderline"});
enum class TTestMode { tmRead, tmWrite };
VCL_ENUM_INFO(TestModeInfo, "TTestMode", {0, "tmRead"}, {1, "tmWrite"});
constexpr std::int64_t clBlack = 0, clRed = 0xFF, clWindow = -5, clWindowText = -8;
// An identifier is only another spelling of a number. Color = 255 is written back as clRed because
// 0xFF has a name here, while 4660 has none and stays a number. The properties using this table
// accept both forms, unlike the enumerations, which want a name.
VCL_ENUM_INFO(TestColorIdents, "TTestColor", {clBlack, "clBlack"}, {clRed, "clRed"}, {clWindow, "clWindow"},
              {clWindowText, "clWindowText"});

// The initial field values here must agree with the defaults given when the class is registered
// below. A value equal to its registered default is not written, so a font built with another
// initial value would read back differently from what was saved.
class TTestFont : public TPersistent {
    VCL_CLASS(TTestFont, TPersistent)
    std::int64_t Color() const { return FColor; }
    void SetColor(std::int64_t A) { FColor = A; }
    int Height() const { return FHeight; }
    void SetHeight(int A) { FHeight = A; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& A) { FName = A; }
    TTestStyles Style() const { return FStyle; }
    void SetStyle(TTestStyles A) { FStyle = A; }

private:
    std::int64_t FColor = clWindowText;
    int FHeight = -11;
    std::string FName;
    TTestStyles FStyle;
};

class TTestControl;

// Something that holds controls: the form and the boxes.
class TTestContainer {
public:
    // Virtual so that the class is polymorphic, which the dynamic_cast from TComponent in
    // SetParentComponent needs in order to find the container part of a form or box. The body
    // stands further down, where TTestControl is a complete type.
    virtual ~TTestContainer();
    std::vector<TTestControl*> Controls;
};

class TTestMenu;

class TTestControl : public TComponent {
    VCL_CLASS(TTestControl, TComponent)
    explicit TTestControl(TComponent* AOwner) : TComponent(AOwner) {}
    // Leaves the parent's Controls list before the object goes away. Without this the container
    // would keep a dangling pointer, which GetChildren would hand out and the container's
    // destructor would call through.
    ~TTestControl() override { SetParent(nullptr); }

    int Width() const { return FWidth; }
    // Throws before the field changes, so the old width survives a refused value. The builder
    // tests use this to see an exception from a setter turned into a read error at the value:
    // Width = -1 gives "3:13: cannot set Width: Width must not be negative".
    void SetWidth(int A)
    {
        if (A < 0)
            throw EInvalidOperation("Width must not be negative");
        FWidth = A;
    }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& A)
    {
        FCaption = ShortString(A);
        // Holds the loading state as it was at the latest caption change. After a read it stays
        // true although Loading() is false by then, which lets a test tell that the value was
        // applied before Loaded ran.
        CaptionSetWhileLoading = Loading();
    }
    std::string Hint() const { return FHint; }
    void SetHint(const std::string& A) { FHint = A; }
    // A hint that repeats the caption is not written: Box1 in kFullForm has both set to 'Box', and
    // its normal form has just the caption. With a caption and an empty hint this returns true,
    // yet no Hint line appears, since empty strings are left out as well.
    bool HintStored() const { return FHint != FCaption; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool A) { FVisible = A; }
    TTestAlign Align() const { return FAlign; }
    void SetAlign(TTestAlign A) { FAlign = A; }
    std::int64_t Color() const { return FColor; }
    void SetColor(std::int64_t A) { FColor = A; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool A) { FParentFont = A; }
    // With ParentFont set, the whole Font object is skipped by the writer, even the Font.Style
    // line that otherwise appears for every stored font. That is why 'never written' in kFullForm
    // has no trace in the normal form.
    bool FontStored() const { return !FParentFont; }
    TTestFont* Font() { return &FFont; }
    TStringList* Items() { return &FItems; }
    std::vector<std::int64_t> Widths() const { return FWidths; }
    void SetWidths(const std::vector<std::int64_t>& A) { FWidths = A; }
    TTestMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TTestMenu* A);
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(const TNotifyEvent& A) { FOnClick = A; }

    TTestContainer* Parent() const { return FParent; }
    // The old parent is left before the new one is joined, so a control is in at most one Controls
    // list and at most once. Joining appends, which makes the list follow the order of reading,
    // and the writer's output follows the list. Setting the same parent again moves the control to
    // the end. Null just detaches.
    void SetParent(TTestContainer* AParent)
    {
        if (FParent)
            std::erase(FParent->Controls, this);
        FParent = AParent;
        if (FParent)
            FParent->Controls.push_back(this);
    }

    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* AParent) override
    {
        // A sideways cast: TComponent and TTestContainer are unrelated, and only the actual
        // object, a form or a box, joins them. A parent that is no container goes to the base
        // class, whose refusal becomes a "cannot be placed inside" error.
        if (auto* container = dynamic_cast<TTestContainer*>(AParent))
            SetParent(container);
        else
            TComponent::SetParentComponent(AParent);
    }
    void Loaded() override
    {
        // The base call comes first because it clears the loading state; the name is entered after
        // that. An unnamed control has nothing else to be recognised by in gLoaded, so its class
        // name stands in.
        TComponent::Loaded();
        gLoaded.push_back(Name().empty() ? ClassName() : Name());
    }

    bool CaptionSetWhileLoading = false;

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    TLiveCount FLive;
    int FWidth = 0;
    std::string FCaption;
    std::string FHint;
    bool FVisible = true;
    TTestAlign FAlign = TTestAlign::taNone;
    std::int64_t FColor = clWindow;
    bool FParentFont = false;
    TTestFont FFont;
    TStringList FItems;
    std::vector<std::int64_t> FWidths;
    TTestMenu* FPopupMenu = nullptr;
    TNotifyEvent FOnClick;
    TTestContainer* FParent = nullptr;
};

TTestContainer::~TTestContainer()
{
    // Walks a copy, because each SetParent(nullptr) erases the control from Controls and would
    // invalidate an iterator into it. Controls are detached, not destroyed; their owner frees
    // them. In forms and boxes TTestContainer is the later base and so is destroyed before the
    // TComponent part, which means controls freed by that part no longer point at a dead list.
    for (TTestControl* control : std::vector<TTestControl*>(Controls))
        control->SetParent(nullptr);
}

class TTestBox : public TTestControl, public TTestContainer {
    VCL_CLASS(TTestBox, TTestControl)
    using TTestControl::TTestControl;
    // Children are handed out in Controls order, which decides the order of the nested objects in
    // the written text. The loop runs over the list itself, so AProc must not add, remove or
    // reparent controls.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent*) override
    {
        for (TTestControl* control : Controls)
            AProc(control);
    }
};

// Owns the controls read inside it (its pages), as a notebook does.
class TTestNotebook : public TTestBox {
    VCL_CLASS(TTestNotebook, TTestBox)
    using TTestBox::TTestBox;
    // Makes the notebook, not the root, the owner of what is read directly inside it. Its pages
    // are thus missing from the form's Components and are destroyed together with the notebook.
    // TTestPage does not override this, so whatever stands inside a page goes to the root again.
    TComponent* GetChildOwner() override { return this; }
};

class TTestPage : public TTestBox {
    VCL_CLASS(TTestPage, TTestBox)
    using TTestBox::TTestBox;
    // Being constantly false, it equals the registered default, so the writer leaves the property
    // out and reading a written text does not trigger the discarding a second time.
    bool DiscardEarlier() const { return false; }
    // Destroys the pages its owner holds from before it: a container that
    // rebuilds its children while it is being read.
    void SetDiscardEarlier(bool A)
    {
        // False has nothing to discard, and without an owner there is no list to look through.
        if (!A || !Owner())
            return;
        // Asks for entry 0 again each time, since a deletion shortens the owner's list, and stops
        // when this page has become the first. Inside a page the owner is the root: with the
        // components N and the inner page, N is deleted and takes the outer page it owns with it,
        // while the inner page survives, detached from its parent. The count is tested first so
        // that an empty list is not indexed.
        while (Owner()->ComponentCount() > 0 && Owner()->Components(0) != this)
            delete Owner()->Components(0);
    }
};

class TTestItem : public TComponent {
    VCL_CLASS(TTestItem, TComponent)
    explicit TTestItem(TComponent* AOwner) : TComponent(AOwner) {}
    // Both links are cut: the parent's Items must not keep this pointer, and the children must not
    // keep an FParentItem that their own destructors would follow later. The order in which owner
    // and children die therefore does not matter.
    ~TTestItem() override { SetParentItem(nullptr); DeleteItems(); }

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& A) { FCaption = A; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool A) { FChecked = A; }
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(const TNotifyEvent& A) { FOnClick = A; }

    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* AParent) override;
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent*) override
    {
        for (TTestItem* item : Items)
            AProc(item);
    }
    // Works as TTestControl::SetParent does: leave the old list first, then append to the new one,
    // so an item stands in a single list and siblings keep the order in which they were added.
    void SetParentItem(TTestItem* AParent)
    {
        if (FParentItem)
            std::erase(FParentItem->Items, this);
        FParentItem = AParent;
        if (FParentItem)
            FParentItem->Items.push_back(this);
    }
    // Detaches the items without destroying them; the component that owns them does that. The loop
    // needs a copy because SetParentItem erases from Items as it goes.
    void DeleteItems()
    {
        for (TTestItem* item : std::vector<TTestItem*>(Items))
            item->SetParentItem(nullptr);
    }
    std::vector<TTestItem*> Items;

private:
    TLiveCount FLive;
    std::string FCaption;
    bool FChecked = false;
    TNotifyEvent FOnClick;
    TTestItem* FParentItem = nullptr;
};

class TTestMenu : public TComponent {
    VCL_CLASS(TTestMenu, TComponent)
    explicit TTestMenu(TComponent* AOwner) : TComponent(AOwner) {}
    ~TTestMenu() override { FItems.DeleteItems(); }
    TTestItem& Items() { return FItems; }
    // Hands out the children of the embedded root item and not that item itself. In the text File1
    // therefore stands directly under Menu1, and the embedded item is never written.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override
    {
        FItems.GetChildren(AProc, ARoot);
    }

private:
    TLiveCount FLive;
    // Has no owner, so it is in no component's list, cannot be found by name and gets no Loaded
    // call from a read. It lives and dies with the menu, and its own counter is the second one a
    // menu adds to gLive.
    TTestItem FItems{nullptr};  // the invisible root item
};

void TTestItem::SetParentComponent(TComponent* AParent)
{
    // A menu cannot hold items itself, so an item placed in one is attached to the menu's embedded
    // item. For File1 directly in Menu1 the parent item is &menu->Items(); for Exit1 in File1 it
    // is File1. Other parents, such as a form, go to the base class, which refuses them. The body
    // stands here because TTestMenu must be complete.
    if (auto* menu = dynamic_cast<TTestMenu*>(AParent))
        SetParentItem(&menu->Items());
    else if (auto* item = dynamic_cast<TTestItem*>(AParent))
        SetParentItem(item);
    else
        TComponent::SetParentComponent(AParent);
}

void TTestControl::SetPopupMenu(TTestMenu* A)
{
    FPopupMenu = A;
    // Asks the menu to report its destruction to this control, so that Notification can clear the
    // pointer. This matters when menu and control have different owners, as in the writer test
    // with a menu on another form. Null has nobody to ask.
    if (A)
        A->FreeNotification(this);
}

void TTestControl::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    // Compares pointers, so the removal of some other component, including a menu this control
    // used earlier, leaves the current menu alone.
    if (AOperation == TOperation::opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

class TTestData;

// An item of a data set's Columns collection.
class TTestColumn : public TCollectionItem {
    VCL_CLASS(TTestColumn, TCollectionItem)
    explicit TTestColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& A) { FTitle = A; }
    int Width() const { return FWidth; }
    void SetWidth(int A) { FWidth = A; }
    TTestFont* Font() { return &FFont; }
    TTestData* Field() const { return FField; }
    void SetField(TTestData* A) { FField = A; }

private:
    std::string FTitle;
    int FWidth = 64;
    TTestFont FFont;
    TTestData* FField = nullptr;
};

// A non-visual component: a field of a data set.
class TTestData : public TComponent {
    VCL_CLASS(TTestData, TComponent)
    explicit TTestData(TComponent* AOwner) : TComponent(AOwner) {}

    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& A) { FFieldName = A; }
    // An unset label shows the field name, so a caller cannot tell the two cases apart by this
    // value. DisplayLabelStored can, because it looks at the field.
    std::string DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    // A label equal to the field name is kept as "no label", so that it follows later changes of
    // FieldName and is not written. The comparison uses the field name as it is at this moment, so
    // FieldName has to be set first: 'ID' after FieldName = 'ID' stores an empty string, but
    // before it the text 'ID' would be kept.
    void SetDisplayLabel(const std::string& A) { FDisplayLabel = A == FFieldName ? std::string() : A; }
    bool DisplayLabelStored() const { return !FDisplayLabel.empty(); }
    int Size() const { return FSize; }
    void SetSize(int A) { FSize = A; }
    TTestMode Mode() const { return FMode; }
    void SetMode(TTestMode A) { FMode = A; }
    TTestStyles Flags() const { return FFlags; }
    void SetFlags(TTestStyles A) { FFlags = A; }
    TTestData* Link() const { return FLink; }
    void SetLink(TTestData* A) { FLink = A; }
    TComponent* Target() const { return FTarget; }
    void SetTarget(TComponent* A) { FTarget = A; }
    bool FailOnLoad() const { return FFailOnLoad; }
    void SetFailOnLoad(bool A) { FFailOnLoad = A; }
    double Ratio() const { return FRatio; }
    void SetRatio(double A) { FRatio = A; }
    const TBytes& Blob() const { return FBlob; }
    void SetBlob(const TBytes& A) { FBlob = A; }
    TCollection* Columns() { return &FColumns; }
    // The downcast relies on FColumns being constructed for TTestColumn, so each item it creates
    // has that type. There is no check at run time.
    TTestColumn& Column(int AIndex) { return static_cast<TTestColumn&>(*FColumns.Items(AIndex)); }

    // The name is entered before the throw, so a failing field still shows up in gLoaded. By this
    // time all values are set, which makes FailOnLoad the way to break a read at its last stage.
    // The error is then reported at the object's own position, as in "2:3: Field D cannot be
    // opened".
    void Loaded() override
    {
        TComponent::Loaded();
        gLoaded.push_back(Name());
        if (FFailOnLoad)
            throw EDatabaseError("Field " + Name() + " cannot be opened");
    }

private:
    TLiveCount FLive;
    std::string FFieldName;
    std::string FDisplayLabel;
    int FSize = 20;
    // Registered without a default, unlike Size, so Mode is written whatever its value is. Field2
    // in kFullForm does not mention it and still gets Mode = tmRead in the normal form.
    TTestMode FMode = TTestMode::tmRead;
    // Has to match the registered default 1, the bit of tsBold. With this start value an empty set
    // is a real difference and is written as Flags = [], while [tsBold] is left out.
    TTestStyles FFlags{TTestStyle::tsBold};
    TTestData* FLink = nullptr;
    TComponent* FTarget = nullptr;
    bool FFailOnLoad = false;
    double FRatio = 0;
    TBytes FBlob;
    // The type argument tells the collection which class to create for each "item" in a
    // description; TTestColumn needs no registration by name for that.
    TCollection FColumns{std::type_identity<TTestColumn>(), this};
};

class TTestForm : public TComponent, public TTestContainer {
    VCL_CLASS(TTestForm, TComponent)
    explicit TTestForm(TComponent* AOwner) : TComponent(AOwner) {}

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& A) { FCaption = A; }
    TTestFont* Font() { return &FFont; }
    TTestMenu* Menu() const { return FMenu; }
    void SetMenu(TTestMenu* A) { FMenu = A; }
    const TNotifyEvent& OnCreate() const { return FOnCreate; }
    void SetOnCreate(const TNotifyEvent& A) { FOnCreate = A; }

    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override
    {
        // Controls come first, in the order of their list.
        for (TTestControl* control : Controls)
            AProc(control);
        // Adds the components that are in no parent's list, but only when this form is the root
        // being written. In kFullForm that gives Box1 from the loop above, then Menu1, Field1 and
        // Field2. Button1, File1 and Exit1 are owned by the form too, but HasParent is true for
        // them and they are written inside their parents, so they would otherwise appear twice.
        if (ARoot == this)
            for (int i = 0; i < ComponentCount(); ++i)
                if (!Components(i)->HasParent())
                    AProc(Components(i));
    }
    void Loaded() override
    {
        TComponent::Loaded();
        gLoaded.push_back(Name());
    }

    // Published fields and methods.
    TTestControl* Button1 = nullptr;
    // The reader fills these pointers when a component with the same name is created, and the
    // declared type limits what fits: a TTestData named Button1 is refused. A failed read sets
    // them back to null.
    TTestBox* Box1 = nullptr;
    TTestMenu* Menu1 = nullptr;
    void FormCreate(TObject*) { ++Created; }
    void ButtonClick(TObject* ASender) { Clicks.push_back(ASender); }
    // Has the wrong signature for an event on purpose. It is registered as such, so that naming it
    // as a handler gives "is not a notify method" and not "unknown handler".
    int Helper(int A) { return A; }

    int Created = 0;
    std::vector<TObject*> Clicks;

private:
    TLiveCount FLive;
    std::string FCaption;
    TTestFont FFont;
    TTestMenu* FMenu = nullptr;
    TNotifyEvent FOnCreate;
};

class TTestForm2 : public TTestForm {
    VCL_CLASS(TTestForm2, TTestForm)
    using TTestForm::TTestForm;
};

}  // namespace

// The order of the entries in these blocks is the order in which properties are written, with
// inherited ones such as Tag ahead. Moving an entry changes the golden texts. Entries without a
// default, such as Style here, Width of TTestControl and Mode of TTestData, are written even at
// their initial value; this is where the many "Font.Style = []" and "Width = 0" lines come from.
// Empty strings, lists and collections, nil references and a zero float are left out. A default
// must equal the field's initial value.
VCL_BEGIN_CLASS(TTestFont)
    VCL_PROP_IDENT(Color, TestColorIdents, clWindowText)
    VCL_PROP_INT_D(Height, -11)
    VCL_PROP_STR(Name)
    VCL_PROP_SET(Style, TestStyleInfo)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestControl)
    VCL_PROP_INT(Width)
    VCL_PROP_STR(Caption)
    VCL_PROP_STR_STORED(Hint, HintStored)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_ENUM(Align, TestAlignInfo, TTestAlign::taNone)
    VCL_PROP_IDENT(Color, TestColorIdents, clWindow)
    VCL_PROP_BOOL(ParentFont, false)
    VCL_PROP_OBJ_STORED(Font, FontStored)
    VCL_PROP_OBJ(Items)
    VCL_PROP_INTLIST(Widths)
    VCL_PROP_COMP(PopupMenu, TTestMenu)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestBox)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TTestNotebook)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TTestPage)
    VCL_PROP_BOOL(DiscardEarlier, false)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestItem)
    VCL_PROP_STR(Caption)
    VCL_PROP_BOOL(Checked, false)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestMenu)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestData)
    VCL_PROP_STR(FieldName)
    VCL_PROP_STR_STORED(DisplayLabel, DisplayLabelStored)
    VCL_PROP_INT_D(Size, 20)
    VCL_PROP_ENUM_ND(Mode, TestModeInfo)
    VCL_PROP_SET_D(Flags, TestStyleInfo, 1)
    VCL_PROP_COMP(Link, TTestData)
    VCL_PROP_COMP(Target, TComponent)
    VCL_PROP_BOOL(FailOnLoad, false)
    VCL_PROP_FLOAT(Ratio)
    VCL_PROP_BINARY(Blob)
    VCL_PROP_OBJ(Columns)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestColumn)
    VCL_PROP_STR(Title)
    VCL_PROP_INT_D(Width, 64)
    VCL_PROP_OBJ(Font)
    VCL_PROP_COMP(Field, TTestData)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestForm)
    VCL_PROP_STR(Caption)
    VCL_PROP_OBJ(Font)
    VCL_PROP_COMP(Menu, TTestMenu)
    VCL_PROP_EVENT(OnCreate)
    VCL_FIELD(Button1)
    VCL_FIELD(Box1)
    VCL_FIELD(Menu1)
    VCL_METHOD(FormCreate)
    VCL_METHOD(ButtonClick)
    VCL_METHOD_OTHER(Helper)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TTestForm2)
VCL_END_CLASS()

namespace {

// SetUp calls this before every test, so registering a class again must do no harm. TTestFont and
// TTestColumn are absent because they are never created by name: fonts are members and columns
// come from their collection.
void RegisterTestClasses()
{
    RegisterClassesUnit();
    RegisterClasses({&TTestControl::StaticClass(), &TTestBox::StaticClass(), &TTestNotebook::StaticClass(),
                     &TTestPage::StaticClass(), &TTestItem::StaticClass(), &TTestMenu::StaticClass(),
                     &TTestData::StaticClass(), &TTestForm::StaticClass(), &TTestForm2::StaticClass()});
}

// ---------------------------------------------------------------------------
// Helpers

// A line diff of two texts ("-" expected only, "+" actual only), for
// golden comparisons.
std::string Diff(const std::string& AExpected, const std::string& AActual)
{
    // A final line break does not give an extra empty line, so "a\n" and "a" both split into one
    // line. Two texts that differ just there show a diff without marks, although EXPECT_SAME_TEXT,
    // which compares the whole strings, still fails.
    const auto lines = [](const std::string& AText) {
        std::vector<std::string> result;
        std::size_t start = 0;
        while (start < AText.size()) {
            const std::size_t end = AText.find('\n', start);
            result.push_back(AText.substr(start, end == std::string::npos ? std::string::npos : end - start));
            // Must stop here: npos + 1 wraps round to 0, and the loop would start over from the
            // first line.
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return result;
    };
    const std::vector<std::string> a = lines(AExpected), b = lines(AActual);
    // Longest common subsequence table, then a walk through it.
    std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    // Entry [i][j] is the number of lines shared by a from i on and b from j on. Filling from the
    // end means that the entries it depends on are ready, and the extra row and column of zeros
    // stand for "nothing left". Testing i-- > 0 lets an unsigned index count down to 0 without
    // wrapping.
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::string out;
    std::size_t i = 0, j = 0;
    // Equal lines are copied; otherwise the side is advanced that keeps the longer common rest,
    // with ties going to the actual text. Expected "x" against actual "y" gives "+ y" and then "-
    // x". Once either text is used up the table is not consulted, which keeps i + 1 and j + 1
    // inside it.
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            out += "  " + a[i++] + "\n";
            ++j;
        } else if (j < b.size() && (i == a.size() || lcs[i][j + 1] >= lcs[i + 1][j])) {
            out += "+ " + b[j++] + "\n";
        } else {
            out += "- " + a[i++] + "\n";
        }
    }
    return out;
}

// Each argument is evaluated once into a local string, which matters because callers pass whole
// read and write calls. Diff runs only when the texts differ. The do/while (0) makes the macro a
// single statement that takes a semicolon.
#define EXPECT_SAME_TEXT(Expected, Actual)                                                     \
    do {                                                                                       \
        const std::string expected_ = (Expected), actual_ = (Actual);                          \
        EXPECT_TRUE(expected_ == actual_) << "diff (- expected, + actual):\n" << Diff(expected_, actual_); \
    } while (0)

std::unique_ptr<TComponent> Create(std::string_view AText, const TReadOptions& AOptions = {})
{
    // No owner is given, so the returned pointer alone decides how long the root and everything in
    // it live.
    return CreateComponent(AText, nullptr, AOptions);
}

// The message of the EReadError that creating from AText raises.
std::string CreateError(std::string_view AText, const TReadOptions& AOptions = {})
{
    try {
        // The result is dropped at once, so even a read that succeeds leaves no component behind.
        // Exceptions of other types are not caught here and fail the calling test, which shows
        // that the builder let something through unwrapped.
        Create(AText, AOptions);
    } catch (const EReadError& e) {
        return e.what();
    }
    return "no error";
}

class Stream : public ::testing::Test {
protected:
    // The live count is remembered instead of being assumed to be zero, so a leak is blamed on the
    // test that caused it and not on the ones after it.
    void SetUp() override
    {
        RegisterTestClasses();
        gLoaded.clear();
        FLiveBefore = gLive;
    }
    // Runs after the locals of the test body are gone, so roots held there have already been
    // destroyed and whatever remains is a leak. A double destruction shows up as well, as a count
    // below the remembered one.
    void TearDown() override { EXPECT_EQ(gLive, FLiveBefore) << "test components left alive"; }

private:
    int FLiveBefore = 0;
};

// ---------------------------------------------------------------------------
// A description that uses every kind of value, and its normal form.

const char* const kFullForm = R"(object Form1: TTestForm
  OnCreate = formcreate
  Caption = 'Main' + ' window'
  Menu = Menu1
  Tag = 7
  Font.Name = 'System'
  Font.Height = -13
  object Box1: TTestBox
    Width = 200
    Caption = 'Box'
    Hint = 'Box'
    Visible = TRUE
    Align = TACLIENT
    PopupMenu = menu1
    object Button1: TTestControl
      Caption = 'It''s'#13#10'ok'
      Hint = 'Press'
      Visible = false
      Color = clRed
      Width = 75
      Font.Style = [tsItalic, tsBold]
      Font.Color = 255
      Items.Strings = ('one' 'two'
        'three')
      Widths = (10 -20 30)
      OnClick = ButtonClick
    end
    object TTestControl
      ParentFont = True
      Font.Name = 'never written'
      Color = 4660
    end
  end
  object Menu1: TTestMenu
    Left = 8
    Top = 400
    object File1: TTestItem
      Caption = '&File'
      object Exit1: TTestItem
        Caption = 'E&xit'
        Checked = True
        OnClick = ButtonClick
      end
    end
  end
  object Field1: TTestData
    FieldName = 'ID'
    DisplayLabel = 'ID'
    Size = 20
    Mode = tmWrite
    Flags = []
    Link = Field2
  end
  object Field2: TTestData
    FieldName = 'NAME'
    DisplayLabel = 'Name'
    Flags = [tsBold]
    Link = Field2
  end
end
)";

// Compared with the input, properties stand in registered order, and names and identifiers have
// their declared spelling (TACLIENT becomes taClient, menu1 becomes Menu1). Values equal to a
// default are gone, such as Size = 20 and the [tsBold] of Field2, while Flags = [] stays because
// it differs from its default. Box1 loses the hint that repeats its caption, and the colour 255
// becomes clRed.
const char* const kFullFormNormal = R"(object Form1: TTestForm
  Tag = 7
  Caption = 'Main window'
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  Menu = Menu1
  OnCreate = FormCreate
  object Box1: TTestBox
    Width = 200
    Caption = 'Box'
    Align = taClient
    Font.Style = []
    PopupMenu = Menu1
    object Button1: TTestControl
      Width = 75
      Caption = 'It''s'#13#10'ok'
      Hint = 'Press'
      Visible = False
      Color = clRed
      Font.Color = clRed
      Font.Style = [tsBold, tsItalic]
      Items.Strings = (
        'one'
        'two'
        'three')
      Widths = (
        10
        -20
        30)
      OnClick = ButtonClick
    end
    object TTestControl
      Width = 0
      Color = 4660
      ParentFont = True
    end
  end
  object Menu1: TTestMenu
    Left = 8
    Top = 400
    object File1: TTestItem
      Caption = '&File'
      object Exit1: TTestItem
        Caption = 'E&xit'
        Checked = True
        OnClick = ButtonClick
      end
    end
  end
  object Field1: TTestData
    FieldName = 'ID'
    Mode = tmWrite
    Flags = []
    Link = Field2
  end
  object Field2: TTestData
    FieldName = 'NAME'
    DisplayLabel = 'Name'
    Mode = tmRead
    Link = Field2
  end
end
)";

}  // namespace

// ---------------------------------------------------------------------------
// Golden pairs

TEST_F(Stream, GoldenPairsGiveTheNormalForm)
{
    struct Case {
        const char* Name;
        std::string In;
        std::string Out;
    };
    // In the strings case #65#66 and 'c''' join to 'ABc''' because all four are printable. #9 and
    // #0 must stay outside the quotes, and #233 becomes the letter itself, two bytes in UTF-8. In
    // the numbers case 1.5E+2 is written as 150, the hex digits are joined in upper case, and the
    // empty collection <> disappears. The unnamed root shows that the name and its colon are left
    // out together.
    const Case cases[] = {
        {"every kind of value", kFullForm, kFullFormNormal},
        {"unnamed root, nothing stored", "object TTestForm\nend", "object TTestForm\n  Font.Style = []\nend\n"},
        {"strings in their shortest writing",
         "object F: TTestForm\n  Caption = #65#66 + 'c'''#9 + #233'\xE2\x82\xAC'#0\nend",
         "object F: TTestForm\n  Caption = 'ABc'''#9'\xC3\xA9\xE2\x82\xAC'#0\n  Font.Style = []\nend\n"},
        {"only control characters", "object F: TTestForm\n  Caption = #13#10\nend",
         "object F: TTestForm\n  Caption = #13#10\n  Font.Style = []\nend\n"},
        {"nil references and handlers are not stored",
         "object F: TTestForm\n  Menu = nil\n  OnCreate = nil\nend",
         "object F: TTestForm\n  Font.Style = []\nend\n"},
        {"a reference to the root",
         "object F: TTestForm\n  object D: TTestData\n    Link = nil\n    Target = f\n  end\nend",
         "object F: TTestForm\n  Font.Style = []\n  object D: TTestData\n    Mode = tmRead\n    Target = F\n  end\nend\n"},
        {"pages owned by their notebook",
         "object F: TTestForm\n  object N: TTestNotebook\n    object TTestPage\n      Caption = 'One'\n"
         "      object B: TTestControl\n      end\n    end\n    object TTestPage\n    end\n  end\nend",
         "object F: TTestForm\n  Font.Style = []\n  object N: TTestNotebook\n    Width = 0\n    Font.Style = []\n"
         "    object TTestPage\n      Width = 0\n      Caption = 'One'\n      Font.Style = []\n"
         "      object B: TTestControl\n        Width = 0\n        Font.Style = []\n      end\n    end\n"
         "    object TTestPage\n      Width = 0\n      Font.Style = []\n    end\n  end\nend\n"},
        {"numbers, binary data and collections",
         "object F: TTestForm\n  object D: TTestData\n    Ratio = 1.5E+2\n    Blob = {\n      0a0B0C\n      FF}\n"
         "    Columns = <\n      item\n        Title = 'Name'\n        Width = 120\n        Font.Name = 'Arial'\n"
         "        Field = D\n      end\n      item\n      end>\n  end\n  object E: TTestData\n    Ratio = -0.25\n"
         "    Columns = <>\n  end\nend",
         "object F: TTestForm\n  Font.Style = []\n  object D: TTestData\n    Mode = tmRead\n    Ratio = 150\n"
         "    Blob = {\n      0A0B0CFF}\n    Columns = <\n      item\n        Title = 'Name'\n        Width = 120\n"
         "        Font.Name = 'Arial'\n        Font.Style = []\n        Field = D\n      end\n      item\n"
         "        Font.Style = []\n      end>\n  end\n  object E: TTestData\n    Mode = tmRead\n    Ratio = -0.25\n"
         "  end\nend\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto root = Create(c.In);
        // Writing goes through a finished object tree and not through the parsed text, so a detail
        // that survives must have been kept by a property.
        const std::string written = WriteComponent(*root);
        EXPECT_SAME_TEXT(c.Out, written);
        // The normal form reads back to the same objects: writing them
        // again gives the same text.
        EXPECT_SAME_TEXT(written, WriteComponent(*Create(written)));
    }
}

TEST_F(Stream, ReadingBuildsTheObjectsTheDescriptionNames)
{
    const auto root = Create(kFullForm);
    // A reference cast, so a root of the wrong class throws bad_cast and ends the test instead of
    // giving a null pointer.
    auto& form = dynamic_cast<TTestForm&>(*root);
    ASSERT_NE(form.Button1, nullptr);
    ASSERT_NE(form.Box1, nullptr);
    ASSERT_NE(form.Menu1, nullptr);
    TTestControl& button = *form.Button1;
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Caption(), "Main window");
    EXPECT_EQ(form.Tag(), 7);
    EXPECT_EQ(form.Font()->Height(), -13);
    EXPECT_EQ(form.Menu(), form.Menu1);
    EXPECT_EQ(button.Caption(), "It's\r\nok");
    EXPECT_FALSE(button.Visible());
    EXPECT_EQ(button.Color(), clRed);
    EXPECT_EQ(button.Font()->Style(), (TTestStyles{TTestStyle::tsBold, TTestStyle::tsItalic}));
    EXPECT_EQ(button.Items()->ToVector(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(button.Widths(), (std::vector<std::int64_t>{10, -20, 30}));
    EXPECT_EQ(form.Box1->Align(), TTestAlign::taClient);
    EXPECT_EQ(form.Box1->PopupMenu(), form.Menu1);

    // Everything is owned by the root, in creation order, and placed in
    // its parent.
    std::vector<std::string> names;
    for (int i = 0; i < form.ComponentCount(); ++i)
        names.push_back(form.Components(i)->Name());
    // Objects are created depth first: Button1 inside Box1 comes before its later neighbour Menu1.
    // The empty third name belongs to the unnamed control in Box1.
    EXPECT_EQ(names, (std::vector<std::string>{"Box1", "Button1", "", "Menu1", "File1", "Exit1", "Field1", "Field2"}));
    // Ownership and placement differ: the form owns all eight components, yet only Box1 is placed
    // directly in it.
    EXPECT_EQ(form.Controls, (std::vector<TTestControl*>{form.Box1}));
    ASSERT_EQ(form.Box1->Controls.size(), 2u);
    EXPECT_EQ(form.Box1->Controls[0], &button);
    ASSERT_EQ(form.Menu1->Items().Items.size(), 1u);
    ASSERT_EQ(form.Menu1->Items().Items[0]->Items.size(), 1u);
    EXPECT_EQ(form.Menu1->Items().Items[0]->Items[0]->Caption(), "E&xit");

    // Forward references resolve once everything is read.
    auto* field1 = dynamic_cast<TTestData*>(form.FindComponent("Field1"));
    auto* field2 = dynamic_cast<TTestData*>(form.FindComponent("Field2"));
    ASSERT_TRUE(field1 && field2);
    EXPECT_EQ(field1->Link(), field2);
    EXPECT_EQ(field2->Link(), field2);
    EXPECT_EQ(field1->DisplayLabel(), "ID");
    EXPECT_EQ(field1->Flags(), TTestStyles{});

    // Values were applied while loading; Loaded ran in creation order,
    // the root last, and cleared the flag.
    EXPECT_TRUE(button.CaptionSetWhileLoading);
    EXPECT_FALSE(button.Loading());
    EXPECT_FALSE(form.Loading());
    // Menu1, File1 and Exit1 were loaded too but their classes do not log it. "TTestControl" is
    // the unnamed control.
    EXPECT_EQ(gLoaded, (std::vector<std::string>{"Box1", "Button1", "TTestControl", "Field1", "Field2", "Form1"}));
}

TEST_F(Stream, NumbersBinaryDataAndCollectionsReachTheirProperties)
{
    // Covers spellings the writer does not produce: hex integers, a float with a trailing letter,
    // hex digits split by a space, and an item with an index. The index does not place the item:
    // "item [3]" is the second one and ends up as Column(1). Field = E points forward to an object
    // that is created later.
    const auto root = Create("object F: TTestForm\n  object D: TTestData\n    Size = $FFFFFFFF\n    Ratio = 12.5c\n"
                             "    Blob = {00FF 7f}\n    Columns = <\n      item\n        Title = 'A'\n"
                             "        Field = E\n      end\n      item [3]\n        Width = $10\n      end>\n  end\n"
                             "  object E: TTestData\n    Ratio = 3\n  end\nend");
    auto& d = dynamic_cast<TTestData&>(*root->FindComponent("D"));
    auto& e = dynamic_cast<TTestData&>(*root->FindComponent("E"));
    EXPECT_EQ(d.Size(), -1);  // the bits of a 32-bit value, as a system colour is written
    EXPECT_EQ(d.Ratio(), 12.5);
    EXPECT_EQ(e.Ratio(), 3.0);
    EXPECT_EQ(d.Blob(), (TBytes{0x00, 0xFF, 0x7F}));
    ASSERT_EQ(d.Columns()->Count(), 2);
    EXPECT_EQ(d.Column(0).Title(), "A");
    EXPECT_EQ(d.Column(0).Field(), &e);  // resolved once everything was read
    EXPECT_EQ(d.Column(1).Width(), 16);
    EXPECT_EQ(d.Column(1).Collection(), d.Columns());

}

TEST_F(Stream, EventsBindToTheRootsPublishedMethods)
{
    const auto root = Create(kFullForm);
    auto& form = dynamic_cast<TTestForm&>(*root);
    // A plain truth test asks whether there is code to call, not whether a name is set. The
    // unbound case below separates the two: false here, but Assigned() is true.
    ASSERT_TRUE(form.OnCreate());
    EXPECT_EQ(form.OnCreate().Name(), "FormCreate");  // as declared, not as written
    // The first pair of parentheses fetches the event, the second calls it with the form as
    // sender.
    form.OnCreate()(&form);
    EXPECT_EQ(form.Created, 1);
    form.Button1->OnClick()(form.Button1);
    EXPECT_EQ(form.Clicks, (std::vector<TObject*>{form.Button1}));

    // Without binding the names stay, with no code behind them, and names
    // that match no method are accepted.
    TReadOptions unbound;
    // Needed for a handler that the root class does not have; with binding on, SomewhereElse would
    // be reported as an unknown handler.
    unbound.BindEvents = false;
    const auto plain = Create("object F: TTestForm\n  OnCreate = SomewhereElse\nend", unbound);
    auto& plainForm = dynamic_cast<TTestForm&>(*plain);
    EXPECT_FALSE(plainForm.OnCreate());
    EXPECT_TRUE(plainForm.OnCreate().Assigned());
    EXPECT_EQ(plainForm.OnCreate().Name(), "SomewhereElse");
    // Calling an event that has just a name must do nothing, neither throw nor reach FormCreate,
    // which the unchanged counter confirms.
    plainForm.OnCreate()(&plainForm);
    EXPECT_EQ(plainForm.Created, 0);
    EXPECT_NE(WriteComponent(plainForm).find("  OnCreate = SomewhereElse\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(Stream, BuilderErrorsGiveTheirPositionAndWhatWasExpected)
{
    struct Case {
        std::string Text;
        std::string Error;
    };
    // Positions are line:column counted from 1 and point at the offending piece. An unknown class
    // is reported at the class name (column 11 in "object F: TNoSuchForm"), an unknown property at
    // that part of the path, a bad value or reference at the value, a bad list or set member at
    // that member, and a duplicate name at the second object's name. Failures to place or load an
    // object are reported at its "object" keyword.
    const Case cases[] = {
        {"object F: TNoSuchForm\nend", "1:11: unknown class 'TNoSuchForm'"},
        {"object F: TTestForm\n  object X: TNoSuch\n  end\nend", "2:13: unknown class 'TNoSuch'"},
        {"object F: TTestForm\n  object X: TPersistent\n  end\nend", "2:13: class 'TPersistent' cannot be created by name"},
        {"object F: TTestForm\n  Captoin = 'x'\nend", "2:3: unknown property 'Captoin' of TTestForm"},
        {"object F: TTestForm\n  Font.Nme = 'x'\nend", "2:8: unknown property 'Nme' of TTestFont (in Font.Nme)"},
        // A path written in pieces: each name where it stands.
        {"object F: TTestForm\n  Font . Nme = 'x'\nend", "2:10: unknown property 'Nme' of TTestFont (in Font.Nme)"},
        {"object F: TTestForm\n  Font.\n    Nme = 'x'\nend", "3:5: unknown property 'Nme' of TTestFont (in Font.Nme)"},
        {"object F: TTestForm\n  Font .Style.Nme = 'x'\nend",
         "2:15: 'Style' of TTestFont is not an object, so it has no property 'Nme'"},
        {"object F: TTestForm\n  Fnt .Style = 'x'\nend", "2:3: unknown property 'Fnt' of TTestForm (in Fnt.Style)"},
        {"object F: TTestForm\n  Caption.Name = 'x'\nend",
         "2:11: 'Caption' of TTestForm is not an object, so it has no property 'Name'"},
        {"object F: TTestForm\n  Font = 'x'\nend",
         "2:10: 'Font' is an object; set its properties instead, as in Font.Name = ..."},
        {"object F: TTestForm\n  object B: TTestControl\n    Align = taMiddle\n  end\nend",
         "3:13: expected a TTestAlign value (taNone, taTop, taBottom, taClient) for Align, found 'taMiddle'"},
        {"object F: TTestForm\n  Font.Style = [tsBold, tsHeavy]\nend",
         "2:25: expected a member of TTestStyles (tsBold, tsItalic, tsUnderline) in Font.Style, found 'tsHeavy'"},
        {"object F: TTestForm\n  Font.Style = tsBold\nend",
         "2:16: expected a set of TTestStyles members [...] for Font.Style, found 'tsBold'"},
        {"object F: TTestForm\n  Tag = 'abc'\nend", "2:9: expected an integer for Tag, found the string 'abc'"},
        {"object F: TTestForm\n  Tag = abc\nend", "2:9: expected an integer for Tag, found 'abc'"},
        {"object F: TTestForm\n  Font.Color = clGreen\nend",
         "2:16: expected an integer or a TTestColor identifier for Font.Color, found 'clGreen'"},
        {"object F: TTestForm\n  Caption = 12\nend", "2:13: expected a string for Caption, found 12"},
        {"object F: TTestForm\n  Caption = ('a')\nend", "2:13: expected a string for Caption, found a list"},
        {"object F: TTestForm\n  object B: TTestControl\n    Visible = 1\n  end\nend",
         "3:15: expected True or False for Visible, found 1"},
        {"object F: TTestForm\n  object B: TTestControl\n    Items.Strings = ('a' 2)\n  end\nend",
         "3:26: expected a string in the list for Items.Strings, found 2"},
        {"object F: TTestForm\n  object B: TTestControl\n    Items.Strings = 'a'\n  end\nend",
         "3:21: expected a list of strings ('a' 'b') for Items.Strings, found the string 'a'"},
        {"object F: TTestForm\n  object B: TTestControl\n    Widths = (1 ('a'))\n  end\nend",
         "3:17: expected an integer in the list for Widths, found a list"},
        {"object F: TTestForm\n  Menu = 'Menu1'\nend", "2:10: expected a component name for Menu, found the string 'Menu1'"},
        {"object F: TTestForm\n  OnCreate = 1\nend", "2:14: expected a handler name for OnCreate, found 1"},
        {"object F: TTestForm\n  OnCreate = FormCreat\nend",
         "2:14: unknown handler 'FormCreat' for OnCreate: TTestForm has no published method of that name"},
        {"object F: TTestForm\n  OnCreate = Helper\nend",
         "2:14: handler 'Helper' for OnCreate is not a notify method (TTestForm::Helper does not take just the "
         "sender)"},
        {"object F: TTestForm\n  Menu = Menu9\nend",
         "2:10: unknown component 'Menu9' for Menu: the description has no component of that name"},
        {"object F: TTestForm\n  Menu = F\nend", "2:10: Menu needs a TTestMenu, but F is a TTestForm"},
        {"object F: TTestForm\n  object D: TTestData\n    Link = M\n  end\n  object M: TTestMenu\n  end\nend",
         "3:12: Link needs a TTestData, but M is a TTestMenu"},
        {"object F: TTestForm\n  object A: TTestData\n  end\n  object a: TTestData\n  end\nend",
         "4:10: A component named a already exists"},
        {"object F: TTestForm\n  object Button1: TTestData\n  end\nend",
         "2:10: Field Button1 of TTestForm cannot hold a TTestData; it needs a TTestControl"},
        {"object F: TTestForm\n  object B: TTestBox\n    object D: TTestData\n    end\n  end\nend",
         "3:5: A TTestData cannot be placed inside a TTestBox"},
        {"object F: TTestForm\n  object I: TTestItem\n  end\nend",
         "2:3: A TTestItem cannot be placed inside a TTestForm"},
        {"object F: TTestForm\n  object B: TTestControl\n    Width = -1\n  end\nend",
         "3:13: cannot set Width: Width must not be negative"},
        {"object F: TTestForm\n  object D: TTestData\n    FailOnLoad = True\n  end\nend",
         "2:3: Field D cannot be opened"},
        {"object F: TTestForm\n  object D: TTestData\n    Ratio = 'x'\n  end\nend",
         "3:13: expected a number for Ratio, found the string 'x'"},
        {"object F: TTestForm\n  object D: TTestData\n    Blob = 12\n  end\nend",
         "3:12: expected binary data {...} for Blob, found 12"},
        {"object F: TTestForm\n  object D: TTestData\n    Size = {00}\n  end\nend",
         "3:12: expected an integer for Size, found binary data"},
        {"object F: TTestForm\n  object D: TTestData\n    Columns = 1\n  end\nend",
         "3:15: expected a collection <item ... end> for Columns, found 1"},
        {"object F: TTestForm\n  Font = <>\nend",
         "2:10: 'Font' is an object; set its properties instead, as in Font.Name = ..."},
        {"object F: TTestForm\n  object D: TTestData\n    Columns = <item Nope = 1 end>\n  end\nend",
         "3:21: unknown property 'Nope' of TTestColumn"},
        {"object F: TTestForm\n  object D: TTestData\n    Columns = <item end item Field = F end>\n  end\nend",
         "3:38: Field needs a TTestData, but F is a TTestForm"},
        {"object F: TTestForm\n  object D: TTestData\n    Size = 2147483648\n  end\nend",
         "3:12: integer 2147483648 for Size is out of range (-2147483648 to 2147483647)"},
        {"object F: TTestForm\n  object D: TTestData\n    Size = $1FFFFFFFF\n  end\nend",
         "3:12: integer 8589934591 for Size is out of range (-2147483648 to 2147483647)"},
        {"object F: TTestForm\n  Menu = Other.Menu1\n  Menu = Menu1.Nested\n  object Menu1: TTestMenu\n  end\nend",
         "3:10: unknown component 'Menu1.Nested' for Menu: the description has no component of that name"},
        {"object F: TTestForm\n  inherited B: TTestControl\n  end\nend",
         "2:13: no component 'B' to inherit: the description of the form this one derives from must be read first"},
        // The whole text is parsed before anything is built: syntax first.
        {"object F: TTestForm\n  Captoin = 'y'\n",
         "3:1: expected 'end' of 'object F: TTestForm' (opened at 1:1), found end of file"},
    };
    // The complete message is compared, so a change of wording or of the order of an enumeration's
    // names has to be made here too.
    for (const Case& c : cases)
        EXPECT_EQ(CreateError(c.Text), c.Error) << c.Text;
}

TEST_F(Stream, ErrorsNameTheFileAndTheObjectPath)
{
    // The name is only a label put before the position in messages; the description itself comes
    // from the string.
    TReadOptions options;
    options.FileName = "forms/Main.dfm";
    try {
        Create("object F: TTestForm\n  object B: TTestBox\n    object TTestPage\n      object C: TTestControl\n"
               "        Align = 12\n      end\n    end\n  end\nend",
               options);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "forms/Main.dfm:5:17: expected a TTestAlign value (taNone, taTop, taBottom, "
                               "taClient) for Align, found 12");
        // The page has no name, so its class stands in its place. The path is kept apart from the
        // message, which does not contain it.
        EXPECT_EQ(e.Path(), "F.B.TTestPage.C");
        EXPECT_EQ(e.Line(), 5);
        EXPECT_EQ(e.Column(), 17);
    }
    try {
        Create("object F: TTestForm\n  Menu = Nowhere\n  object B: TTestBox\n  end\nend", options);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Path(), "F");  // a reference is checked at the end, but reported where it stands
        EXPECT_EQ(e.Line(), 2);
    }
}

TEST_F(Stream, AFailedReadFreesEverythingItCreated)
{
    // Errors at every stage: syntax, creation, naming, placing, a value,
    // a reference after everything was read, and Loaded. SetUp/TearDown
    // check that no test component stays alive.
    const std::string body =
        "object F: TTestForm\n  object B: TTestBox\n    object C: TTestControl\n      PopupMenu = M\n    end\n"
        "  end\n  object M: TTestMenu\n    object I: TTestItem\n    end\n  end\n  object N: TTestNotebook\n"
        "    object TTestPage\n      object P: TTestControl\n      end\n    end\n  end\n";
    // Each text adds one fault after a body that reads without errors, so boxes, owned pages, a
    // menu with items and a pending reference exist when most of them strike. In order: a wrong
    // kind of value, an unknown class, a name already used by the nested control C, a misplaced
    // item, a throwing setter, an unresolved reference, a throwing Loaded, and a syntax error
    // found before anything is created.
    const std::string failures[] = {
        body + "  object X: TTestControl\n    Width = 1.5\n  end\nend",
        body + "  object X: TNoSuch\n  end\nend",
        body + "  object C: TTestControl\n  end\nend",
        body + "  object X: TTestItem\n  end\nend",
        body + "  object X: TTestControl\n    Width = -1\n  end\nend",
        body + "  object X: TTestControl\n    PopupMenu = Missing\n  end\nend",
        body + "  object X: TTestData\n    FailOnLoad = True\n  end\nend",
        body,  // missing end
    };
    for (const std::string& text : failures) {
        EXPECT_NE(CreateError(text), "no error") << text;
        EXPECT_EQ(gLive, 0) << text;

        // Read into an existing root: the root stays, with nothing in it.
        TTestForm form(nullptr);
        EXPECT_THROW(ReadComponent(text, form), EReadError);
        EXPECT_EQ(form.ComponentCount(), 0);
        EXPECT_EQ(form.Button1, nullptr);
        EXPECT_TRUE(form.Controls.empty());
        EXPECT_FALSE(form.Loading());
        // The remaining one is the form itself.
        EXPECT_EQ(gLive, 1);
    }
}

TEST_F(Stream, AComponentDestroyedDuringTheReadIsNotTouchedAgain)
{
    // The second page destroys the first: the read must neither call
    // Loaded on it nor free it again, also when the third page is given
    // the freed page's address.
    const std::string text =
        "object F: TTestForm\n  object N: TTestNotebook\n    object TTestPage\n      Caption = 'old'\n"
        "    end\n    object TTestPage\n      DiscardEarlier = True\n      Caption = 'new'\n    end\n"
        "    object TTestPage\n      Caption = 'third'\n    end\n  end\n";
    {
        // The text lacks its last "end", so that it can be closed here and extended with a failing
        // object further down.
        const auto root = Create(text + "end");
        auto* notebook = dynamic_cast<TTestNotebook*>(root->FindComponent("N"));
        ASSERT_NE(notebook, nullptr);
        // Three pages were created and the second deleted the first, which leaves "new" and
        // "third".
        ASSERT_EQ(notebook->ComponentCount(), 2);
        EXPECT_EQ(dynamic_cast<TTestPage&>(*notebook->Components(0)).Caption(), "new");
        EXPECT_EQ(gLoaded, (std::vector<std::string>{"N", "TTestPage", "TTestPage", "F"}));
    }
    // Here the read fails after a page has gone, so the cleanup must pass over that page. Freeing
    // it again would be undefined behaviour or at least leave the live count wrong in TearDown.
    EXPECT_NE(CreateError(text + "  object X: TNoSuch\n  end\nend"), "no error");

    // A page inside a page is owned by the root: discarding what the root
    // held before it destroys the notebook and the page being read.
    EXPECT_EQ(CreateError("object F: TTestForm\n  object N: TTestNotebook\n    object TTestPage\n"
                          "      object TTestPage\n        DiscardEarlier = True\n      end\n"
                          "      object TTestPage\n      end\n    end\n  end\nend"),
              "3:5: 'TTestPage' was destroyed while it was being read");
}

TEST_F(Stream, DeepNestingReadsAndWritesUpToTheLimit)
{
    // The form is the first level, so ALevels - 1 boxes are added but ALevels "end" lines. With
    // one object per line and no indentation, the object on level n starts at n:1, which is where
    // "1001:1" comes from.
    const auto nested = [](int ALevels) {
        std::string text = "object F: TTestForm\n";
        for (int i = 1; i < ALevels; ++i)
            text += "object TTestBox\n";
        for (int i = 0; i < ALevels; ++i)
            text += "end\n";
        return text;
    };
    const auto root = Create(nested(1000));
    const std::string written = WriteComponent(*root);
    EXPECT_EQ(WriteComponent(*Create(written)), written);
    EXPECT_EQ(CreateError(nested(1001)), "1001:1: objects are nested more than 1000 levels deep");
}

// ---------------------------------------------------------------------------
// Roots

TEST_F(Stream, ReadIntoAnExistingRootChecksItsClass)
{
    // A description of an ancestor fits a derived root because the properties it can mention exist
    // there too. The reverse is refused, since a TTestForm2 text might use members that TTestForm
    // lacks.
    TTestForm2 derived(nullptr);
    ReadComponent("object F: TTestForm\n  Caption = 'base'\nend", derived);  // an ancestor's description
    EXPECT_EQ(derived.Caption(), "base");
    EXPECT_EQ(derived.Name(), "F");

    TTestForm base(nullptr);
    try {
        ReadComponent("object F: TTestForm2\nend", base);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "1:11: expected the root's class TTestForm or one of its ancestors, found 'TTestForm2'");
    }
    // An unrelated class is refused the same way. The form is used again after the failed read
    // above, which a failed read must allow.
    EXPECT_THROW(ReadComponent("object F: TTestData\nend", base), EReadError);
}

TEST_F(Stream, RootTakesAFreeNameAmongItsOwnersComponents)
{
    // Stands for the shared owner of several forms. It frees them when it goes out of scope, so
    // the pointers below are never deleted here.
    TComponent application(nullptr);
    auto* first = new TTestForm(&application);
    ReadComponent("object Main: TTestForm\nend", *first);
    auto* second = new TTestForm(&application);
    ReadComponent("object Main: TTestForm\nend", *second);
    auto* third = new TTestForm(&application);
    ReadComponent("object Main: TTestForm\nend", *third);
    EXPECT_EQ(first->Name(), "Main");
    // The first form already holds the name, so a number is appended, counting up until the name
    // is free among the owner's components. Only the root is renamed in this way; a duplicate
    // inside a description is an error.
    EXPECT_EQ(second->Name(), "Main_1");
    EXPECT_EQ(third->Name(), "Main_2");
    ReadComponent("object Main: TTestForm\nend", *first);  // its own name is free for it
    EXPECT_EQ(first->Name(), "Main");
}

TEST_F(Stream, CreateComponentFallsBackForAnUnknownRootClass)
{
    // Declared before root, so that on leaving the test the root is destroyed first, while its
    // owner still exists.
    TComponent owner(nullptr);
    std::string className;
    auto root = CreateComponent("object Form1: TTestForm\n  Caption = 'x'\nend", &owner, {}, &className);
    EXPECT_EQ(className, "TTestForm");
    EXPECT_EQ(root->Owner(), &owner);
    EXPECT_EQ(owner.FindComponent("Form1"), root.get());
    // Destroying an owned root takes it out of the owner's list. Otherwise the owner would free it
    // a second time.
    root.reset();
    EXPECT_EQ(owner.ComponentCount(), 0);

    TReadOptions options;
    options.FallbackRootClass = &TTestForm::StaticClass();
    // The handler OtherCreate belongs to a class that is not registered, and the fallback form has
    // no such method, so binding would fail the read.
    options.BindEvents = false;
    const std::string text = "object Other1: TOtherForm\n  Caption = 'x'\n  OnCreate = OtherCreate\n"
                             "  object B: TTestControl\n  end\nend";
    root = CreateComponent(text, nullptr, options, &className);
    // The class as written in the description is returned even though a TTestForm was built.
    // Passing it to WriteComponent puts TOtherForm back into the text, so the fallback does not
    // change the class in a rewritten description.
    EXPECT_EQ(className, "TOtherForm");
    EXPECT_EQ(&root->ClassType(), &TTestForm::StaticClass());
    EXPECT_EQ(WriteComponent(*root, className),
              "object Other1: TOtherForm\n  Caption = 'x'\n  Font.Style = []\n  OnCreate = OtherCreate\n"
              "  object B: TTestControl\n    Width = 0\n    Font.Style = []\n  end\nend\n");

    EXPECT_EQ(CreateError("object F: TOtherForm\nend"), "1:11: unknown class 'TOtherForm'");
}

// ---------------------------------------------------------------------------
// Writer

TEST_F(Stream, WriterLeavesOutWhatIsNotStored)
{
    // Entries in Present are whole lines including their indentation. Entries in Absent are plain
    // fragments looked for anywhere in the block, so "Font." rules out each font property at once.
    struct Case {
        const char* Name;
        std::function<void(TTestControl&)> Setup;
        std::vector<std::string> Present;
        std::vector<std::string> Absent;
    };
    const Case cases[] = {
        {"defaults and empty values", [](TTestControl&) {},
         {"    Width = 0", "    Font.Style = []"},
         {"Caption", "Hint", "Visible", "Align", "Color", "ParentFont", "Font.Color", "Font.Height", "Font.Name",
          "Items", "Widths", "PopupMenu", "OnClick", "Name =", "Tag", "Left", "Top"}},
        {"values that differ from their defaults",
         [](TTestControl& c) {
             c.SetVisible(false);
             c.SetAlign(TTestAlign::taTop);
             // Zero is a real value here: the default colour is clWindow, so clBlack has to be
             // written. The same goes for the font height 0 below, whose default is -11.
             c.SetColor(clBlack);
             c.Font()->SetHeight(0);
             c.SetTag(-1);
             c.SetDesignLeft(3);
         },
         {"    Visible = False", "    Align = taTop", "    Color = clBlack", "    Font.Height = 0", "    Tag = -1",
          "    Left = 3"},
         {"    Top ="}},
        {"a value no identifier names", [](TTestControl& c) { c.SetColor(77); }, {"    Color = 77"}, {}},
        {"a stored test that says no", [](TTestControl& c) { c.SetCaption("Same"); c.SetHint("Same"); },
         {"    Caption = 'Same'"}, {"Hint"}},
        {"a stored test that says yes", [](TTestControl& c) { c.SetCaption("A"); c.SetHint("B"); },
         {"    Hint = 'B'"}, {}},
        {"a sub-object whose stored test says no",
         [](TTestControl& c) {
             // Order does not matter here: the font is changed after ParentFont is set and is
             // still left out, because the stored test is asked at writing time.
             c.SetParentFont(true);
             c.Font()->SetName("Arial");
         },
         {"    ParentFont = True"}, {"Font."}},
        {"code with no handler name", [](TTestControl& c) { c.SetOnClick(TNotifyEvent([](TObject*) {})); }, {},
         {"OnClick"}},
        {"an unbound handler name", [](TTestControl& c) { c.SetOnClick(TNotifyEvent::Unbound("Clicked")); },
         {"    OnClick = Clicked"}, {}},
        {"a list with one entry", [](TTestControl& c) { c.Items()->Add("only"); },
         {"    Items.Strings = (\n      'only')"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestForm form(nullptr);
        form.SetName("F");
        auto* control = new TTestControl(&form);
        control->SetName("C");
        control->SetParent(&form);
        c.Setup(*control);
        const std::string text = WriteComponent(form);
        const std::size_t start = text.find("  object C: TTestControl\n");
        ASSERT_NE(start, std::string::npos) << text;
        // Cuts out the control's own lines, up to its first "end"; it has no nested objects, so
        // that one is its own. Without the cut, the form's Font.Style line would also be searched
        // and could hide a missing one or trip an Absent check.
        const std::string block = text.substr(start, text.find("  end\n", start) - start);
        for (const std::string& line : c.Present)
            EXPECT_NE(block.find(line + "\n"), std::string::npos) << line << " in\n" << block;
        for (const std::string& name : c.Absent)
            EXPECT_EQ(block.find(name), std::string::npos) << name << " in\n" << block;
    }
}

TEST_F(Stream, WriterQuotesStringsAsTheReaderReadsThem)
{
    struct Case {
        std::string Text;
        std::string Written;  // empty: not written
    };
    // Control characters become # codes and the rest stays in quotes. DEL counts as a control
    // character (#127), and so does the two-byte U+0085 (#133), written by its code point and not
    // by its bytes. The string with a zero byte is built with its length, because the constructor
    // from a plain literal would stop at the zero. The 62 blanks must come out in one piece.
    const Case cases[] = {
        {"", ""},
        {"plain", "'plain'"},
        {"it's", "'it''s'"},
        {"'", "''''"},
        {"a\r\nb", "'a'#13#10'b'"},
        {"\t", "#9"},
        {std::string("x\0y", 3), "'x'#0'y'"},
        {"\x7F", "#127"},
        {"\xC2\x85", "#133"},                                         // a C1 control character
        {"\xC3\xA5\xE2\x82\xAC\xF0\x9F\x98\x80", "'\xC3\xA5\xE2\x82\xAC\xF0\x9F\x98\x80'"},  // å€😀 kept
        {"c:\\dbd", "'c:\\dbd'"},
        {std::string(62, ' '), "'" + std::string(62, ' ') + "'"},
    };
    for (const Case& c : cases) {
        TTestForm form(nullptr);
        form.SetCaption(c.Text);
        const std::string text = WriteComponent(form);
        if (c.Written.empty()) {
            EXPECT_EQ(text.find("Caption"), std::string::npos) << text;
            continue;
        }
        EXPECT_NE(text.find("  Caption = " + c.Written + "\n"), std::string::npos) << text;
        const auto back = Create(text);
        // Checks the text by reading it, so quoting and reading have to agree and not just match
        // the expected spelling.
        EXPECT_EQ(dynamic_cast<TTestForm&>(*back).Caption(), c.Text) << c.Written;
    }

    // A byte that is not UTF-8 is written as the character of that code,
    // so the output is always readable.
    TTestForm form(nullptr);
    // Kept out of the loop because it does not come back as the same byte: #229 reads as the
    // character U+00E5, which takes two bytes in UTF-8.
    form.SetCaption("\xE5");
    EXPECT_NE(WriteComponent(form).find("  Caption = #229\n"), std::string::npos);
}

TEST_F(Stream, WriterRefusesValuesItCannotWrite)
{
    TTestForm form(nullptr);
    form.SetName("F");
    auto* control = new TTestControl(&form);
    control->SetName("C");
    control->SetParent(&form);
    // A cast is the way to get a value that the setter's type would not otherwise offer. The error
    // gives the number and the object's path, since there is no name to show.
    control->SetAlign(static_cast<TTestAlign>(9));
    try {
        WriteComponent(form);
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "F.C: Align has the value 9, which no TTestAlign identifier names");
    }
    // Each fault is repaired before the next is made; the writer stops at the first one, so an old
    // fault would hide the new one.
    control->SetAlign(TTestAlign::taNone);
    // Sets bit 4, while TestStyleInfo names only the bits 0 to 2.
    control->Font()->SetStyle(TTestStyles::FromBits(0x10));
    EXPECT_THROW(WriteComponent(form), EWriteError);
    control->Font()->SetStyle({});

    // Still unnamed at this point, so there is no module name to write before ".M" and the
    // reference is refused although the menu itself has a name.
    TTestForm other(nullptr);
    auto* foreign = new TTestMenu(&other);
    foreign->SetName("M");
    control->SetPopupMenu(foreign);
    try {
        WriteComponent(form);
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "F.C: PopupMenu refers to M, which is not a named component of the root or of a "
                               "named module");
    }
    // Another module's component is written by the module's name.
    other.SetName("Other");
    EXPECT_NE(WriteComponent(form).find("    PopupMenu = Other.M\n"), std::string::npos) << WriteComponent(form);
    control->SetPopupMenu(nullptr);

    auto* data = new TTestData(&form);
    data->SetName("D");
    // A float property has no spelling for infinity. D has no parent, so it reaches the writer
    // through the form's second loop in GetChildren.
    data->SetRatio(std::numeric_limits<double>::infinity());
    try {
        WriteComponent(form);
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "F.D: Ratio has the value inf, which a description cannot hold");
    }
}

TEST_F(Stream, RoundTripKeepsTheObjects)
{
    const auto first = Create(kFullForm);
    const std::string text = WriteComponent(*first);
    const auto second = Create(text);
    auto& a = dynamic_cast<TTestForm&>(*first);
    auto& b = dynamic_cast<TTestForm&>(*second);
    EXPECT_EQ(a.ComponentCount(), b.ComponentCount());
    for (int i = 0; i < a.ComponentCount(); ++i) {
        EXPECT_EQ(a.Components(i)->Name(), b.Components(i)->Name());
        EXPECT_EQ(a.Components(i)->ClassName(), b.Components(i)->ClassName());
    }
    EXPECT_EQ(b.Button1->Caption(), a.Button1->Caption());
    EXPECT_EQ(b.Button1->Items()->ToVector(), a.Button1->Items()->ToVector());
    EXPECT_EQ(b.Button1->Font()->Style(), a.Button1->Font()->Style());
    // The copy must point at its own menu and not at the one in the first form.
    EXPECT_EQ(b.Box1->PopupMenu(), b.Menu1);
    // One pass reaches the normal form, so a second pass must not change the text any more.
    EXPECT_EQ(WriteComponent(*second), text);
}

// ---------------------------------------------------------------------------
// Files

// Edits made in any order, again, or back to the file's own text: each
// literal ends as its last edit left it, a text set back to the file's
// keeps the file's bytes, a text the file lacks becomes a line of its own.
TEST_F(Stream, SourceEditsEndAsTheirLastEditLeftThem)
{
    const std::string form = "object Form1: TTestForm\n"
                             "  Caption = 'Main'\n"
                             "  object Box1: TTestBox\n"
                             "    Caption = 'Box'\n"
                             "    object Button1: TTestControl\n"
                             "      Caption = #79'k'\n"
                             "      Hint = 'Press'\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    TSourceMap map;
    TReadOptions options;
    // The read records where the texts of each component stand in the file; TSourceEdit then finds
    // them by component and property name. That is why the edits below take the objects
    // themselves.
    options.SourceMap = &map;
    TTestForm root(nullptr);
    ReadComponent(TFormSource::Parse(form, "form.dfm"), root, options);
    const TComponent& box = *root.FindComponent("Box1");
    const TComponent& button = *root.FindComponent("Button1");

    TSourceEdit edit(map);
    // Last in the file first, then back up: out of file order.
    EXPECT_EQ(edit.SetText(button, "Hint", "Tryck"), TEditResult::Replaced);
    EXPECT_EQ(edit.SetText(button, "Caption", "Okej"), TEditResult::Replaced);
    EXPECT_EQ(edit.SetText(box, "Caption", "Ruta"), TEditResult::Replaced);
    EXPECT_EQ(edit.SetText(root, "Caption", "Huvud"), TEditResult::Replaced);
    // Again: the last edit wins; back to the file's text: its bytes stay.
    EXPECT_EQ(edit.SetText(box, "Caption", "L\xC3\xA5" "da"), TEditResult::Replaced);
    // The file spells this value #79'k', and 79 is the code of O, so the new text equals the
    // decoded one. The answer is still Replaced, but the original spelling stays and the edit no
    // longer counts.
    EXPECT_EQ(edit.SetText(button, "Caption", "Ok"), TEditResult::Replaced);
    EXPECT_EQ(edit.SetText(box, "Hint", "Tips"), TEditResult::Added);
    // Four remain: the hint of Button1, the captions of Box1 and Form1, and the added hint of
    // Box1. Changing the same text twice counts once, and Button1's caption is back to what it
    // was.
    EXPECT_EQ(edit.Count(), 4u);
    EXPECT_EQ(edit.Result(), "object Form1: TTestForm\n"
                             "  Caption = 'Huvud'\n"
                             "  object Box1: TTestBox\n"
                             "    Caption = 'L'#229'da'\n"
                             "    Hint = 'Tips'\n"
                             "    object Button1: TTestControl\n"
                             "      Caption = #79'k'\n"
                             "      Hint = 'Tryck'\n"
                             "    end\n"
                             "  end\n"
                             "end\n");
    // Set back and changed again: replaced once more.
    EXPECT_EQ(edit.SetText(button, "Caption", "Fint"), TEditResult::Replaced);
    // Button1's caption differs from the file again and joins the four, so going back to the
    // file's text did not lose its place.
    EXPECT_EQ(edit.Count(), 5u);
    EXPECT_NE(edit.Result().find("      Caption = 'Fint'\n"), std::string::npos);
}

TEST_F(Stream, ReadFileGivesTheContentOrAnErrorNamingThePath)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "stream_test_files";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Form.dfm").string();
    {
        // Opened in binary so that the CR LF pairs are stored exactly as given. The enclosing
        // braces close the stream, which flushes it before ReadFile opens the same path.
        std::ofstream out(path, std::ios::binary);
        out << "object F: TTestForm\r\n  Caption = '\xC3\xA5'\r\nend\r\n";
    }
    EXPECT_EQ(ReadFile(path), "object F: TTestForm\r\n  Caption = '\xC3\xA5'\r\nend\r\n");
    const std::string missing = (dir / "Missing.dfm").string();
    try {
        ReadFile(missing);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // The reason after the path is the system's own wording for a missing file, as POSIX
        // systems give it.
        EXPECT_EQ(std::string(e.what()), missing + ": cannot open: No such file or directory");
        EXPECT_EQ(e.File(), missing);
    }
    // A directory exists, and on POSIX systems it can even be opened for reading, so the failure
    // may appear only when content is read. It must be an error and not an empty text.
    EXPECT_THROW(ReadFile(dir.string()), EReadError);
    std::filesystem::remove_all(dir);
}
