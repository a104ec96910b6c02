#pragma once
// The two caption sets of the main window, its menus and the key list.
#include <QString>

namespace kolbex {

// The twelve captions a set writes, in the order it writes them.
struct CaptionSet {
  QString label1;  // preview caption; also tells the current language
  QString label2;
  QString label5;
  QString mnuFile;
  QString mnuNewGame;
  QString mnuEndGame;
  QString mnuOptions;
  QString mnuInstruct;
  QString mnuAbout;
  QString mnuHelp;
  QString mnuLanguage;
  QString help;  // the key list, lines joined by CR LF
};

const CaptionSet& EnglishCaptions();
const CaptionSet& GermanCaptions();

}  // namespace kolbex
