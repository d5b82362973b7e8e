#include "ui/ui_strings.h"

#include "util/string_resources.h"

void InitUiStrings() {
  static const bool done = [] {
    RegisterResourceStrings({
        {32838,
         "Clipboard string is not of the expected format.\n Please ensure the following conditions:\n- The name may "
         "contain only alpha-numeric characters (A-Z , a-z, 0-9) and underline characters (_).\n- The name may not "
         "contain any spaces, special characters, language-specific characters or punctuation marks.\n- For integer "
         "and float values according restrictions apply.\n- The length must not exceed %d characters.\n"},
        {36611, "Invalid display format. Please insert a valid display format string, e.g. %%d\n\nPattern:\n%s"},
        {8127,
         "The length of the pattern to insert ('%s' (%s)) exceeds the remaining\nspace of the data in the field "
         "(%s). Do you wish to shorten the\npattern that it fit into the remaining space?"},
        {8137,
         "The selection is longer (%s) than the specified fill-pattern. ('%s' (%s))\nThe pattern will be repeatedly "
         "inserted until the end\nof the selection is reached. The rest of the pattern\nwill be cut-off. Do you wish "
         "to proceed with the replacement?\n"},
        {8138,
         "The selection is shorter (%s) than the specified fill-pattern. ('%s' (%s))\nThe selection will be filled-up "
         "with that part of the\npattern that fit into the selection. The rest of the pattern\nwill be cut-off. Do "
         "you wish to proceed with the replacement?"},
        {8139,
         "The selection is longer (%s) than the specified fill-pattern. ('%s' (%s))\nThe pattern will be repeatedly "
         "inserted until the end\nof the selection is reached. Do you wish to proceed with the replacement?\n"},
        {6131, "Component Type %s"},
        {32891, " (read-only)"},
        {3327, "Please select a valid workspace type"},
        {32861, "Create Workspace"},
        {10506,
         "The file <%s> already exists.\n\nIt is not allowed to overwrite an existing MCF file. Please choose a "
         "different file name or directory."},
        {10507, "The file <%s> already exists.\n\nAre you sure to overwrite it?"},
        {10592, "No default editor available"},
        {16005, "ECU Project %s"},
        {6566, "Software Design"},
        {6133, "Interfaces"},
        {6134, "Structure"},
        {8706, "Blueprint Mappings"},
        {16185, "Software Design"},
        {16187, "Data Mapping"},
        {16745, "End-to-End Protection"},
        {36279, "Data Exchange Analysis..."},
    });
    return true;
  }();
  (void)done;
}

QString UiString(int id) {
  InitUiStrings();
  return LoadResourceString(id);
}
