// Forms, the application, menus and the headless widget set: the picker's
// Align layout, modal results, creation and show handlers that fail, the
// pop-up step, help and message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/Language.h"
#include "support/MakeControl.h"
#include "vcl/Framework.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using testing_support::Make;

namespace vcl {
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in vcl beside
// TPoint. With it a failed comparison shows the coordinates instead of raw bytes.
void PrintTo(const TPoint& APoint, std::ostream* AOut) { *AOut << "(" << APoint.X << ", " << APoint.Y << ")"; }
}  // namespace vcl

namespace {

// The picker's description, read as a plain TForm.
std::unique_ptr<TComponent> ReadPicker()
{
    // The class names in the description are looked up while reading, so they have to be
    // registered before CreateComponent runs.
    RegisterFrameworkClasses();
    std::string text = ReadFile(EASIER_SOURCE_DIR "/src/language/FormLanguage.dfm");
    const std::string from = ": TFormLanguage";
    const std::size_t at = text.find(from);
    // Only the first match, the root's class, is replaced. If the text has no such class it goes
    // on unchanged, and reading then depends on that class being known.
    if (at != std::string::npos)
        text.replace(at, from.size(), ": TForm");
    return CreateComponent(text, nullptr);
}

}  // namespace

TEST(AlignLayout, ThePickerComesOutWithItsDesignedBounds)
{
    // Declared before the root, so the widget set is there when the form is built and is still
    // there when the form is destroyed.
    THeadlessScope scope;
    std::unique_ptr<TComponent> root = ReadPicker();
    auto* form = dynamic_cast<TForm*>(root.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ClientWidth(), 205);
    EXPECT_EQ(form->ClientHeight(), 206);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons{biSystemMenu});

    // The bounds are relative to each control's own parent, so BitBtn1 at (6, 6) is measured
    // inside Panel1 and not on the form.
    struct Case {
        const char* Name;
        TRect Bounds;
    };
    // The numbers fit together: Panel2 takes 14 at the top, Panel1 takes 38 and Panel5 takes 14 at
    // the bottom, so Panel6 keeps 206 - 14 - 38 - 14 = 140 in height. Inside it the strips begin
    // at 1 and are 4 thick, which leaves the scroll box 183 - 2 * 4 = 175 in width.
    const Case cases[] = {
        {"Panel1", Bounds(0, 168, 205, 38)},      {"BitBtn1", Bounds(6, 6, 94, 26)},
        {"BitBtn2", Bounds(104, 6, 94, 26)},      {"Panel2", Bounds(0, 0, 205, 14)},
        {"Panel3", Bounds(0, 14, 10, 140)},       {"Panel4", Bounds(195, 14, 10, 140)},
        {"Panel5", Bounds(0, 154, 205, 14)},      {"Panel6", Bounds(10, 14, 185, 140)},
        {"ScrollBoxLanguages", Bounds(5, 5, 175, 130)}, {"Panel7", Bounds(1, 1, 183, 4)},
        {"Panel8", Bounds(180, 5, 4, 130)},       {"Panel9", Bounds(1, 5, 4, 130)},
        {"Panel10", Bounds(1, 135, 183, 4)},
    };
    // An ASSERT inside this lambda leaves only the lambda, so a missing control ends the check of
    // this height while the test goes on.
    const auto check = [&](int ADeltaHeight) {
        for (const Case& c : cases) {
            auto* control = dynamic_cast<TControl*>(form->FindComponent(c.Name));
            ASSERT_NE(control, nullptr) << c.Name;
            TRect expected = c.Bounds;
            // Growing the form by ADeltaHeight moves the bottom strips down
            // and stretches the list area.
            const std::string name = c.Name;
            // A bottom strip keeps its size and moves, so with 50 more Panel1 goes from top 168 to
            // 218. A side strip or a client keeps its top and grows, so Panel6 goes from 140 to
            // 190 in height. Controls not named here, such as Panel2 and Panel7, keep their
            // bounds.
            if (name == "Panel1" || name == "Panel5")
                expected = Bounds(expected.Left, expected.Top + ADeltaHeight, expected.Width(), expected.Height());
            else if (name == "Panel3" || name == "Panel4" || name == "Panel6" || name == "Panel8" ||
                     name == "Panel9" || name == "ScrollBoxLanguages")
                expected.Bottom += ADeltaHeight;
            else if (name == "Panel10")
                expected = Bounds(expected.Left, expected.Top + ADeltaHeight, expected.Width(), expected.Height());
            EXPECT_EQ(control->BoundsRect(), expected) << c.Name << " with the form " << ADeltaHeight << " taller";
        }
    };
    check(0);
    // The new height runs the layout again. The form had 206, so 256 makes it 50 taller, which is
    // the difference passed to the check.
    form->SetClientHeight(256);
    check(50);

    // Kinds give the buttons their roles.
    auto* accept = dynamic_cast<TBitBtn*>(form->FindComponent("BitBtn1"));
    ASSERT_NE(accept, nullptr);
    // The description's own caption holds, although a kind brings a standard caption too.
    EXPECT_EQ(accept->Caption(), "Accept");
    EXPECT_EQ(form->DefaultButton(), accept);
    EXPECT_EQ(form->CancelButton(), form->FindComponent("BitBtn2"));
    // An own font on the strips, the form's elsewhere.
    auto* strip = dynamic_cast<TPanel*>(form->FindComponent("Panel2"));
    EXPECT_EQ(strip->Font()->Name(), "MS Serif");
    // A font of its own switches ParentFont off, while Panel6 below still follows the form.
    EXPECT_FALSE(strip->ParentFont());
    auto* list = dynamic_cast<TPanel*>(form->FindComponent("Panel6"));
    EXPECT_EQ(list->Font()->Height(), -14);
    EXPECT_TRUE(list->ParentFont());
}

