#pragma once
// A modal warning message with an OK button.

#include <string>

namespace tovrik::ui {

// Returns when the user has dismissed the message.
void showMessage(const std::string& caption, const std::string& text);

}  // namespace tovrik::ui
