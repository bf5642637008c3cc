// Type information: public properties published by descendants, and events
// of any signature bound by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "vcl/core/Classes.h"
#include "vcl/stream/Stream.h"

using namespace vcl;

namespace {

using TCountEvent = TEvent<int&>;

// Declares Size, Shade and OnCount for descendants; publishes Tag only.
class TBaseThing : public TComponent {
    VCL_CLASS(TBaseThing, TComponent)
    using TComponent::TComponent;

    int Size() const { return FSize; }
    void SetSize(int AValue) { FSize = AValue; }
    int Shade() const { return FShade; }
    void SetShade(int AValue) { FShade = AValue; }
    TCountEvent OnCount() const { return FOnCount; }
    void SetOnCount(const TCountEvent& AEvent) { FOnCount = AEvent; }
    TNotifyEvent OnPoke() const { return FOnPoke; }
    void SetOnPoke(const TNotifyEvent& AEvent) { FOnPoke = AEvent; }

private:
    // Equals the default declared for Size below, so an untouched Size is left out when the
    // component is written.
    int FSize = 5;
    int FShade = 0;
    TCountEvent FOnCount;
    TNotifyEvent FOnPoke;
};

// Publishes Size as declared and Shade under another default, which its
// constructor sets.
class TPublishingThing : public TBaseThing {
    // The constructor's 7 and the default in VCL_PUBLISH_D must agree: a Shade equal to the
    // default is not written, and on reading only the constructor can bring it back.
    VCL_CLASS(TPublishingThing, TBaseThing)
    explicit TPublishingThing(TComponent* AOwner) : TBaseThing(AOwner) { SetShade(7); }
};

// A root whose published methods the events bind to.
class TThingRoot : public TComponent {
    VCL_CLASS(TThingRoot, TComponent)
    using TComponent::TComponent;

    // The count arrives by reference, so a caller sees in its own variable that the handler ran.
    void Counted(TObject* /*ASender*/, int& ACount) { ACount += 10; }
    void Poked(TObject* /*ASender*/) { ++Pokes; }
    int Pokes = 0;
};

}  // namespace

// What follows VCL_PUBLIC is declared but not streamed for TBaseThing itself. A descendant turns
// it on by name with VCL_PUBLISH, or with VCL_PUBLISH_D under a default of its own. The handlers
// an event may name in a stream are listed with VCL_METHOD.
VCL_BEGIN_CLASS(TBaseThing)
VCL_PUBLIC()
    VCL_PROP_INT_D(Size, 5)
    VCL_PROP_INT_D(Shade, 0)
    VCL_PROP_EVENT(OnCount)
    VCL_PROP_EVENT(OnPoke)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TPublishingThing)
    VCL_PUBLISH(Size)
    VCL_PUBLISH_D(Shade, 7)
    VCL_PUBLISH(OnCount)
    VCL_PUBLISH(OnPoke)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TThingRoot)
    VCL_METHOD(Counted)
    VCL_METHOD(Poked)
VCL_END_CLASS()

