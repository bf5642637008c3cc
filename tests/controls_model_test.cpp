// The controls' object model: class tree, children, ownership, fonts,
// peers, radio grouping, radio groups, notebook pages, headers, the
// navigator's hints and the grid's columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/LoggingWidgetSet.h"
#include "support/MakeControl.h"
#include "vcl/Framework.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/Controls.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/controls/Tabs.h"
#include "vcl/db/DbTables.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using testing_support::Make;
using testing_support::TLogEntry;
using testing_support::TLoggingScope;

namespace {

// A plain function for each class, so the table below can hold the test as a pointer. It asks the
// C++ class tree, not the registered class names. Null gives false.
template <class T>
bool Is(TComponent* AComponent)
{
    return dynamic_cast<T*>(AComponent) != nullptr;
}

// Reads the children through Controls and so in the parent's own order. A child without a name
// appears as an empty string.
std::vector<std::string> Names(const TWinControl& AParent)
{
    std::vector<std::string> names;
    for (int i = 0; i < AParent.ControlCount(); ++i)
        names.push_back(AParent.Controls(i)->Name());
    return names;
}

}  // namespace

// ---------------------------------------------------------------------------

TEST(ClassTree, ClassTestsGiveTheFrameworksAnswers)
{
    RegisterFrameworkClasses();
    RegisterFrameworkClasses();  // twice is harmless
    // Test does the check, and TestName serves only the message when it fails.
    struct Case {
        const char* ClassName;
        bool (*Test)(TComponent*);
        const char* TestName;
        bool Expected;
    };
    // Many rows come in pairs of relatives. TCheckBox and TDBCheckBox share TCustomCheckBox, yet
    // neither is the other, so code that means both has to ask for the common base.
    const Case cases[] = {
        {"TBitBtn", Is<TButton>, "TButton", true},
        {"TBitBtn", Is<TRadioButton>, "TRadioButton", false},
        {"TGroupButton", Is<TRadioButton>, "TRadioButton", true},
        {"TCheckBox", Is<TCustomCheckBox>, "TCustomCheckBox", true},
        {"TDBCheckBox", Is<TCustomCheckBox>, "TCustomCheckBox", true},
        {"TDBCheckBox", Is<TCheckBox>, "TCheckBox", false},
        {"TCheckBox", Is<TDBCheckBox>, "TDBCheckBox", false},
        {"TRadioGroup", Is<TCustomRadioGroup>, "TCustomRadioGroup", true},
        {"TDBRadioGroup", Is<TCustomRadioGroup>, "TCustomRadioGroup", true},
        {"TDBRadioGroup", Is<TRadioGroup>, "TRadioGroup", false},
        {"TRadioGroup", Is<TDBRadioGroup>, "TDBRadioGroup", false},
        {"TRadioGroup", Is<TCustomGroupBox>, "TCustomGroupBox", true},
        {"TRadioGroup", Is<TGroupBox>, "TGroupBox", false},
        {"TGroupBox", Is<TCustomRadioGroup>, "TCustomRadioGroup", false},
        {"TDBNavigator", Is<TCustomPanel>, "TCustomPanel", true},
        {"TDBNavigator", Is<TPanel>, "TPanel", false},
        {"TNavButton", Is<TSpeedButton>, "TSpeedButton", true},
        {"TLabel", Is<TGraphicControl>, "TGraphicControl", true},
        {"TLabel", Is<TWinControl>, "TWinControl", false},
        {"TSpeedButton", Is<TWinControl>, "TWinControl", false},
        {"TImage", Is<TWinControl>, "TWinControl", false},
        {"TBevel", Is<TGraphicControl>, "TGraphicControl", true},
        {"TForm", Is<TWinControl>, "TWinControl", true},
        {"TTabPage", Is<TWinControl>, "TWinControl", true},
        {"TTabbedNotebook", Is<TWinControl>, "TWinControl", true},
        {"TTabSet", Is<TWinControl>, "TWinControl", true},
        {"THeader", Is<TWinControl>, "TWinControl", true},
        {"TScrollBox", Is<TWinControl>, "TWinControl", true},
        {"TDBGrid", Is<TCustomGrid>, "TCustomGrid", true},
        {"TEdit", Is<TButtonControl>, "TButtonControl", false},
        {"TTabButton", Is<TButton>, "TButton", true},
        {"TMainMenu", Is<TMenu>, "TMenu", true},
        {"TPopupMenu", Is<TMainMenu>, "TMainMenu", false},
        {"TMenuItem", Is<TControl>, "TControl", false},
        {"TFontDialog", Is<TControl>, "TControl", false},
        {"TSaveDialog", Is<TOpenDialog>, "TOpenDialog", true},
        {"TOpenDialog", Is<TCommonDialog>, "TCommonDialog", true},
        {"TColorDialog", Is<TCommonDialog>, "TCommonDialog", true},
        {"TStringGrid", Is<TCustomGrid>, "TCustomGrid", true},
        {"TDrawGrid", Is<TCustomGrid>, "TCustomGrid", true},
        {"TDBGrid", Is<TCustomDrawGrid>, "TCustomDrawGrid", false},
        {"TProgressBar", Is<TWinControl>, "TWinControl", true},
        {"TTrackBar", Is<TWinControl>, "TWinControl", true},
        {"TMemo", Is<TCustomEdit>, "TCustomEdit", true},
        {"TMemo", Is<TEdit>, "TEdit", false},
        {"TListBox", Is<TWinControl>, "TWinControl", true},
        {"TComboBox", Is<TCustomEdit>, "TCustomEdit", false},
        {"TComboBox", Is<TWinControl>, "TWinControl", true},
        {"TPageControl", Is<TCustomTabControl>, "TCustomTabControl", true},
        {"TPageControl", Is<TTabbedNotebook>, "TTabbedNotebook", false},
        {"TTabSheet", Is<TWinControl>, "TWinControl", true},
        {"TTabSheet", Is<TTabPage>, "TTabPage", false},
        {"TTabSheet", Is<TPanel>, "TPanel", false},
        {"TStatusBar", Is<TWinControl>, "TWinControl", true},
        {"TSplitter", Is<TGraphicControl>, "TGraphicControl", true},
        {"TShape", Is<TGraphicControl>, "TGraphicControl", true},
        {"TTimer", Is<TControl>, "TControl", false},
    };
    for (const Case& c : cases) {
        const TClassInfo& cls = FindClass(c.ClassName);
        // Create is a function pointer and is called on the next line, so a class without one has
        // to stop the test here.
        ASSERT_NE(cls.Create, nullptr) << c.ClassName;
        // Made without an owner, so the unique_ptr is the only one to free the object.
        std::unique_ptr<TComponent> object(cls.Create(nullptr));
        EXPECT_EQ(object->ClassName(), c.ClassName);
        EXPECT_EQ(c.Test(object.get()), c.Expected) << c.ClassName << " is a " << c.TestName;
    }
}

