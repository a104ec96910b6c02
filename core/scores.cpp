#include <algorithm>
#include <string>

#include "core/kolbex.h"
#include "core/text_form.h"
#include "files/codepage.h"
#include "files/safe_file.h"
#include "files/text_lines.h"

namespace kolbex {

namespace {

constexpr std::string_view kScoresFile = "scores.lst";
constexpr std::string_view kDefaultName = "None";

// The name box takes at most 32767 characters, so a longer name comes from a
// damaged file; it is cut to this length. Ten lines of names that long, with
// their scores, fit in the bytes read, so every table we save reads back as it
// was, however large the file.
constexpr std::size_t kLongestName = 32 * 1024;
constexpr std::size_t kBytesRead = 512 * 1024;

std::string DefaultText() {
  std::string text;
  for (int i = 0; i < kHighscorePlaces; ++i) text += std::string(kDefaultName) + ":0\r\n";
  return text;
}

// The table as the program starts, before any load.
bool NeverFilled(const ByPlace<std::string>& names, const ByPlace<double>& scores) {
  return std::all_of(names.begin() + 1, names.end(), [](const std::string& n) { return n.empty(); }) &&
         std::all_of(scores.begin() + 1, scores.end(), [](double s) { return s == 0; });
}

}  // namespace

void Kolbex::LoadHighscores() {
  const std::string path = FullPath(kScoresFile);
  std::string bytes;
  ReadResult read = ReadFileStart(path, bytes, kBytesRead);
  fileReports_.Read(path, read);
  if (read == ReadResult::Missing) {
    const bool saved = ReplaceFile(path, DefaultText());
    fileReports_.Saved(path, saved);
    if (saved) {
      read = ReadFileStart(path, bytes, kBytesRead);
      fileReports_.Read(path, read);
    }
  }

  if (read != ReadResult::Ok) {
    // A file we cannot read is left alone, and the table lives in memory: it
    // keeps its entries, and takes the default ones while it has none.
    if (!NeverFilled(HiName, HiScore)) return;
    bytes = DefaultText();
  }

  // Only the first ten lines count; a longer file keeps old bytes after them.
  const auto lines = SplitLines(bytes, kHighscorePlaces);
  for (int i = 1; i <= kHighscorePlaces; ++i) {
    if (std::size_t(i) > lines.size()) {
      HiName[i] = kDefaultName;
      HiScore[i] = 0;
      continue;
    }
    // A score never holds a colon, so the last one ends the name, even a name
    // typed with colons of its own.
    const std::string_view line = lines[std::size_t(i - 1)];
    const std::size_t colon = line.rfind(':');
    HiName[i] = Cp1252ToUtf8(line.substr(0, std::min(colon, kLongestName)));
    HiScore[i] = colon == std::string_view::npos ? 0 : LeadingNumber(line.substr(colon + 1));
  }
}

void Kolbex::SaveHighscores() {
  std::string text;
  for (int i = 1; i <= kHighscorePlaces; ++i) text += Utf8ToCp1252(HiName[i]) + ":" + NumberText(HiScore[i]) + "\r\n";

  // The new text is laid over the old bytes, so the file never shrinks. A file
  // that cannot be read is never replaced, and one whose last read failed is
  // not saved over at all.
  const std::string path = FullPath(kScoresFile);
  fileReports_.Saved(path, OverlayFile(path, text));
}

void Kolbex::CheckHighscore() {
  LoadHighscores();
  int place = 1;
  while (place <= kHighscorePlaces && HiScore[place] > double(Game.Score)) ++place;
  if (place > kHighscorePlaces) return;

  for (int j = kHighscorePlaces; j > place; --j) {
    HiScore[j] = HiScore[j - 1];
    HiName[j] = HiName[j - 1];
  }
  const std::string name =
      Outside().window.InputBox("Congratulations!\r\nYou got a High Score!\r\nEnter your name:", "Morvane");
  HiScore[place] = double(Game.Score);
  // A pasted line break would split the entry's line in the file and shift
  // every place after it; every other character stays as typed.
  HiName[place] = WithoutLineBreaks(name);
  SaveHighscores();
  FillHighscores();
}

void Kolbex::FillHighscores() {
  for (int i = 1; i <= kHighscorePlaces; ++i) Outside().window.SetHighscoreEntry(i, HiName[i], NumberText(HiScore[i]));
}

}  // namespace kolbex
