/*
 * Converts the core's UTF-8 text to QString and turns CR LF into LF.
 */
#include "ui/qt_text.h"

namespace kolbex {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString WithPlainLineBreaks(QString text) { return text.replace("\r\n", "\n"); }

}  // namespace kolbex
