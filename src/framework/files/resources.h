#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fw {

// A named block of data carried inside the program.
struct ResourceEntry {
    std::string_view Name;
    std::span<const std::uint8_t> Data;
};

// The program's resources. Names match without regard to case.
class Resources {
public:
    Resources() = default;
    explicit Resources(std::span<const ResourceEntry> entries) : entries_(entries) {}

    // Raises EResNotFound "Resource <name> not found" when there is none.
    std::span<const std::uint8_t> Find(std::string_view name) const;
    bool Has(std::string_view name) const;

private:
    const ResourceEntry* Lookup(std::string_view name) const;
    std::span<const ResourceEntry> entries_;
};

} // namespace fw
