// Reading a whole file that must be a regular file of bounded size. It is opened without
// blocking and checked before anything is read, so a FIFO, a device or a folder in its place is
// an error at once instead of a hang or an endless read.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

/// The file's bytes, or none with `problem` set: "cannot be read (reason)", "is not a regular
/// file" or "is N bytes, more than MAX".
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& problem);

}  // namespace engine
