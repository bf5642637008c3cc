// TypInfo: run-time class and property information.
//
//   TIdent, TEnumInfo   enumeration names, shared by the reader and the writer
//   TSet                a set of enumeration members held in one machine word
//   TEvent, TNotifyEvent an event: callable code plus the handler's name
//   TMethod             a handler as descriptions see it: name, object, method
//   TBytes              binary data (a picture's bytes)
//   TValueList          a list of integers and strings (a string grid's Cells)
//   TValue              a property value as the reader and writer see it
//   TMemberInfo         one published property, field or method
//   TClassInfo          a class: name, parent, factory, published members
//   VCL_CLASS ...       the macros that declare all of it once per class
//
// Each class declares its published members once, next to the class, in a
// static table (see VCL_BEGIN_CLASS). Nothing is built per instance. A
// property is declared once, on the class that introduces it; a class that
// declares it public (below VCL_PUBLIC) leaves publishing it to the
// descendants, each in one row (VCL_PUBLISH), as the classic
// `published property Align;` does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vcl {

class TObject;
class TPersistent;
class TComponent;
struct TClassInfo;

// ---------------------------------------------------------------------------
// Enumerations

struct TIdent {
    std::int64_t Value;
    const char* Name;
};

struct TEnumInfo {
    const char* TypeName;
    std::span<const TIdent> Idents;

    // The name of AValue, or nullptr when it has none.
    const char* NameOf(std::int64_t AValue) const;
    // The value named AName (exact, case-insensitive as the classic reader is).
    std::optional<std::int64_t> ValueOf(std::string_view AName) const;
};

// Declares `inline constexpr TEnumInfo Var` with the given {value, "name"} pairs.
#define VCL_ENUM_INFO(Var, TypeName, ...)                                   \
    inline constexpr ::vcl::TIdent Var##Idents_[] = {__VA_ARGS__};          \
    inline constexpr ::vcl::TEnumInfo Var{TypeName, Var##Idents_}

// ---------------------------------------------------------------------------
// Sets: member n is bit n of Word.

template <class E, class Word = std::uint32_t>
class TSet {
public:
    using WordType = Word;

    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> AMembers)
    {
        for (E member : AMembers)
            FBits |= Bit(member);
    }
    static constexpr TSet FromBits(Word ABits)
    {
        TSet set;
        set.FBits = ABits;
        return set;
    }
    constexpr Word Bits() const { return FBits; }
    constexpr bool Contains(E AMember) const { return (FBits & Bit(AMember)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E AMember) { FBits |= Bit(AMember); return *this; }
    constexpr TSet& Exclude(E AMember) { FBits &= Word(~Bit(AMember)); return *this; }
    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(Word(a.FBits | b.FBits)); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(Word(a.FBits & ~b.FBits)); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(Word(a.FBits & b.FBits)); }
    friend constexpr bool operator==(TSet a, TSet b) = default;

private:
    static constexpr Word Bit(E AMember) { return Word(Word(1) << static_cast<int>(AMember)); }
    Word FBits = 0;
};

// ---------------------------------------------------------------------------
// Events

struct TMemberInfo;

// A handler as the reader and the writer see it, the classic TMethod: the
// name a description stores and, once bound, the object whose published
// method runs (the root of the description) and that method.
struct TMethod {
    std::string Name;
    TObject* Data = nullptr;
    const TMemberInfo* Code = nullptr;
};

namespace detail {
// One tag per parameter list after the sender: an event can call exactly
// the published methods of its own tag.
template <class... Args>
struct TSignatureTag {
    static constexpr char Tag = 0;
};
}  // namespace detail

// An event of the signature void(TObject* Sender, Args...): code to call
// and, when it was bound by name (from a form description), that name,
// which the writer stores. A description read without binding keeps the
// name with no code.
template <class... Args>
class TEvent {
public:
    using TCode = std::function<void(TObject*, Args...)>;
    // How a published method of this signature is called: on its object.
    using TCaller = void (*)(TObject&, TObject*, Args...);

    TEvent() = default;
    explicit TEvent(TCode ACode, std::string AName = {}) : FBinding(Bind(std::move(ACode), std::move(AName))) {}
    template <class T, class U>
    TEvent(T* ASelf, void (U::*AMethod)(TObject*, Args...), std::string AName = {})
        : TEvent(
              [ASelf, AMethod](TObject* ASender, Args... AArgs) {
                  (ASelf->*AMethod)(ASender, std::forward<Args>(AArgs)...);
              },
              std::move(AName))
    {
    }

