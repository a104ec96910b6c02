#pragma once
// The core's texts, UTF-8 in std::string, as the Qt widgets take them.
#include <QString>
#include <string_view>

namespace kolbex {

QString FromUtf8(std::string_view text);

}  // namespace kolbex
