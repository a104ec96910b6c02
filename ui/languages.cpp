#include "ui/languages.h"

namespace kolbex {

const CaptionSet& EnglishCaptions() {
  static const CaptionSet set{};
  return set;
}

const CaptionSet& GermanCaptions() {
  static const CaptionSet set{};
  return set;
}

}  // namespace kolbex
