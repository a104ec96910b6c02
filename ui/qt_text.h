#pragma once
// The core's texts, UTF-8 in std::string, as the Qt widgets take them.
#include <QString>
#include <string_view>

namespace kolbex {

QString FromUtf8(std::string_view text);

// The game's texts break their lines with CR LF; Qt's labels and boxes show a
// plain LF as the line break.
QString WithPlainLineBreaks(QString text);

}  // namespace kolbex
