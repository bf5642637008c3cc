// Stream: reading and writing form descriptions.
//
// A description is UTF-8 text in the classic form:
//
//     object Form1: TForm1
//       Caption = 'Easier'
//       Font.Height = -13
//       object Panel1: TPanel
//         Align = alClient
//       end
//     end
//
// Reading creates each nested object by class name through the registry,
// applies its stored values after the constructor, binds events to the
// root's published methods and resolves component references once the
// whole text is read. Every error is an EReadError with file, line, column
// and object path; on an error everything the read created is destroyed.
// Writing emits the normal form: published order, defaults left out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/core/Classes.h"

namespace vcl {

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
};

// Reads a description into an existing root (a form loading its own
// description). The description's root class must be ARoot's class or one
// of its ancestors. The root takes the description's name; if its owner
// already holds another component of that name, the root is named
// Name_1, Name_2 ... instead. On error the root keeps the values applied
// before it, and every component the read created is destroyed.
// Raises EReadError.
void ReadComponent(std::string_view AText, TComponent& ARoot, const TReadOptions& AOptions = {});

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

// The whole content of the file APath. Raises EReadError naming the path
// when the file cannot be read.
std::string ReadFile(const std::string& APath);

// Writes ARoot and everything it stores (GetChildren) in normal form.
// ARootClassName, when not empty, is written as the root's class (a form
// read through a fallback class keeps its original class name).
// Raises EWriteError for a value that cannot be written: an enumeration or
// set value no identifier names, or a reference to a component that is
// neither the root nor named and owned by it.
std::string WriteComponent(TComponent& ARoot, std::string_view ARootClassName = {});

}  // namespace vcl
