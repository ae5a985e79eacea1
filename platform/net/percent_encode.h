// Percent-encoding of text placed in a URL.
#pragma once

#include <string>
#include <string_view>

namespace tavu {

// Every byte of `text` but the unreserved ASCII letters, digits and "-._~" as "%XX", so the text
// stands as one value in a URL's query or path whatever characters it holds.
std::string percent_encode(std::string_view text);

}  // namespace tavu
