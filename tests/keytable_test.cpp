// The key table and the text store that batched lookups and the run's
// outcomes number their keys with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/core/KeyTable.h"

namespace {

using vcl::TKeyTable;
using vcl::TTextStore;

std::string Text(int AIndex) { return "text " + std::to_string(AIndex) + std::string(AIndex % 40, 'x'); }

TEST(KeyTable, NumbersEachTextOnceInTheOrderFirstAddedAcrossGrowth)
{
    constexpr int kTexts = 10'000;
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i)
        texts.push_back(Text(i));
    TKeyTable table(4);  // made small: it grows many times
    for (int i = 0; i < kTexts; ++i) {
        if (i == kTexts / 2)
            table.Reserve(2 * kTexts);  // rehashed with half the texts in it
        EXPECT_EQ(table.Add(texts[static_cast<std::size_t>(i)]), static_cast<std::uint32_t>(i));
        EXPECT_EQ(table.Add(texts[static_cast<std::size_t>(i / 2)]), static_cast<std::uint32_t>(i / 2));
    }
    ASSERT_EQ(table.Size(), static_cast<std::size_t>(kTexts));
    for (int i = 0; i < kTexts; ++i) {
        const auto id = static_cast<std::uint32_t>(i);
        EXPECT_EQ(table.Find(Text(i)), id);
        EXPECT_EQ(table.Key(id), texts[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(table.Find("text"), TKeyTable::kNone);
    EXPECT_EQ(table.Find(""), TKeyTable::kNone);
    // Texts that differ only in their last byte or in length are distinct.
    EXPECT_EQ(table.Add(""), static_cast<std::uint32_t>(kTexts));
    EXPECT_NE(table.Find("text 1"), table.Find("text 1x"));
}

TEST(KeyTable, AStoreKeepsItsCopiesWhereTheyAreWhileItGrows)
{
    TTextStore store;
    TKeyTable table;
    std::vector<std::string> texts;
    for (int i = 0; i < 20'000; ++i)  // well over one block
        texts.push_back(Text(i));
    texts.push_back(std::string(100'000, 'L'));  // larger than a block
    texts.push_back("after the long one");
    std::vector<std::string_view> kept;
    for (std::string& text : texts) {
        kept.push_back(store.Keep(text));
        table.Add(text, store);
        text += "!";  // the originals change: the copies do not
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string original = texts[i].substr(0, texts[i].size() - 1);
        EXPECT_EQ(kept[i], original);
        EXPECT_NE(kept[i].data(), texts[i].data());
        EXPECT_EQ(table.Key(static_cast<std::uint32_t>(i)), original);
        EXPECT_NE(table.Key(static_cast<std::uint32_t>(i)).data(), kept[i].data());  // a copy of its own
    }
    // An empty text is a text: it points somewhere, as a bound key must.
    const std::string_view empty = store.Keep("");
    EXPECT_TRUE(empty.empty());
    EXPECT_NE(empty.data(), nullptr);
    EXPECT_NE(table.Key(table.Add("", store)).data(), nullptr);
}

}  // namespace
