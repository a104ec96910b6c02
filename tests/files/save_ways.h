#pragma once
// Every way of saving a file, each putting "new" at its start.
#include <functional>
#include <string>
#include <utility>

#include "files/safe_file.h"

namespace kolbex {

inline const std::pair<const char*, std::function<bool(const std::string&)>> kSaves[] = {
    {"replace", [](const std::string& path) { return ReplaceFile(path, "new"); }},
    {"overlay", [](const std::string& path) { return OverlayFile(path, "new"); }},
    {"rewrite",
     [](const std::string& path) {
       return RewriteFile(path, [](const FileChunks&, FileOutput& out) { return out.Write("new"); });
     }},
};

}  // namespace kolbex
