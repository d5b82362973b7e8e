#pragma once
// List columns from a column specification text: headings and widths alternating, separated by
// commas ("Name,130,Version,60"). A width of -1 is the heading's text width plus 15 pixels, a
// width below -1 the same with right-aligned text, any other width is in pixels. A heading at
// the end without a width is dropped; a text without a comma is one column of automatic width.
#include <QString>
#include <vector>

class QHeaderView;
class QWidget;
class VAdvancedListCtrl;

struct VListColumnSpec {
  QString heading;
  int width = -1;  // -1: automatic
  bool rightAligned = false;
};

std::vector<VListColumnSpec> ParseColumnSpecification(const QString& spec);
// The width of an automatic column in the header's font.
int AutomaticColumnWidth(const QHeaderView* header, const QString& heading);
// The width a column of the specification opens with: the automatic one for -1, else the given
// width, but never narrower than its heading ("Transformed" at 60 pixels read "ansforme"); a
// width of 0 keeps the column hidden.
int OpeningColumnWidth(const QHeaderView* header, const QString& heading, int width);
// Inserts one column (width -1: automatic); answers its index.
int InsertColumnAutoWidth(VAdvancedListCtrl* list, const QString& heading, int column, int width,
                          bool rightAligned = false);
// Replaces the list's columns by those of the specification; answers their number.
unsigned SetListColumns(VAdvancedListCtrl* list, const QString& spec);
// The same with the specification from the string table (a missing text is empty).
unsigned SetListColumnsFromResource(VAdvancedListCtrl* list, int stringId);
// The same under a sort header, each column at its opening width, an image column narrower than
// the header's least section too.
unsigned SetSortedListColumnsFromResource(VAdvancedListCtrl* list, int stringId);
// Widens the window that holds the laid-out list (shown, so that its margins are known) until the
// list shows every column at its width, never beyond the screen's room; a window wide enough
// already keeps its width.
void WidenWindowToColumns(QWidget* window, const VAdvancedListCtrl* list);
