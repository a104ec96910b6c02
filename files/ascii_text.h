#pragma once
// Blanks and letter case as the program's files and commands see them: the
// blanks are space and tab, and only ASCII letters have a case, so names
// compare alike whatever the code page of their other bytes.
#include <string_view>

namespace kolbex {

inline constexpr std::string_view kBlanks = " \t";

// Inline: the profile reader asks it of every byte of a file.
inline bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// `text` without the characters of `blanks` at its start and at its end.
std::string_view TrimBlanks(std::string_view text, std::string_view blanks = kBlanks);

// Whether the texts are equal when ASCII letters are compared without regard
// to their case; every other byte must be the same.
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kolbex
