#include "ui/ui_strings.h"

#include "util/string_resources.h"

QString UiString(int id) { return LoadResourceString(id); }
