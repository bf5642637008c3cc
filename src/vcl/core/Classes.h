// Classes: the object model's base.
//
//   TObject       root of the class tree; knows its TClassInfo
//   TPersistent   an object that can be assigned and stored
//   TComponent    owner, name, tag, owned components, free notification
//   TStrings      the abstract string list; TStringList the plain one
//   TCollection   a list of persistent items of one class (a status bar's
//                 panels, a grid's columns); TCollectionItem one item
//   registry      RegisterClass(es), FindClass, GetClass
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vcl/core/SysUtils.h"
#include "vcl/core/TypInfo.h"

namespace vcl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    std::string ClassName() const { return ClassType().Name; }
    bool InheritsFrom(const TClassInfo& AClass) const { return ClassType().InheritsFrom(AClass); }
};

class TPersistent : public TObject {
    VCL_CLASS(TPersistent, TObject)

    // Copies ASource into this object; raises EConvertError when the two
    // classes cannot be assigned.
    virtual void Assign(const TPersistent& ASource);

protected:
    // Called by Assign when this class does not know ASource: gives ASource
    // the chance to assign itself to ADest.
    virtual void AssignTo(TPersistent& ADest) const;
};

enum class TOperation { opInsert, opRemove };

// How deep a form's trees nest at most: the objects of a form description
// (and the lists and collections in their values), and controls in their
// parents, the form included. Each is an error beyond it where it is
// built, so that whatever a description holds can be built, and no walk
// over such a tree can exhaust the stack.
inline constexpr int MaxNesting = 1000;

enum TComponentStateFlag : std::uint8_t {
    csLoading = 1,     // properties are being read; Loaded follows
    csReading = 2,
    csWriting = 4,
    csDestroying = 8,
};

class TComponent : public TPersistent {
    VCL_CLASS(TComponent, TPersistent)

    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    const std::string& Name() const { return FName; }
    // Raises EComponentError for a name that is no identifier or that
    // another component of the same owner already has.
    void SetName(const std::string& AName);
    std::int64_t Tag() const { return FTag; }
    void SetTag(std::int64_t ATag) { FTag = ATag; }
    // Where a designer shows a non-visual component; stored as Left and
    // Top, no effect at run time. Controls redeclare Left and Top.
    int DesignLeft() const { return FDesignLeft; }
    void SetDesignLeft(int AValue) { FDesignLeft = AValue; }
    int DesignTop() const { return FDesignTop; }
    void SetDesignTop(int AValue) { FDesignTop = AValue; }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int AIndex) const;  // raises EListError
    // The owned component named AName (case-insensitive), or nullptr.
    TComponent* FindComponent(std::string_view AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Destroys every owned component, last first.
    void DestroyComponents();

    // Asks AComponent to be told, through Notification, when this one goes.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    std::uint8_t ComponentState() const { return FState; }
    bool Loading() const { return FState & csLoading; }
    bool Destroying() const { return FState & csDestroying; }
    void SetLoading(bool ALoading);

    // Called after every property of a description has been read.
    virtual void Loaded();

    // Tree structure for reading and writing descriptions.
    // HasParent: the component is stored inside another object (a control
    // in its parent, a menu item in its menu, a field in its data set).
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    // Raises EReadError when AParent cannot hold this component.
    virtual void SetParentComponent(TComponent* AParent);
    // Calls AProc for each child the writer stores inside this component;
    // a root's are the components it owns that have no parent.
    virtual void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot);
    // The owner of children read inside this component (nullptr: the root).
    virtual TComponent* GetChildOwner() { return nullptr; }
    // Moves AChild, one of this component's children, to position AOrder
    // among them (a description's `object Label1: TLabel [2]`). Does
    // nothing here; containers whose children have an order override it.
    virtual void SetChildOrder(TComponent* AChild, int AOrder);

protected:
    // AComponent is being inserted or removed: in this component's list of
    // owned components, or (opRemove) one this component asked to hear of.
    virtual void Notification(TComponent* AComponent, TOperation AOperation);

