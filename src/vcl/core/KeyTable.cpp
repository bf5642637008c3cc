// KeyTable: the hash, the open-addressing table, the text store.
#include "vcl/core/KeyTable.h"

#include <cstring>

namespace vcl {

std::uint64_t HashText(std::string_view AText)
{
    constexpr std::uint64_t kMul1 = 0xBF58476D1CE4E5B9ull, kMul2 = 0x94D049BB133111EBull;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (AText.size() * kMul2);
    const char* p = AText.data();
    std::size_t n = AText.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMul1;
        h ^= h >> 29;
    }
    if (n > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, n);
        h = (h ^ word) * kMul1;
        h ^= h >> 29;
    }
    h *= kMul2;
    return h ^ (h >> 32);
}

TKeyTable::TKeyTable(std::size_t ACount)
{
    std::size_t size = 16;
    while (size < ACount * 2)
        size *= 2;
    FSlots.resize(size);
    FMask = size - 1;
    FKeys.reserve(ACount);
}

std::uint32_t TKeyTable::Add(std::string_view AKey)
{
    const std::uint64_t hash = HashText(AKey);
    for (std::size_t i = hash & FMask;; i = (i + 1) & FMask) {
        const TSlot& slot = FSlots[i];
        if (slot.Id == kNone)
            return Insert(AKey, hash);
        if (slot.Hash == hash && FKeys[slot.Id] == AKey)
            return slot.Id;
    }
}

std::uint32_t TKeyTable::Add(std::string_view AKey, TTextStore& AStore)
{
    const std::uint64_t hash = HashText(AKey);
    for (std::size_t i = hash & FMask;; i = (i + 1) & FMask) {
        const TSlot& slot = FSlots[i];
        if (slot.Id == kNone)
            return Insert(AStore.Keep(AKey), hash);
        if (slot.Hash == hash && FKeys[slot.Id] == AKey)
            return slot.Id;
    }
}

std::uint32_t TKeyTable::Insert(std::string_view AKey, std::uint64_t AHash)
{
    // Kept at most half full: grown before it is more.
    if ((FKeys.size() + 1) * 2 > FSlots.size()) {
        std::vector<TSlot> old = std::move(FSlots);
        FSlots.assign(old.size() * 2, TSlot{});
        FMask = FSlots.size() - 1;
        for (const TSlot& entry : old)
            if (entry.Id != kNone) {
                std::size_t k = entry.Hash & FMask;
                while (FSlots[k].Id != kNone)
                    k = (k + 1) & FMask;
                FSlots[k] = entry;
            }
    }
    std::size_t i = AHash & FMask;
    while (FSlots[i].Id != kNone)
        i = (i + 1) & FMask;
    FSlots[i].Hash = AHash;
    FSlots[i].Id = static_cast<std::uint32_t>(FKeys.size());
    FKeys.push_back(AKey);
    return FSlots[i].Id;
}

std::uint32_t TKeyTable::Find(std::string_view AKey) const
{
    const std::uint64_t hash = HashText(AKey);
    for (std::size_t i = hash & FMask;; i = (i + 1) & FMask) {
        const TSlot& slot = FSlots[i];
        if (slot.Id == kNone)
            return kNone;
        if (slot.Hash == hash && FKeys[slot.Id] == AKey)
            return slot.Id;
    }
}

std::string_view TTextStore::Keep(std::string_view AText)
{
    if (AText.empty())
        return std::string_view("", 0);  // an empty text, not a missing one
    if (AText.size() > kBlockSize / 4) {
        // A long text has a block of its own, before the one being filled.
        auto block = std::make_unique_for_overwrite<char[]>(AText.size());
        std::memcpy(block.get(), AText.data(), AText.size());
        const std::string_view kept(block.get(), AText.size());
        FBlocks.insert(FBlocks.empty() ? FBlocks.end() : FBlocks.end() - 1, std::move(block));
        return kept;
    }
    if (kBlockSize - FUsed < AText.size()) {
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        FUsed = 0;
    }
    char* at = FBlocks.back().get() + FUsed;
    std::memcpy(at, AText.data(), AText.size());
    FUsed += AText.size();
    return {at, AText.size()};
}

}  // namespace vcl
