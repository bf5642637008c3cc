// KeyTable: distinct texts numbered in the order they are first added.
//
//   HashText    the hash the table uses
//   TTextStore  copies of texts in blocks that never move, for a table whose
//               texts must live as long as it does
//   TKeyTable   a hash table of open addressing over views of texts that
//               outlive it
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vcl {

// A hash of a text, eight bytes at a time.
std::uint64_t HashText(std::string_view AText);

// Copies of texts, end to end in blocks that are never moved or freed
// before the store: a view of a copy stays valid as long as the store.
class TTextStore {
public:
    std::string_view Keep(std::string_view AText);

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    std::size_t FUsed = kBlockSize;  // in the last block
};

// Distinct texts, each with a number from 0 in the order first added. The
// table keeps views: the texts must outlive it (or a TTextStore keeps them).
class TKeyTable {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    explicit TKeyTable(std::size_t ACount = 0);
    // The number of AKey, added when new.
    std::uint32_t Add(std::string_view AKey);
    // As Add; a new key is copied into AStore first, so that the table
    // keeps a view of the copy.
    std::uint32_t Add(std::string_view AKey, TTextStore& AStore);
    // Room for ACount keys in all, made now: no growth until there are more.
    void Reserve(std::size_t ACount);
    // The number of AKey, or kNone.
    std::uint32_t Find(std::string_view AKey) const;
    std::size_t Size() const { return FKeys.size(); }
    std::string_view Key(std::uint32_t AId) const { return FKeys[AId]; }

private:
    struct TSlot {
        std::uint64_t Hash = 0;
        std::uint32_t Id = kNone;
    };
    std::uint32_t Insert(std::string_view AKey, std::uint64_t AHash);
    void Rehash(std::size_t ASize);
    std::vector<TSlot> FSlots;
    std::size_t FMask = 0;
    std::vector<std::string_view> FKeys;
};

}  // namespace vcl
