#pragma once
// Pages that many element sheets share: the description page and the package page (with the
// package selection dialog it opens).
#include "dialogs/framework/description_page.h"
#include "dialogs/packages/package_assignment_page.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/framework/property_sheet.h"
