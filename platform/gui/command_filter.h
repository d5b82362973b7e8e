#pragma once
// Commands that the program's own windows must not carry out while a long operation runs or the
// workspace is locked (help, window arrangement, bars and panes), as two switchable sets.
#include <QSet>

class VCommandFilterList {
 public:
  // Bit 0 switches set 0 (help, arrangement, bars), bit 1 set 1 (help, arrangement); every call
  // replaces both switches.
  void SetActive(int mask);
  bool IsBlocked(int commandId) const;

 private:
  friend VCommandFilterList& GetCommandFilters();
  VCommandFilterList();
  struct Set {
    bool on = false;
    QSet<int> ids;
  };
  Set sets_[2];
  bool anyOn_ = false;
};

// The one process-wide list.
VCommandFilterList& GetCommandFilters();

// Routing drops a blocked command only for plain commands (code 0) and their update queries (-1).
bool IsCommandFiltered(int commandId, int notifyCode);
