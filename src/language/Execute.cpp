#include "language/Language.h"

namespace language {

// FIXME: the translation run is not built yet; until it is, no run
// reports success.
bool TLanguageDialog::Execute(vcl::TComponent*) { return false; }

}  // namespace language
