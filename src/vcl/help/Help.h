// Help files and the help command.
//
//   THelpFile            a help file read and indexed: its title and anchors
//   FindHelpFile         where a help file name leads (current folder, then
//                        the executable's folder)
//   ResolveHelpCommand   what a help command asks a help window to show
//
// The help file format is HTML. Each help context n has its topic at an
// anchor named "context-n", given as <a name="context-n"> or as
// id="context-n" on any element. The contents start at the anchor
// "contents" when there is one, else at the top of the file. The file's
// <title> names the help window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/SysUtils.h"

namespace vcl {

// A help command that cannot be carried out: no file named, the file
// missing or unreadable, a context without a topic, an unknown command.
// The message names the file as it was given.
VCL_EXCEPTION(EHelpError, Exception);

// The anchor of help context AContext: "context-<n>".
std::string HelpContextAnchor(std::int64_t AContext);
inline constexpr std::string_view HelpContentsAnchor = "contents";

class THelpFile {
public:
    // Reads and indexes the file at APath. ADisplayName is the name that
    // messages use (the name as the program gave it). Raises EHelpError.
    static THelpFile Load(const std::string& APath, const std::string& ADisplayName);
    // Indexes AHtml; never raises. Text that is no HTML has no anchors.
    static THelpFile Parse(std::string_view AHtml, std::string APath, std::string ADisplayName);

    const std::string& Path() const { return FPath; }
    const std::string& DisplayName() const { return FDisplayName; }
    // The <title> text, or the display name when the file has none.
    const std::string& Title() const { return FTitle; }
    const std::vector<std::string>& Anchors() const { return FAnchors; }
    bool HasAnchor(std::string_view AName) const;

    // Where the contents start: "contents", or empty for the file's top.
    std::string ContentsAnchor() const;
    // The anchor of AContext's topic; raises EHelpError when the file has none.
    std::string ContextAnchor(std::int64_t AContext) const;

private:
    std::string FPath;
    std::string FDisplayName;
    std::string FTitle;
    std::vector<std::string> FAnchors;  // in document order, exact names
};

// Where AFile leads. A name with a folder in it is taken as it stands; a
// bare name is looked for in the current folder and then in AExeFolder.
// Returns the path of the existing file, or empty when there is none.
std::string FindHelpFile(const std::string& AFile, const std::string& AExeFolder);
// As above with the running executable's folder.
std::string FindHelpFile(const std::string& AFile);

enum class THelpAction : std::uint8_t { ShowTopic, Quit };

// What a help window is to do.
struct THelpTopic {
    THelpAction Action = THelpAction::ShowTopic;
    std::string Path;    // the file to show
    std::string Anchor;  // where to show it from; empty: its top
    std::string Title;   // for the window's caption
};

// Resolves a help command for AFile: HELP_CONTENTS (also HELP_INDEX) shows
// the contents, HELP_CONTEXT the topic of context AData, HELP_QUIT closes
// the help window (the file is not needed for that). Raises EHelpError
// with a message that names AFile.
THelpTopic ResolveHelpCommand(const std::string& AFile, int ACommand, std::int64_t AData);
THelpTopic ResolveHelpCommand(const std::string& AFile, int ACommand, std::int64_t AData,
                              const std::string& AExeFolder);

}  // namespace vcl
