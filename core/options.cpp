#include "core/kolbex.h"
#include "core/text_form.h"
#include "files/profile.h"
#include "files/safe_file.h"

namespace kolbex {

namespace {

constexpr std::string_view kOptionsFile = "Options.ini";
constexpr std::string_view kSection = "Kolbex32";
constexpr std::string_view kStartLevelKey = "Start Level";
constexpr std::string_view kFillLinesKey = "Linien f\u00FCllen";
constexpr std::string_view kSoundOnKey = "Sounds spielen";
constexpr std::string_view kLanguageKey = "Sprache starten";

// The words for true begin with "T" (True) or "W" (Wahr).
bool ReadsTrue(const std::string& first) { return first == "T" || first == "W"; }

// The start-up language, by the first character stored.
void ApplyLanguage(GameWindow& window, const std::string& first) {
  if (first == "D") window.SetGerman();
  else window.SetEnglish();
}

}  // namespace

void Kolbex::LoadOptions() {
  std::string language;
  ReadOptions(language);
  ApplyLanguage(Outside().window, language);
}

void Kolbex::LoadUnreadOptions() {
  if (!Unread(FullPath(kOptionsFile))) return;
  const int level = StartLevel;
  const bool fill = FillLines;
  const bool sound = SoundOn;
  std::string language;
  if (ReadOptions(language)) {
    ApplyLanguage(Outside().window, language);
    return;
  }
  StartLevel = level;
  FillLines = fill;
  SoundOn = sound;
}

bool Kolbex::ReadOptions(std::string& language) {
  const std::string path = FullPath(kOptionsFile);
  bool allRead = true;
  const auto read = [&](std::string_view key) {
    ReadResult result;
    std::string first = ReadProfileFirstChar(path, kSection, key, &result);
    fileReports_.Read(path, result);
    allRead = allRead && result != ReadResult::Unreadable;
    return first;
  };

  const std::string level = read(kStartLevelKey);
  if (level.empty()) {
    DefaultOptions();
    StartLevel = 0;
  } else {
    StartLevel = int(LeadingNumber(level));
  }
  FillLines = ReadsTrue(read(kFillLinesKey));
  SoundOn = ReadsTrue(read(kSoundOnKey));
  language = read(kLanguageKey);
  // Options of which one key could not be read are not the file's, though a
  // later key read well: the file still counts as not read, and so is never
  // saved over with them.
  if (!allRead) NoteUnread(path);
  return allRead;
}

void Kolbex::SaveOptions() {
  const std::string level = NumberText(StartLevel);
  const std::string fill = BoolText(FillLines);
  const std::string sound = BoolText(SoundOn);
  const std::string language = Outside().window.LanguageBoxText();
  // The four keys in one save: the file is copied once, not four times.
  const std::vector<ProfileEntry> entries = {
      {kStartLevelKey, level}, {kFillLinesKey, fill}, {kSoundOnKey, sound}, {kLanguageKey, language}};
  const std::string path = FullPath(kOptionsFile);
  fileReports_.Saved(path, WriteProfileStrings(path, kSection, entries));
}

void Kolbex::DefaultOptions() {
  StartLevel = 0;
  FillLines = false;
  SoundOn = false;
  SaveOptions();
}

}  // namespace kolbex
