#include "track/web_page.h"

// Made at build time from track/web_page.html.
#include "track/web_page_html.h"

namespace zentavo::web {

std::string_view webPageHtml() { return kWebPageHtml; }

}  // namespace zentavo::web
