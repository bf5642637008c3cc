// The object model's base: ownership, notification, registry, short strings.
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "vcl/core/Classes.h"

using namespace vcl;

namespace {

// A component that holds a reference to another and hears of its end.
class TWatcher : public TComponent {
    VCL_CLASS(TWatcher, TComponent)
    using TComponent::TComponent;
    TComponent* Target = nullptr;
    void Watch(TComponent* ATarget) { Target = ATarget; ATarget->FreeNotification(this); }

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        TComponent::Notification(AComponent, AOperation);
        if (AOperation == TOperation::opRemove && AComponent == Target)
            Target = nullptr;
    }
};

class TOwnerWithField : public TComponent {
    VCL_CLASS(TOwnerWithField, TComponent)
    using TComponent::TComponent;
    TWatcher* Watcher1 = nullptr;
};

// An item with a title and a count of the collection's change reports.
class TTitledItem : public TCollectionItem {
    VCL_CLASS(TTitledItem, TCollectionItem)
    explicit TTitledItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& A)
    {
        FTitle = A;
        Changed(false);
    }
    int Width() const { return FWidth; }
    void SetWidth(int A) { FWidth = A; }

private:
    std::string FTitle = "untitled";  // set before the collection hears of the item
    int FWidth = 0;
};

class TCountedCollection : public TCollection {
public:
    TCountedCollection() : TCollection(std::type_identity<TTitledItem>()) {}
    std::vector<std::string> Updates;  // "*" for all, else the item's title
    TTitledItem& At(int AIndex) { return static_cast<TTitledItem&>(*Items(AIndex)); }

protected:
    void Update(TCollectionItem* AItem) override
    {
        Updates.push_back(AItem ? static_cast<TTitledItem*>(AItem)->Title() : "*");
        // Every item is whole when its collection hears of it.
        for (int i = 0; i < Count(); ++i)
            EXPECT_FALSE(At(i).Title().empty());
    }
};

}  // namespace

VCL_BEGIN_CLASS(TTitledItem)
    VCL_PROP_STR(Title)
    VCL_PROP_INT(Width)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TWatcher)
VCL_END_CLASS()
VCL_BEGIN_CLASS(TOwnerWithField)
    VCL_FIELD(Watcher1)
VCL_END_CLASS()

TEST(Component, OwnerListsComponentsInCreationOrderAndDestroysThem)
{
    int destroyed = 0;
    struct TCounted : TComponent {
        int* Counter;
        TCounted(TComponent* AOwner, int* ACounter) : TComponent(AOwner), Counter(ACounter) {}
        ~TCounted() override { ++*Counter; }
    };
    auto* owner = new TComponent(nullptr);
    auto* a = new TCounted(owner, &destroyed);
    auto* b = new TCounted(owner, &destroyed);
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_THROW(owner->Components(2), EListError);
    delete a;
    ASSERT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), b);
    delete owner;
    EXPECT_EQ(destroyed, 2);
}

