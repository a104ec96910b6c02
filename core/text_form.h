#pragma once
// How the program writes numbers and Booleans into its files and displays, and
// how it reads the number at the start of a text.
#include <optional>
#include <string>
#include <string_view>

namespace kolbex {

// Whole numbers below 1e15 as plain digits; others with up to 15 significant
// digits, large and small ones as "1E+16" / "1E-05".
std::string NumberText(double value);

// "True" or "False".
std::string BoolText(bool value);

// The number a text begins with: leading blanks skipped, an optional sign,
// digits, an optional fraction and exponent, up to the first other character.
// 0 when the text does not begin with a number, and when the number is too
// large to hold.
double LeadingNumber(std::string_view text);

// The value of a text that reads as a number as a whole, blanks around it
// allowed; nothing for any other text, the empty one included.
std::optional<double> NumberOfText(std::string_view text);

}  // namespace kolbex
