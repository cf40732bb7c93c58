#pragma once

#include <string_view>

namespace zentavo::web {

// The web display's page: one HTML file with its style and script inline, so that it needs
// nothing from the internet at the track.
std::string_view webPageHtml();

}  // namespace zentavo::web
