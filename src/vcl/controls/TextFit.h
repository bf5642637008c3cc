// TextFit: whether a text fits where a control shows it.
//
//   TTextFit         the width a text takes and the room it has, in pixels
//   MeasureTextFit   measures a text at one of a control's text places
//   DisplayedText    a caption as a control shows it (accelerator marks out)
//
// Widths come from the widget set in use (WidgetSet().TextWidth and
// FrameWidth): Qt's font metrics on screen and offscreen, the headless
// set's fixed-pitch estimate in tests. Bounds come from the model.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vcl/core/Classes.h"

namespace vcl {

struct TTextFit {
    int Width = 0;  // the text's widest line, in the control's font
    int Room = 0;   // what the control leaves it, frame and margins taken off
    bool Fits() const { return Width <= Room; }
};

// How AText would fit at the text place AProperty of AComponent: "Caption"
// of a button, check box, radio button, group box, panel or a label that
// neither sizes itself nor wraps; "Items[i]" of a radio group (its button
// i); "Sections[i]" of a header. std::nullopt where the text has no fixed
// room: the control grows with its text, wraps it or scrolls it (labels
// that size themselves, tabs, pages, grid titles, menus, window captions),
// shows it elsewhere (hints), or does not show AProperty at all.
std::optional<TTextFit> MeasureTextFit(const TComponent& AComponent, std::string_view AProperty,
                                       std::string_view AText);

// ACaption as a control that shows accelerators draws it: each '&' marks
// the next character and is not drawn; "&&" draws one '&'.
std::string DisplayedText(std::string_view ACaption);

}  // namespace vcl