// The children are added as edit, label, button, label. The list still begins with both labels,
// and within each kind the order of adding is kept.
TEST(Controls, ListsGraphicChildrenFirstThenWindowedEachInInsertionOrder)
{
    TPanel panel(nullptr);
    auto* edit = Make<TEdit>(&panel, &panel, "Edit1");
    auto* label1 = Make<TLabel>(&panel, &panel, "Label1");
    auto* button = Make<TButton>(&panel, &panel, "Button1");
    Make<TLabel>(&panel, &panel, "Label2");
    EXPECT_EQ(Names(panel), (std::vector<std::string>{"Label1", "Label2", "Edit1", "Button1"}));
    // Tab order counts windowed children only, so the edit has 0 although two labels come before
    // it in the list.
    EXPECT_EQ(edit->TabOrder(), 0);
    EXPECT_EQ(button->TabOrder(), 1);
    // Four children have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(panel.Controls(4), EListError);
    EXPECT_THROW(panel.Controls(-1), EListError);

    // Moving a control to another parent takes it out of the first list.
    TPanel other(nullptr);
    label1->SetParent(&other);
    edit->SetParent(&other);
    EXPECT_EQ(Names(panel), (std::vector<std::string>{"Label2", "Button1"}));
    // With the edit gone the button moves up from 1 to 0, so no gap stays behind.
    EXPECT_EQ(button->TabOrder(), 0);
    EXPECT_EQ(Names(other), (std::vector<std::string>{"Label1", "Edit1"}));

    // Tab order moves within the windowed children, Controls order stays.
    auto* check = Make<TCheckBox>(&panel, &panel, "CheckBox1");
    // The new box starts behind the button at place 1. Moving it to 0 pushes the button from 0 to
    // 1.
    check->SetTabOrder(0);
    EXPECT_EQ(check->TabOrder(), 0);
    EXPECT_EQ(button->TabOrder(), 1);
    EXPECT_EQ(Names(panel), (std::vector<std::string>{"Label2", "Button1", "CheckBox1"}));
    label1->SetParent(nullptr);  // owned by panel, so destroyed with it
}

TEST(Controls, ChildOrderFromADescriptionPlacesAChildAmongItsKind)
{
    RegisterFrameworkClasses();
    // `[n]` after the class places a child at n among the windowed or the
    // non-windowed children of its parent, clipped to their number; tab
    // order follows TabOrder, not the place.
    const std::unique_ptr<TComponent> form = CreateComponent(
        "object Form1: TForm\n"
        "  object Panel1: TPanel\n"
        "    object Label1: TLabel\n    end\n"
        "    object Button1: TButton\n      TabOrder = 0\n    end\n"
        "    object Label2: TLabel [0]\n    end\n"
        "    object Button2: TButton [0]\n      TabOrder = 1\n    end\n"
        "    object Button3: TButton [9]\n      TabOrder = 2\n    end\n"
        "  end\n"
        "end\n",
        nullptr);
    auto& panel = static_cast<TPanel&>(*form->FindComponent("Panel1"));
    // Label2 at place 0 goes before Label1, and Button2 at place 0 goes before Button1. Place 9 is
    // cut to the two buttons present, so Button3 comes last.
    EXPECT_EQ(Names(panel), (std::vector<std::string>{"Label2", "Label1", "Button2", "Button1", "Button3"}));
    // The tab order runs the other way round: Button1 has 0 although it stands after Button2 in
    // the list.
    EXPECT_EQ(static_cast<TButton*>(form->FindComponent("Button1"))->TabOrder(), 0);
    EXPECT_EQ(static_cast<TButton*>(form->FindComponent("Button2"))->TabOrder(), 1);
}

// The windowed children of AParent in tab order; each one's TabOrder must
// be its place in that order.
std::vector<std::string> TabNames(const TWinControl& AParent)
{
    std::vector<std::string> names;
    // The number of names collected so far is the place of the current control. A gap or a
    // repeated TabOrder therefore fails here even when the names come out right.
    for (const TWinControl* control : AParent.TabList()) {
        EXPECT_EQ(control->TabOrder(), static_cast<int>(names.size())) << control->Name();
        names.push_back(control->Name());
    }
    return names;
}

