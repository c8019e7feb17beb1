#pragma once
/// The label font file: read as content files are (a regular file only) and checked before the
/// interface library sees it, which asserts on bytes it cannot use.

#include <filesystem>
#include <string>

namespace sl {

/// Reads the font at `path` into `bytes`; false with `error` (one clause) when it is not a
/// regular file, cannot be read, or is not a TrueType or OpenType font whose tables lie inside
/// the file.
bool readFontFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

/// The checks of readFontFile on bytes already read.
bool checkFontBytes(const std::string& bytes, std::string& error);

}  // namespace sl