TEST(AlignLayout, HiddenControlsTakeNoPlaceAndOrderFollowsPosition)
{
    TPanel panel(nullptr);
    // Without the bevel the children have the whole 100 by 100 to share, so the expected numbers
    // need no allowance for a frame.
    panel.SetBevelOuter(bvNone);
    panel.SetBounds(0, 0, 100, 100);
    // Made first but placed further down, at 50 against 20. If the layout went by creation order,
    // this panel would come out on top.
    auto* lower = Make<TPanel>(&panel, &panel);
    lower->SetBounds(0, 50, 10, 10);
    auto* upper = Make<TPanel>(&panel, &panel);
    upper->SetBounds(0, 20, 10, 20);
    auto* client = Make<TPanel>(&panel, &panel);
    // Both strips take the full width and keep their own heights of 20 and 10. The client gets
    // what is left, which is 100 - 30 = 70.
    upper->SetAlign(alTop);
    lower->SetAlign(alTop);
    client->SetAlign(alClient);
    EXPECT_EQ(upper->BoundsRect(), Bounds(0, 0, 100, 20));
    EXPECT_EQ(lower->BoundsRect(), Bounds(0, 20, 100, 10));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 30, 100, 70));
    // The hidden panel gives up its 20, so the lower strip moves to the top and the client grows
    // from 70 to 90.
    upper->SetVisible(false);
    EXPECT_EQ(lower->BoundsRect(), Bounds(0, 0, 100, 10));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 10, 100, 90));
    // The border takes 2 from each side. The width becomes 100 - 4 = 96, and the client reaches
    // from 2 + 10 = 12 to 98, which makes 86.
    panel.SetBorderWidth(2);
    EXPECT_EQ(client->BoundsRect(), Bounds(2, 12, 96, 86));
    // An aligned control moved by code goes back to its place.
    lower->SetTop(60);
    EXPECT_EQ(lower->BoundsRect(), Bounds(2, 2, 96, 10));
}

// ---------------------------------------------------------------------------
// Scrolling

