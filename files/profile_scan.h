#pragma once
// Finding a section and its keys in an initialization file that is read as a
// stream. Each line is looked at a byte at a time and only what can still
// matter is kept of it, so a line of any length costs a few bytes of memory.
//
// Lines end at LF; a CR right before the LF, or at the end of the file, is not
// part of the line. A UTF-8 byte-order mark that starts the file is no part of
// the first line. A "[name]" line, blanks around it allowed, starts a
// section; in the section, "key=value" lines give values.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolbex {

// The byte-order mark of UTF-8.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A name as the file stores it (Windows-1252), and the same name in UTF-8 as
// another editor may have stored it.
struct ProfileName {
  std::string file;
  std::string utf8;
};

struct ProfileKeyLine {
  std::uint64_t start = 0;  // the line's first byte
  std::uint64_t end = 0;    // one past its line end
  std::string valueFirst;   // the value's first byte, blanks skipped; "" for none
};

struct ProfileLayout {
  // Where the first line starts: past a byte-order mark, when there is one.
  std::uint64_t firstLine = 0;
  bool sectionFound = false;
  // One past the line end of the section's last line that is not blank.
  std::uint64_t sectionEnd = 0;
  // For each key looked for, its first line in the section.
  std::vector<std::optional<ProfileKeyLine>> keys;
  // Whether the last line of the file is blank; true when it has no lines.
  bool lastLineBlank = true;
  // The file's size; known only when the scan went to its end, as it does
  // when the section is missing.
  std::uint64_t size = 0;
};

// A name gathered a byte at a time, blanks around it dropped. It is kept only
// while it is no longer than `most` bytes: a longer one equals none of the
// names looked for.
class TrimmedName {
 public:
  explicit TrimmedName(std::size_t most) : most_(most) {}
  void Add(char ch);
  bool TooLong() const { return tooLong_; }
  // The name; nothing when it is too long.
  std::optional<std::string_view> Name() const;

 private:
  std::size_t most_;
  std::string text_;      // up to its last byte that is not blank
  std::string blanks_;    // the blanks after it, as long as they could matter
  bool manyBlanks_ = false;  // so many that any further byte makes it too long
  bool tooLong_ = false;
};

// What matters of one line for the scan, taken a byte at a time.
class ProfileLine {
 public:
  ProfileLine(std::size_t sectionMost, std::size_t keyMost) : sectionName_(sectionMost), keyName_(keyMost) {}
  void Add(char ch);
  // Nothing further on the line can change what it is.
  bool Settled() const;
  bool Blank() const { return blank_; }
  // A "[name]" line; its name, when not too long.
  bool Header() const { return bracket_ == Bracket::Closed; }
  std::optional<std::string_view> HeaderName() const { return sectionName_.Name(); }
  // The key before the first "=", when there is one and it is not too long.
  std::optional<std::string_view> Key() const;
  std::string ValueFirst() const { return valueFirst_; }

 private:
  enum class Bracket { Unknown, Open, Closed, None };
  bool blank_ = true;
  Bracket bracket_ = Bracket::Unknown;
  TrimmedName sectionName_;
  TrimmedName keyName_;
  bool equals_ = false;
  std::string valueFirst_;
};

class ProfileScanner {
 public:
  // `section` in the file's encoding. `stopAtFirstKey`: stop once the first
  // key is found, as a reader needs nothing more.
  ProfileScanner(std::string section, std::vector<ProfileName> keys, bool stopAtFirstKey);
  ProfileScanner(const ProfileScanner&) = delete;
  ProfileScanner& operator=(const ProfileScanner&) = delete;

  // The file's next bytes; false once the scan needs no more of them.
  bool Feed(std::string_view chunk);
  // At the end of the file.
  void Finish();
  const ProfileLayout& Layout() const { return layout_; }

 private:
  std::string_view TakeMark(std::string_view chunk);
  void EndMark(bool found);
  void AddToLine(char ch);
  void EndLine(std::uint64_t end);
  bool Matches(std::string_view name, const ProfileName& wanted) const;

  std::string section_;
  std::vector<ProfileName> keys_;
  bool stopAtFirstKey_;
  ProfileLayout layout_;
  std::size_t sectionMost_;
  std::size_t keyMost_;
  ProfileLine line_;
  std::uint64_t at_ = 0;  // the file offset of the next byte fed
  std::uint64_t lineStart_ = 0;
  bool lineOpen_ = false;  // bytes have come since the last line end
  bool heldCR_ = false;    // a CR that ends the line if an LF follows
  bool skipping_ = false;  // nothing more matters until the line end
  bool stopped_ = false;
  std::size_t markHeld_ = 0;  // first bytes of the file that match the mark so far
  bool markSettled_ = false;  // whether the file starts with the mark is known
};

}  // namespace kolbex
