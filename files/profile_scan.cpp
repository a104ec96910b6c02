/*
 * Scans a profile file fed in chunks, keeping only what it needs of the current line. ProfileLine
 * reads each line as blank, a header or a key line, gathering names through TrimmedName capped at
 * the longest name wanted, so a long line costs no memory; once a line is settled its rest is
 * skipped to the LF. At each LF, EndLine records where the wanted section ends and where each
 * wanted key's line lies. Feed is called until it returns false or the file ends, then Finish
 * unless it stopped.
 */
#include "files/profile_scan.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/ascii_text.h"
#include "files/text_lines.h"

namespace kolbex {

void TrimmedName::Add(char ch) {
  if (tooLong_) return;
  if (IsBlank(ch)) {
    if (text_.empty()) return;
    if (text_.size() + blanks_.size() < most_) blanks_ += ch;
    else manyBlanks_ = true;
    return;
  }
  // With most_ 3, "a b" is kept, while the "c" of "a bc" makes the name too long, since 3 bytes
  // are already held.
  if (manyBlanks_ || text_.size() + blanks_.size() >= most_) {
    tooLong_ = true;
    text_ = std::string();
    blanks_ = std::string();
    return;
  }
  text_ += blanks_;
  blanks_.clear();
  text_ += ch;
}

std::optional<std::string_view> TrimmedName::Name() const {
  if (tooLong_) return std::nullopt;
  return text_;
}

void ProfileLine::Add(char ch) {
  // The first non-blank byte alone decides whether the line is a header.
  if (blank_) {
    if (IsBlank(ch)) return;
    blank_ = false;
    bracket_ = ch == '[' ? Bracket::Open : Bracket::None;
  } else if (bracket_ == Bracket::Open) {
    if (ch == ']') bracket_ = Bracket::Closed;
    else sectionName_.Add(ch);
  }
  // The key part is gathered for every line, headers included, up to the first "="; after it only
  // the value's first non-blank byte is kept.
  if (!equals_) {
    if (ch == '=') equals_ = true;
    else keyName_.Add(ch);
  } else if (valueFirst_.empty() && !IsBlank(ch)) {
    valueFirst_ = std::string(1, ch);
  }
}

bool ProfileLine::Settled() const {
  if (blank_ || bracket_ == Bracket::Open) return false;
  // Nothing later in the line can change what is recorded once a header is closed, a value has
  // begun, or the key is too long to match.
  return bracket_ == Bracket::Closed || !valueFirst_.empty() || keyName_.TooLong();
}

std::optional<std::string_view> ProfileLine::Key() const {
  if (!equals_) return std::nullopt;
  return keyName_.Name();
}

namespace {

std::size_t LongestKey(const std::vector<ProfileName>& keys) {
  std::size_t most = 0;
  // No name longer than the longer spelling of any wanted key can match, so key names are cut off
  // there.
  for (const ProfileName& key : keys) most = std::max({most, key.file.size(), key.utf8.size()});
  return most;
}

}  // namespace

ProfileScanner::ProfileScanner(std::string section, std::vector<ProfileName> keys, bool stopAtFirstKey)
    : section_(std::move(section)),
      keys_(std::move(keys)),
      stopAtFirstKey_(stopAtFirstKey),
      sectionMost_(section_.size()),
      keyMost_(LongestKey(keys_)),
      line_(sectionMost_, keyMost_) {
  layout_.keys.resize(keys_.size());
}

bool ProfileScanner::Feed(std::string_view chunk) {
  // Bytes taken as a byte-order mark are already counted in at_, keeping the offsets below right.
  chunk = TakeMark(chunk);
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  const auto offset = [&](const char* at) { return at_ + std::uint64_t(at - chunk.data()); };
  while (p < end && !stopped_) {
    if (skipping_) {
      const void* lineEnd = std::memchr(p, '\n', std::size_t(end - p));
      // No LF in this chunk: its rest is skipped and the next chunk keeps skipping.
      if (lineEnd == nullptr) break;
      p = static_cast<const char*>(lineEnd);
    } else if (!lineOpen_) {
      // Runs of empty lines change nothing but the last line.
      const EmptyLines run = SkipEmptyLines(p, end);
      if (run.count > 0) {
        layout_.lastLineBlank = true;
        lineStart_ = offset(run.end);
        p = run.end;
        continue;
      }
    }
    const char ch = *p++;
    if (ch == '\n') {
      // offset(p) lies just past the LF, so a line's end and the next line's start are the same
      // offset.
      EndLine(offset(p));
      continue;
    }
    AddToLine(ch);
  }
  at_ += chunk.size();
  return !stopped_;
}

// The file's first bytes are held back while they may be a byte-order mark;
// bytes that turn out to be none go to the first line after all.
std::string_view ProfileScanner::TakeMark(std::string_view chunk) {
  // Bytes are matched one at a time, so a mark split across chunks is still found.
  while (!markSettled_ && !chunk.empty()) {
    if (chunk.front() != kByteOrderMark[markHeld_]) {
      EndMark(false);
      break;
    }
    ++markHeld_;
    ++at_;
    chunk.remove_prefix(1);
    if (markHeld_ == kByteOrderMark.size()) EndMark(true);
  }
  return chunk;
}

void ProfileScanner::EndMark(bool found) {
  markSettled_ = true;
  if (found) {
    layout_.firstLine = lineStart_ = markHeld_;
    return;
  }
  for (std::size_t i = 0; i < markHeld_; ++i) AddToLine(kByteOrderMark[i]);
}

// A byte of the line other than its LF.
void ProfileScanner::AddToLine(char ch) {
  lineOpen_ = true;
  // A CR is held until the next byte: one right before LF belongs to the line end and is dropped
  // by EndLine, any other goes into the line.
  if (heldCR_) {
    line_.Add('\r');
    heldCR_ = false;
  }
  if (ch == '\r') {
    heldCR_ = true;
    return;
  }
  line_.Add(ch);
  skipping_ = line_.Settled();
}

void ProfileScanner::Finish() {
  if (stopped_) return;
  // A file shorter than the mark settles it here, replaying the held bytes.
  if (!markSettled_) EndMark(false);
  // A last line without LF ends at the end of the file.
  if (lineOpen_) EndLine(at_);
  layout_.size = at_;
}

bool ProfileScanner::Matches(std::string_view name, const ProfileName& wanted) const {
  // A key matches in either its Windows-1252 or its UTF-8 spelling.
  return SameIgnoringCase(name, wanted.file) || SameIgnoringCase(name, wanted.utf8);
}

void ProfileScanner::EndLine(std::uint64_t end) {
  const ProfileLine line = std::exchange(line_, ProfileLine(sectionMost_, keyMost_));
  const std::uint64_t start = lineStart_;
  lineStart_ = end;
  lineOpen_ = heldCR_ = skipping_ = false;

  if (line.Header()) {
    // Any header after the wanted section ends it, a second one of the same name included.
    if (layout_.sectionFound) {
      stopped_ = true;  // the section ended
      return;
    }
    const auto name = line.HeaderName();
    if (name && SameIgnoringCase(*name, section_)) {
      layout_.sectionFound = true;
      // sectionEnd starts just after the header, so keys added to an empty section follow it
      // directly.
      layout_.sectionEnd = end;
    }
    layout_.lastLineBlank = false;
    return;
  }
  layout_.lastLineBlank = line.Blank();
  // Blank lines leave sectionEnd where it was, so added keys go after the section's last non-blank
  // line.
  if (!layout_.sectionFound || line.Blank()) return;
  layout_.sectionEnd = end;
  const auto key = line.Key();
  if (!key) return;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    // Only a key's first line in the section counts.
    if (layout_.keys[k] || !Matches(*key, keys_[k])) continue;
    layout_.keys[k] = ProfileKeyLine{start, end, line.ValueFirst()};
    // Each wanted key this line matches is recorded before the scan stops.
    stopped_ = stopAtFirstKey_;
  }
}

}  // namespace kolbex
