#include <algorithm>
#include <string>

#include "core/kolbex.h"
#include "core/score_table.h"
#include "core/text_form.h"
#include "files/safe_file.h"
#include "files/text_lines.h"

namespace kolbex {

namespace {

constexpr std::string_view kScoresFile = "scores.lst";

// The table as the program starts, before any load.
bool NeverFilled(const ByPlace<std::string>& names, const ByPlace<double>& scores) {
  return std::all_of(names.begin() + 1, names.end(), [](const std::string& n) { return n.empty(); }) &&
         std::all_of(scores.begin() + 1, scores.end(), [](double s) { return s == 0; });
}

}  // namespace

void Kolbex::LoadHighscores() {
  const std::string path = FullPath(kScoresFile);
  std::string bytes;
  ReadResult read = ReadFileStart(path, bytes, kScoreBytesRead);
  fileReports_.Read(path, read);
  if (read == ReadResult::Missing) {
    const bool saved = ReplaceFile(path, ScoreTableText(DefaultScoreTable()));
    fileReports_.Saved(path, saved);
    if (saved) {
      read = ReadFileStart(path, bytes, kScoreBytesRead);
      fileReports_.Read(path, read);
    }
  }

  ScoreTable table;
  if (read == ReadResult::Ok) {
    table = ReadScoreTable(bytes);
  } else if (NeverFilled(HiName, HiScore)) {
    table = DefaultScoreTable();
  } else {
    // A file we cannot read is left alone, and the table lives on in memory,
    // with the entries that we could not save yet in their places.
    return;
  }
  // Entries that we could not save yet take their places again, so that the
  // panel and the next game's check see them; one that earns none is gone.
  unsaved_ = PlaceEntries(table, unsaved_);
  HiName = table.names;
  HiScore = table.scores;
}

void Kolbex::SaveHighscores() {
  // The table saved is the file's, as it is once the save holds its lock,
  // with our unsaved entries in their places: what another copy saved since
  // our last read stays, and nothing is written over what was not read. The
  // text is laid over the old bytes, so the file never shrinks.
  const std::string path = FullPath(kScoresFile);
  ScoreTable table;
  const bool saved = OverlayFileFrom(path, [&](const FileChunks& old, std::string& text) {
    std::string bytes;
    const bool read = old.Read(0, kScoreBytesRead, [&](std::string_view chunk) {
      bytes += chunk;
      return true;
    });
    if (!read) return false;
    // A missing file reads as empty, which is the default table.
    table = ReadScoreTable(bytes);
    PlaceEntries(table, unsaved_);
    text = ScoreTableText(table);
    return true;
  });
  fileReports_.Saved(path, saved);
  if (!saved) return;
  unsaved_.clear();
  HiName = table.names;
  HiScore = table.scores;
}

void Kolbex::CheckHighscore() {
  LoadHighscores();
  const int place = PlaceOf(HiScore, double(Game.Score));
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
  // The entry stays ours until a save of it lands.
  unsaved_.push_back({HiName[place], HiScore[place]});
  SaveHighscores();
  FillHighscores();
}

void Kolbex::FillHighscores() {
  for (int i = 1; i <= kHighscorePlaces; ++i) Outside().window.SetHighscoreEntry(i, HiName[i], NumberText(HiScore[i]));
}

}  // namespace kolbex
