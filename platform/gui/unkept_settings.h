#pragma once
// Settings the program keeps for the user on its own (a window's size and place, the docking
// layout, the recent lists) that could not be written to the user's settings file: the program
// goes on with what it holds, and the user learns it once per run for each kind of them, on the
// warning output and through the sink the program sets (its output window).
#include <QString>

#include <functional>

using VUnkeptSettingsSink = std::function<void(const QString& text)>;
// Answers the sink set before.
VUnkeptSettingsSink SetUnkeptSettingsSink(VUnkeptSettingsSink sink);

// "<what> could not be written to the settings file <file>: <reason>", the first time `what` is
// said in this run; false when it was said before.
bool SayUnkeptSettings(const QString& what, const QString& file, const QString& reason);
// Forgets what was said (a test's new run).
void ForgetSaidUnkeptSettings();