private:
    // Points the owner's published field of this name at this component
    // (AEnable) or clears it.
    void SetReference(bool AEnable);
    // Adds AComponent's name to (or removes it from) this owner's index.
    void IndexName(TComponent* AComponent, bool AAdd);

    std::string FName;
    std::int64_t FTag = 0;
    int FDesignLeft = 0;
    int FDesignTop = 0;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    // The owned components that have a name, by name, case-insensitive:
    // open addressing over a power-of-two table at most half full, each
    // entry the hash of the name and the component. A probe compares
    // hashes and reads a component's name only when they agree, so that
    // the index of a root that owns many components costs no pointer
    // chase per step and no allocation per name.
    struct TNameEntry {
        std::size_t Hash = 0;
        TComponent* Component = nullptr;
    };
    std::vector<TNameEntry> FNames;
    std::size_t FNameCount = 0;
    std::vector<TComponent*> FFreeNotifies;
    std::uint8_t FState = 0;
};

// Stores AValue in AField when it differs (moving a temporary in); true
// when it did. Setters use it to tell a peer only of real changes:
//     if (ChangeValue(FCaption, ShortString(AValue))) PeerChanged(TChange::Caption);
template <class T, class U>
    requires std::same_as<std::remove_cvref_t<U>, T>
bool ChangeValue(T& AField, U&& AValue)
{
    if (AField == AValue)
        return false;
    AField = std::forward<U>(AValue);
    return true;
}

// Frees AObject if it is not null and sets the pointer to null.
template <class T>
void FreeAndNil(T*& AObject)
{
    T* object = AObject;
    AObject = nullptr;
    delete object;
}

// ---------------------------------------------------------------------------
// String lists

class TStrings : public TPersistent {
    VCL_CLASS(TStrings, TPersistent)

    virtual int Count() const = 0;
    // Raises EStringListError for an index out of bounds.
    virtual std::string Get(int AIndex) const = 0;
    virtual void Put(int AIndex, const std::string& AText);
    virtual void Insert(int AIndex, const std::string& AText) = 0;
    virtual void Delete(int AIndex) = 0;
    virtual void Clear();
    virtual TObject* GetObject(int AIndex) const;
    virtual void PutObject(int AIndex, TObject* AObject);

    std::string Strings(int AIndex) const { return Get(AIndex); }
    void SetStrings(int AIndex, const std::string& AText) { Put(AIndex, AText); }
    int Add(const std::string& AText);
    int AddObject(const std::string& AText, TObject* AObject);
    int IndexOf(std::string_view AText) const;  // exact comparison
    std::string Text() const;                   // entries, each ended by a line feed
    void SetText(std::string_view AText);

    // The whole list as a vector; the published `Strings` pseudo property.
    std::vector<std::string> ToVector() const;
    void SetStrings(const std::vector<std::string>& AEntries);
    std::vector<std::string> StringsList() const { return ToVector(); }
    void SetStringsList(const std::vector<std::string>& AEntries) { SetStrings(AEntries); }

    void Assign(const TPersistent& ASource) override;

    void BeginUpdate();
    void EndUpdate();
    // Called after every change (outside BeginUpdate/EndUpdate).
    std::function<void()> OnChange;

protected:
    void Changed();
    void CheckIndex(int AIndex, int ALimit) const;

private:
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};

class TStringList : public TStrings {
    VCL_CLASS(TStringList, TStrings)

    TStringList() = default;
    explicit TStringList(std::initializer_list<std::string> AEntries);

    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int AIndex) const override;
    void Put(int AIndex, const std::string& AText) override;
    void Insert(int AIndex, const std::string& AText) override;
    void Delete(int AIndex) override;
    void Clear() override;
    TObject* GetObject(int AIndex) const override;
    void PutObject(int AIndex, TObject* AObject) override;

private:
    struct TItem {
        std::string Text;
        TObject* Object = nullptr;
    };
    std::vector<TItem> FItems;
};

// ---------------------------------------------------------------------------
// Collections

class TCollection;

// One item of a TCollection. The collection owns its items: destroying the
// collection destroys them, and an item destroyed on its own leaves it.
// Items are persistent objects with published properties, read from and
// written to a description as `item ... end` inside `Name = < ... >`.
class TCollectionItem : public TPersistent {
    VCL_CLASS(TCollectionItem, TPersistent)