    static TEvent Unbound(std::string AName) { return TEvent(TCode{}, std::move(AName)); }
    // The event that runs AMethod.Code on AMethod.Data; only the name when
    // it names no method or one of another signature.
    static TEvent FromMethod(const TMethod& AMethod);
    // The tag published methods of this signature carry.
    static const void* Signature() { return &detail::TSignatureTag<Args...>::Tag; }

    explicit operator bool() const { return FBinding && FBinding->Code; }
    void operator()(TObject* ASender, Args... AArgs) const
    {
        if (FBinding && FBinding->Code)
            FBinding->Code(ASender, std::forward<Args>(AArgs)...);
    }
    const std::string& Name() const { return FBinding ? FBinding->Name : NoName(); }
    bool Assigned() const { return FBinding != nullptr; }

private:
    // What an assigned event holds, shared by its copies (it never changes
    // once made). A control has a few dozen events and most stay unassigned:
    // held apart, an unassigned one costs a null pointer instead of a
    // function and a string, which keeps large forms small in memory.
    struct TBinding {
        TCode Code;
        std::string Name;
    };
    static std::shared_ptr<const TBinding> Bind(TCode ACode, std::string AName)
    {
        if (!ACode && AName.empty())
            return nullptr;
        return std::make_shared<const TBinding>(TBinding{std::move(ACode), std::move(AName)});
    }
    static const std::string& NoName()
    {
        static const std::string none;
        return none;
    }

    std::shared_ptr<const TBinding> FBinding;
};

// The plain event: just the sender.
using TNotifyEvent = TEvent<>;

// ---------------------------------------------------------------------------
// Values and members

// Binary data as a description holds it in braces: {0A1B...}.
using TBytes = std::vector<std::uint8_t>;

// A list of mixed values as a description holds it, `(3 0 0 'Name')`: each
// item an integer or a string. A class that stores its own kind of list
// (a string grid's cells) reads and writes one.
using TListValue = std::variant<std::int64_t, std::string>;
using TValueList = std::vector<TListValue>;

enum class TTypeKind : std::uint8_t {
    Integer,      // int64; may carry identifiers (colours)
    Boolean,      // int64 0 or 1
    Enumeration,  // int64 ordinal
    Set,          // int64 bits
    String,       // std::string
    StringList,   // std::vector<std::string>
    IntegerList,  // std::vector<std::int64_t>
    Class,        // an owned TPersistent sub-object (Font, Items); a TCollection is
                  // written as a collection of items <item ... end>
    Component,    // a reference to another component
    Method,       // an event (TEvent), seen as a TMethod
    Float,        // double (1.5, 1.5E+2, a date as days)
    Binary,       // TBytes
    ValueList,    // TValueList: integers and strings mixed
};

using TValue = std::variant<std::int64_t, std::string, std::vector<std::string>, std::vector<std::int64_t>,
                            TComponent*, TMethod, double, TBytes, TValueList>;

// Public: the marker VCL_PUBLIC puts between a class's published members
// and the properties it declares for descendants to publish.
enum class TMemberKind : std::uint8_t { Property, Field, Method, Public };

struct TMemberInfo {
    TMemberKind Member = TMemberKind::Property;
    const char* Name = "";
    TTypeKind Kind = TTypeKind::Integer;
    const TEnumInfo* Enum = nullptr;               // enumeration, set members, integer identifiers
    const TClassInfo& (*Class)() = nullptr;        // class, component and field types
    TValue (*Get)(const TObject&) = nullptr;
    void (*Set)(TObject&, const TValue&) = nullptr;
    TPersistent* (*Object)(TObject&) = nullptr;    // Class kind: the sub-object
    bool HasDefault = false;
    std::int64_t Default = 0;                      // ordinal and set kinds
    bool (*Stored)(const TObject&) = nullptr;      // nullptr: always stored
    bool Storable = true;                          // false: never written (Name)
    const void* Signature = nullptr;               // events and methods: TEvent<...>::Signature()
    void (*Call)() = nullptr;                      // methods: the TEvent<...>::TCaller, cast
    bool (*SetField)(TObject&, TComponent*) = nullptr;  // fields; false on a type mismatch
    double FloatDefault = 0;                       // Float kind: left out when equal
    // Integer kind: the range of the property's type; the reader refuses a
    // value outside it instead of wrapping it.
    std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    std::int64_t Max = std::numeric_limits<std::int64_t>::max();

