// KeyTable: the hash, the open-addressing table, the text store.
#include "vcl/core/KeyTable.h"

#include <cstring>

namespace vcl {

namespace {

// __extension__ keeps GCC and Clang from warning about this non-standard type in pedantic builds.
__extension__ using TUint128 = unsigned __int128;

// The 128-bit product of A and B, its halves folded into one.
std::uint64_t Mum(std::uint64_t A, std::uint64_t B)
{
    // The cast comes before the multiplication: without it the product would be cut to 64 bits and
    // its upper half lost.
    const TUint128 product = static_cast<TUint128>(A) * B;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t Read64(const unsigned char* AAt)
{
    std::uint64_t word;
    std::memcpy(&word, AAt, 8);
    return word;
}

// Returned as 64 bits so that HashText can shift the word left by 32 without losing it.
std::uint64_t Read32(const unsigned char* AAt)
{
    std::uint32_t word;
    std::memcpy(&word, AAt, 4);
    return word;
}

}  // namespace

std::uint64_t HashText(std::string_view AText)
{
    // Sixteen bytes to a multiplication; the last sixteen (or fewer) read
    // as words that may overlap what came before, so that no byte is read
    // one at a time and nothing is read outside the text.
    constexpr std::uint64_t kSecret0 = 0xa0761d6478bd642full, kSecret1 = 0xe7037ed1a0b428dbull;
    const auto* p = reinterpret_cast<const unsigned char*>(AText.data());
    const std::size_t n = AText.size();
    std::uint64_t seed = kSecret0;
    std::uint64_t a = 0, b = 0;
    if (n <= 16) {
        if (n >= 4) {
            // step is 0 for 4 to 7 bytes, 4 for 8 to 15 and 8 for 16, which makes the four reads
            // cover every byte. With n = 10 they start at 0, 4, 6 and 2.
            const std::size_t step = (n >> 3) << 2;
            a = (Read32(p) << 32) | Read32(p + step);
            b = (Read32(p + n - 4) << 32) | Read32(p + n - 4 - step);
        } else if (n > 0) {
            a = (std::uint64_t{p[0]} << 16) | (std::uint64_t{p[n >> 1]} << 8) | p[n - 1];
        }
    } else {
        std::size_t left = n;
        // Stops with 1 to 16 bytes left, never 0: a text of 32 bytes takes one round, one of 33
        // takes two.
        while (left > 16) {
            seed = Mum(Read64(p) ^ kSecret1, Read64(p + 8) ^ seed);
            p += 16;
            left -= 16;
        }
        // May reach back before p, which stays inside the text because at least one round has
        // passed 16 bytes. With n = 20, p is at 16 and left is 4, so the two reads start at 4 and
        // 12.
        a = Read64(p + left - 16);
        b = Read64(p + left - 8);
    }
    // The length has to be mixed in: "x" and "xx" give the same a and b, and only n tells them
    // apart.
    return Mum(kSecret1 ^ n, Mum(a ^ kSecret1, b ^ seed));
}

TKeyTable::TKeyTable(std::size_t ACount)
{
    // A power of two, so that hash & FMask picks a slot; 20 keys ask for 40 slots and get 64.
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
    // The probe ends because the table is at most half full, so there is a free slot to meet. Keys
    // are never removed, so a free slot also proves that the key is absent.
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
        // The copy is made only here, once the key is known to be new; a repeated key takes no
        // room in AStore.
        if (slot.Id == kNone)
            return Insert(AStore.Keep(AKey), hash);
        if (slot.Hash == hash && FKeys[slot.Id] == AKey)
            return slot.Id;
    }
}

std::uint32_t TKeyTable::Insert(std::string_view AKey, std::uint64_t AHash)
{
    // Kept at most half full: grown before it is more.
    if ((FKeys.size() + 1) * 2 > FSlots.size())
        Rehash(FSlots.size() * 2);
    // The caller's probe position is not passed in, since a rehash changes FMask and moves the
    // entries. With 16 slots the ninth key causes that.
    std::size_t i = AHash & FMask;
    while (FSlots[i].Id != kNone)
        i = (i + 1) & FMask;
    FSlots[i].Hash = AHash;
    FSlots[i].Id = static_cast<std::uint32_t>(FKeys.size());
    FKeys.push_back(AKey);
    return FSlots[i].Id;
}

// Places the entries anew by their stored hashes, without reading the texts. Numbers stay as they
// are, because FKeys is not touched. ASize must be a power of two greater than the number of keys.
void TKeyTable::Rehash(std::size_t ASize)
{
    std::vector<TSlot> old = std::move(FSlots);
    FSlots.assign(ASize, TSlot{});
    FMask = FSlots.size() - 1;
    for (const TSlot& entry : old)
        if (entry.Id != kNone) {
            std::size_t k = entry.Hash & FMask;
            while (FSlots[k].Id != kNone)
                k = (k + 1) & FMask;
            FSlots[k] = entry;
        }
}

void TKeyTable::Reserve(std::size_t ACount)
{
    std::size_t size = FSlots.size();
    while (size < ACount * 2)
        size *= 2;
    if (size > FSlots.size())
        Rehash(size);
    FKeys.reserve(ACount);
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
    // The limit also bounds waste: a block is left for a new one with less than 16 KiB unused.
    if (AText.size() > kBlockSize / 4) {
        // A long text has a block of its own, before the one being filled.
        auto block = std::make_unique_for_overwrite<char[]>(AText.size());
        std::memcpy(block.get(), AText.data(), AText.size());
        const std::string_view kept(block.get(), AText.size());
        // The block being filled must stay last, as FUsed counts within FBlocks.back(). Growth of
        // the vector moves the pointers, not the characters, so earlier views hold.
        FBlocks.insert(FBlocks.empty() ? FBlocks.end() : FBlocks.end() - 1, std::move(block));
        return kept;
    }
    // FUsed starts at kBlockSize, so the first short text opens a block even when long ones are
    // already there.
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
