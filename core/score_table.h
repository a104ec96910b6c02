#pragma once
// The high-score table as scores.lst holds it, and the placing of entries in
// it; the procedures that read, check and save it are in core/scores.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"

namespace kolbex {

struct ScoreTable {
  ByPlace<std::string> names{};
  ByPlace<double> scores{};
};

struct ScoreEntry {
  std::string name;
  double score = 0;
};

// How many bytes of scores.lst are ever read: the ten lines of a table that
// we saved always fit in them, however long its names.
inline constexpr std::size_t kScoreBytesRead = 512 * 1024;

// Ten lines "None:0".
ScoreTable DefaultScoreTable();

// The table of a file's first bytes (Windows-1252): its first ten lines, each
// name up to the line's last colon and the leading number after it; places
// past the file's last line are "None" with 0.
ScoreTable ReadScoreTable(std::string_view bytes);

// The file text of a table: ten lines of name, colon and score, CR LF ended.
std::string ScoreTableText(const ScoreTable& table);

// The place a score earns: the first whose score is less than or equal, so
// that it goes above the scores it ties; kHighscorePlaces + 1 for none.
int PlaceOf(const ByPlace<double>& scores, double score);

// Puts the entries in their places one after another, oldest first, each
// moving the lower places down and the tenth out. Returns those that are in
// the table at the end, oldest first: one that earned no place, or that a
// later one pushed out, is dropped.
std::vector<ScoreEntry> PlaceEntries(ScoreTable& table, const std::vector<ScoreEntry>& entries);

}  // namespace kolbex
