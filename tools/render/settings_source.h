#pragma once
// Animation parameters from a settings file, through the program's own
// start-up: the settings dialog is loaded (hidden, on the offscreen platform)
// from the file, and its handlers set the parameters as at every start.

#include <cstdint>
#include <string>

#include "animation/parameters.h"

namespace tovrik {

// Loads the dialog from the INI file at iniPath and gives the animation
// parameters it leaves and the colour picker's Color (a palette value, 0 for
// "Авто"). Creates the application on the offscreen platform when there is
// none. False, with the reason in error, when the file cannot be read or no
// window can be made.
bool ParametersFromSettings(const std::string& iniPath, Parameters& out, std::int32_t& pickerColour,
                            std::string& error);

}  // namespace tovrik
