// The framework's class registrations, layer by layer and unit by unit.
// Each layer's units register only their own classes; this file, above
// every layer, is the one place that knows them all.
#include "vcl/Framework.h"

#include "vcl/controls/ActnList.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/Controls.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Graphics.h"
#include "vcl/controls/Grids.h"
#include "vcl/controls/ImgList.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/controls/Tabs.h"
#include "vcl/db/Db.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"

namespace vcl {

void RegisterFrameworkClasses()
{
    RegisterClassesUnit();
    RegisterGraphics();
    RegisterControls();
    RegisterStdCtrls();
    RegisterExtCtrls();
    RegisterButtons();
    RegisterTabs();
    RegisterTabNotebk();
    RegisterForms();
    RegisterMenus();
    RegisterDialogs();
    RegisterImgList();
    RegisterActnList();
    RegisterComCtrls();
    RegisterGrids();
    RegisterDbClasses();
    RegisterDBCtrls();
    RegisterDBGrids();
}

}  // namespace vcl
