#pragma once
// Conversion between the program's UTF-8 text and the Windows-1252 bytes of
// its data files.
#include <string>
#include <string_view>

namespace kolbex {

// Each character that Windows-1252 cannot hold, and each malformed UTF-8
// sequence, becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);

// Every byte maps to one character; the five bytes Windows-1252 leaves
// undefined map to the control characters of the same number.
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace kolbex
