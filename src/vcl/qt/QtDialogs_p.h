// Internal to the Qt widget set; not interface.
//
// The common dialogs as Qt's own (never the platform's native ones, so
// they look and behave the same everywhere, the offscreen platform too):
//   ExecuteFontDialog   TFontDialog   QFontDialog   (object name "FontDialog")
//   ExecuteFileDialog   TOpenDialog   QFileDialog   ("OpenDialog", "SaveDialog")
//   ExecuteColorDialog  TColorDialog  QColorDialog  ("ColorDialog")
// Each runs modally and answers whether the user accepted.
#pragma once

namespace vcl {

class TFontDialog;
class TOpenDialog;
class TColorDialog;

namespace qt {

bool ExecuteFontDialog(TFontDialog& ADialog);
bool ExecuteFileDialog(TOpenDialog& ADialog);
// Qt keeps one set of custom colours for all its colour dialogs: each run
// first sets them as the model has them (white where it has none), and an
// accepted one writes back every one the model has or that is not white.
bool ExecuteColorDialog(TColorDialog& ADialog);

}  // namespace qt

}  // namespace vcl
