#pragma once
#include <cstdint>

namespace plat {

// Counts the value fields written through the registry (by the layout loader, say), so a cache of values
// derived from fields can tell that they may have been written behind their setters.
class FieldWrites {
  public:
    static std::uint64_t Count() { return count_; }
    static void Note() { ++count_; }

  private:
    static inline std::uint64_t count_ = 0;
};

}  // namespace plat
