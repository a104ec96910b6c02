#pragma once
// Our reader and writer of initialization files ("[section]" lines followed by
// "key=value" lines). Texts are UTF-8 here and Windows-1252 in the file.
// Sections and keys match without regard to ASCII case, with the blanks around
// them ignored; a key stored in UTF-8 by another editor is found as well, and
// the UTF-8 byte-order mark such an editor may put first is skipped when
// reading and kept when writing.
// The file is read as a stream, so a huge one costs no memory.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/safe_file.h"

namespace kolbex {

// The first character of the key's value, blanks around the value ignored;
// "" when the file, the section or the key is missing or the value is empty,
// and when the file cannot be read, which `result` then tells.
std::string ReadProfileFirstChar(const std::string& path, std::string_view section, std::string_view key,
                                 ReadResult* result = nullptr);

// Sets the key's value, creating the file, the section or the key as needed;
// every other line of the file stays as it was. Line breaks are removed from
// key and value, so that a value can never add a line of its own. The file is
// written with CR LF line ends. Returns false when nothing could be written,
// and never replaces a file that exists but cannot be read.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Sets several keys of one section (distinct keys) in one save of the file,
// with the result of setting them one after another.
using ProfileEntry = std::pair<std::string_view, std::string_view>;  // key, value
bool WriteProfileStrings(const std::string& path, std::string_view section, const std::vector<ProfileEntry>& entries);

}  // namespace kolbex
