#include "files/profile.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "files/codepage.h"
#include "files/profile_scan.h"
#include "files/safe_file.h"
#include "files/text_lines.h"

namespace kolbex {

namespace {

// Scans the old file for the section and the keys.
bool Scan(const FileChunks& file, ProfileScanner& scanner) {
  bool more = true;
  if (!file.Read(0, UINT64_MAX, [&](std::string_view chunk) { return more = scanner.Feed(chunk); })) return false;
  if (more) scanner.Finish();
  return true;
}

// Copies the lines from `from` (a line start) up to `to` (a line start, or
// the end of the file) with CR LF line ends, the last line's included.
bool CopyLines(const FileChunks& file, std::uint64_t from, std::uint64_t to, FileOutput& out) {
  const std::unique_ptr<char[]> converted(new char[2 * kFileChunk]);
  char last = '\n';
  bool written = true;
  const bool read = file.Read(from, to, [&](std::string_view chunk) {
    char* end = converted.get();
    const char* const chunkEnd = chunk.data() + chunk.size();
    for (const char* p = chunk.data(); p < chunkEnd;) {
      // Empty lines, which most of a huge file may be, go as a run.
      if (last == '\n') {
        const EmptyLines run = SkipEmptyLines(p, chunkEnd);
        if (run.count > 0) {
          end = WriteEmptyLines(end, run.count);
          p = run.end;
          continue;
        }
      }
      const char ch = *p++;
      if (ch == '\n' && last != '\r') *end++ = '\r';
      *end++ = last = ch;
    }
    return written = out.Write(std::string_view(converted.get(), std::size_t(end - converted.get())));
  });
  if (!read || !written) return false;
  if (last == '\n') return true;
  return out.Write(last == '\r' ? "\n" : "\r\n");
}

// A stretch of the old file, [start, end), and what takes its place.
struct Edit {
  std::uint64_t start;
  std::uint64_t end;
  std::string text;
};

}  // namespace

std::string ReadProfileFirstChar(const std::string& path, std::string_view section, std::string_view key,
                                 ReadResult* result) {
  ProfileScanner scanner(Utf8ToCp1252(section), {{Utf8ToCp1252(key), std::string(key)}}, true);
  bool more = true;
  const ReadResult read = ReadFileChunks(path, [&](std::string_view chunk) { return more = scanner.Feed(chunk); });
  if (result) *result = read;
  if (read != ReadResult::Ok) return "";
  if (more) scanner.Finish();
  const auto& found = scanner.Layout().keys.front();
  return found ? Cp1252ToUtf8(found->valueFirst) : "";
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  return WriteProfileStrings(path, section, {{key, value}});
}

bool WriteProfileStrings(const std::string& path, std::string_view section, const std::vector<ProfileEntry>& entries) {
  const std::string fileSection = Utf8ToCp1252(WithoutLineBreaks(section));
  std::vector<ProfileName> keys;
  std::vector<std::string> lines;
  for (const auto& [key, value] : entries) {
    const std::string cleanKey = WithoutLineBreaks(key);
    keys.push_back({Utf8ToCp1252(cleanKey), cleanKey});
    lines.push_back(keys.back().file + "=" + Utf8ToCp1252(WithoutLineBreaks(value)) + "\r\n");
  }

  return RewriteFile(path, [&](const FileChunks& old, FileOutput& out) {
    ProfileScanner scanner(fileSection, keys, false);
    if (!Scan(old, scanner)) return false;
    const ProfileLayout& layout = scanner.Layout();

    // Keys found are set where they stand; the others follow the section's
    // last line that is not blank, or a new section at the end of the file.
    std::vector<Edit> edits;
    std::string added;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (const auto& line = layout.keys[k]) edits.push_back({line->start, line->end, lines[k]});
      else added += lines[k];
    }
    if (!added.empty() && layout.sectionFound) {
      edits.push_back({layout.sectionEnd, layout.sectionEnd, added});
    } else if (!added.empty()) {
      const std::string gap = layout.lastLineBlank ? "" : "\r\n";
      edits.push_back({layout.size, layout.size, gap + "[" + fileSection + "]\r\n" + added});
    }
    std::ranges::stable_sort(edits, {}, &Edit::start);

    // A byte-order mark stays in front of the first line.
    std::uint64_t at = layout.firstLine;
    if (!out.Write(kByteOrderMark.substr(0, std::size_t(at)))) return false;
    for (const Edit& edit : edits) {
      if (!CopyLines(old, at, edit.start, out) || !out.Write(edit.text)) return false;
      at = edit.end;
    }
    return CopyLines(old, at, UINT64_MAX, out);
  });
}

}  // namespace kolbex
