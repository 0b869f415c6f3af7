// Checks an SQLite write-ahead log (-wal file) the way SQLite reads it on recovery, without
// opening it: a header or frame that SQLite would silently drop is reported as damage, so a
// damaged log is kept aside instead of being replayed halfway or thrown away.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Empty when SQLite would replay every transaction the log holds (a log cut short in its last,
/// uncommitted transaction is sound); otherwise what is wrong with it. `dbPageSize` is the page
/// size in the database's own header (0 when unknown).
std::string CheckWal(std::string_view bytes, std::uint32_t dbPageSize);

}  // namespace engine
