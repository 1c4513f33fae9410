#pragma once
// Upper case of UTF-8 text, letter by letter: ASCII, Latin-1 and Latin Extended-A letters take
// their capitals; every other character, and any byte that is not well-formed UTF-8, is left as
// it is. A letter whose capital is more than one letter (ß, ŉ) or none (ĸ) stays lower case.

#include <string>
#include <string_view>

namespace aero {

// The capital of one code point, or the code point itself.
char32_t toUpper(char32_t c);
std::string toUpperUtf8(std::string_view text);

}  // namespace aero
