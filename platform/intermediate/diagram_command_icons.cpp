/*
 * Draws a small vector picture for a command id and returns it as an icon. One painter works on a
 * transparent 16 by 16 pixmap, and the switch picks the strokes by id, with two local helpers for
 * the shapes that several pictures share. The cases rely on the painter holding the thin dark pen
 * and no brush when they start, so a helper puts back what it changes. An id without a case gives
 * a null icon.
 */
#include "platform/intermediate/diagram_command_icons.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>

namespace mr::intermediate {

QIcon DiagramCommandIcon(int command) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  // Changes the pen for the thick handle and sets the thin one again, since the callers go on
  // drawing inside the lens.
  const auto magnifier = [&p] {
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(40, 40, 40), 2.2));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
  };
  // Leaves the brush empty afterwards, so that later rectangles and polylines stay unfilled.
  const auto box = [&p](QRectF r) {
    p.setBrush(QColor(120, 160, 220));
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
  };
  switch (command) {
    case 3061:
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}}));
      break;
    case 3062:
      p.drawLine(QPointF(8, 1), QPointF(8, 15));
      p.drawLine(QPointF(1, 8), QPointF(15, 8));
      p.drawPolyline(QPolygonF({{5, 4}, {8, 1}, {11, 4}}));
      p.drawPolyline(QPolygonF({{5, 12}, {8, 15}, {11, 12}}));
      p.drawPolyline(QPolygonF({{4, 5}, {1, 8}, {4, 11}}));
      p.drawPolyline(QPolygonF({{12, 5}, {15, 8}, {12, 11}}));
      break;
    case 3063:
    case 3064:
      magnifier();
      p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
      // Both ids share the lens and the horizontal bar; the upright bar turns the minus into a
      // plus for 3063 alone.
      if (command == 3063) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
      break;
    case 3065:
      magnifier();
      p.drawRect(QRectF(4, 4, 4, 4));
      break;
    case 3073:
      box(QRectF(1, 2, 4, 4));
      box(QRectF(11, 10, 4, 4));
      // Runs from the right edge of the first box (x 5) to the left edge of the second (x 11).
      p.drawPolyline(QPolygonF({{5, 4}, {8, 4}, {8, 12}, {11, 12}}));
      break;
    case 3088:
      box(QRectF(7, 2, 8, 12));
      p.drawLine(QPointF(1, 8), QPointF(7, 8));
      // Drawn after the line, so it covers the line's left end.
      box(QRectF(0, 6, 3, 4));
      break;
    case 3089:
    case 3090:
    case 3093:
    case 3094: {
      box(QRectF(7, 1, 8, 14));
      // Centres of the three small squares. For the middle one, packed gives 5.5 (top edge at 4.5)
      // and spread gives 8 (top edge at 7); the squares end at x 7, where the box begins.
      const double packed[] = {3, 5.5, 8}, spread[] = {3, 8, 13};
      for (int i = 0; i < 3; ++i) {
        const double y = command == 3089 ? spread[i] : packed[i];
        const bool filled = (command == 3093 && i == 0) || (command == 3094 && i == 2);
        p.setBrush(filled ? QColor(40, 40, 40) : QColor(Qt::white));
        p.drawRect(QRectF(4.5, y - 1, 2.5, 2));
      }
      p.setBrush(Qt::NoBrush);
      break;
    }
    case 3067:
    case 3068:
      // Dots at 2, 6, 10 and 14 both ways, 16 in all; the box of 3068 has its corners on the
      // middle four.
      for (int x = 2; x <= 14; x += 4)
        for (int y = 2; y <= 14; y += 4) p.drawPoint(QPointF(x, y));
      if (command == 3068) box(QRectF(6, 6, 4, 4));
      break;
    case 3070:
      p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      break;
    case 3071:
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.drawLine(QPointF(5, 11), QPointF(11, 5));
      p.drawPolyline(QPolygonF({{8, 5}, {11, 5}, {11, 8}}));
      break;
    case 3072:
      p.drawPolyline(QPolygonF({{2, 3}, {8, 3}, {8, 13}, {14, 13}}));
      break;
    case 3095:
    case 3096:
    case 3097:
    case 3098: {
      const bool vertical = command == 3095 || command == 3096;
      // Low means the guide line lies at the left or top edge (1.5), otherwise at the right or
      // bottom (14.5); the two boxes of unequal length end beside it.
      const bool low = command == 3095 || command == 3097;
      if (vertical) {
        const double x = low ? 1.5 : 14.5;
        p.drawLine(QPointF(x, 0), QPointF(x, 16));
        box(low ? QRectF(2, 2, 9, 4) : QRectF(5, 2, 9, 4));
        box(low ? QRectF(2, 9, 6, 4) : QRectF(8, 9, 6, 4));
      } else {
        const double y = low ? 1.5 : 14.5;
        p.drawLine(QPointF(0, y), QPointF(16, y));
        box(low ? QRectF(2, 2, 4, 9) : QRectF(2, 5, 4, 9));
        box(low ? QRectF(9, 2, 4, 6) : QRectF(9, 8, 4, 6));
      }
      break;
    }
    case 3091:
    case 3092: {
      QFont f = p.font();
      // A size in pixels keeps the letters within their 8 pixel bands whatever the screen's
      // resolution.
      f.setPixelSize(7);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(0, 0, 9, 8), Qt::AlignCenter, command == 3091 ? QStringLiteral("A") : QStringLiteral("Z"));
      p.drawText(QRectF(0, 8, 9, 8), Qt::AlignCenter, command == 3091 ? QStringLiteral("Z") : QStringLiteral("A"));
      p.drawLine(QPointF(12, 2), QPointF(12, 14));
      p.drawPolyline(QPolygonF({{10, 11}, {12, 14}, {14, 11}}));
      break;
    }
    default:
      // The painter is declared after the pixmap, so it is destroyed first on this early return
      // too.
      return {};
  }
  // Painting must be finished before the pixmap is handed to the icon.
  p.end();
  return QIcon(pm);
}

}  // namespace mr::intermediate
