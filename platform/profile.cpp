/*
 * Reads and writes single keys of an INI-style profile. Locate splits the file into lines and
 * finds the first section whose name matches, ignoring ASCII case, and the first matching key
 * inside it; both public functions work from its result. Section and key are looked up in
 * Windows-1252, and the key is also looked up in its UTF-8 form, so an entry written either way is
 * found. WriteProfileString then replaces, inserts or appends one entry and rewrites the whole
 * file through ReplaceFile.
 */
#include "platform/profile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/safe_file.h"
#include "platform/text_lines.h"

namespace kolbex {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only ASCII letters fold, so Windows-1252 letters such as 'Ü' match only in the same case.
char LowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; }

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch != '\r' && ch != '\n') out += ch;
  return out;
}

std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  // A line must hold at least "[" and one more character to be a section line.
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Anything after the first ']' is ignored: "[ Kolbex32 ] x" names "Kolbex32".
  return Trim(line.substr(1, close - 1));
}

// The file's lines, with the place of a section and of a key within it.
struct ProfileText {
  std::vector<std::string> lines;
  std::size_t sectionLine = std::string::npos;  // its "[...]" line
  // For "[A]", "x=1", "", "[B]" this is 2, so a new key lands after "x=1" and before the blank
  // line.
  std::size_t sectionEnd = 0;                   // one past its last non-empty line
  std::size_t keyLine = std::string::npos;
};

// `section` and `key` in Windows-1252; `utf8Key` the same key in UTF-8.
ProfileText Locate(std::string_view bytes, std::string_view section, std::string_view key,
                   std::string_view utf8Key) {
  ProfileText text;
  for (std::string_view line : SplitLines(bytes)) text.lines.emplace_back(line);
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::string_view line = text.lines[i];
    if (const auto name = SectionName(line)) {
      // The next section line after the match ends the search, so only the first matching section
      // is used.
      if (text.sectionLine != std::string::npos) break;
      if (SameName(*name, section)) {
        text.sectionLine = i;
        text.sectionEnd = i + 1;
      }
      continue;
    }
    if (text.sectionLine == std::string::npos) continue;
    // Lines without '=' still count here, since any non-blank line moves the end.
    if (!Trim(line).empty()) text.sectionEnd = i + 1;
    const std::size_t equals = line.find('=');
    // Once a key line is found, later duplicates are ignored.
    if (equals == std::string_view::npos || text.keyLine != std::string::npos) continue;
    const std::string_view lineKey = Trim(line.substr(0, equals));
    if (SameName(lineKey, key) || SameName(lineKey, utf8Key)) text.keyLine = i;
  }
  return text;
}

}  // namespace

std::string ReadProfileFirstChar(const std::string& path, std::string_view section, std::string_view key) {
  std::string bytes;
  if (ReadFileStart(path, bytes) != ReadResult::Ok) return "";
  const ProfileText text = Locate(bytes, Utf8ToCp1252(section), Utf8ToCp1252(key), key);
  if (text.keyLine == std::string::npos) return "";
  const std::string_view line = text.lines[text.keyLine];
  // This find cannot fail, because keyLine was chosen only for a line holding '='.
  const std::string_view value = Trim(line.substr(line.find('=') + 1));
  // Only one Windows-1252 byte is taken, and its UTF-8 form may be two or three bytes.
  return value.empty() ? "" : Cp1252ToUtf8(value.substr(0, 1));
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  std::string bytes;
  // Only Unreadable stops the write. With any other result, whatever lines were read are kept.
  if (ReadFileStart(path, bytes) == ReadResult::Unreadable) return false;
  // The key stays in UTF-8 here so that it can be passed to Locate as the UTF-8 spelling to match.
  const std::string cleanKey = WithoutLineBreaks(key);
  const std::string fileSection = Utf8ToCp1252(WithoutLineBreaks(section));
  const std::string fileKey = Utf8ToCp1252(cleanKey);
  ProfileText text = Locate(bytes, fileSection, fileKey, cleanKey);

  const std::string entry = fileKey + "=" + Utf8ToCp1252(WithoutLineBreaks(value));
  auto& lines = text.lines;
  if (text.keyLine != std::string::npos) {
    lines[text.keyLine] = entry;
  } else if (text.sectionLine != std::string::npos) {
    lines.insert(lines.begin() + std::ptrdiff_t(text.sectionEnd), entry);
  } else {
    // A blank line separates a new section from the last non-blank line before it.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + fileSection + "]");
    lines.push_back(entry);
  }

  std::string out;
  // Every line, the last one included, ends in CR LF, so lines that ended in a lone LF are
  // rewritten with CR LF.
  for (const std::string& line : lines) out += line + "\r\n";
  return ReplaceFile(path, out);
}

}  // namespace kolbex