    bool IsOrdinal() const
    {
        return Kind == TTypeKind::Integer || Kind == TTypeKind::Boolean || Kind == TTypeKind::Enumeration ||
               Kind == TTypeKind::Set;
    }
};

struct TClassInfo {
    const char* Name;
    const TClassInfo* Parent;
    TComponent* (*Create)(TComponent* AOwner);  // nullptr: not creatable by name
    std::span<const TMemberInfo> Members;       // this class's own published ones, in declaration order
    std::span<const TMemberInfo> Public = {};   // properties it declares for descendants to publish

    bool InheritsFrom(const TClassInfo& AClass) const;
    // Looks the published member up in this class and then its ancestors.
    const TMemberInfo* FindProperty(std::string_view AName) const;
    const TMemberInfo* FindMethod(std::string_view AName) const;
    const TMemberInfo* FindField(std::string_view AName) const;
    // Every published property, the root class's first, each class's in
    // order; a redeclared property takes its ancestor's place.
    std::vector<const TMemberInfo*> Properties() const;
    // The nearest declaration of the property AName, published or public,
    // or nullptr.
    const TMemberInfo* FindDeclaration(std::string_view AName) const;

private:
    const TMemberInfo* Find(TMemberKind AKind, std::string_view AName) const;
};

// Case-insensitive ASCII comparison, as identifiers compare.
bool SameText(std::string_view a, std::string_view b);

namespace detail {

template <class T>
TComponent* CreateInstance(TComponent* AOwner)
{
    return new T(AOwner);
}

template <class T>
constexpr TComponent* (*CreatorOf())(TComponent*)
{
    if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
        return &CreateInstance<T>;
    else
        return nullptr;
}

template <class T>
using PropType = std::remove_cvref_t<T>;

template <class T>
std::int64_t ToOrdinal(const T& AValue)
{
    if constexpr (requires { AValue.Bits(); })
        return static_cast<std::int64_t>(AValue.Bits());
    else
        return static_cast<std::int64_t>(AValue);
}

template <class T>
T FromOrdinal(std::int64_t AValue)
{
    if constexpr (requires { T::FromBits(0); })
        return T::FromBits(static_cast<typename T::WordType>(AValue));
    else
        return static_cast<T>(AValue);
}

// The range of an integer property's type T (int, TColor ...); the full
// int64 range for anything else.
template <class T>
constexpr std::int64_t OrdinalMin()
{
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) < sizeof(std::int64_t))
        return static_cast<std::int64_t>(std::numeric_limits<T>::min());
    else
        return std::numeric_limits<std::int64_t>::min();
}
template <class T>
constexpr std::int64_t OrdinalMax()
{
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) < sizeof(std::int64_t))
        return static_cast<std::int64_t>(std::numeric_limits<T>::max());
    else
        return std::numeric_limits<std::int64_t>::max();
}

inline constexpr TMemberInfo kSentinel{};

// A class's members split at its VCL_PUBLIC marker: the published ones
// before it, the public ones after.
std::pair<std::span<const TMemberInfo>, std::span<const TMemberInfo>> SplitMembers(
    std::span<const TMemberInfo> AMembers);
// VCL_PUBLISH: AClass's (or an ancestor's) declaration of AName, to be
// published by a descendant; with ADefault, under that default. Raises
// std::logic_error for a name nothing declares (a mistake in a table,
// found the first time the class is used).
TMemberInfo Publish(const TClassInfo& AClass, const char* AName);
TMemberInfo Publish(const TClassInfo& AClass, const char* AName, std::int64_t ADefault);

// VCL_METHOD: the published method M of any event signature.
template <class F>
struct TMethodTraits;
template <class C, class... Args>
struct TMethodTraits<void (C::*)(TObject*, Args...)> {
    using Event = TEvent<Args...>;
    template <auto M>
    static void Call(TObject& AData, TObject* ASender, Args... AArgs)
    {
        (static_cast<C&>(AData).*M)(ASender, std::forward<Args>(AArgs)...);
    }
};

template <auto M>
TMemberInfo MethodInfo(const char* AName)
{
    using Traits = TMethodTraits<decltype(M)>;
    typename Traits::Event::TCaller caller = &Traits::template Call<M>;
    return TMemberInfo{.Member = TMemberKind::Method, .Name = AName, .Kind = TTypeKind::Method,
                       .Signature = Traits::Event::Signature(), .Call = reinterpret_cast<void (*)()>(caller)};
}

}  // namespace detail

