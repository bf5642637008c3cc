/*
 * Turns a help command into the file, anchor and title a help window should show.
 * ResolveHelpCommand checks the command, finds the file, has THelpFile load it, and asks the
 * result for an anchor. Loading scans the HTML once, tag by tag, collecting the title and the
 * anchor names; it is a tolerant scan that builds no document tree. Nothing is cached, so each
 * command that needs the file reads it again. Failures are raised as EHelpError carrying the file
 * name the caller gave.
 */
#include "vcl/help/Help.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "vcl/widgetset/WidgetSet.h"

namespace vcl {

namespace {

namespace fs = std::filesystem;

bool IsSpace(char AChar) { return AChar == ' ' || AChar == '\t' || AChar == '\n' || AChar == '\r' || AChar == '\f'; }

// std::tolower is undefined for negative values other than EOF, which a signed char holds for
// bytes above 127, hence the cast to unsigned char.
char Lower(char AChar) { return static_cast<char>(std::tolower(static_cast<unsigned char>(AChar))); }

std::string Quoted(const std::string& AText) { return "\"" + AText + "\""; }

// Replaces the few entities a title is likely to hold; others stay as written.
std::string DecodeEntities(std::string_view AText)
{
    // The names match by exact case and need their semicolon. A non-breaking space becomes a plain
    // one, so CollapseSpaces can merge it afterwards.
    static constexpr std::pair<std::string_view, std::string_view> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
    };
    std::string out;
    // One pass that never rescans its output: "&amp;lt;" becomes "&lt;", not "<".
    for (std::size_t i = 0; i < AText.size();) {
        bool replaced = false;
        if (AText[i] == '&') {
            for (auto [name, value] : entities) {
                if (AText.substr(i, name.size()) == name) {
                    out += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += AText[i++];
    }
    return out;
}

std::string CollapseSpaces(std::string_view AText)
{
    std::string out;
    for (char c : AText) {
        if (IsSpace(c)) {
            // Leading blanks are dropped and a run yields one space, so at most one trailing space
            // is left for the pop_back below.
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// One start tag: its name and the attributes that name anchors.
struct TTag {
    // Lower-cased by ReadTag, so Parse can compare it with "title" and "a" directly. Attribute
    // names are lower-cased too, but their values keep their case.
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    bool Closing = false;
};

// Reads the tag that starts at AText[APos] ('<'); leaves APos after its '>'.
TTag ReadTag(std::string_view AText, std::size_t& APos)
{
    TTag tag;
    std::size_t i = APos + 1;
    if (i < AText.size() && AText[i] == '/') {
        tag.Closing = true;
        ++i;
    }
    // Stopping at '/' makes "<br/>" yield the name "br".
    while (i < AText.size() && !IsSpace(AText[i]) && AText[i] != '>' && AText[i] != '/')
        tag.Name += Lower(AText[i++]);
    while (i < AText.size() && AText[i] != '>') {
        if (IsSpace(AText[i]) || AText[i] == '/') {
            ++i;
            continue;
        }
        std::string name;
        // A stray '=' leaves the name empty. Its value is still consumed, so the loop moves on,
        // and the pair is discarded at the end.
        while (i < AText.size() && !IsSpace(AText[i]) && AText[i] != '=' && AText[i] != '>' && AText[i] != '/')
            name += Lower(AText[i++]);
        while (i < AText.size() && IsSpace(AText[i]))
            ++i;
        std::string value;
        if (i < AText.size() && AText[i] == '=') {
            ++i;
            while (i < AText.size() && IsSpace(AText[i]))
                ++i;
            if (i < AText.size() && (AText[i] == '"' || AText[i] == '\'')) {
                char quote = AText[i++];
                // A quoted value may contain '>' and blanks. When the closing quote is missing,
                // the value takes the rest of the text.
                std::size_t end = AText.find(quote, i);
                if (end == std::string_view::npos)
                    end = AText.size();
                value = AText.substr(i, end - i);
                i = std::min(end + 1, AText.size());
            } else {
                // Here '/' belongs to the value, so an unquoted a/b stays whole.
                while (i < AText.size() && !IsSpace(AText[i]) && AText[i] != '>')
                    value += AText[i++];
            }
        }
        if (!name.empty())
            tag.Attributes.emplace_back(std::move(name), DecodeEntities(value));
    }
    // An unterminated tag ends with i at the text's size. The cap keeps APos within the text,
    // which matters because Parse may pass it to substr as the title's start, and substr throws
    // beyond the end.
    APos = std::min(i + 1, AText.size());
    return tag;
}

bool IsRegularFile(const fs::path& APath)
{
    // The error_code overload reports failure as false instead of throwing, so an inaccessible
    // path counts as no file.
    std::error_code error;
    return fs::is_regular_file(APath, error);
}

}  // namespace

std::string HelpContextAnchor(std::int64_t AContext) { return "context-" + std::to_string(AContext); }

THelpFile THelpFile::Parse(std::string_view AHtml, std::string APath, std::string ADisplayName)
{
    THelpFile file;
    file.FPath = std::move(APath);
    file.FDisplayName = std::move(ADisplayName);
    std::size_t titleStart = std::string_view::npos;
    std::size_t pos = 0;
    while ((pos = AHtml.find('<', pos)) != std::string_view::npos) {
        // Comments are skipped whole, so tags inside them add no anchors. An unterminated comment
        // ends the scan.
        if (AHtml.substr(pos, 4) == "<!--") {
            std::size_t end = AHtml.find("-->", pos + 4);
            pos = end == std::string_view::npos ? AHtml.size() : end + 3;
            continue;
        }
        std::size_t tagStart = pos;
        TTag tag = ReadTag(AHtml, pos);
        if (tag.Name == "title") {
            if (!tag.Closing)
                titleStart = pos;
            else if (titleStart != std::string_view::npos && file.FTitle.empty())
                file.FTitle = CollapseSpaces(DecodeEntities(AHtml.substr(titleStart, tagStart - titleStart)));
            continue;
        }
        if (tag.Closing)
            continue;
        for (const auto& [name, value] : tag.Attributes) {
            // An id counts on any element that reaches this point, a name only on <a>. Repeated
            // values are kept once, at their first position.
            bool anchor = name == "id" || (name == "name" && tag.Name == "a");
            if (anchor && !value.empty() && !file.HasAnchor(value))
                file.FAnchors.push_back(value);
        }
    }
    if (file.FTitle.empty())
        file.FTitle = file.FDisplayName;
    return file;
}

THelpFile THelpFile::Load(const std::string& APath, const std::string& ADisplayName)
{
    std::ifstream in(APath, std::ios::binary);
    if (!in)
        throw EHelpError("Cannot read the help file " + Quoted(ADisplayName) + ".");
    std::ostringstream text;
    // For an empty file this sets failbit on text, not on in, so the file is parsed as an empty
    // document and its title becomes the display name.
    text << in.rdbuf();
    if (in.bad())
        throw EHelpError("Cannot read the help file " + Quoted(ADisplayName) + ".");
    // Parse only views this temporary string while it runs and copies what it keeps, so no view
    // into the text may be stored in the result.
    return Parse(text.str(), APath, ADisplayName);
}

bool THelpFile::HasAnchor(std::string_view AName) const
{
    return std::find(FAnchors.begin(), FAnchors.end(), AName) != FAnchors.end();
}

std::string THelpFile::ContentsAnchor() const
{
    return HasAnchor(HelpContentsAnchor) ? std::string(HelpContentsAnchor) : std::string();
}

std::string THelpFile::ContextAnchor(std::int64_t AContext) const
{
    std::string anchor = HelpContextAnchor(AContext);
    // The match is exact, including case: context 12 needs "context-12", and "Context-12" does not
    // serve.
    if (!HasAnchor(anchor))
        throw EHelpError("The help file " + Quoted(FDisplayName) + " has no topic for help context " +
                         std::to_string(AContext) + ".");
    return anchor;
}

std::string FindHelpFile(const std::string& AFile, const std::string& AExeFolder)
{
    if (AFile.empty())
        return {};
    fs::path file(AFile);
    // A name with a folder is tested only as given and never falls back to the executable's
    // folder.
    if (file.has_parent_path() || file.is_absolute())
        return IsRegularFile(file) ? AFile : std::string();
    std::error_code error;
    fs::path current = fs::current_path(error);
    // The current folder wins when both hold the file. If it cannot be determined, the search goes
    // on with AExeFolder.
    if (!error && IsRegularFile(current / file))
        return (current / file).string();
    if (!AExeFolder.empty() && IsRegularFile(fs::path(AExeFolder) / file))
        return (fs::path(AExeFolder) / file).string();
    return {};
}

std::string FindHelpFile(const std::string& AFile) { return FindHelpFile(AFile, ExtractFilePath(ExecutablePath())); }

THelpTopic ResolveHelpCommand(const std::string& AFile, int ACommand, std::int64_t AData)
{
    return ResolveHelpCommand(AFile, ACommand, AData, ExtractFilePath(ExecutablePath()));
}

THelpTopic ResolveHelpCommand(const std::string& AFile, int ACommand, std::int64_t AData,
                              const std::string& AExeFolder)
{
    THelpTopic topic;
    // Handled before any check of the file, so quitting works with an empty or missing help file.
    if (ACommand == HELP_QUIT) {
        topic.Action = THelpAction::Quit;
        return topic;
    }
    if (ACommand != HELP_CONTENTS && ACommand != HELP_CONTEXT)
        throw EHelpError("Unknown help command " + std::to_string(ACommand) + ".");
    if (AFile.empty())
        throw EHelpError("No help file has been named.");
    std::string path = FindHelpFile(AFile, AExeFolder);
    if (path.empty())
        throw EHelpError("Cannot find the help file " + Quoted(AFile) + ".");
    // AFile serves as the display name, so messages show what the caller wrote rather than the
    // resolved path.
    THelpFile file = THelpFile::Load(path, AFile);
    topic.Path = file.Path();
    topic.Title = file.Title();
    // The two differ when the anchor is missing: ContextAnchor raises, while ContentsAnchor
    // returns empty, meaning the top of the file.
    topic.Anchor = ACommand == HELP_CONTEXT ? file.ContextAnchor(AData) : file.ContentsAnchor();
    return topic;
}

}  // namespace vcl
