/*
 * Turns codes and numbers of model elements into display texts and image indexes. The functions
 * are independent of each other and keep no changing state; unknown codes give an empty text or
 * -1.
 */
#include "util/element_display_texts.h"

#include <cmath>

#include "util/format.h"

QString GetCompuMethodCategoryText(int category) {
  static const QString texts[] = {
      QStringLiteral("Identical"),            QStringLiteral("Linear"),
      QStringLiteral("ScaleLinear"),          QStringLiteral("TextTable"),
      QStringLiteral("ScaleLinearTextTable"), QStringLiteral("BitfieldTextTable")};
  // The range test guards the array access; its 6 must follow the number of texts.
  return category >= 0 && category < 6 ? texts[category] : QString();
}

QString GetRteEventKindText(int id) {
  switch (id) {
    case 46: return QStringLiteral("Data Reception");
    case 218: return QStringLiteral("Data Reception Error");
    case 164: return QStringLiteral("Data Send Completion");
    case 352: return QStringLiteral("Data Write Completion");
    case 165: return QStringLiteral("Operation Invocation");
    case 197: return QStringLiteral("Operation Call Return");
    case 213: return QStringLiteral("Mode Switch");
    case 214: return QStringLiteral("Mode Switch Acknowledgement");
    case 319: return QStringLiteral("Background Trigger");
    default: return {};
  }
}

QString GetTimingPeriodText(double seconds) {
  // Whole microseconds: the periods of the model are given to the microsecond.
  const long long micro = std::llround(seconds * 1e6);
  long long count = micro;
  const char* unit = "usec";
  // Zero is divisible by everything and would otherwise come out as "0 sec".
  if (micro != 0 && micro % 1000000 == 0) {
    count = micro / 1000000;
    unit = "sec";
  } else if (micro != 0 && micro % 1000 == 0) {
    count = micro / 1000;
    unit = "msec";
  }
  return FormatText(QStringLiteral("%d %s"), {count, unit});
}

int PortPrototypeImageIndex(int k, bool f1, bool f2, bool f3, bool f4, bool portFlag) {
  const int a = portFlag ? 1 : 0;
  switch (k) {
    case 0:
      // The first flag that is set wins, so the order of these tests is part of the result.
      if (f1) return 99 + a;
      if (f2) return 22 + a;
      if (f3) return 58 + a;
      if (f4) return 145 + a;
      return 24 + a;
    case 1:
      // The second pair runs downwards: 65 without the port flag, 64 with it.
      return f2 || f3 ? 62 + a : 65 - a;
    case 2:
      return 26 + a;
    default:
      return -1;
  }
}