TEST(ScrollBox, ScrollInViewMovesAsLittleAsItTakes)
{
    // A 100x50 box over content 300x200: a panel at (20, 40) holds the
    // controls, so their place in the content is 20 and 40 further on.
    struct TCase {
        const char* What;
        TPoint From;
        TRect Bounds;  // in the inner panel
        TPoint Expected;
    };
    // The expected positions follow from the view of 100 by 50. A control at 100 with height 20
    // ends at 40 + 100 + 20 = 160 in the content, so the view moves to 160 - 50 = 110. One at 170
    // would ask for 170, but the content ends at 200, so 150 is as far as it goes.
    const TCase cases[] = {
        {"already whole in view: no move", {0, 0}, Bounds(0, 0, 10, 10), {0, 0}},
        {"below: its bottom edge comes to the view's", {0, 0}, Bounds(0, 100, 10, 20), {0, 110}},
        {"above: its top edge comes to the view's", {0, 150}, Bounds(0, 30, 10, 20), {0, 70}},
        {"right and below at once", {0, 0}, Bounds(200, 100, 30, 20), {150, 110}},
        {"left of the view", {120, 0}, Bounds(10, 0, 10, 10), {30, 0}},
        {"taller than the view: its top", {0, 0}, Bounds(0, 80, 10, 80), {0, 120}},
        {"beyond the content: clipped to its end", {0, 0}, Bounds(0, 170, 10, 10), {0, 150}},
    };
    // Each case builds a box of its own, so no scroll position is carried over to the next case.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TScrollBox box(nullptr);
        // With a border the view would be smaller than 100 by 50 and the expected positions would
        // change.
        box.SetBorderStyle(bsNone);
        box.SetBounds(0, 0, 100, 50);
        auto* inner = Make<TPanel>(&box, &box);
        // Offset and size together reach 20 + 280 = 300 and 40 + 160 = 200, and this panel alone
        // sets the size of the content.
        inner->SetBounds(20, 40, 280, 160);
        auto* control = Make<TPanel>(&box, inner);
        control->SetBounds(c.Bounds.Left, c.Bounds.Top, c.Bounds.Width(), c.Bounds.Height());
        // Set only after the children have their bounds, because a position is kept within the
        // content and an empty box has none to scroll over.
        box.SetScrollPosition(c.From);
        box.ScrollInView(control);
        EXPECT_EQ(box.ScrollPosition(), c.Expected);
    }
}

TEST(ScrollBox, ScrollPositionStaysWithinTheContentAndIgnoresControlsOutside)
{
    TScrollBox box(nullptr);
    box.SetBorderStyle(bsNone);
    box.SetBounds(0, 0, 100, 50);
    auto* child = Make<TPanel>(&box, &box);
    child->SetBounds(0, 0, 150, 80);
    // The content is 50 wider than the view, so 500 is cut to 150 - 100 = 50. The negative value
    // becomes 0.
    box.SetScrollPosition({500, -5});
    EXPECT_EQ(box.ScrollPosition(), (TPoint{50, 0}));
    box.SetScrollPosition({10, 20});
    TPanel outside(nullptr);
    // A control that is not inside the box, the box itself and null all leave the position as it
    // is. It was set to (10, 20), so an unwanted scroll would show.
    box.ScrollInView(&outside);
    box.ScrollInView(&box);
    box.ScrollInView(nullptr);
    EXPECT_EQ(box.ScrollPosition(), (TPoint{10, 20}));
}

// ---------------------------------------------------------------------------
// Modal forms

class ModalForm : public ::testing::Test {
protected:
    // The two kind buttons sit on a panel and not on the form itself, so the form has to look
    // below its direct children to find its default and cancel buttons.
    ModalForm()
    {
        panel = Make<TPanel>(&form, &form);
        ok = Make<TBitBtn>(&form, panel);
        ok->SetKind(bkOK);
        cancel = Make<TBitBtn>(&form, panel);
        cancel->SetKind(bkCancel);
        radio = Make<TRadioButton>(&form, &form);
        // Notes at the moment of OnShow that no form has been shown yet and that Visible is still
        // false. The flag starts as false, so it also stays false if the handler never runs.
        form.SetOnShow(TNotifyEvent([this](TObject*) {
            shownBeforeWindow = scope->ShownForms().empty() && !form.Visible();
        }));
        form.SetOnClose(TNotifyEvent([this](TObject*) { ++closes; }));
    }

