#pragma once
// The picture of a component type in a report: its stored interface diagram (the type's block
// with its ports, the calibration ports too while the workspace shows them), drawn offscreen
// and written as a JPEG file through a temporary file.
#include <QString>
#include <QStringList>

namespace mr::objsrv {
class IElement;
}

// False when nothing could be drawn or written (the file then stays as it was).
bool WriteComponentPicture(mr::objsrv::IElement* componentType, const QString& path);
// The names of the ports the picture of the component type draws, as it draws them (calibration
// ports as the workspace's "ShowCalibrationObjects" says); empty without a diagram.
QStringList ComponentPicturePorts(mr::objsrv::IElement* componentType);