template <class... Args>
TEvent<Args...> TEvent<Args...>::FromMethod(const TMethod& AMethod)
{
    if (!AMethod.Data || !AMethod.Code || !AMethod.Code->Call || AMethod.Code->Signature != Signature())
        return Unbound(AMethod.Name);
    const auto caller = reinterpret_cast<TCaller>(AMethod.Code->Call);
    TObject* data = AMethod.Data;
    return TEvent([data, caller](TObject* ASender, Args... AArgs) { caller(*data, ASender, std::forward<Args>(AArgs)...); },
                  AMethod.Name);
}

}  // namespace vcl

// ---------------------------------------------------------------------------
// Declaring a class
//
// In the class body:      VCL_CLASS(TPanel, TCustomPanel)
// In its source file:
//     VCL_BEGIN_CLASS(TPanel)
//         VCL_PROP_ENUM(Alignment, AlignmentInfo, taCenter)
//         VCL_PROP_STR(Caption)
//     VCL_END_CLASS()
//
// Properties are read by `X()` and written by `SetX(value)`.
//
// A class that introduces a property its descendants publish declares it
// after the marker VCL_PUBLIC(); a descendant publishes it by name:
//     VCL_BEGIN_CLASS(TControl)              VCL_BEGIN_CLASS(TPanel)
//         VCL_PROP_INT(Left)                     VCL_PUBLISH(Align)
//     VCL_PUBLIC()                               VCL_PUBLISH_D(Color, clWindow)
//         VCL_PROP_ENUM(Align, ...)          VCL_END_CLASS()
//     VCL_END_CLASS()

#define VCL_CLASS(Cls, Base)                                                 \
public:                                                                      \
    using Inherited = Base;                                                  \
    static const ::vcl::TClassInfo& StaticClass();                           \
    const ::vcl::TClassInfo& ClassType() const override { return StaticClass(); }

#define VCL_BEGIN_CLASS(Cls)                                                 \
    const ::vcl::TClassInfo& Cls::StaticClass()                              \
    {                                                                        \
        using Self = Cls;                                                    \
        static const char* const className_ = #Cls;                          \
        static const ::vcl::TMemberInfo members_[] = {                       \
            ::vcl::detail::kSentinel,

#define VCL_END_CLASS()                                                      \
        };                                                                   \
        static const auto parts_ = ::vcl::detail::SplitMembers(             \
            std::span<const ::vcl::TMemberInfo>(members_ + 1, std::size(members_) - 1)); \
        static const ::vcl::TClassInfo info_{                                \
            className_, &Self::Inherited::StaticClass(),                     \
            ::vcl::detail::CreatorOf<Self>(), parts_.first, parts_.second};  \
        return info_;                                                        \
    }