    // Stands before the form, so it is built first and destroyed last, and the form lives its
    // whole life under this widget set.
    THeadlessScope scope;
    TForm form{nullptr};
    TPanel* panel;
    TBitBtn* ok;
    TBitBtn* cancel;
    TRadioButton* radio;
    bool shownBeforeWindow = false;
    int closes = 0;
};

// The responder plays the user while ShowModal runs. It returns mrNone, so mrOk can only come from
// the button, whose click sets the form's modal result.
TEST_F(ModalForm, ARespondersButtonGivesTheModalResult)
{
    scope->ModalResponder = [&](TCustomForm& AForm) {
        EXPECT_TRUE(AForm.Visible());
        EXPECT_TRUE(AForm.Modal());
        radio->SetChecked(true);
        AForm.DefaultButton()->Click();  // Enter
        return mrNone;
    };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(radio->Checked());
    EXPECT_TRUE(shownBeforeWindow);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Modal());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(scope->ModalForms().size(), 1u);
}

TEST_F(ModalForm, CancelEscCloseAndNoAnswerAllEndWithCancel)
{
    const std::vector<std::function<TModalResult(TCustomForm&)>> responders = {
        [](TCustomForm& AForm) { AForm.CancelButton()->Click(); return mrNone; },  // Esc
        [](TCustomForm& AForm) { AForm.Close(); return mrNone; },                  // the system menu
        [](TCustomForm&) { return mrNone; },                                       // nothing at all
        nullptr,                                                                   // no responder
    };
    // No responder gives a result of its own, and still ShowModal ends with mrCancel and a hidden
    // form. The same form is shown again each time, so a result left over from the round before
    // must not count.
    for (const auto& responder : responders) {
        scope->ModalResponder = responder;
        EXPECT_EQ(form.ShowModal(), mrCancel);
        EXPECT_FALSE(form.Visible());
    }
    // A result returned by the responder itself is taken as the answer, without any button.
    scope->ModalResponder = [](TCustomForm&) { return mrYes; };
    EXPECT_EQ(form.ShowModal(), mrYes);
    // Four rounds of the loop and the one with mrYes each close the form once.
    EXPECT_EQ(closes, 5);

    // A form that is already visible cannot be shown modally, and the attempt raises instead of
    // waiting.
    form.Show();
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST_F(ModalForm, AButtonsModalResultReachesItsFormAfterOnClick)
{
    // Starts with a value the check below does not expect, so the test fails if OnClick never
    // runs.
    TModalResult seenInClick = -1;
    auto* yes = Make<TButton>(&form, panel);
    yes->SetModalResult(mrYes);
    yes->SetOnClick(TNotifyEvent([&](TObject*) { seenInClick = form.ModalResult(); }));
    auto* plain = Make<TButton>(&form, panel);
    form.SetModalResult(mrNone);
    // A button without a modal result of its own leaves the form's result alone.
    plain->Click();
    EXPECT_EQ(form.ModalResult(), mrNone);
    yes->Click();
    EXPECT_EQ(seenInClick, mrNone);
    EXPECT_EQ(form.ModalResult(), mrYes);
    // Disabled buttons are not Enter's.
    ok->SetEnabled(false);
    // The form's only default button is disabled, so the answer is null. A caller has to allow for
    // that before it clicks.
    EXPECT_EQ(form.DefaultButton(), nullptr);
}

// ---------------------------------------------------------------------------
// A form with a description of its own

namespace {

// A form that reads itself from a text given by the test. The two flags make its handlers fail on
// demand, to show what the framework does with an exception from OnCreate or OnShow.
class TTestForm : public TForm {
    VCL_CLASS(TTestForm, TForm)

public:
    // Filled by the reader, which matches the object's name in the description with this field.
    TButton* Button1 = nullptr;
    bool FailCreate = false;
    bool FailShow = false;
    int Created = 0;

    // The flags are set in the initializer list because InitForm runs OnCreate from inside this
    // constructor. Set after that call, they would come too late for FormCreate.
    TTestForm(TComponent* AOwner, std::string_view ADescription, bool AFailCreate, bool AFailShow)
        : TForm(AOwner), FailCreate(AFailCreate), FailShow(AFailShow)
    {
        InitForm(ADescription, "Test.dfm");
    }
    void FormCreate(TObject*)
    {
        // Counted before a possible throw, so a failed run counts as well.
        ++Created;
        if (FailCreate)
            throw EDatabaseError("Table ACCESSOR not found");
        Button1->SetCaption("created");  // handlers run with the fields set
    }
    void FormShow(TObject*)
    {
        if (FailShow)
            throw EConvertError("'x' is not a number");
    }
};

// The class name, the handler names and the name Button1 have to agree with the registered class
// and its members, or the reader cannot bind them.
constexpr std::string_view kTestForm = R"(object TestForm: TTestForm
  Caption = 'Test'
  OnCreate = FormCreate
  OnShow = FormShow
  object Button1: TButton
    Caption = 'Button'
  end
end
)";

}  // namespace

