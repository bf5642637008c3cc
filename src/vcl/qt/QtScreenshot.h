// Pictures of forms as the Qt widget set shows them.
#pragma once

#include <functional>
#include <string>

namespace vcl {

class TCustomForm;

// Saves the window of AForm, menu bar included, as a PNG file AFile.
// False when the form has no window on screen or the file cannot be
// written.
bool SaveFormImage(TCustomForm& AForm, const std::string& AFile);

// Waits (in the message loop) until AForm is shown, then saves it as
// SaveFormImage does and calls ADone with the outcome. When the form is
// not shown within ATimeoutMs, ADone(false) runs. AForm must outlive the
// wait.
void SaveFormImageWhenShown(TCustomForm& AForm, const std::string& AFile, std::function<void(bool)> ADone,
                            int ATimeoutMs = 10000);

// Calls ADone once AForm's window has painted its first frame.
void WhenFirstPainted(const TCustomForm& AForm, std::function<void()> ADone);

}  // namespace vcl
