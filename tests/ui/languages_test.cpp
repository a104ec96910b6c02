/*
 * Checks that the English and German caption sets hold the expected texts with no & markers, and
 * that each set's help text is its eight function-key lines joined by CR LF. Captions flattens a
 * set into a fixed order that lines up with the expected lists.
 */
#include "ui/languages.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kolbex {
namespace {

// Index i here pairs with c.captions[i], so the order must match the expected lists. Those lists
// have eleven entries, so the last entry, help, is never compared there; the key-list check covers
// it instead.
std::vector<QString> Captions(const CaptionSet& s) {
  return {s.label1,     s.label2,      s.label5,   s.mnuFile, s.mnuNewGame,  s.mnuEndGame,
          s.mnuOptions, s.mnuInstruct, s.mnuAbout, s.mnuHelp, s.mnuLanguage, s.help};
}

TEST(LanguagesTest, BothCaptionSets) {
  struct Case {
    const CaptionSet& set;
    std::vector<const char*> captions;
    std::vector<const char*> keyList;
  };
  // The escape is closed off before "ber" because a \x escape takes every hex digit that follows,
  // and b and e are hex digits.
  const Case cases[] = {
      {EnglishCaptions(),
       {"Next piece:", "Points:", "Lines:", "File", "New Game", "End Game", "Options", "Instructions",
        "About Dorvu Morvane", "Help", "Deutsch"},
       {"F1 = New Game", "F2 = Pause ", "F3 = End Game", "F4 = Options", "F5 = End Program ", "F6 = Instructions",
        "F7 = About Dorvu Morvane", "F8 = English / Deutsch"}},
      {GermanCaptions(),
       {"Vorschau:", "Punkte:", "Linien:", "Datei", "Neues Spiel", "Spiel beenden", "Optionen", "Anleitung",
        "\xC3\x9C" "ber Dorvu Morvane", "Hilfe", "English"},
       {"F1 = Neues Spiel", "F2 = Pause ", "F3 = Spiel beenden", "F4 = Optionen", "F5 = Programm beenden ",
        "F6 = Anleitung", "F7 = \xC3\x9C" "ber Dorvu Morvane", "F8 = English / Deutsch"}},
  };
  for (const Case& c : cases) {
    const std::vector<QString> captions = Captions(c.set);
    for (std::size_t i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(captions[i], QString::fromUtf8(c.captions[i])) << i;
      EXPECT_FALSE(captions[i].contains('&')) << i;
    }
    // Eight lines joined by CR LF, trailing blanks kept, nothing after the last.
    QStringList lines;
    for (const char* line : c.keyList) lines << QString::fromUtf8(line);
    EXPECT_EQ(c.set.help, lines.join("\r\n")) << c.set.label1.toStdString();
    EXPECT_FALSE(c.set.help.endsWith('\n'));
  }
  // The first letter of the German About caption must come through as one character after UTF-8
  // decoding, not as two separate bytes.
  EXPECT_EQ(GermanCaptions().mnuAbout.at(0).unicode(), 0x00DC);
}

}  // namespace
}  // namespace kolbex