namespace {

struct TypInfoTest : ::testing::Test {
    void SetUp() override
    {
        // The streams below name these classes as text, so they have to be registered before a
        // component is created from it.
        RegisterClasses({&TBaseThing::StaticClass(), &TPublishingThing::StaticClass(), &TThingRoot::StaticClass()});
    }
};

TEST_F(TypInfoTest, PublicPropertiesAreStoredOnlyWherePublished)
{
    // FindProperty sees only what is published, while FindDeclaration also finds what is merely
    // public.
    EXPECT_EQ(TBaseThing::StaticClass().FindProperty("Size"), nullptr);
    EXPECT_NE(TBaseThing::StaticClass().FindDeclaration("Size"), nullptr);
    // The lower-case name is deliberate: the lookup ignores case.
    const TMemberInfo* size = TPublishingThing::StaticClass().FindProperty("size");
    ASSERT_NE(size, nullptr);
    // VCL_PUBLISH gives no default, so the 5 comes from the base's declaration; Shade's 7 replaces
    // the declared 0.
    EXPECT_EQ(size->Default, 5);
    const TMemberInfo* shade = TPublishingThing::StaticClass().FindProperty("Shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->Default, 7);

    // Read strictly: the base does not know Size; the descendant does.
    EXPECT_THROW(CreateComponent("object R: TThingRoot\n object B: TBaseThing\n  Size = 1\n end\nend\n", nullptr),
                 EReadError);
    // Compared word for word with the writer's output further down, so indentation and property
    // order must match what the writer produces.
    const std::string text = "object R: TThingRoot\n"
                             "  object P: TPublishingThing\n"
                             "    Size = 9\n"
                             "    Shade = 0\n"
                             "  end\n"
                             "end\n";
    auto root = CreateComponent(text, nullptr);
    auto* thing = dynamic_cast<TPublishingThing*>(root->FindComponent("P"));
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->Size(), 9);
    // Shade 0 is not the published default (7), so it is written.
    EXPECT_EQ(WriteComponent(*root), text);
    // With both values back at their defaults, neither line is written and only the bare object
    // remains.
    thing->SetSize(5);
    thing->SetShade(7);
    EXPECT_EQ(WriteComponent(*root), "object R: TThingRoot\n  object P: TPublishingThing\n  end\nend\n");
}

TEST_F(TypInfoTest, PublishingWhatNoAncestorDeclaresIsAnError)
{
    // Publishing needs a declaration to refer to, and neither TBaseThing nor its ancestors have a
    // Colour.
    EXPECT_THROW(detail::Publish(TBaseThing::StaticClass(), "Colour"), std::logic_error);
}

TEST_F(TypInfoTest, EventsBindToMethodsOfTheirOwnSignature)
{
    const std::string text = "object R: TThingRoot\n"
                             "  object P: TPublishingThing\n"
                             "    OnCount = Counted\n"
                             "    OnPoke = Poked\n"
                             "  end\n"
                             "end\n";
    auto root = CreateComponent(text, nullptr);
    auto* thing = dynamic_cast<TPublishingThing*>(root->FindComponent("P"));
    ASSERT_NE(thing, nullptr);
    // Starting from 1, a single call of Counted gives 11; a missing or repeated call would give 1
    // or 21.
    int count = 1;
    thing->OnCount()(thing, count);
    EXPECT_EQ(count, 11);
    thing->OnPoke()(thing);
    EXPECT_EQ(static_cast<TThingRoot*>(root.get())->Pokes, 1);
    // A bound event is written back as the name of its method.
    EXPECT_EQ(WriteComponent(*root), text);

    struct Case {
        const char* Line;
        const char* Error;
    };
    // Errors begin with line and column of the handler's name. Four spaces and "OnCount = " take
    // 14 columns, so the name starts at 15; OnPoke is one letter shorter, hence 14.
    const Case cases[] = {
        {"OnCount = Poked", "3:15: handler 'Poked' for OnCount does not take the parameters the event passes"},
        {"OnPoke = Counted", "3:14: handler 'Counted' for OnPoke is not a notify method"},
        {"OnCount = Missing", "3:15: unknown handler 'Missing' for OnCount"},
    };
    for (const Case& c : cases) {
        // The tested line has to stay third and indented by four spaces, or the positions expected
        // above no longer fit.
        const std::string bad = std::string("object R: TThingRoot\n  object P: TPublishingThing\n    ") + c.Line +
                                "\n  end\nend\n";
        try {
            CreateComponent(bad, nullptr);
            // Reached only when no exception came; the failure is recorded and the remaining cases
            // still run.
            ADD_FAILURE() << c.Line << " was read";
        } catch (const EReadError& e) {
            // Only a part of the message has to match; the full text is printed when it does not.
            EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
        }
    }

    // Unbound, the names alone are kept and written back.
    TReadOptions unbound;
    // TThingRoot has no method called Anything, so with binding on this text would be refused like
    // the Missing case.
    unbound.BindEvents = false;
    const std::string names = "object R: TThingRoot\n  object P: TPublishingThing\n    OnCount = Anything\n  end\nend\n";
    auto kept = CreateComponent(names, nullptr, unbound);
    auto* keptThing = dynamic_cast<TPublishingThing*>(kept->FindComponent("P"));
    ASSERT_NE(keptThing, nullptr);
    // Assigned is true for a name alone, whereas the conversion to bool asks for something that
    // can be called. Code about to fire an event has to test the latter.
    EXPECT_TRUE(keptThing->OnCount().Assigned());
    EXPECT_FALSE(bool(keptThing->OnCount()));
    EXPECT_EQ(WriteComponent(*kept), names);
}

}  // namespace
