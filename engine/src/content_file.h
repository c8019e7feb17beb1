#pragma once
// Reading scene and prefab files without trusting what the path names. Private to the engine.

#include <filesystem>
#include <string>

namespace sl {

/// Reads the regular file at `path` whole into `out`. A FIFO, device, socket or directory is
/// refused at once (it is never read, so it cannot block the load); false with `error` (one
/// clause, naming the path when it could not be opened) then.
bool readRegularFile(const std::filesystem::path& path, std::string& out, std::string& error);

}  // namespace sl
