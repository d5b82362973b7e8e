#include "programs/MerovanPNT/display_probe.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// The value of one of Qt's own options ("-platform NAME", also written "--platform NAME").
QString QtOption(const QStringList& args, QLatin1String name) {
  for (qsizetype i = 0; i + 1 < args.size(); ++i) {
    QStringView a(args[i]);
    if (a.startsWith(u"--")) a = a.mid(1);
    if (a == name) return args[i + 1];
  }
  return {};
}

// Whether the X display opens, asked through the library that Qt's X platform connects with, so
// that what refuses Qt (no server, no access) refuses the probe as well. Without that library
// the X platform cannot load either.
bool XDisplayOpens(const QByteArray& name) {
  void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!xcb) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  bool opens = false;
  if (connect && hasError && disconnect) {
    // A failed connection is an object of its own, which disconnect ignores.
    void* connection = connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    opens = connection && hasError(connection) == 0;
    disconnect(connection);
  }
  ::dlclose(xcb);
  return opens;
}

// Whether the Wayland compositor's socket takes a connection (the name as Wayland's clients find
// it: WAYLAND_DISPLAY, "wayland-0" without it, below XDG_RUNTIME_DIR unless it is a path).
bool WaylandAnswers() {
  QByteArray path = qgetenv("WAYLAND_DISPLAY");
  if (path.isEmpty()) path = "wayland-0";
  if (!path.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    path = runtime + '/' + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::size_t(path.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

// The platforms Qt tries in turn: the one chosen (a list separated by ";"), else Qt's own
// order on Linux, Wayland first in a Wayland session and X after it.
QList<QByteArray> PlatformsTried(const QStringList& args) {
  QByteArray chosen = QtOption(args, QLatin1String("-platform")).toLocal8Bit();
  if (chosen.isEmpty()) chosen = qgetenv("QT_QPA_PLATFORM");
  if (!chosen.isEmpty()) return chosen.split(';');
  if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
    return {"wayland", "xcb"};
  return {"xcb"};
}

}  // namespace

VDisplayProbe ProbeDisplay(const QStringList& args) {
  VDisplayProbe probe;
  for (const QByteArray& platform : PlatformsTried(args)) {
    // A platform's own options follow its name after ":".
    const QByteArray name = platform.split(':').front();
    if (name == "xcb") {
      QByteArray display = QtOption(args, QLatin1String("-display")).toLocal8Bit();
      if (XDisplayOpens(display)) {
        probe.platform = platform;
        return probe;
      }
      if (display.isEmpty()) display = qgetenv("DISPLAY");
      if (!display.isEmpty()) probe.unreachable << QString::fromLocal8Bit(display);
    } else if (name.startsWith("wayland")) {
      if (WaylandAnswers()) {
        probe.platform = platform;
        return probe;
      }
      if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) probe.unreachable << qEnvironmentVariable("WAYLAND_DISPLAY");
    } else if (!name.isEmpty()) {
      // Drawn offscreen, into a frame buffer or for a remote viewer: nothing to reach first.
      probe.platform = platform;
      return probe;
    }
  }
  return probe;
}
