#pragma once
/// Where the application's own files go in the user's home, and whether a file the command line
/// names can be used before anything starts.

#include <filesystem>
#include <string>

namespace sl {

/// $XDG_STATE_HOME/strikeline/strikeline.log, else ~/.local/state/strikeline/strikeline.log.
/// Computes only.
std::filesystem::path defaultLogPath();

/// The user's home: $HOME, else the password database's entry.
std::filesystem::path homeFolder();

/// Why a store file named on the command line cannot be used (a folder, a missing or read-only
/// folder, a read-only or unreadable file, a link); empty when it can. Looks only: nothing is
/// created, so a mistyped path never leaves folders behind.
std::string explicitPrefsProblem(const std::filesystem::path& file);

}  // namespace sl
