#include "dialogs/framework/list_columns.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

#include "platform/gui/report_list.h"
#include "util/string_resources.h"

namespace {

// A decimal integer as the leading sign and digits read it (spaces before it skipped); 0 when
// no digit follows.
int LeadingInteger(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    if (value > 1000000000) break;
  }
  return int(negative ? -value : value);
}

}  // namespace

std::vector<VListColumnSpec> ParseColumnSpecification(const QString& spec) {
  std::vector<VListColumnSpec> columns;
  QString rest = spec;
  while (rest.contains(u',')) {
    const qsizetype comma = rest.indexOf(u',');
    VListColumnSpec c;
    // Headings keep their words; spaces around them are the specification's layout.
    c.heading = rest.left(comma).trimmed();
    rest = rest.mid(comma + 1);
    QString widthText = rest;
    if (const qsizetype next = rest.indexOf(u','); next >= 0) {
      widthText = rest.left(next);
      rest = rest.mid(next + 1);
    } else {
      rest.clear();
    }
    const int w = LeadingInteger(widthText);
    c.width = w < -1 ? -1 : w;
    c.rightAligned = w < -1;
    columns.push_back(c);
  }
  if (columns.empty()) columns.push_back({spec.trimmed(), -1, false});
  return columns;
}

int AutomaticColumnWidth(const QHeaderView* header, const QString& heading) {
  const QFontMetrics metrics(header ? header->font() : QFont());
  return metrics.horizontalAdvance(heading) + 15;
}

int OpeningColumnWidth(const QHeaderView* header, const QString& heading, int width) {
  if (width == 0 || (width > 0 && heading.isEmpty())) return width;
  return std::max(width, AutomaticColumnWidth(header, heading));
}

int InsertColumnAutoWidth(VAdvancedListCtrl* list, const QString& heading, int column, int width, bool rightAligned) {
  if (!list) return -1;
  const int pixels = OpeningColumnWidth(list->header(), heading, width);
  const int index = list->InsertColumn(column, heading, pixels);
  if (rightAligned && index >= 0) list->SetColumnAlignment(index, Qt::AlignRight | Qt::AlignVCenter);
  return index;
}

unsigned SetListColumns(VAdvancedListCtrl* list, const QString& spec) {
  if (!list) return 0;
  list->DeleteAllColumns();
  unsigned count = 0;
  for (const VListColumnSpec& c : ParseColumnSpecification(spec))
    if (InsertColumnAutoWidth(list, c.heading, int(count), c.width, c.rightAligned) >= 0) ++count;
  return count;
}

unsigned SetListColumnsFromResource(VAdvancedListCtrl* list, int stringId) {
  return SetListColumns(list, LoadResourceString(stringId));
}

unsigned SetSortedListColumnsFromResource(VAdvancedListCtrl* list, int stringId) {
  const unsigned count = SetListColumnsFromResource(list, stringId);
  if (!list) return 0;
  // The sort header starts with widths of its own.
  list->AttachSortHeader();
  list->header()->setMinimumSectionSize(0);
  const std::vector<VListColumnSpec> columns = ParseColumnSpecification(LoadResourceString(stringId));
  for (unsigned i = 0; i < count && i < columns.size(); ++i)
    list->setColumnWidth(int(i), OpeningColumnWidth(list->header(), columns[i].heading, columns[i].width));
  return count;
}

void WidenWindowToColumns(QWidget* window, const VAdvancedListCtrl* list) {
  if (!window || !list) return;
  int columns = 0;
  for (int c = 0; c < list->GetColumnCount(); ++c)
    if (!list->header()->isSectionHidden(c)) columns += list->header()->sectionSize(c);
  const int wanted = window->width() - list->width() + columns + 2 * list->frameWidth() +
                     list->verticalScrollBar()->sizeHint().width();
  const QScreen* display = window->screen();
  const int room = display ? display->availableGeometry().width() : wanted;
  if (wanted > window->width()) window->resize(std::min(wanted, room), window->height());
}
