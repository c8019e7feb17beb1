#pragma once
/// Reading content files (scenes, prefabs, the build list, settings) without trusting what the
/// path names or what the file holds: only a regular file is read, so a FIFO or a device in its
/// place cannot block, and JSON is bounded in depth before anything walks it recursively.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sl {

/// Reads the regular file at `path` whole into `out`. A FIFO, device, socket or directory is
/// refused at once (it is never read, so it cannot block the load); false with `error` (one
/// clause, naming the path when it could not be opened) then.
bool readRegularFile(const std::filesystem::path& path, std::string& out, std::string& error);

/// Parses `text` into `out`. False with `error` (one clause) when it is not JSON, when a number
/// does not fit a double (1e400), or when arrays and objects nest deeper than
/// ContentLimits::jsonDepth; the clause names the key the parser was in. Never throws.
bool parseContentJson(std::string_view text, nlohmann::json& out, std::string& error);

/// What readContentJson found.
enum class ContentRead : uint8_t {
  Ok,       ///< `out` holds the document
  Missing,  ///< nothing at the path
  Refused,  ///< not a regular file, unreadable, not JSON or too deep: `error` says which
};

/// readRegularFile, then parseContentJson.
ContentRead readContentJson(const std::filesystem::path& path, nlohmann::json& out,
                            std::string& error);

/// True when `v` is a finite number from `lo` to `hi`.
bool contentNumberIn(const nlohmann::json& v, double lo, double hi);
/// True when `v` is a whole number (written without a fraction or exponent) from `lo` to `hi`,
/// compared without conversion, so 4294967680 is not taken for 384.
bool contentIntegerIn(const nlohmann::json& v, int64_t lo, int64_t hi);

}  // namespace sl