// These entries make the members known by name to the reader. Button1 fills the field, and the two
// methods are found for OnCreate and OnShow.
VCL_BEGIN_CLASS(TTestForm)
    VCL_FIELD(Button1)
    VCL_METHOD(FormCreate)
    VCL_METHOD(FormShow)
VCL_END_CLASS()

TEST(InitForm, ReadsTheDescriptionThenRunsOnCreate)
{
    THeadlessScope scope;
    RegisterFrameworkClasses();
    TTestForm form(nullptr, kTestForm, false, false);
    EXPECT_EQ(form.Name(), "TestForm");
    EXPECT_EQ(form.Caption(), "Test");
    ASSERT_NE(form.Button1, nullptr);
    EXPECT_EQ(form.Button1->Caption(), "created");
    EXPECT_EQ(form.Created, 1);
    // Reading the description and running OnCreate do not show the form. That takes Show,
    // ShowModal or the application's Run.
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(scope->Messages().empty());
}

TEST(InitForm, HandlerErrorsAreShownAndTheFormLivesOn)
{
    THeadlessScope scope;
    RegisterFrameworkClasses();
    // Both handlers are set to fail, yet the constructor returns normally. The error from OnCreate
    // ends up as a message box and does not reach the caller.
    TTestForm form(nullptr, kTestForm, true, true);
    ASSERT_EQ(scope->Messages().size(), 1u);
    const auto& message = scope->Messages()[0];
    EXPECT_EQ(message.Text, "Table ACCESSOR not found");
    EXPECT_EQ(message.Type, mtError);
    EXPECT_EQ(message.Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(form.Button1->Caption(), "Button");  // the handler stopped early

    // An error in OnShow does not stop the showing either: a second message appears and the form
    // becomes visible all the same.
    form.Show();
    ASSERT_EQ(scope->Messages().size(), 2u);
    EXPECT_EQ(scope->Messages()[1].Text, "'x' is not a number");
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(scope->ShownForms(), (std::vector<const TCustomForm*>{&form}));

    // A description that does not read raises with its position.
    EXPECT_THROW(TTestForm(nullptr, "object TestForm: TTestForm\n  Colour = 1\nend\n", false, false), EReadError);
}

// ---------------------------------------------------------------------------
// The application

TEST(Application, FirstFormIsTheMainFormAndClosingItTerminates)
{
    THeadlessScope scope;
    TForm* first = nullptr;
    TForm* second = nullptr;
    // CreateForm hands the new form back through its argument, and the first form made this way
    // becomes the main form.
    Application->CreateForm(first);
    Application->CreateForm(second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Application->MainForm(), first);
    EXPECT_EQ(first->Owner(), Application);

    // Run shows the main form only. Under the headless set it returns at once, so the test can go
    // on and close the forms itself.
    Application->Run();
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(second->Visible());
    EXPECT_EQ(scope->RunCount(), 1);
    // Closing a form that is not the main one leaves the application running.
    second->Close();
    EXPECT_FALSE(Application->Terminated());
    first->Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(scope->Terminated());
    EXPECT_FALSE(first->Visible());

    // Both forms belong to the global Application, so the test deletes them itself. Deleting the
    // main form clears MainForm, so no later test meets a dead pointer.
    delete first;
    EXPECT_EQ(Application->MainForm(), nullptr);
    delete second;
    EXPECT_FALSE(Application->ExeName().empty());
}

TEST(Application, HelpGoesToTheWidgetSetOnlyWithAHelpFile)
{
    THeadlessScope scope;
    // An application of the test's own, so the help file set below does not stay behind in the
    // global one.
    TApplication app(nullptr);
    // Without a help file the call fails before the widget set is asked, so no request is
    // recorded.
    EXPECT_FALSE(app.HelpCommand(HELP_CONTENTS, 0));
    EXPECT_TRUE(scope->HelpRequests().empty());
    app.SetHelpFile("Lumera.hlp");
    EXPECT_TRUE(app.HelpCommand(HELP_CONTENTS, 0));
    EXPECT_TRUE(app.HelpContext(1));
    // The answer of the widget set is passed on as the result. The refused request is still
    // recorded, which makes three.
    scope->HelpResult = false;
    EXPECT_FALSE(app.HelpContext(7));
    ASSERT_EQ(scope->HelpRequests().size(), 3u);
    EXPECT_EQ(scope->HelpRequests()[0].File, "Lumera.hlp");
    EXPECT_EQ(scope->HelpRequests()[0].Command, HELP_CONTENTS);
    EXPECT_EQ(scope->HelpRequests()[0].Data, 0);
    // HelpContext arrives as the general command HELP_CONTEXT, with the context number as its
    // data.
    EXPECT_EQ(scope->HelpRequests()[1].Command, HELP_CONTEXT);
    EXPECT_EQ(scope->HelpRequests()[1].Data, 1);
}

TEST(MessageBoxes, AnsweredByTheResponderOrTheFirstButton)
{
    THeadlessScope scope;
    struct Case {
        TMsgDlgButtons Buttons;
        TModalResult Expected;
    };
    // Without a responder the first button that can close the box answers it, so Help before
    // Cancel gives mrCancel. An empty set has no such button and gives mrNone.
    const Case cases[] = {
        {{mbOK}, mrOk},
        {mbYesNoCancel, mrYes},
        {{mbHelp, mbCancel}, mrCancel},  // Help does not close a box
        {mbAbortRetryIgnore, mrAbort},
        {{}, mrNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, c.Buttons, 12), c.Expected);
    ASSERT_EQ(scope->Messages().size(), std::size(cases));
    EXPECT_EQ(scope->Messages()[0].Text, "Sure?");
    EXPECT_EQ(scope->Messages()[0].HelpContext, 12);

    // A responder sees the whole record of the message and decides in place of the first button.
    // The box below has a No button, so the answer is mrNo although Yes comes first.
    scope->MessageResponder = [](const THeadlessWidgetSet::TMessageRecord& AMessage) {
        return AMessage.Buttons.Contains(mbNo) ? mrNo : mrOk;
    };
    EXPECT_EQ(MessageDlg("Delete?", mtWarning, mbYesNoCancel, 0), mrNo);
    EXPECT_EQ(scope->Messages().back().Result, mrNo);
    EXPECT_EQ(scope->Messages().back().Type, mtWarning);
}

// ---------------------------------------------------------------------------
// Menus and the pop-up step

TEST(PopupStep, RecordsTheNearestControlWithAnAutoPopupMenu)
{
    THeadlessScope scope;
    TForm form(nullptr);
    auto* menu = new TPopupMenu(&form);
    auto* manual = new TPopupMenu(&form);
    // A menu that does not pop up by itself is passed over, and the search goes on with the
    // control's parent.
    manual->SetAutoPopup(false);
    form.SetPopupMenu(menu);
    auto* panel = Make<TPanel>(&form, &form, "Panel2");
    panel->SetPopupMenu(menu);
    auto* header = Make<THeader>(&form, panel, "Header1");
    auto* label = Make<TLabel>(&form, panel, "Label1");
    label->SetPopupMenu(manual);
    auto* notebook = Make<TTabbedNotebook>(&form, &form, "TabbedNotebook1");
    // The notebook needs a page before Page(0) can be asked. Neither page nor notebook has a menu,
    // so the search ends at the form.
    notebook->Pages()->Add("This");

    std::vector<std::pair<TComponent*, std::size_t>> popups;  // PopupComponent, menus shown so far
    // Notes for each pop-up which control was recorded and how many menus the widget set had shown
    // by then. The first entry has 0, so the handler runs before the showing and already sees the
    // right PopupComponent.
    menu->SetOnPopup(TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, menu);
        popups.emplace_back(menu->PopupComponent(), scope->Popups().size());
    }));

    EXPECT_TRUE(header->ContextPopup(10, 20));
    EXPECT_TRUE(label->ContextPopup(11, 21));  // its own menu does not pop up by itself
    EXPECT_TRUE(notebook->Page(0)->ContextPopup(12, 22));
    EXPECT_TRUE(panel->ContextPopup(13, 23));
    ASSERT_EQ(popups.size(), 4u);
    EXPECT_EQ(popups[0], (std::pair<TComponent*, std::size_t>{panel, 0}));  // OnPopup before the menu shows
    EXPECT_EQ(popups[1].first, panel);
    EXPECT_EQ(popups[2].first, &form);
    EXPECT_EQ(popups[3].first, panel);
    ASSERT_EQ(scope->Popups().size(), 4u);
    EXPECT_EQ(scope->Popups()[0].Menu, menu);
    EXPECT_EQ(scope->Popups()[0].PopupComponent, panel);
    EXPECT_EQ(scope->Popups()[0].X, 10);
    EXPECT_EQ(scope->Popups()[0].Y, 20);

    // A panel without a menu and without a parent has nowhere to look, so the call returns false
    // and nothing is shown.
    TPanel lone(nullptr);
    EXPECT_FALSE(lone.ContextPopup(0, 0));
    EXPECT_EQ(scope->Popups().size(), 4u);
}

