/*
 * Finds resources by name, ignoring ASCII case. Has and Find share Lookup, a linear scan in which
 * the first match wins; a missing name makes Find throw.
 */
#include "framework/files/resources.h"

#include "framework/core/exceptions.h"
#include "framework/core/text.h"

namespace fw {

// The result points at the entry itself, not a copy.
const ResourceEntry* Resources::Lookup(std::string_view name) const {
    const std::string key = LowerCase(name);
    for (const auto& e : entries_) {
        if (LowerCase(e.Name) == key) return &e;
    }
    return nullptr;
}

bool Resources::Has(std::string_view name) const {
    return Lookup(name) != nullptr;
}

std::span<const std::uint8_t> Resources::Find(std::string_view name) const {
    if (const auto* e = Lookup(name)) return e->Data;
    throw EResNotFound(FormatMessage("Resource %s not found", name));
}

} // namespace fw