TEST(Controls, AChildLeavingAtRunTimeLeavesItsSiblingsTabOrderDenseAndInOrder)
{
    RegisterFrameworkClasses();
    // Tab order read from a description, unlike the creation order.
    const char* const kForm =
        "object Form1: TForm\n"
        "  object Panel1: TPanel\n"
        "    object B0: TButton\n      TabOrder = 3\n    end\n"
        "    object B1: TButton\n      TabOrder = 0\n    end\n"
        "    object B2: TButton\n      TabOrder = 4\n    end\n"
        "    object B3: TButton\n      TabOrder = 1\n    end\n"
        "    object B4: TButton\n      TabOrder = 2\n    end\n"
        "  end\n"
        "  object Panel2: TPanel\n"
        "    object C0: TButton\n    end\n"
        "  end\n"
        "end\n";
    // Leave takes the control away from Panel1 in one of several ways. The two lists are the tab
    // orders expected afterwards, front to back.
    struct TCase {
        const char* Name;
        std::function<void(TComponent& AForm, TControl& AControl)> Leave;
        std::vector<std::string> Panel1;
        std::vector<std::string> Panel2;
    };
    // All cases start from B1, B3, B4, B0, B2, and the control that leaves only drops out of that
    // row. B4 moves to the other panel and joins at the end, behind C0. B0 merely loses its parent
    // and still belongs to the form.
    const std::vector<TCase> cases = {
        {"B3", [](TComponent&, TControl& AControl) { delete &AControl; }, {"B1", "B4", "B0", "B2"}, {"C0"}},
        {"B1", [](TComponent&, TControl& AControl) { delete &AControl; }, {"B3", "B4", "B0", "B2"}, {"C0"}},
        {"B2", [](TComponent&, TControl& AControl) { delete &AControl; }, {"B1", "B3", "B4", "B0"}, {"C0"}},
        {"B4",
         [](TComponent& AForm, TControl& AControl) {
             AControl.SetParent(static_cast<TWinControl*>(AForm.FindComponent("Panel2")));
         },
         {"B1", "B3", "B0", "B2"},
         {"C0", "B4"}},
        {"B0", [](TComponent&, TControl& AControl) { AControl.SetParent(nullptr); }, {"B1", "B3", "B4", "B2"}, {"C0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh form for each case, because Leave destroys or moves one of its controls.
        const std::unique_ptr<TComponent> form = CreateComponent(kForm, nullptr);
        const auto& panel1 = static_cast<TPanel&>(*form->FindComponent("Panel1"));
        const auto& panel2 = static_cast<TPanel&>(*form->FindComponent("Panel2"));
        // Checks the starting order first. It differs from the creation order B0 to B4, so a
        // result sorted by creation would be noticed below.
        ASSERT_EQ(TabNames(panel1), (std::vector<std::string>{"B1", "B3", "B4", "B0", "B2"}));
        c.Leave(*form, static_cast<TControl&>(*form->FindComponent(c.Name)));
        EXPECT_EQ(TabNames(panel1), c.Panel1);
        EXPECT_EQ(TabNames(panel2), c.Panel2);
    }
}

// Two forms each own controls that are shown on the other one. Freeing one form has to take its
// buttons off the other without disturbing the rest, and must not destroy what it only shows.
TEST(Controls, FreeingAFormKeepsTheTabOrderOfTheParentsThatStay)
{
    THeadlessScope scope;
    TForm other(nullptr);
    Make<TButton>(&other, &other, "A");
    Make<TButton>(&other, &other, "C");
    auto form = std::make_unique<TForm>(nullptr);
    auto* panel = Make<TPanel>(form.get(), form.get(), "Panel1");
    // Owned by the form that goes, shown on the one that stays.
    Make<TButton>(form.get(), &other, "B")->SetTabOrder(1);
    // Joins at the end, while B was moved to place 1, which gives A, B, C, D.
    Make<TButton>(form.get(), &other, "D");
    // Owned by the one that stays, shown on the one that goes.
    auto* stray = Make<TEdit>(&other, panel, "E");
    // Ten buttons go on the form and ten on its panel, each one moved to the front. Their tab
    // order is thus the reverse of the creation order when the form is freed.
    for (int i = 0; i < 20; ++i)
        Make<TButton>(form.get(), i % 2 ? panel : static_cast<TWinControl*>(form.get()))->SetTabOrder(0);
    ASSERT_EQ(TabNames(other), (std::vector<std::string>{"A", "B", "C", "D"}));

    // Takes B and D with it, since this form owns them. A and C close up, and TabNames checks that
    // their numbers run 0 and 1 again.
    form.reset();
    EXPECT_EQ(TabNames(other), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(stray->Parent(), nullptr);
    // A control without a parent has no place in any tab order, which is shown as -1.
    EXPECT_EQ(stray->TabOrder(), -1);
    // The edit has outlived its old parent and can be placed again; it joins at the end.
    stray->SetParent(&other);
    EXPECT_EQ(TabNames(other), (std::vector<std::string>{"A", "C", "E"}));
}

TEST(Controls, ParentChecksRejectLoopsAndNonWindowedParents)
{
    TPanel outer(nullptr);
    auto* inner = Make<TPanel>(&outer, &outer);
    // Setting the inner panel as parent would make the outer one its own ancestor. The next line
    // tries the shortest loop, a control inside itself.
    EXPECT_THROW(outer.SetParent(inner), EInvalidOperation);
    EXPECT_THROW(outer.SetParent(&outer), EInvalidOperation);
    auto* label = Make<TLabel>(&outer, &outer);
    TButton button(nullptr);
    // This is the way the reader sets a parent, so a bad one raises EReadError and not
    // EInvalidOperation. A label has no window and cannot hold children, and null is refused here
    // although SetParent accepts it.
    EXPECT_THROW(button.SetParentComponent(label), EReadError);
    EXPECT_THROW(button.SetParentComponent(nullptr), EReadError);
    button.SetParentComponent(inner);
    EXPECT_EQ(button.Parent(), inner);
    EXPECT_EQ(button.GetParentComponent(), inner);
    button.SetParent(nullptr);
}

TEST(Controls, DestroyingLeavesNoDanglingReferences)
{
    TForm form(nullptr);
    auto* panel = Make<TPanel>(&form, &form, "Panel1");
    auto* label = Make<TLabel>(&form, panel, "Label1");
    auto* button = Make<TButton>(&form, panel, "Button1");
    auto* menu = new TPopupMenu(&form);
    auto* mainMenu = new TMainMenu(&form);
    // The menu is now referred to by two controls and the main menu by the form. Each of these
    // references has to be cleared when its target is destroyed.
    panel->SetPopupMenu(menu);
    label->SetPopupMenu(menu);
    form.SetMenu(mainMenu);

    // A destroyed control leaves its parent's lists.
    delete button;
    EXPECT_EQ(Names(*panel), (std::vector<std::string>{"Label1"}));

    // The pop-up step records the control; its end clears the record.
    EXPECT_TRUE(label->ContextPopup(1, 2));
    EXPECT_EQ(menu->PopupComponent(), label);
    delete label;
    // The menu had kept a pointer to the label, and the label's end resets it.
    EXPECT_EQ(menu->PopupComponent(), nullptr);
    EXPECT_EQ(panel->ControlCount(), 0);

    // A destroyed menu leaves no menu behind.
    delete menu;
    EXPECT_EQ(panel->PopupMenu(), nullptr);
    delete mainMenu;
    EXPECT_EQ(form.Menu(), nullptr);

    // A destroyed container orphans its children; their owner ends them.
    auto* child = Make<TEdit>(&form, panel, "Edit1");
    // The panel shows the edit but does not own it, so the edit lives on without a parent and the
    // form can still find it.
    delete panel;
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(form.FindComponent("Edit1"), child);
    EXPECT_EQ(form.ControlCount(), 0);
}

TEST(Controls, FontFollowsTheParentWhileParentFont)
{
    TPanel parent(nullptr);
    parent.Font()->SetName("Arial");
    parent.Font()->SetHeight(-20);
    // Both children start with ParentFont on and so take over Arial and the height -20.
    auto* child = Make<TLabel>(&parent, &parent);
    auto* own = Make<TButton>(&parent, &parent);
    EXPECT_TRUE(child->ParentFont());
    EXPECT_EQ(child->Font()->Name(), "Arial");
    // Changing only the colour detaches the whole font. The name stays Arial from then on, even
    // after the parent turns to Courier.
    own->Font()->SetColor(clRed);  // its own font from now on
    EXPECT_FALSE(own->ParentFont());
    parent.Font()->SetName("Courier");
    EXPECT_EQ(child->Font()->Name(), "Courier");
    EXPECT_TRUE(child->ParentFont());
    EXPECT_EQ(own->Font()->Name(), "Arial");
    // Going back to the parent's font drops the red as well, because the whole font is taken over
    // again.
    own->SetParentFont(true);
    EXPECT_EQ(own->Font()->Name(), "Courier");
    EXPECT_EQ(own->Font()->Color(), parent.Font()->Color());

    // Stored only when it is the control's own.
    const TMemberInfo* font = TLabel::StaticClass().FindProperty("Font");
    ASSERT_NE(font, nullptr);
    // Stored is what tells whether the property belongs in a written description, so it has to
    // exist before the calls below.
    ASSERT_NE(font->Stored, nullptr);
    EXPECT_FALSE(font->Stored(*child));
    // Setting the height directly on the child makes the font its own, and from then on it is
    // stored.
    child->Font()->SetHeight(-9);
    EXPECT_TRUE(font->Stored(*child));
}

TEST(Controls, TextsAreShortStrings)
{
    TLabel label(nullptr);
    label.SetCaption(std::string(300, 'x'));
    EXPECT_EQ(label.Caption().size(), 255u);
    // The text is cut at its end: all 200 of the first letter stay and 255 - 200 = 55 of the
    // second.
    label.SetHint(std::string(200, 'y') + std::string(100, 'z'));
    EXPECT_EQ(label.Hint(), std::string(200, 'y') + std::string(55, 'z'));
    TMenuItem item(nullptr);
    // One character over the limit is enough to be cut.
    item.SetCaption(std::string(256, 'a'));
    EXPECT_EQ(item.Caption().size(), 255u);
}

namespace {

// Picks the setter a case calls, so one table can cover all three properties of both button
// classes.
enum class TGlyphProperty { Layout, Margin, Spacing };

// A template because only the setter names have to agree: TBitBtn is a windowed control and
// TSpeedButton is not. The value is an int so that one column fits all cases, and the layout is
// cast back to its enumeration.
template <class TButtonClass>
void SetGlyphProperty(TButtonClass& AButton, TGlyphProperty AProperty, int AValue)
{
    switch (AProperty) {
    case TGlyphProperty::Layout: AButton.SetLayout(static_cast<TButtonLayout>(AValue)); break;
    case TGlyphProperty::Margin: AButton.SetMargin(AValue); break;
    case TGlyphProperty::Spacing: AButton.SetSpacing(AValue); break;
    }
}

}  // namespace

TEST(Peers, GlyphSettersOfBothButtonKindsTellAChangeOnly)
{
    // The value held, a value the setter turns into the one held, or a new
    // one; only a new one reaches the peer.
    struct TCase {
        const char* Name;
        TGlyphProperty Property;
        int Value;
        bool Told;
    };
    // The values held are the ones a new button starts with: glyph on the left, margin -1 and
    // spacing 4. A margin of -7 is turned into -1 first, so it is no change either.
    const TCase cases[] = {
        {"the layout held", TGlyphProperty::Layout, blGlyphLeft, false},
        {"another layout", TGlyphProperty::Layout, blGlyphTop, true},
        {"the margin held", TGlyphProperty::Margin, -1, false},
        {"a margin below -1", TGlyphProperty::Margin, -7, false},
        {"another margin", TGlyphProperty::Margin, 3, true},
        {"the spacing held", TGlyphProperty::Spacing, 4, false},
        {"another spacing", TGlyphProperty::Spacing, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new log and new buttons for each case, so each one starts from the initial values.
        TLoggingScope set;
        TForm form(nullptr);
        auto* bitBtn = Make<TBitBtn>(&form, &form, "BitBtn1");
        auto* speedButton = Make<TSpeedButton>(&form, &form, "SpeedButton1");
        // Giving the form its peer gives one to its children too, also to the speed button, which
        // has no window of its own.
        form.HandleNeeded();
        ASSERT_TRUE(bitBtn->HandleAllocated());
        ASSERT_TRUE(speedButton->HandleAllocated());
        set->Log.clear();
        SetGlyphProperty(*bitBtn, c.Property, c.Value);
        SetGlyphProperty(*speedButton, c.Property, c.Value);
        // The bit button is set first, so its entry must come first as well. The comparison covers
        // the order.
        const std::vector<TLogEntry> told{{"BitBtn1", TChange::State}, {"SpeedButton1", TChange::State}};
        EXPECT_EQ(set->Log, c.Told ? told : std::vector<TLogEntry>{});
    }
    TBitBtn button(nullptr);
    // The value is put right in the setter itself, so this holds without a peer. A glyph count of
    // 9 is cut to 4 in the same way.
    button.SetMargin(-7);
    EXPECT_EQ(button.Margin(), -1);
    button.SetNumGlyphs(9);
    EXPECT_EQ(button.NumGlyphs(), 4);
}

TEST(Peers, TextAndImageSettersTellAChangeOnly)
{
    // Each setter twice with one value, then with a value that is the same
    // once cut to a short string: the peer hears of the first only.
    const std::string longText = std::string(255, 'x');
    // Set gets the form and a text, also for the yes-or-no properties, so that every setter fits
    // the same column.
    struct TCase {
        const char* Name;
        std::function<void(TForm&, const std::string&)> Set;
        const char* Told;  // the component whose peer hears of it
        TChange Change;
    };
    const auto control = [](TForm& AForm, const char* AName) {
        return dynamic_cast<TControl*>(AForm.FindComponent(AName));
    };
    // The image setters turn any text that is not empty into true. All three calls then pass the
    // same value, and only the first one changes anything.
    const TCase cases[] = {
        {"Caption", [&](TForm& AForm, const std::string& AText) { control(AForm, "Label1")->SetCaption(AText); },
         "Label1", TChange::Caption},
        {"Hint", [&](TForm& AForm, const std::string& AText) { control(AForm, "Label1")->SetHint(AText); }, "Label1",
         TChange::Hint},
        {"TextHint",
         [](TForm& AForm, const std::string& AText) {
             dynamic_cast<TEdit*>(AForm.FindComponent("Edit1"))->SetTextHint(AText);
         },
         "Edit1", TChange::State},
        {"Center",
         [](TForm& AForm, const std::string& AText) {
             dynamic_cast<TImage*>(AForm.FindComponent("Image1"))->SetCenter(!AText.empty());
         },
         "Image1", TChange::State},
        {"Stretch",
         [](TForm& AForm, const std::string& AText) {
             dynamic_cast<TImage*>(AForm.FindComponent("Image1"))->SetStretch(!AText.empty());
         },
         "Image1", TChange::State},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggingScope set;
        TForm form(nullptr);
        Make<TLabel>(&form, &form, "Label1");
        Make<TEdit>(&form, &form, "Edit1");
        Make<TImage>(&form, &form, "Image1");
        form.HandleNeeded();
        set->Log.clear();
        c.Set(form, longText);
        c.Set(form, longText);
        c.Set(form, longText + "y");  // cut to longText
        // One entry for three calls. A setter that compared before cutting the text would add a
        // second one for the longer value.
        EXPECT_EQ(set->Log, (std::vector<TLogEntry>{{c.Told, c.Change}}));
    }
}

TEST(Peers, SettersTellAPeerOnlyOnceOneExistsAndNewChildrenGetOne)
{
    TLoggingScope set;
    TPanel panel(nullptr);
    panel.SetName("Panel1");
    auto* label = Make<TLabel>(&panel, &panel, "Label1");
    label->SetCaption("before");  // no peers yet: nothing told
    EXPECT_FALSE(label->HandleAllocated());
    EXPECT_TRUE(set->Log.empty());

    panel.HandleNeeded();
    // The parent gets its peer before its child does.
    EXPECT_EQ(set->Created, (std::vector<std::string>{"Panel1", "Label1"}));
    ASSERT_TRUE(label->HandleAllocated());
    label->SetCaption("after");
    label->SetCaption("after");  // unchanged: nothing told
    // No Bounds entry came from setting up the label before its peer existed, so the only one in
    // the log is from here.
    label->SetBounds(1, 2, 3, 4);
    panel.Font()->SetHeight(-20);  // the label follows
    EXPECT_EQ(label->Caption(), "after");
    // The panel's own font entry comes before that of the label, which follows its parent. The
    // second "after" has left no entry.
    EXPECT_EQ(set->Log, (std::vector<TLogEntry>{{"Label1", TChange::Caption},
                                                 {"Label1", TChange::Bounds},
                                                 {"Panel1", TChange::Font},
                                                 {"Label1", TChange::Font}}));

    set->Log.clear();
    // The panel already has a peer, so the new child gets one as soon as it is placed, without a
    // call of HandleNeeded. The panel's peer is told that its children changed.
    auto* button = Make<TButton>(&panel, &panel, "Button1");
    EXPECT_TRUE(button->HandleAllocated());
    EXPECT_EQ(set->Created.back(), "Button1");
    EXPECT_EQ(set->Log, (std::vector<TLogEntry>{{"Panel1", TChange::Children}}));

    // The peers of all children go with the parent's, while the controls themselves live on.
    panel.DestroyHandle();
    EXPECT_FALSE(label->HandleAllocated());
    EXPECT_FALSE(button->HandleAllocated());
}

TEST(RadioButtons, CheckingOneClearsTheOthersOfTheSameParent)
{
    TPanel form(nullptr);
    auto* groupA = Make<TPanel>(&form, &form);
    auto* groupB = Make<TPanel>(&form, &form);
    auto* a1 = Make<TRadioButton>(&form, groupA);
    auto* a2 = Make<TRadioButton>(&form, groupA);
    // Shares the parent with two radio buttons but is not one of them, so checking a2 must not
    // clear it.
    auto* check = Make<TCheckBox>(&form, groupA);
    auto* b1 = Make<TRadioButton>(&form, groupB);
    int clicks = 0;
    a2->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    check->SetChecked(true);
    b1->SetChecked(true);
    a1->SetChecked(true);
    // Clears a1, which has the same parent, and leaves b1 on the other panel alone. The handler on
    // a2 runs once, for this change.
    a2->SetChecked(true);
    EXPECT_FALSE(a1->Checked());
    EXPECT_TRUE(a2->Checked());
    EXPECT_TRUE(b1->Checked());
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(a1->Width(), 113);  // the standard size
    EXPECT_EQ(a1->Height(), 17);
}

TEST(RadioGroup, ButtonsFollowItemsAndItemIndex)
{
    RegisterFrameworkClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    auto* group = Make<TRadioGroup>(&form, &form, "RadioGroup1");
    int clicks = 0;
    group->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    // Filling Items builds the buttons, one for each entry and in the same order.
    group->Items()->SetStrings(std::vector<std::string>{"One", "Two", "Three"});
    ASSERT_EQ(group->ButtonCount(), 3);
    ASSERT_EQ(group->ControlCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(group->Buttons(i)->Caption(), group->Items()->Get(i));
        // The group owns its buttons, not the form, so they do not appear among the form's
        // components.
        EXPECT_EQ(group->Buttons(i)->Owner(), group);
        EXPECT_EQ(group->Buttons(i)->Parent(), group);
    }
    EXPECT_LT(group->Buttons(0)->Top(), group->Buttons(1)->Top());

    // Choosing an item by code checks its button without running the group's OnClick. Only a
    // change that starts at a button counts as a click.
    group->SetItemIndex(1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    EXPECT_EQ(clicks, 0);  // set by code
    group->Buttons(2)->SetChecked(true);  // as the user's click does
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_FALSE(group->Buttons(1)->Checked());
    EXPECT_EQ(clicks, 1);

    // Replacing an entry renames its button and leaves the others alone.
    group->Items()->Put(0, "Uno");
    EXPECT_EQ(group->Buttons(0)->Caption(), "Uno");
    // Takes away the chosen entry. The index was 2, and with two entries left the highest is 1, so
    // the choice moves there.
    group->Items()->Delete(2);
    EXPECT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(group->ItemIndex(), 1);  // clipped to the entries
    EXPECT_TRUE(group->Buttons(1)->Checked());

    // The buttons are not stored; reading back rebuilds them from Items.
    const std::string text = WriteComponent(form);
    EXPECT_EQ(text.find("TGroupButton"), std::string::npos) << text;
    TForm copy(nullptr);
    // The item index is read along with the items, so the copy has to end with the same button
    // checked, whichever of the two comes first in the text.
    ReadComponent(text, copy);
    auto* readGroup = dynamic_cast<TRadioGroup*>(copy.FindComponent("RadioGroup1"));
    ASSERT_NE(readGroup, nullptr);
    ASSERT_EQ(readGroup->ButtonCount(), 2);
    EXPECT_EQ(readGroup->ItemIndex(), 1);
    EXPECT_TRUE(readGroup->Buttons(1)->Checked());
    EXPECT_EQ(readGroup->Buttons(0)->Caption(), "Uno");
}

TEST(Notebook, PagesIsAStringViewOverTheTabPages)
{
    RegisterFrameworkClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    auto* notebook = Make<TTabbedNotebook>(&form, &form, "TabbedNotebook1");
    // The page bounds below follow from this size: 505 - 2 * 5 = 495 in width and 169 - 26 - 5 =
    // 138 in height.
    notebook->SetBounds(8, 264, 505, 169);
    TStrings& pages = *notebook->Pages();
    EXPECT_EQ(pages.Count(), 0);
    // Without pages there is no current one. The first page added becomes current, and the later
    // ones do not take its place.
    EXPECT_EQ(notebook->PageIndex(), -1);
    pages.Add("This");
    pages.Add("It");
    // Inserted between two existing pages, so the page list and the Controls order both have to
    // make room in the middle.
    pages.Insert(1, "Is");
    ASSERT_EQ(notebook->PageCount(), 3);
    EXPECT_EQ(pages.ToVector(), (std::vector<std::string>{"This", "Is", "It"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notebook->Controls(i), notebook->Page(i)) << "Controls order follows the pages";
        EXPECT_EQ(pages.GetObject(i), notebook->Page(i));
        EXPECT_EQ(notebook->Page(i)->Owner(), notebook);
        // Pages have no name, so the written text shows the bare class, as in "object TTabPage".
        EXPECT_EQ(notebook->Page(i)->Name(), "");
        EXPECT_EQ(notebook->Page(i)->BoundsRect(), Bounds(5, 26, 495, 138));
    }
    EXPECT_EQ(notebook->ActivePage(), "This");
    pages.Put(1, "Är");
    EXPECT_EQ(notebook->Page(1)->Caption(), "Är");
    // Selects the page by its caption, and the index follows.
    notebook->SetActivePage("It");
    EXPECT_EQ(notebook->PageIndex(), 2);

    // A page's control goes with the page's place; deleting a page
    // orphans the controls the form owns.
    auto* grid = Make<TDBGrid>(&form, notebook->Page(0), "DBGrid1");
    // Taken while all three pages exist and the third is current. The copy further down is read
    // from this text, so it does not see the deletion that comes next.
    const std::string text = WriteComponent(form);
    EXPECT_NE(text.find("    object TTabPage\n      Left = 5\n      Top = 26\n      Caption = 'This'\n"
                        "      object DBGrid1: TDBGrid\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Pages"), std::string::npos) << text;
    pages.Delete(0);
    EXPECT_EQ(grid->Parent(), nullptr);
    // The page "It" stays current. Its index falls from 2 to 1 because a page before it is gone.
    EXPECT_EQ(notebook->PageIndex(), 1);
    EXPECT_EQ(notebook->ActivePage(), "It");

    TForm copy(nullptr);
    ReadComponent(text, copy);
    auto* read = dynamic_cast<TTabbedNotebook*>(copy.FindComponent("TabbedNotebook1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Pages()->ToVector(), (std::vector<std::string>{"This", "Är", "It"}));
    EXPECT_EQ(read->PageIndex(), 2);
    // The grid finds its way back to the first page by its place in the text, since the page has
    // no name to refer to.
    EXPECT_EQ(copy.FindComponent("DBGrid1")->GetParentComponent(), read->Page(0));
    EXPECT_EQ(WriteComponent(copy), text);

    TPanel panel(nullptr);
    // A page takes a notebook as its parent; a plain panel is refused with the reader's error.
    TTabPage page(nullptr);
    EXPECT_THROW(page.SetParentComponent(&panel), EReadError);
}

TEST(Header, SectionsKeepTheirWidths)
{
    RegisterFrameworkClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    auto* header = Make<THeader>(&form, &form, "Header1");
    header->Sections()->SetStrings(std::vector<std::string>{"As", "It", "Seems to", "Be"});
    // The widths belong to the sections by position, so "Seems to" has 69.
    header->SetSectionWidths({24, 16, 69, 26});
    // The widths behind the new section move along with their sections, and the new one gets the
    // default width. Deleting it below takes that width out again.
    header->Sections()->Insert(1, "New");
    EXPECT_EQ(header->SectionWidths(), (std::vector<std::int64_t>{24, THeader::DefaultSectionWidth, 16, 69, 26}));
    header->Sections()->Delete(1);
    header->SetSectionWidth(3, 60);
    EXPECT_EQ(header->SectionWidth(3), 60);
    // The sections are numbered 0 to 3. Reading and setting check the range alike.
    EXPECT_THROW(header->SectionWidth(4), EListError);
    EXPECT_THROW(header->SetSectionWidth(-1, 5), EListError);

    const std::string text = WriteComponent(form);
    // The widths are written as a list in parentheses, and the changed 60 stands in it.
    EXPECT_NE(text.find("    SectionWidths = (\n      24\n      16\n      69\n      60)\n"), std::string::npos) << text;
    TForm copy(nullptr);
    ReadComponent(text, copy);
    auto* read = dynamic_cast<THeader*>(copy.FindComponent("Header1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SectionWidths(), (std::vector<std::int64_t>{24, 16, 69, 60}));
    EXPECT_EQ(read->Sections()->Get(2), "Seems to");
}

TEST(BitBtn, KindSetsRoleResultAndStandardCaption)
{
    TBitBtn ok(nullptr);
    // One call sets the role, the modal result and the caption, since none of them had been given
    // before.
    ok.SetKind(bkOK);
    EXPECT_TRUE(ok.Default());
    EXPECT_FALSE(ok.Cancel());
    EXPECT_EQ(ok.ModalResult(), mrOk);
    EXPECT_EQ(ok.Caption(), "OK");

    // While loading, a caption already given stays.
    TBitBtn accept(nullptr);
    // Goes through the steps of reading a description by hand: loading on, the properties in their
    // order, Loaded, and loading off. Without the loading flag the kind could bring its own
    // caption.
    accept.SetLoading(true);
    accept.SetCaption("Accept");
    accept.SetKind(bkCancel);
    accept.Loaded();
    accept.SetLoading(false);
    EXPECT_EQ(accept.Caption(), "Accept");
    EXPECT_TRUE(accept.Cancel());
    EXPECT_EQ(accept.ModalResult(), mrCancel);

    // A kind stores Kind, not the role it implies.
    const TMemberInfo* cancel = TBitBtn::StaticClass().FindProperty("Cancel");
    ASSERT_NE(cancel->Stored, nullptr);
    // Cancel follows from the kind here, so writing it as well would only repeat Kind. A button
    // without a kind has to store its own value, which the last check shows.
    EXPECT_FALSE(cancel->Stored(accept));
    TBitBtn custom(nullptr);
    EXPECT_TRUE(cancel->Stored(custom));
}

TEST(Navigator, TenOwnedButtonsTakeHintsByPosition)
{
    RegisterFrameworkClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    auto* navigator = Make<TDBNavigator>(&form, &form, "DBNavigator1");
    ASSERT_EQ(navigator->ControlCount(), NavButtonCount);
    // The enumeration runs from 0 in the order of the buttons, so the index can be cast to it.
    for (int i = 0; i < NavButtonCount; ++i) {
        auto* button = navigator->Buttons(static_cast<TNavigateBtn>(i));
        EXPECT_EQ(navigator->Controls(i), button);
        EXPECT_EQ(button->Owner(), navigator);
        EXPECT_EQ(button->Hint(), TDBNavigator::DefaultHint(static_cast<TNavigateBtn>(i)));
    }
    EXPECT_EQ(navigator->Buttons(nbFirst)->Hint(), "First record");

    // Hints go by position, and an empty one leaves the default. The list ends after four, so
    // nbRefresh and the other buttons behind it keep their defaults too.
    TStringList hints{"", "Back", "", "To the end"};
    navigator->SetHints(&hints);
    hints.Put(1, "changed later");  // the navigator keeps its own copy
    EXPECT_EQ(navigator->Hints()->ToVector(), (std::vector<std::string>{"", "Back", "", "To the end"}));
    EXPECT_EQ(navigator->Buttons(nbFirst)->Hint(), "First record");
    EXPECT_EQ(navigator->Buttons(nbPrior)->Hint(), "Back");
    EXPECT_EQ(navigator->Buttons(nbNext)->Hint(), "Next record");
    EXPECT_EQ(navigator->Buttons(nbLast)->Hint(), "To the end");
    EXPECT_EQ(navigator->Buttons(nbRefresh)->Hint(), "Refresh data");

    // The navigator makes its buttons itself, so they are left out of the text.
    const std::string text = WriteComponent(form);
    EXPECT_EQ(text.find("TNavButton"), std::string::npos) << text;
    TStringList empty;
    // Given an empty list, the button that had "Back" returns to its default hint.
    navigator->SetHints(&empty);
    EXPECT_EQ(navigator->Buttons(nbPrior)->Hint(), "Prior record");
}

TEST(DBGrid, ColumnsAreTheVisibleFieldsAlsoWhileClosed)
{
    TLoggingScope set;
    TForm form(nullptr);
    auto* table = new TTable(&form);
    auto* source = new TDataSource(&form);
    auto* grid = Make<TDBGrid>(&form, &form);
    grid->SetName("DBGrid1");
    EXPECT_EQ(grid->ColumnCount(), 0);  // no data source
    grid->SetDataSource(source);
    EXPECT_EQ(grid->ColumnCount(), 0);  // no data set
    source->SetDataSet(table);

    // These fields are made by hand and attached to the data set, so the grid has columns although
    // the table never opens in this test.
    for (const char* name : {"ID", "NAME", "TYPE"}) {
        auto* field = new TStringField(&form);
        field->SetFieldName(name);
        field->SetDataSet(table);
    }
    ASSERT_FALSE(table->Active());
    ASSERT_EQ(grid->ColumnCount(), 3);
    EXPECT_EQ(grid->ColumnField(1)->FieldName(), "NAME");
    // Hiding the field takes its column out, and TYPE moves from column 2 to column 1. The field
    // itself stays in the table.
    table->Fields(1)->SetVisible(false);
    ASSERT_EQ(grid->ColumnCount(), 2);
    EXPECT_EQ(grid->ColumnField(1)->FieldName(), "TYPE");
    EXPECT_THROW(grid->ColumnField(2), EListError);
    EXPECT_FALSE(grid->CanEditCells());  // closed

    // Its peer hears of another data source.
    grid->HandleNeeded();
    grid->SetDataSource(nullptr);
    // The log was never emptied, so this also shows that the earlier changes of source, fields and
    // visibility told no peer before one existed.
    EXPECT_EQ(set->Log, (std::vector<TLogEntry>{{"DBGrid1", TChange::Layout}}));
    EXPECT_EQ(grid->ColumnCount(), 0);
    EXPECT_EQ(grid->Options(), DefaultDBGridOptions);
}

TEST(TabSet, TabIndexStaysWithinTheTabs)
{
    TTabSet tabs(nullptr);
    int changes = 0;
    tabs.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    tabs.Tabs()->SetStrings(std::vector<std::string>{"One", "Two", "Three"});
    // Filling the tabs selects none of them. The first index is set by the next line.
    EXPECT_EQ(tabs.TabIndex(), -1);
    tabs.SetTabIndex(2);
    tabs.SetTabIndex(7);  // clipped to the last tab: no change
    EXPECT_EQ(tabs.TabIndex(), 2);
    EXPECT_EQ(changes, 1);
    // The chosen tab was the last one. With two left the index falls from 2 to 1, and without any
    // tab it is -1.
    tabs.Tabs()->Delete(2);
    EXPECT_EQ(tabs.TabIndex(), 1);
    tabs.Tabs()->Clear();
    EXPECT_EQ(tabs.TabIndex(), -1);
}

TEST(Edit, TextStaysWithinMaxLengthAndReportsChanges)
{
    TEdit edit(nullptr);
    int changes = 0;
    edit.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    edit.SetText("Hello world");
    // The limit also cuts the text already there, from eleven characters to five. That counts as a
    // change of its own.
    edit.SetMaxLength(5);
    EXPECT_EQ(edit.Text(), "Hello");
    edit.SetText("\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84\xC3\x96");  // six characters, twelve bytes
    // The limit counts characters and not bytes: five characters stay, which are ten bytes, and
    // none is cut in half.
    EXPECT_EQ(edit.Text(), "\xC3\x85\xC3\x84\xC3\x96\xC3\x85\xC3\x84");
    // The first text, the cut by the limit and the second text make three. The second text is
    // reported once although it was cut too.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(edit.Modified());
}
