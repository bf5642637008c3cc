// Stream: reading and writing form descriptions.
//
// A description is text in the classic form:
//
//     object Form1: TForm1
//       Caption = 'Easier'
//       Font.Height = -13
//       object Panel1: TPanel
//         Align = alClient
//       end
//     end
//
// with every construct the classic designers write: `inherited` and
// `inline` objects, `[n]` after the class, integers ($hex too), floats,
// strings of quoted pieces and #nnn / #$hh codes joined by '+', names,
// dotted references to components of other modules, sets, lists of any
// values, binary data in braces and collections `<item ... end>`.
//
// Reading creates each nested object by class name through the registry,
// applies its stored values after the constructor, binds events to the
// root's published methods and resolves component references once the
// whole text is read. It reads strictly (the program: an unknown class or
// property is an EReadError with file, line, column and object path; on an
// error everything the read created is destroyed) or tolerantly (the
// tools: what it does not know is kept as written and reported; see
// TReadMode). Writing emits the normal form: published order, defaults
// left out. Source.h keeps a file as it is written and edits it in place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/stream/Source.h"

namespace vcl {

enum class TReadMode {
    // As the program reads: an unknown class, property, value, component
    // or handler is an EReadError at its position.
    Strict,
    // As the tools read: what the read cannot apply is kept as written (in
    // the source, untouched) and reported in TReadOptions::Kept: an object
    // of an unknown class is not made, but when it holds others it is read
    // as a stand-in container (TReadOptions::CreateStandIn) so that they
    // are; a property, value, reference or handler that does not fit is
    // not applied. Syntax errors and broken promises of the classes (a
    // component destroyed while it is read) still end the read.
    Tolerant,
};

// A class the reader reads as another: `--class TRzButton=TButton`.
struct TClassAlias {
    std::string Name;         // as descriptions write it, compared ignoring case
    const TClassInfo* Class;  // the class made for it
};

struct TReadOptions {
    // Named in error messages.
    std::string FileName;
    // Binds events to the root's published methods by name. Off, every
    // event keeps only its handler's name (TNotifyEvent::Unbound), and
    // handler names are not checked.
    bool BindEvents = true;
    // CreateComponent: the class of the root when the description names a
    // class the registry does not know (nullptr: that is an error).
    const TClassInfo* FallbackRootClass = nullptr;
    // CreateComponent: when set, decides the root's class from the one the
    // registry knows for the description's class name (nullptr: unknown),
    // after FallbackRootClass. A tool reads a form class that loads its own
    // description as a plain form this way.
    std::function<const TClassInfo*(const TClassInfo* AKnown)> RootClass;

    TReadMode Mode = TReadMode::Strict;
    // Classes read as others, before the registry is asked.
    std::vector<TClassAlias> ClassAliases;
    // Tolerant: makes the stand-in for an object of an unknown class that
    // holds other objects, owned by AOwner; AOwnsChildren (an inline frame)
    // asks it to own what is read inside it (GetChildOwner). Unset, such an
    // object is kept with everything inside it unread.
    std::function<TComponent*(TComponent* AOwner, bool AOwnsChildren)> CreateStandIn;
    // Receives where each component was read from (optional).
    TSourceMap* SourceMap = nullptr;
    // Tolerant: receives what was kept as written, each with its position
    // (optional).
    std::vector<EReadError>* Kept = nullptr;
    // For text read with ReadComponent / CreateComponent(std::string_view):
    // the code page of a text that is not UTF-8 (see TFormSource::Load);
    // empty: UTF-8 only.
    std::string CodePage;
};

// Reads a description into an existing root (a form loading its own
// description). The description's root class must be ARoot's class or one
// of its ancestors. The root takes the description's name; if its owner
// already holds another component of that name, the root is named
// Name_1, Name_2 ... instead. On error the root keeps the values applied
// before it, and every component the read created is destroyed.
// Raises EReadError.
void ReadComponent(std::string_view AText, TComponent& ARoot, const TReadOptions& AOptions = {});
void ReadComponent(const std::shared_ptr<const TFormSource>& ASource, TComponent& ARoot,
                   const TReadOptions& AOptions = {});

// Creates the root by the class the description names (or
// AOptions.FallbackRootClass when the registry does not know it), with
// AOwner as its owner, and reads the description into it. ARootClassName,
// when given, receives the class name the description gives.
// NOTE: with AOwner given, the owner holds the result too: release() the
// pointer to leave the component to its owner, or destroy it first.
// Raises EReadError; nothing is left behind on error.
std::unique_ptr<TComponent> CreateComponent(std::string_view AText, TComponent* AOwner,
                                            const TReadOptions& AOptions = {},
                                            std::string* ARootClassName = nullptr);
// The same from a parsed source (AOptions.FileName and CodePage unused).
std::unique_ptr<TComponent> CreateComponent(const std::shared_ptr<const TFormSource>& ASource, TComponent* AOwner,
                                            const TReadOptions& AOptions = {},
                                            std::string* ARootClassName = nullptr);

// A reference to a component of another module (`DataSet =
// DataModule1.Table1`) is set once a root of that name has been read, at
// once if it is already there; until then the property stays empty. A read
// root counts as loaded until it is destroyed.
// The loaded root named AName (case-insensitive), or nullptr.
TComponent* FindModule(std::string_view AName);

// The whole content of the file APath. Raises EReadError naming the path
// when the file cannot be read.
std::string ReadFile(const std::string& APath);

// Writes ARoot and everything it stores (GetChildren) in normal form.
// ARootClassName, when not empty, is written as the root's class (a form
// read through a fallback class keeps its original class name).
// Raises EWriteError for a value that cannot be written: an enumeration or
// set value no identifier names, a number that is not finite, or a
// reference to a component that is neither the root nor named and owned
// by a named owner (another module's components are written as
// Module.Component).
std::string WriteComponent(TComponent& ARoot, std::string_view ARootClassName = {});

}  // namespace vcl