// The properties below are public: declared here with type, accessors and
// default, stored only where a descendant publishes them.
#define VCL_PUBLIC() ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Public},
// Publishes a property an ancestor declares, as declared or under another
// default.
#define VCL_PUBLISH(P_) ::vcl::detail::Publish(Self::Inherited::StaticClass(), #P_),
#define VCL_PUBLISH_D(P_, Def) \
    ::vcl::detail::Publish(Self::Inherited::StaticClass(), #P_, static_cast<std::int64_t>(Def)),

// Registers Cls with the class registry when the program starts. Units
// also offer an explicit Register... call, since a static library drops
// registration objects nothing refers to.
#define VCL_REGISTER(Cls) \
    [[maybe_unused]] static const bool Cls##Registered_ = (::vcl::RegisterClass(Cls::StaticClass()), true)

#define VCL_DETAIL_ORD_GET(P_) \
    [](const ::vcl::TObject& o) -> ::vcl::TValue { return ::vcl::detail::ToOrdinal(static_cast<const Self&>(o).P_()); }
#define VCL_DETAIL_ORD_SET(P_)                                                                   \
    [](::vcl::TObject& o, const ::vcl::TValue& v) {                                                \
        using T = ::vcl::detail::PropType<decltype(static_cast<const Self&>(o).P_())>;           \
        static_cast<Self&>(o).Set##P_(::vcl::detail::FromOrdinal<T>(std::get<std::int64_t>(v))); \
    }
#define VCL_DETAIL_GET(P_) \
    [](const ::vcl::TObject& o) -> ::vcl::TValue { return static_cast<const Self&>(o).P_(); }
#define VCL_DETAIL_SET(P_, Type) \
    [](::vcl::TObject& o, const ::vcl::TValue& v) { static_cast<Self&>(o).Set##P_(std::get<Type>(v)); }
#define VCL_DETAIL_STORED(Test) \
    [](const ::vcl::TObject& o) -> bool { return static_cast<const Self&>(o).Test(); }

#define VCL_DETAIL_ORD_TYPE(P_) ::vcl::detail::PropType<decltype(std::declval<const Self&>().P_())>
#define VCL_DETAIL_ORD(P_, KindV, EnumP, HasDef, Def, StoredF) \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_, .Kind = ::vcl::TTypeKind::KindV, \
                       .Enum = EnumP, .Get = VCL_DETAIL_ORD_GET(P_), .Set = VCL_DETAIL_ORD_SET(P_),    \
                       .HasDefault = HasDef, .Default = static_cast<std::int64_t>(Def), .Stored = StoredF, \
                       .Min = ::vcl::detail::OrdinalMin<VCL_DETAIL_ORD_TYPE(P_)>(),                   \
                       .Max = ::vcl::detail::OrdinalMax<VCL_DETAIL_ORD_TYPE(P_)>()},

// Integer property with no default: always written.
#define VCL_PROP_INT(P_) VCL_DETAIL_ORD(P_, Integer, nullptr, false, 0, nullptr)
#define VCL_PROP_INT_D(P_, Def) VCL_DETAIL_ORD(P_, Integer, nullptr, true, Def, nullptr)
#define VCL_PROP_INT_STORED(P_, Test) VCL_DETAIL_ORD(P_, Integer, nullptr, false, 0, VCL_DETAIL_STORED(Test))
// Integer written as an identifier when one names its value (colours).
#define VCL_PROP_IDENT(P_, Idents, Def) VCL_DETAIL_ORD(P_, Integer, &Idents, true, Def, nullptr)
#define VCL_PROP_IDENT_ND(P_, Idents) VCL_DETAIL_ORD(P_, Integer, &Idents, false, 0, nullptr)
#define VCL_PROP_BOOL(P_, Def) VCL_DETAIL_ORD(P_, Boolean, nullptr, true, Def, nullptr)
#define VCL_PROP_BOOL_STORED(P_, Def, Test) VCL_DETAIL_ORD(P_, Boolean, nullptr, true, Def, VCL_DETAIL_STORED(Test))
#define VCL_PROP_ENUM(P_, Info, Def) VCL_DETAIL_ORD(P_, Enumeration, &Info, true, Def, nullptr)
#define VCL_PROP_ENUM_ND(P_, Info) VCL_DETAIL_ORD(P_, Enumeration, &Info, false, 0, nullptr)
// A set property with no declared default is always written.
#define VCL_PROP_SET(P_, Info) VCL_DETAIL_ORD(P_, Set, &Info, false, 0, nullptr)
#define VCL_PROP_SET_D(P_, Info, DefBits) VCL_DETAIL_ORD(P_, Set, &Info, true, DefBits, nullptr)

// Text property: left out when empty.
#define VCL_PROP_STR(P_)                                                                        \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::String, .Get = VCL_DETAIL_GET(P_),             \
                       .Set = VCL_DETAIL_SET(P_, std::string)},
#define VCL_PROP_STR_STORED(P_, Test)                                                           \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::String, .Get = VCL_DETAIL_GET(P_),             \
                       .Set = VCL_DETAIL_SET(P_, std::string), .Stored = VCL_DETAIL_STORED(Test)},
#define VCL_PROP_STRLIST(P_)                                                                    \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::StringList, .Get = VCL_DETAIL_GET(P_),         \
                       .Set = VCL_DETAIL_SET(P_, std::vector<std::string>)},
#define VCL_PROP_INTLIST(P_)                                                                    \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::IntegerList, .Get = VCL_DETAIL_GET(P_),        \
                       .Set = VCL_DETAIL_SET(P_, std::vector<std::int64_t>)},
// A list of integers and strings (TValueList, read by P_() and written by
// SetP_(const TValueList&)); left out when empty. The class gives the
// list its shape: a setter that refuses one raises EListValueError naming
// the item at fault.
#define VCL_PROP_VALUELIST(P_)                                                                  \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::ValueList, .Get = VCL_DETAIL_GET(P_),          \
                       .Set = VCL_DETAIL_SET(P_, ::vcl::TValueList)},
// Owned sub-object (a TFont, a TStrings), written as dotted paths.
#define VCL_PROP_OBJ(P_)                                                                        \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Class,                                           \
                       .Object = [](::vcl::TObject& o) -> ::vcl::TPersistent* { return static_cast<Self&>(o).P_(); }},
