// Contact sheets of the default data: every screen put together from its reduced images with
// stand-in text where the game writes its own, both cuts, and the generated pictures.
#pragma once

#include <string>

namespace content {

// Writes the sheets as PNG files into `folder` (which must exist); false when one fails.
bool WriteContactSheets(const std::string& folder);

}  // namespace content
