/*
 * Holds the English and German caption sets, each built once on its first call as a function-local
 * static, so the returned references stay valid.
 */
#include "ui/languages.h"

#include <QStringList>

namespace kolbex {

namespace {

QString KeyList(const QStringList& lines) { return lines.join("\r\n"); }

}  // namespace

const CaptionSet& EnglishCaptions() {
  // The captions fill CaptionSet's fields by position, so their order must follow the struct's
  // field order.
  static const CaptionSet set{
      "Next piece:",
      "Points:",
      "Lines:",
      "File",
      "New Game",
      "End Game",
      "Options",
      "Instructions",
      "About Dorvu Morvane",
      "Help",
      "Deutsch",
      KeyList({"F1 = New Game", "F2 = Pause ", "F3 = End Game", "F4 = Options", "F5 = End Program ",
               "F6 = Instructions", "F7 = About Dorvu Morvane", "F8 = English / Deutsch"}),
  };
  return set;
}

const CaptionSet& GermanCaptions() {
  static const CaptionSet set{
      "Vorschau:",
      "Punkte:",
      "Linien:",
      "Datei",
      "Neues Spiel",
      "Spiel beenden",
      "Optionen",
      "Anleitung",
      QString::fromUtf8("\u00DCber Dorvu Morvane"),
      "Hilfe",
      "English",
      KeyList({"F1 = Neues Spiel", "F2 = Pause ", "F3 = Spiel beenden", "F4 = Optionen", "F5 = Programm beenden ",
               "F6 = Anleitung", QString::fromUtf8("F7 = \u00DCber Dorvu Morvane"), "F8 = English / Deutsch"}),
  };
  return set;
}

}  // namespace kolbex