#define VCL_PROP_OBJ_STORED(P_, Test)                                                           \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Class,                                           \
                       .Object = [](::vcl::TObject& o) -> ::vcl::TPersistent* { return static_cast<Self&>(o).P_(); }, \
                       .Stored = VCL_DETAIL_STORED(Test)},
// Floating-point property (double): left out when 0, or when equal to Def.
#define VCL_PROP_FLOAT(P_)                                                                      \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Float, .Get = VCL_DETAIL_GET(P_),              \
                       .Set = VCL_DETAIL_SET(P_, double)},
#define VCL_PROP_FLOAT_D(P_, Def)                                                               \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Float, .Get = VCL_DETAIL_GET(P_),              \
                       .Set = VCL_DETAIL_SET(P_, double), .FloatDefault = Def},
// Binary data (TBytes, read by P_() and written by SetP_(const TBytes&)),
// written in braces; left out when empty. A picture's or a glyph's Data.
#define VCL_PROP_BINARY(P_)                                                                     \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Binary, .Get = VCL_DETAIL_GET(P_),             \
                       .Set = VCL_DETAIL_SET(P_, ::vcl::TBytes)},
#define VCL_PROP_BINARY_STORED(P_, Test)                                                        \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Binary, .Get = VCL_DETAIL_GET(P_),             \
                       .Set = VCL_DETAIL_SET(P_, ::vcl::TBytes), .Stored = VCL_DETAIL_STORED(Test)},
// A collection (a TCollection the object owns, such as a status bar's
// Panels) is declared as an owned sub-object: VCL_PROP_OBJ(Panels). The
// reader fills it from `Panels = <item ... end ...>`, the writer writes it
// so when it has items.

// Reference to another component of class Cls (or derived).
#define VCL_PROP_COMP(P_, Cls)                                                                  \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Component, .Class = &Cls::StaticClass,           \
                       .Get = [](const ::vcl::TObject& o) -> ::vcl::TValue {                      \
                           return static_cast<::vcl::TComponent*>(static_cast<const Self&>(o).P_()); }, \
                       .Set = [](::vcl::TObject& o, const ::vcl::TValue& v) {                     \
                           static_cast<Self&>(o).Set##P_(dynamic_cast<Cls*>(std::get<::vcl::TComponent*>(v))); }},
// An event of any TEvent type; the reader binds it to a published method of
// the same signature.
#define VCL_PROP_EVENT(P_)                                                                      \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Property, .Name = #P_,                     \
                       .Kind = ::vcl::TTypeKind::Method,                                          \
                       .Get = [](const ::vcl::TObject& o) -> ::vcl::TValue {                      \
                           return ::vcl::TMethod{static_cast<const Self&>(o).P_().Name()}; },    \
                       .Set = [](::vcl::TObject& o, const ::vcl::TValue& v) {                     \
                           using E = ::vcl::detail::PropType<decltype(static_cast<const Self&>(o).P_())>; \
                           static_cast<Self&>(o).Set##P_(E::FromMethod(std::get<::vcl::TMethod>(v))); }, \
                       .Signature = ::vcl::detail::PropType<decltype(std::declval<const Self&>().P_())>::Signature()},

// Published field: a member `Cls* Name` that the reader points at the
// component of that name.
#define VCL_FIELD(P_)                                                                           \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Field, .Name = #P_,                        \
                       .Kind = ::vcl::TTypeKind::Component,                                       \
                       .Class = &std::remove_pointer_t<decltype(Self::P_)>::StaticClass,        \
                       .SetField = [](::vcl::TObject& o, ::vcl::TComponent* c) -> bool {          \
                           using T = std::remove_pointer_t<decltype(Self::P_)>;                 \
                           T* typed = dynamic_cast<T*>(c);                                        \
                           if (c && !typed) return false;                                         \
                           static_cast<Self&>(o).P_ = typed;                                    \
                           return true; }},
// Published method with an event's signature `void Name(TObject* Sender, ...)`:
// the handler events of that signature bind to by name.
#define VCL_METHOD(P_) ::vcl::detail::MethodInfo<&Self::P_>(#P_),
// Published method of another signature: listed by name, not bindable to events.
#define VCL_METHOD_OTHER(P_) \
    ::vcl::TMemberInfo{.Member = ::vcl::TMemberKind::Method, .Name = #P_, .Kind = ::vcl::TTypeKind::Method},
