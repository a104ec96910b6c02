#include "core/kolbex.h"
#include "core/text_form.h"
#include "files/profile.h"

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

}  // namespace

void Kolbex::LoadOptions() {
  const std::string path = FullPath(kOptionsFile);
  const auto read = [&](std::string_view key) {
    ReadResult result;
    std::string first = ReadProfileFirstChar(path, kSection, key, &result);
    fileReports_.Read(path, result);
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
  if (read(kLanguageKey) == "D") Outside().window.SetGerman();
  else Outside().window.SetEnglish();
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