    // Adds the new item at the end of ACollection (nullptr: none).
    // NOTE: make items through TCollection::Add: an item constructed
    // directly is announced to its collection (Update) before the
    // constructor of its own class has run.
    explicit TCollectionItem(TCollection* ACollection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    // Moves the item to the end of ACollection (nullptr: out of any).
    void SetCollection(TCollection* ACollection);
    // The position in the collection, or -1 outside any.
    int Index() const;
    // Moves the item to AIndex; raises EListError for an index out of bounds.
    void SetIndex(int AIndex);
    // A number unique within the collection, kept when items move.
    int ID() const { return FID; }
    // The name a designer shows; the class name unless a class says more.
    virtual std::string DisplayName() const;

    // Copies the published properties of ASource, an item of the same
    // class or a descendant: ordinals, texts, lists, numbers, bytes and
    // component references by value, sub-objects through their Assign.
    void Assign(const TPersistent& ASource) override;

protected:
    // Tells the collection that this item changed (AAllItems: that the
    // change may concern the others too).
    void Changed(bool AAllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

class TCollection : public TPersistent {
    VCL_CLASS(TCollection, TPersistent)

    // Makes a new item of the collection's class inside ACollection.
    using TItemFactory = TCollectionItem* (*)(TCollection* ACollection);
    template <class T>
    static TCollectionItem* CreateItem(TCollection* ACollection)
    {
        return new T(ACollection);
    }

    // Items of class AItemClass, made by ACreateItem (CreateItem<T>).
    // AOwner is the object whose property the collection is (GetOwner).
    TCollection(const TClassInfo& AItemClass, TItemFactory ACreateItem, TPersistent* AOwner = nullptr);
    // A collection of T: TCollection(std::type_identity<TStatusPanel>(), this).
    template <class T>
    explicit TCollection(std::type_identity<T>, TPersistent* AOwner = nullptr)
        : TCollection(T::StaticClass(), &CreateItem<T>, AOwner)
    {
    }
    ~TCollection() override;

    const TClassInfo& ItemClass() const { return FItemClass; }
    TPersistent* GetOwner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index out of bounds.
    TCollectionItem* Items(int AIndex) const;
    // A new item at the end; Insert puts it at AIndex (EListError).
    TCollectionItem* Add();
    TCollectionItem* Insert(int AIndex);
    // Destroys the item at AIndex (EListError); Clear destroys them all.
    void Delete(int AIndex);
    void Clear();
    // The item with that ID, or nullptr.
    TCollectionItem* FindItemID(int AID) const;

    // Changes inside BeginUpdate/EndUpdate are told once, at the end.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // Replaces the items with copies of ASource's (a TCollection).
    void Assign(const TPersistent& ASource) override;

protected:
    // Called after a change: AItem changed, or (nullptr) items were added,
    // removed, moved or several changed. Owners override it to refresh
    // what shows the items.
    virtual void Update(TCollectionItem* AItem);
    // Calls Update, or marks it due when inside BeginUpdate/EndUpdate.
    void Changed(TCollectionItem* AItem = nullptr);

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* AItem, std::size_t AIndex);
    void RemoveItem(TCollectionItem* AItem);

    const TClassInfo& FItemClass;
    TItemFactory FCreateItem;
    TPersistent* FOwner;
    std::vector<TCollectionItem*> FItems;
    int FNextID = 0;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};

// ---------------------------------------------------------------------------
// Class registry

// Makes AClass known by its name. Registering the same class again does
// nothing; another class of the same name raises EFilerError.
void RegisterClass(const TClassInfo& AClass);
void RegisterClasses(std::initializer_list<const TClassInfo*> AClasses);
// The registered class named AName (case-insensitive), or nullptr.
const TClassInfo* GetClass(std::string_view AName);
// As GetClass, but raises EClassNotFound.
const TClassInfo& FindClass(std::string_view AName);

// Registers the classes of this unit (safe to call twice).
void RegisterClassesUnit();

}  // namespace vcl
