// Language_p.h: not interface. The picker step of a translation run.
#pragma once

#include <string>

#include "vcl/core/Classes.h"

namespace language {
class TLanguageDialog;
}

namespace language::detail {

// Shows the language picker for AComponent (its class name in the top
// strip) with one radio button per entry of AColumns, the one named
// ACurrentLanguage checked and scrolled into view. Beside each button
// stand the language's own name and the share of AComponent's texts (by
// ADialog's Options) that the column translates, counted through the run's
// open table. The picker's caption and buttons are relabelled into
// ACurrentLanguage where the table holds their texts. True when the user
// accepted; ALanguage then holds the checked button's caption (unchanged
// when none is checked). The picker is freed before this returns; no
// transaction stays open while it waits.
bool PickLanguage(const TLanguageDialog& ADialog, vcl::TComponent* AComponent, const vcl::TStrings& AColumns,
                  const std::string& ACurrentLanguage, std::string& ALanguage);

}  // namespace language::detail