TEST(Menus, ItemsNestInDescriptionsAndBelongToTheForm)
{
    RegisterFrameworkClasses();
    // The text is compared whole with what is written back, so the order of the properties, the
    // indentation and the line ends must stay just as the writer makes them.
    constexpr std::string_view kText = R"(object Form1: TForm
  Left = 0
  Top = 0
  Width = 320
  Height = 240
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  Menu = MainMenu1
  PixelsPerInch = 96
  TextHeight = 16
  object MainMenu1: TMainMenu
    Left = 72
    Top = 400
    object Help1: TMenuItem
      Caption = '&Help'
      object Contents1: TMenuItem
        Caption = '&Contents'
        HelpContext = 1
      end
    end
    object N1: TMenuItem
      Caption = '-'
    end
  end
  object PopupMenu1: TPopupMenu
    Left = 104
    Top = 400
    AutoPopup = False
  end
end
)";
    TForm form(nullptr);
    // Reads into a form that already exists, which takes over the name and the properties from the
    // text.
    ReadComponent(kText, form);
    auto* mainMenu = dynamic_cast<TMainMenu*>(form.FindComponent("MainMenu1"));
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_EQ(form.Menu(), mainMenu);
    TMenuItem* root = mainMenu->Items();
    ASSERT_EQ(root->Count(), 2);
    TMenuItem* help = root->Items(0);
    ASSERT_EQ(help->Count(), 1);
    TMenuItem* contents = help->Items(0);
    EXPECT_EQ(contents->Caption(), "&Contents");
    EXPECT_EQ(contents->HelpContext(), 1);
    // Nesting and ownership part here: the item lies under Help1 but belongs to the form, and so
    // the form finds it by name.
    EXPECT_EQ(contents->Owner(), &form);
    EXPECT_EQ(contents->Parent(), help);
    EXPECT_EQ(contents->GetParentMenu(), mainMenu);
    // A top-level item gives the menu as its parent component, not the root item that holds it.
    EXPECT_EQ(help->GetParentComponent(), mainMenu);
    // The components stand in the order of the text, with each nested object right after the one
    // that contains it.
    EXPECT_EQ(form.Components(0), mainMenu);
    EXPECT_EQ(form.Components(1), help);
    EXPECT_EQ(form.Components(2), contents);
    EXPECT_EQ(WriteComponent(form), kText);

    int clicks = 0;
    contents->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    contents->Click();
    // Click on a disabled item does not run its handler, so the counter stays at 1.
    contents->SetEnabled(false);
    contents->Click();
    EXPECT_EQ(clicks, 1);
    // Help1 already holds this item, so adding it below would close a loop.
    EXPECT_THROW(contents->Add(help), EInvalidOperation);
    TPanel panel(nullptr);
    EXPECT_THROW(contents->SetParentComponent(&panel), EReadError);

    // The menu takes its items along; the form keeps nothing of them.
    delete mainMenu;
    EXPECT_EQ(form.FindComponent("Contents1"), nullptr);
    EXPECT_EQ(form.FindComponent("N1"), nullptr);
    EXPECT_EQ(form.Menu(), nullptr);
    // Only PopupMenu1 is left, since the main menu took all three items along.
    EXPECT_EQ(form.ComponentCount(), 1);
}

