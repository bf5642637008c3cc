// The language picker: TFormLanguage and the picker step of a run.
#include <memory>

#include "language/FormLanguage.h"
#include "language/Language_p.h"

namespace vcl::resources {
extern const std::string_view FormLanguageDfm;
}

namespace language {

using namespace vcl;

VCL_BEGIN_CLASS(TFormLanguage)
    VCL_FIELD(Panel1)
    VCL_FIELD(BitBtn1)
    VCL_FIELD(BitBtn2)
    VCL_FIELD(Panel2)
    VCL_FIELD(Panel3)
    VCL_FIELD(Panel4)
    VCL_FIELD(Panel5)
    VCL_FIELD(Panel6)
    VCL_FIELD(ScrollBoxLanguages)
    VCL_FIELD(Panel7)
    VCL_FIELD(Panel8)
    VCL_FIELD(Panel9)
    VCL_FIELD(Panel10)
VCL_END_CLASS()
VCL_REGISTER(TFormLanguage);

TFormLanguage::TFormLanguage(TComponent* AOwner) : TForm(AOwner) { InitForm(resources::FormLanguageDfm); }

void RegisterLanguageUnit()
{
    // The picker and the controls it creates, then the component itself,
    // so that form descriptions can name it.
    RegisterClasses({&TFormLanguage::StaticClass(), &TBitBtn::StaticClass(), &TRadioButton::StaticClass(),
                     &TLanguageDialog::StaticClass()});
}

namespace detail {

bool PickLanguage(TComponent* AComponent, const TStrings& AColumns, const std::string& ACurrentLanguage,
                  std::string& ALanguage)
{
    std::unique_ptr<TFormLanguage> form(new TFormLanguage(AComponent));
    form->Panel2->SetCaption(AComponent ? AComponent->ClassName() : std::string());

    TScrollBox& box = *form->ScrollBoxLanguages;
    for (int i = 0, n = AColumns.Count(); i < n; ++i) {
        auto* button = new TRadioButton(&box);
        button->SetParent(&box);
        button->SetLeft(10);
        button->SetTop(10 + 30 * i);
        button->SetWidth(80);
        button->SetCaption(AColumns.Get(i));
    }
    for (int i = 0, n = box.ControlCount(); i < n; ++i)
        if (auto* button = dynamic_cast<TRadioButton*>(box.Controls(i)); button && button->Caption() == ACurrentLanguage)
            button->SetChecked(true);

    const bool accepted = form->ShowModal() == mrOk;
    if (accepted)
        for (int i = 0, n = box.ControlCount(); i < n; ++i)
            if (auto* button = dynamic_cast<TRadioButton*>(box.Controls(i)); button && button->Checked())
                ALanguage = button->Caption();
    return accepted;
}

}  // namespace detail

}  // namespace language