TEST(Component, FreeNotificationClearsReferences)
{
    TComponent owner(nullptr);
    auto* watcher = new TWatcher(&owner);
    auto* target = new TComponent(&owner);
    watcher->Watch(target);
    delete target;
    EXPECT_EQ(watcher->Target, nullptr);

    // The watcher going first leaves nothing behind in the target.
    auto* target2 = new TComponent(&owner);
    watcher->Watch(target2);
    delete watcher;
    delete target2;  // would touch the freed watcher if it were still listed
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Panel1");
    EXPECT_EQ(owner.FindComponent("panel1"), a);
    EXPECT_THROW(b->SetName("PANEL1"), EComponentError);
    EXPECT_THROW(b->SetName("1Panel"), EComponentError);
    EXPECT_THROW(b->SetName("Pan el"), EComponentError);
    b->SetName("Panel2");
    EXPECT_EQ(b->Name(), "Panel2");
    // Letters beyond ASCII are letters; other characters are not.
    for (const char* name : {"\xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0" "1", "\xC3\x89tat_2", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
        b->SetName(name);
        EXPECT_EQ(owner.FindComponent(name), b);
    }
    for (const char* name : {"Button\xC3\x97" "1", "\xC2\xA0Panel", "Panel\xE2\x80\x94", "\xFF"})
        EXPECT_THROW(b->SetName(name), EComponentError) << name;
}

// Many owned components, renamed, freed and named again in an order
// unlike the one they were named in: each is found by its name in any
// case, a freed or renamed one's old name finds nothing, and a name can be
// taken again once it is free.
TEST(Component, OwnerFindsEachOfManyNamesThroughRenamesAndRemovals)
{
    TComponent owner(nullptr);
    constexpr int kCount = 3000;
    std::vector<TComponent*> components;
    for (int i = 0; i < kCount; ++i) {
        components.push_back(new TComponent(&owner));
        components.back()->SetName("Item" + std::to_string(i));
    }
    std::mt19937 random(7);
    std::vector<int> order(kCount);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // A third freed, a third renamed, a third kept.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        if (k % 3 == 0) {
            delete components[i];
            components[i] = nullptr;
        } else if (k % 3 == 1) {
            components[i]->SetName("Renamed" + std::to_string(i));
        }
    }
    for (int i = 0; i < kCount; ++i) {
        const std::string old = "ITEM" + std::to_string(i);
        if (!components[i]) {
            EXPECT_EQ(owner.FindComponent(old), nullptr) << i;
        } else if (components[i]->Name() == "Item" + std::to_string(i)) {
            EXPECT_EQ(owner.FindComponent(old), components[i]) << i;
        } else {
            EXPECT_EQ(owner.FindComponent(old), nullptr) << i;
            EXPECT_EQ(owner.FindComponent("renamed" + std::to_string(i)), components[i]) << i;
        }
    }
    // The freed ones' names are free again.
    for (int i = 0; i < kCount; ++i)
        if (!components[i]) {
            components[i] = new TComponent(&owner);
            components[i]->SetName("Item" + std::to_string(i));
            EXPECT_EQ(owner.FindComponent("item" + std::to_string(i)), components[i]);
        }
    EXPECT_EQ(owner.ComponentCount(), kCount);
    // An unnamed component is not found by the empty name.
    new TComponent(&owner);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(Component, NamingPointsTheOwnersPublishedField)
{
    TOwnerWithField owner(nullptr);
    auto* watcher = new TWatcher(&owner);
    watcher->SetName("Watcher1");
    EXPECT_EQ(owner.Watcher1, watcher);
    delete watcher;
    EXPECT_EQ(owner.Watcher1, nullptr);

    auto* wrongType = new TComponent(&owner);
    EXPECT_THROW(wrongType->SetName("Watcher1"), EComponentError);
    EXPECT_EQ(owner.Watcher1, nullptr);
}

TEST(Registry, FindsRegisteredClassesByName)
{
    RegisterClassesUnit();
    RegisterClassesUnit();  // twice is harmless
    EXPECT_EQ(&FindClass("TStringList"), &TStringList::StaticClass());
    EXPECT_EQ(GetClass("tcomponent"), &TComponent::StaticClass());
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);
    EXPECT_TRUE(TStringList::StaticClass().InheritsFrom(TStrings::StaticClass()));
    EXPECT_FALSE(TStrings::StaticClass().InheritsFrom(TStringList::StaticClass()));
}

TEST(Strings, ListKeepsEntriesAndReportsChanges)
{
    TStringList list{"a", "b"};
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.Add("c");
    list.Put(0, "A");
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(changes, 2);
    list.BeginUpdate();
    list.Delete(1);
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 3);
    EXPECT_THROW(list.Get(1), EStringListError);
    EXPECT_EQ(list.IndexOf("c"), 0);
    EXPECT_EQ(list.IndexOf("C"), -1);
}

TEST(ShortStrings, CutAtCharacterBoundary)
{
    struct Case {
        std::string Text;
        std::size_t Max;
        std::string Expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"\xC3\xA5\xC3\xA4\xC3\xB6", 2, "\xC3\xA5\xC3\xA4"},  // åäö
        {"a\xE2\x82\xAC" "b", 2, "a\xE2\x82\xAC"},               // a€b
        {"\xFF\xFE" "x", 2, "\xFF\xFE"},                         // invalid bytes count one each
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutToChars(c.Text, c.Max), c.Expected) << c.Text;
    EXPECT_EQ(CharCount(ShortString(std::string(300, 'x'))), 255u);
    EXPECT_EQ(CharCount(ShortString(std::string(300 * 2, '\xC3').replace(1, 1, "\xA5"))), 255u);
}

