// Pictures of forms on the Qt widget set, for screenshots and tests.
#pragma once

#include <functional>
#include <string>

namespace vcl {

class TCustomForm;

// Saves AForm's window, as it is on screen now, to APath (PNG). False when
// the form has no window yet or the file cannot be written.
bool SaveFormImage(const TCustomForm& AForm, const std::string& APath);

// Once the message loop runs and AForm has been shown and laid out, saves
// its window to APath and calls ADone with the result.
void SaveFormImageWhenShown(const TCustomForm& AForm, const std::string& APath, std::function<void(bool)> ADone);

}  // namespace vcl
