#pragma once
// Whole-file reading and crash-safe replacing of the game's data files.
#include <string>
#include <string_view>

namespace kolbex {

enum class ReadResult { Ok, Missing, Unreadable };

// Reads every byte of the file into `bytes`. Missing: no such file (or no such
// folder). Unreadable: it exists but cannot be read, a folder of that name
// included; `bytes` is then empty.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes);

// Writes the bytes to a new file beside `path`, flushes it to the disk and
// renames it over `path`, so that a crash leaves either the old or the new
// file. An existing file's permissions carry over. When the folder refuses a
// new file, a writable `path` is rewritten in place instead. Returns false,
// leaving `path` untouched and no temporary behind, when any step fails.
bool ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace kolbex
