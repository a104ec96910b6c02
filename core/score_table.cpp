#include "core/score_table.h"

#include <algorithm>

#include "core/text_form.h"
#include "files/codepage.h"
#include "files/text_lines.h"

namespace kolbex {

namespace {

constexpr std::string_view kDefaultName = "None";

// The name box takes at most 32767 characters, so a longer name comes from a
// damaged file; it is cut to this length. Ten lines of names that long, with
// their scores, fit in the bytes read, so every table we save reads back as it
// was, however large the file.
constexpr std::size_t kLongestName = 32 * 1024;
static_assert(kHighscorePlaces * (kLongestName + 64) < kScoreBytesRead);

}  // namespace

ScoreTable DefaultScoreTable() {
  ScoreTable table;
  std::fill(table.names.begin() + 1, table.names.end(), std::string(kDefaultName));
  return table;
}

ScoreTable ReadScoreTable(std::string_view bytes) {
  ScoreTable table = DefaultScoreTable();
  // Only the first ten lines count; a longer file keeps old bytes after them.
  const auto lines = SplitLines(bytes, kHighscorePlaces);
  for (std::size_t i = 1; i <= lines.size(); ++i) {
    // A score never holds a colon, so the last one ends the name, even a name
    // typed with colons of its own.
    const std::string_view line = lines[i - 1];
    const std::size_t colon = line.rfind(':');
    table.names[i] = Cp1252ToUtf8(line.substr(0, std::min(colon, kLongestName)));
    table.scores[i] = colon == std::string_view::npos ? 0 : LeadingNumber(line.substr(colon + 1));
  }
  return table;
}

std::string ScoreTableText(const ScoreTable& table) {
  std::string text;
  for (int i = 1; i <= kHighscorePlaces; ++i)
    text += Utf8ToCp1252(table.names[i]) + ":" + NumberText(table.scores[i]) + "\r\n";
  return text;
}

int PlaceOf(const ByPlace<double>& scores, double score) {
  int place = 1;
  while (place <= kHighscorePlaces && scores[place] > score) ++place;
  return place;
}

std::vector<ScoreEntry> PlaceEntries(ScoreTable& table, const std::vector<ScoreEntry>& entries) {
  // Which of the entries each place holds; -1 for the table's own.
  ByPlace<int> entryAt;
  entryAt.fill(-1);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const int place = PlaceOf(table.scores, entries[k].score);
    if (place > kHighscorePlaces) continue;
    for (int j = kHighscorePlaces; j > place; --j) {
      table.names[j] = table.names[j - 1];
      table.scores[j] = table.scores[j - 1];
      entryAt[j] = entryAt[j - 1];
    }
    table.names[place] = entries[k].name;
    table.scores[place] = entries[k].score;
    entryAt[place] = int(k);
  }
  std::vector<ScoreEntry> placed;
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (std::ranges::find(entryAt.begin() + 1, entryAt.end(), int(k)) != entryAt.end()) placed.push_back(entries[k]);
  return placed;
}

}  // namespace kolbex
