// A form of 100,000 controls builds, is walked, laid out, gets its peers
// and is torn down, with every control in its place. What each step costs
// as the form grows is measured by bench/controls_bench (300,000 controls
// against 100,000), not here.
#include <gtest/gtest.h>

#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

TEST(Scale, HundredThousandControlsBuildWalkAndTearDown)
{
    THeadlessScope scope;
    constexpr int kCount = 100000;
    auto* form = new TForm(nullptr);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetAlign(alClient);
    auto* menu = new TPopupMenu(form);  // named by every control, as forms do
    for (int i = 0; i < kCount; ++i) {
        TControl* control = (i % 2 == 0) ? static_cast<TControl*>(new TLabel(form)) : new TButton(form);
        control->SetParent(panel);
        control->SetPopupMenu(menu);
        control->SetBounds(i % 500, i / 500, 10, 10);
    }
    ASSERT_EQ(panel->ControlCount(), kCount);
    ASSERT_EQ(form->ComponentCount(), kCount + 2);

    // Labels first, then buttons, each in creation order.
    int labels = 0;
    for (int i = 0; i < kCount; ++i) {
        TControl* control = panel->Controls(i);
        const bool isLabel = dynamic_cast<TLabel*>(control) != nullptr;
        ASSERT_EQ(isLabel, i < kCount / 2) << i;
        labels += isLabel;
        if (i > 0 && i != kCount / 2) {
            const TControl* previous = panel->Controls(i - 1);
            ASSERT_LT(previous->Top() * 500 + previous->Left(), control->Top() * 500 + control->Left()) << i;
        }
    }
    EXPECT_EQ(labels, kCount / 2);
    auto* lastButton = dynamic_cast<TButton*>(panel->Controls(kCount - 1));
    ASSERT_NE(lastButton, nullptr);
    EXPECT_EQ(lastButton->TabOrder(), kCount / 2 - 1);

    form->SetClientWidth(800);  // one layout over all children
    EXPECT_EQ(panel->Width(), 800);
    form->HandleNeeded();
    form->Font()->SetHeight(-20);  // every child follows
    EXPECT_EQ(lastButton->Font()->Height(), -20);

    EXPECT_TRUE(lastButton->ContextPopup(0, 0));
    EXPECT_EQ(menu->PopupComponent(), lastButton);
    delete form;
}