// IsValidUtf8 agrees with DecodeUtf8, the decoder that defines well-formed
// UTF-8, on every sequence of up to three bytes and on four-byte ones
// across the edges of their ranges, at every offset from an eight-byte
// boundary, and with ASCII after it.
TEST(Text, ValidUtf8AgreesWithTheDecoder)
{
    const auto decodes = [](std::string_view AText) {
        char32_t code;
        for (std::size_t i = 0; i < AText.size();) {
            const std::size_t length = DecodeUtf8(AText, i, code);
            if (length == 0)
                return false;
            i += length;
        }
        return true;
    };
    std::vector<std::string> sequences;
    for (int a = 0x80; a < 0x100; ++a) {
        sequences.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 0x100; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            sequences.push_back(two);
            if (a >= 0xE0)
                for (int c : {0x00, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF})
                    sequences.push_back(two + static_cast<char>(c));
            if (a >= 0xF0)
                for (int c : {0x7F, 0x80, 0xBF, 0xC0})
                    for (int d : {0x7F, 0x80, 0xBF, 0xC0})
                        sequences.push_back(two + static_cast<char>(c) + static_cast<char>(d));
        }
    }
    int valid = 0;
    for (const std::string& sequence : sequences)
        for (std::size_t before : {0, 5, 8})
            for (const char* after : {"", "abcdefghij"}) {
                const std::string text = std::string(before, 'a') + sequence + after;
                const bool expected = decodes(text);
                ASSERT_EQ(IsValidUtf8(text), expected) << "before " << before << ", bytes " << [&] {
                    std::string hex;
                    for (unsigned char c : sequence)
                        hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15], hex += ' ';
                    return hex;
                }();
                valid += expected;
            }
    EXPECT_GT(valid, 0);
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain ASCII, longer than eight bytes"));
}

TEST(Text, CaseMappings)
{
    EXPECT_EQ(UpperCase("swe\xC3\xA5"), "SWE\xC3\xA5");  // only a-z
    EXPECT_EQ(AnsiLowerCase("NAME"), "name");
    EXPECT_EQ(AnsiLowerCase("\xC3\x84R"), "\xC3\xA4r");  // ÄR -> är
    EXPECT_EQ(AnsiLowerCase("\xC3\x96\xC3\x85"), "\xC3\xB6\xC3\xA5");
    EXPECT_EQ(AnsiLowerCase("\xFF" "A"), "\xFF" "a");
}

TEST(Text, ExtractFilePathKeepsTheSeparator)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/demo/chanlang", "/opt/demo/"},
        {"/chanlang", "/"},
        {"chanlang", ""},
        {"", ""},
        {"/opt/demo/", "/opt/demo/"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(ExtractFilePath(path), folder) << path;
    EXPECT_EQ(ExtractFilePath(ExecutablePath()).back(), '/');
}

TEST(Component, RefusedInsertionLeavesTheComponentWithItsOwner)
{
    TComponent first(nullptr), second(nullptr);
    auto* a = new TComponent(&first);
    a->SetName("Same");
    auto* b = new TComponent(&second);
    b->SetName("Same");
    EXPECT_THROW(second.InsertComponent(a), EComponentError);
    EXPECT_EQ(a->Owner(), &first);
    EXPECT_EQ(first.FindComponent("Same"), a);

    // No ownership cycles: an owner cannot be owned by what it owns.
    auto* child = new TComponent(a);
    EXPECT_THROW(child->InsertComponent(a), EComponentError);
    EXPECT_THROW(a->InsertComponent(a), EComponentError);
    EXPECT_EQ(a->Owner(), &first);
    EXPECT_EQ(child->Owner(), a);
}

TEST(Collection, ItemsBelongToTheirCollectionAndReportChanges)
{
    TCountedCollection columns;
    auto& a = static_cast<TTitledItem&>(*columns.Add());
    a.SetTitle("A");
    auto& b = static_cast<TTitledItem&>(*columns.Insert(0));
    b.SetTitle("B");
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(&columns.At(0), &b);
    EXPECT_EQ(a.Index(), 1);
    EXPECT_NE(a.ID(), b.ID());
    EXPECT_EQ(columns.FindItemID(a.ID()), &a);
    EXPECT_EQ(columns.Updates, (std::vector<std::string>{"*", "A", "*", "B"}));

    a.SetIndex(0);
    EXPECT_EQ(&columns.At(0), &a);
    EXPECT_THROW(a.SetIndex(2), EListError);
    EXPECT_THROW(columns.Items(2), EListError);
    EXPECT_THROW(columns.Insert(3), EListError);
    EXPECT_EQ(columns.Count(), 2);

    // Inside BeginUpdate/EndUpdate the changes are told once.
    columns.Updates.clear();
    columns.BeginUpdate();
    columns.Add();
    a.SetTitle("A2");
    columns.Delete(2);
    columns.EndUpdate();
    EXPECT_EQ(columns.Updates, (std::vector<std::string>{"*"}));

    // An item destroyed on its own leaves; Assign copies the published
    // properties item by item.
    delete &b;
    ASSERT_EQ(columns.Count(), 1);
    a.SetWidth(40);
    TCountedCollection copy;
    copy.Add();
    copy.Add();
    copy.Assign(columns);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.At(0).Title(), "A2");
    EXPECT_EQ(copy.At(0).Width(), 40);
    EXPECT_EQ(copy.At(0).Collection(), &copy);
    columns.Clear();
    EXPECT_EQ(columns.Count(), 0);
    TStringList strings;
    EXPECT_THROW(copy.Assign(strings), EConvertError);
}
