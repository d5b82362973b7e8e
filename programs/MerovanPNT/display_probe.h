#pragma once
// Whether the window system the program would start on answers, asked before the Qt application
// object is made: Qt ends the process with an abort when none of the platforms it tries can
// start, and a user is better served by a message and an exit code.
#include <QByteArray>
#include <QStringList>

struct VDisplayProbe {
  // The platform that starts: the first of those Qt tries (QT_QPA_PLATFORM or -platform, else a
  // Wayland session's "wayland", then "xcb") whose display answers; a platform without a display
  // server ("offscreen", "vnc", ...) always counts. Empty when none would start.
  QByteArray platform;
  // The displays named (DISPLAY, -display, WAYLAND_DISPLAY) that did not answer, for the message.
  QStringList unreachable;
};

// args: the program's arguments without the program itself.
VDisplayProbe ProbeDisplay(const QStringList& args);