TEST(DemoForm, ReadsWithItsContentAndPopsUpWhereTheDesignSays)
{
    THeadlessScope scope;
    RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    // The fallback class lets the root be read as a plain TForm. Events are not bound, because a
    // plain TForm has none of the handler methods a form's description may name.
    TReadOptions options;
    options.FileName = "Chanlang.dfm";
    options.BindEvents = false;
    options.FallbackRootClass = &TForm::StaticClass();
    const std::string text = ReadFile(EASIER_SOURCE_DIR "/src/chanlang/forms/Chanlang.dfm");
    std::unique_ptr<TComponent> root = CreateComponent(text, nullptr, options);
    auto* form = dynamic_cast<TForm*>(root.get());
    ASSERT_NE(form, nullptr);
    // Uses EXPECT because an ASSERT needs a function that returns nothing. After a miss the lambda
    // returns null, so callers that need the control check it again.
    const auto find = [&](const char* AName) {
        auto* control = dynamic_cast<TControl*>(form->FindComponent(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    };

    EXPECT_EQ(form->BoundsRect(), Bounds(231, 103, 549, 495));
    EXPECT_EQ(form->Menu(), form->FindComponent("MainMenu1"));
    auto* header = dynamic_cast<THeader*>(find("Header1"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->SectionWidths(), (std::vector<std::int64_t>{24, 16, 69, 26}));
    auto* notebook = dynamic_cast<TTabbedNotebook*>(find("TabbedNotebook1"));
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->Pages()->ToVector(), (std::vector<std::string>{"This", "Is", "It"}));
    EXPECT_EQ(notebook->PageIndex(), 0);
    EXPECT_EQ(notebook->TabFont()->Name(), "MS Sans Serif");
    auto* grid = dynamic_cast<TDBGrid*>(find("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Parent(), notebook->Page(0));
    EXPECT_EQ(grid->ColumnCount(), 3);  // the persistent fields, table closed
    EXPECT_EQ(dynamic_cast<TWinControl*>(find("Panel2"))->ControlCount(), 6);

    // Where a right click is recorded.
    struct Case {
        TControl* Control;
        TComponent* Expected;
    };
    // Label2, BitBtn1 and the grid are recorded themselves. The header passes the click to Panel2,
    // and the notebook and its page pass it to the form.
    const Case cases[] = {
        {form, form},
        {find("Label2"), find("Label2")},
        {find("BitBtn1"), find("BitBtn1")},
        {header, find("Panel2")},
        {notebook, form},
        {notebook->Page(1), form},
        {grid, grid},
    };
    auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent("PopupMenu1"));
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        EXPECT_TRUE(c.Control->ContextPopup(0, 0));
        EXPECT_EQ(menu->PopupComponent(), c.Expected) << c.Control->Name();
    }

    // Writing reaches a fixed point at once.
    const std::string written = WriteComponent(*form, "TForm1");
    // The second text is compared with the first one written and not with the file, so the file's
    // own layout does not matter here.
    std::unique_ptr<TComponent> again = CreateComponent(written, nullptr, options);
    EXPECT_EQ(WriteComponent(*again, "TForm1"), written);
}
